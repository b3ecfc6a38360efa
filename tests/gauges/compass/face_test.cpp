// What the pilot sees on the standby compass, read from the pixels that the
// real `panel` draws. Each of the card's twelve labels stands at its
// graduation, 30 degrees apart from N, turned with the card; turning the card
// counter-clockwise by the heading about the gauge's centre (90, 90) brings
// the heading's label to the top. The test draws each label where the
// heading should have put it, with the artwork's own lettering, and asks that
// the gauge shows that label there, and at the top that label rather than
// any other.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "artgen/text.h"
#include "picture.h"

namespace vortane::testing {
namespace {

constexpr const char* kLabels[] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};
constexpr artgen::Point kCentre{90, 90};

// Label `label` of the card as the artwork letters it (the four cardinal
// letters larger), drawn where label `place` stands at this heading: on its
// graduation, 30 x place degrees clockwise from N on the card, turned with
// the card counter-clockwise by the heading about the centre; the cardinal
// places 1 pixel further in.
struct Expected {
  artgen::Canvas canvas{180, 180};
  artgen::Point anchor;
};

Expected label_drawn_at(size_t label, size_t place, double heading) {
  const float screen_angle = static_cast<float>(30.0 * static_cast<double>(place) - heading);
  Expected out;
  out.anchor = artgen::polar(kCentre, place % 3 == 0 ? 61.0f : 62.0f, screen_angle);
  artgen::draw_text(out.canvas, kLabels[label], out.anchor,
                    {.face = artgen::Typeface::sans_bold,
                     .size = label % 3 == 0 ? 21.0f : 16.0f,
                     .colour = artgen::white,
                     .h = artgen::HAlign::centre,
                     .v = artgen::VAlign::middle,
                     .angle = screen_angle});
  return out;
}

// How well the gauge's lettering matches the expected label, from -1 to 1:
// the correlation of their brightness in the label's box, widened by 3
// pixels, inside radius 71, short of the graduation ticks (from 73). A
// correlation rather than a comparison of ink pixels, since the card is
// turned twice (when the artwork is drawn and again when the gauge is) and
// its edges are blurred where the expected label's are not. A label
// elsewhere, or another label here, correlates poorly.
double match(const Picture& picture, const Expected& label) {
  const int ax = static_cast<int>(label.anchor.x), ay = static_cast<int>(label.anchor.y);
  int x0 = 180, y0 = 180, x1 = -1, y1 = -1;
  for (int y = std::max(0, ay - 20); y <= std::min(179, ay + 20); ++y)
    for (int x = std::max(0, ax - 20); x <= std::min(179, ax + 20); ++x)
      if (label.canvas.at(x, y).r >= 128)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  std::vector<std::pair<double, double>> samples;
  for (int y = std::max(0, y0 - 3); y <= std::min(179, y1 + 3); ++y) {
    for (int x = std::max(0, x0 - 3); x <= std::min(179, x1 + 3); ++x) {
      if (std::hypot(x + 0.5 - kCentre.x, y + 0.5 - kCentre.y) > 71) continue;
      const Pixel p = picture.at(x, y);
      samples.emplace_back(label.canvas.at(x, y).r, std::min({p.r, p.g, p.b}));
    }
  }
  if (samples.empty()) return 0;
  double ma = 0, mb = 0;
  for (const auto& [a, b] : samples) ma += a, mb += b;
  ma /= static_cast<double>(samples.size()), mb /= static_cast<double>(samples.size());
  double ab = 0, aa = 0, bb = 0;
  for (const auto& [a, b] : samples) ab += (a - ma) * (b - mb), aa += (a - ma) * (a - ma), bb += (b - mb) * (b - mb);
  return aa == 0 || bb == 0 ? 0 : ab / std::sqrt(aa * bb);
}

TEST(CompassFace, EveryLabelStandsWhereTheHeadingTurnsIt) {
  // 90: E at the top, 270: W, 30: the label 3, 45: each label half way
  // between two places; 360 and -90 as 0 and 270.
  const struct {
    double heading;
    size_t top;  // the label at the top, under the aircraft's nose
  } cases[] = {{0, 0}, {90, 3}, {270, 9}, {30, 1}, {45, 0}, {360, 0}, {-90, 9}};
  std::vector<std::string> setups;
  for (const auto& c : cases) setups.push_back("set 83 " + std::to_string(c.heading));
  const auto pictures = render_states("compass", setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const double heading = cases[i].heading;
    for (size_t place = 0; place < std::size(kLabels); ++place)
      EXPECT_GE(match(pictures[i], label_drawn_at(place, place, heading)), 0.7)
          << "heading " << heading << ": no " << kLabels[place] << " where it belongs";

    // What reads at the top: the label that belongs there matches better
    // than any other label of the card drawn in its place.
    if (std::fmod(heading, 30) != 0) continue;
    const size_t top = cases[i].top;
    const double own = match(pictures[i], label_drawn_at(top, top, heading));
    for (size_t label = 0; label < std::size(kLabels); ++label) {
      if (label == top) continue;
      EXPECT_GT(own, match(pictures[i], label_drawn_at(label, top, heading)) + 0.05)
          << "heading " << heading << ": " << kLabels[label] << " reads at the top as well as " << kLabels[top];
    }
  }
}

TEST(CompassFace, CardFillsItsWindowAtEveryHeading) {
  // The card is a disc as wide as the window and turns about its own centre,
  // so the ring between the aircraft outline and the rim is covered at every
  // heading; turned about another point it would leave a crescent open.
  const double headings[] = {0, 45, 135, 250};
  std::vector<std::string> setups;
  for (double h : headings) setups.push_back("set 83 " + std::to_string(h));
  const auto pictures = render_states("compass", setups);
  ASSERT_EQ(pictures.size(), std::size(headings));
  for (size_t i = 0; i < std::size(headings); ++i) {
    int open = 0;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 180; ++x) {
        const double r = std::hypot(x + 0.5 - kCentre.x, y + 0.5 - kCentre.y);
        if (r > 45 && r < 86 && pictures[i].at(x, y).a != 255) ++open;
      }
    EXPECT_EQ(open, 0) << "heading " << headings[i];
  }
}

// The lubber mark at the top of the window, in the aircraft outline's orange,
// stands over the card at every heading, its middle on the card's vertical
// axis (x 90, between pixels 89 and 90), so the graduation under its point is
// the heading.
TEST(CompassFace, LubberMarkAtTheTopAtEveryHeading) {
  const double headings[] = {0, 45, 163};
  std::vector<std::string> setups;
  for (double h : headings) setups.push_back("set 83 " + std::to_string(h));
  const auto pictures = render_states("compass", setups);
  ASSERT_EQ(pictures.size(), std::size(headings));
  const auto orange = [](Pixel p) {
    return std::abs(p.r - 237) <= 12 && std::abs(p.g - 129) <= 12 && std::abs(p.b - 91) <= 12;
  };
  for (size_t i = 0; i < std::size(headings); ++i) {
    int count = 0;
    double sum = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 80; x < 100; ++x)
        if (orange(pictures[i].at(x, y))) ++count, sum += x + 0.5;
    ASSERT_GE(count, 25) << "heading " << headings[i] << ": no lubber mark";
    EXPECT_NEAR(sum / count, kCentre.x, 0.5) << "heading " << headings[i];
  }
}

}  // namespace
}  // namespace vortane::testing
