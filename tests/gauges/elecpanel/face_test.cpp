// What the pilot sees on the electrical power panel, read from the pixels
// that the real `panel` draws after clicks: which way each lever is thrown,
// which legend of each pushbutton lamp glows, and whether the labels glow at
// night. Places come from the element chain: lamps 27 x 27 at (104, 14) and
// (143, 13) with AVAIL in their upper half and IN USE in their lower half;
// levers 10 x 29 whose knob is at the top (off) or below the middle (on).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "picture.h"

namespace vortane::testing {
namespace {

enum Lamp { dark, avail, in_use, unclear };  // unclear: both legends, or a stray colour

struct Corner {
  int x, y;
};
constexpr Corner kDcLamp{104, 14}, kAcLamp{143, 13};
// DC SERVICE, BATTERY MASTER, GEN 1, APU GEN, GEN 2.
constexpr Corner kLevers[] = {{28, 30}, {70, 30}, {28, 115}, {90, 115}, {146, 115}};

int count(const Picture& p, int x0, int y0, int x1, int y1, bool (*is)(Pixel)) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += is(p.at(x, y));
  return n;
}

bool green(Pixel p) { return p.g >= 150 && p.r <= 100 && p.b <= 140; }
bool yellow(Pixel p) { return p.r >= 180 && p.g >= 140 && p.b <= 80; }

Lamp lamp_shown(const Picture& p, Corner at) {
  // The legends lie inside the lamp's black face, 4 pixels in from its edge.
  const int upper_green = count(p, at.x + 4, at.y + 4, at.x + 23, at.y + 13, green);
  const int lower_yellow = count(p, at.x + 4, at.y + 14, at.x + 23, at.y + 23, yellow);
  const int stray = count(p, at.x + 4, at.y + 14, at.x + 23, at.y + 23, green) +
                    count(p, at.x + 4, at.y + 4, at.x + 23, at.y + 13, yellow);
  if (stray > 0 || (upper_green >= 10 && lower_yellow >= 10)) return unclear;
  if (upper_green >= 10) return avail;
  if (lower_yellow >= 10) return in_use;
  return upper_green + lower_yellow == 0 ? dark : unclear;
}

// Mean brightness within radius 2 of a point (pixel centres).
double disc_brightness(const Picture& p, double cx, double cy) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(cy) - 4; y <= static_cast<int>(cy) + 4; ++y)
    for (int x = static_cast<int>(cx) - 4; x <= static_cast<int>(cx) + 4; ++x) {
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > 2) continue;
      const Pixel q = p.at(x, y);
      sum += (q.r + q.g + q.b) / 3.0, ++n;
    }
  return sum / n;
}

// The knob is an opaque bright disc about (5, 5) of the lever's box when the
// lever is up and about (5, 18.4) when it is thrown down; where it is not,
// the panel shows.
bool lever_down(const Picture& p, Corner at) {
  const double top = disc_brightness(p, at.x + 5, at.y + 5), bottom = disc_brightness(p, at.x + 5, at.y + 18.4);
  EXPECT_GE(std::max(top, bottom), 170) << "lever at (" << at.x << ", " << at.y << "): no knob at either end";
  EXPECT_LE(std::min(top, bottom), 150) << "lever at (" << at.x << ", " << at.y << "): a knob at both ends";
  return bottom > top;
}

// The brightest pixel of the title, "ELECTRICAL POWER SERVICES", which
// starts at (26, 0) with 5.5-pixel capitals.
int title_brightness(const Picture& p) {
  int most = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 26; x < 150; ++x) most = std::max({most, int(p.at(x, y).r), int(p.at(x, y).g), int(p.at(x, y).b)});
  return most;
}

TEST(ElecPanelFace, LeversLampsAndLabelsShowTheirStates) {
  // One run, each step after the one before: the first cycle comes before any
  // click, since the first drawing resets the panel's switches.
  struct Step {
    const char* script;
    bool day;  // levers are looked at by day only: at night they are dimmed, the lit labels not
    Lamp dc, ac;
    bool levers[5];    // thrown down (on)
    bool title_glows;  // drawn at full brightness: by day always, at night when lit
  } steps[] = {
      // clang-format off
      {"set 364 0", true, dark, dark, {false, false, false, false, false}, true},
      {"click elecpanel 1\nclick elecpanel 5\nclick elecpanel 7\nset 364 1", true, avail, dark,
       {true, true, true, false, false}, true},
      {"click elecpanel 2\nclick elecpanel 3\nclick elecpanel 9\nclick elecpanel 5", true, in_use, avail,
       {false, true, true, false, true}, true},
      {"set 364 0\nclick elecpanel 1\nclick elecpanel 4\nclick elecpanel 8", true, dark, in_use,
       {false, false, true, true, true}, true},
      {"lighting night", false, dark, in_use, {}, false},
      {"set 364 1", false, dark, in_use, {}, true},
      // clang-format on
  };
  std::vector<std::string> setups;
  for (const Step& s : steps) setups.push_back(s.script);
  const auto pictures = render_states("elecpanel", setups);
  ASSERT_EQ(pictures.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    const Picture& p = pictures[i];
    EXPECT_EQ(lamp_shown(p, kDcLamp), s.dc) << "step " << i << ": DC lamp";
    EXPECT_EQ(lamp_shown(p, kAcLamp), s.ac) << "step " << i << ": AC lamp";
    for (size_t l = 0; l < std::size(kLevers) && s.day; ++l)
      EXPECT_EQ(lever_down(p, kLevers[l]), s.levers[l]) << "step " << i << ": lever " << l;
    if (s.title_glows)
      EXPECT_GE(title_brightness(p), 240) << "step " << i;
    else
      EXPECT_LE(title_brightness(p), 90) << "step " << i << ": an unlit label at night is dimmed to 30%";
  }
}

}  // namespace
}  // namespace vortane::testing
