// Fuzz target: the probe's script reader and command parser, run as `panel
// probe` runs a script, against a module directory with no modules in it.
// Its JSON output goes to /dev/null (run the fuzzer with -close_fd_mask=2 to
// silence its refusals too); what is checked is that no line, however it is
// made, crashes the probe or makes it hang.
#include <cstdio>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../tools/panel/subcommands.h"
#include "fuzz_target.h"

namespace {

// Room for a few script lines of the longest length.
constexpr size_t kMaxInput = size_t{64} << 10;

// `cycle N` and `tick N` take counts up to 100000000, which would only make
// the search slow; larger counts are refused here, before the probe sees them.
class CountCap final : public panel::ProbeExtension {
 public:
  bool run(vortane::host::PanelHost&, const std::vector<std::string>& words) override {
    if ((words[0] == "cycle" || words[0] == "tick") && words.size() == 2 && words[1].size() > 3)
      throw std::runtime_error("fuzz: counts are capped at three digits");
    return false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return std::freopen("/dev/null", "w", stdout) == nullptr ? 1 : 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  CountCap cap;
  const int status = panel::run_probe_script(script, "/nonexistent/vortane-fuzz-modules", &cap);
  FUZZ_CHECK(status == 0 || status == 1 || status == 2);
  return 0;
}
