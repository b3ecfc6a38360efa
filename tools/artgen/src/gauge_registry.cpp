/*
 * Looks a gauge's artwork up by exact name, returning null when no entry matches.
 */
#include <algorithm>

#include "artgen/gauge_art.h"

namespace artgen {

const GaugeArt* find_gauge_art(std::string_view name) {
  const auto arts = gauge_arts();
  auto it = std::find_if(arts.begin(), arts.end(), [&](const GaugeArt& g) { return g.name == name; });
  return it == arts.end() ? nullptr : &*it;
}

}  // namespace artgen
