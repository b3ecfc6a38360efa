// Fuzz target: the panel layout parser. A layout it accepts keeps every cap
// the drawing relies on.
#include <set>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "vortane/host/render/layout.h"

namespace {
// The cap of a layout file.
constexpr size_t kMaxInput = vortane::host::render::kMaxLayoutBytes;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  namespace render = vortane::host::render;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const render::PanelLayout layout = render::parse_layout(text, "fuzz.layout");
    FUZZ_CHECK(layout.width >= 1 && layout.height >= 1);
    FUZZ_CHECK(int64_t{layout.width} * layout.height <= render::kMaxCanvasPixels);
    std::set<std::string> modules;
    for (const render::LayoutGauge& g : layout.gauges) {
      FUZZ_CHECK(!g.module.empty() && g.module.size() <= 64);
      FUZZ_CHECK(g.module.find_first_of("/\\. \t\r\n") == std::string::npos);
      FUZZ_CHECK(modules.insert(g.module).second);
      FUZZ_CHECK((g.width == 0) == (g.height == 0));
      FUZZ_CHECK(g.width >= 0 && g.width <= 16384 && g.height >= 0 && g.height <= 16384);
      FUZZ_CHECK(g.x >= -16384 && g.x <= 16384 && g.y >= -16384 && g.y <= 16384);
    }
  } catch (const render::RenderError& e) {
    // Every refusal names the layout and, past the file itself, the line.
    FUZZ_CHECK(std::string_view(e.what()).rfind("fuzz.layout:", 0) == 0);
  }
  return 0;
}
