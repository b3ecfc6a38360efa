// A panel that closes while its gauges are live: the host kills each before
// unloading it, so that no gauge leaves its sound library reference behind.
// A long-running host opens and closes panels for hours; one reference left
// per close keeps the library loaded for good.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "stress_support.h"
#include "vortane/host/panel_host.h"

namespace {

namespace stress = vortane::stress;
using vortane::host::LoadedGauge;
using vortane::host::PanelHost;

bool sound_library_loaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/GaugeSound.so") != std::string::npos) return true;
  return false;
}

TEST(PanelClose, GaugesLeftLiveAreKilledBeforeTheyAreUnloaded) {
  ASSERT_FALSE(sound_library_loaded());
  for (const std::string& gauge : stress::gauge_list()) {
    {
      PanelHost host;
      LoadedGauge& g = host.load(stress::module_dir() / (gauge + ".so"));
      host.initialise(g);
      host.cycle();  // the update binds the sound library
      ASSERT_TRUE(sound_library_loaded()) << gauge << " holds no sound library to leave behind";
    }
    EXPECT_FALSE(sound_library_loaded()) << gauge << " kept the sound library loaded after the panel closed";
  }
}

}  // namespace
