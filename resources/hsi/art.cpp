// Navigation display: a black screen; for the arc view a large card of which
// the upper part shows, its course arrow, deviation bar, dotted selected-
// heading line and bearing pointer; for the full-rose view a smaller card with
// its own arrow, bar, heading bug and bearing pointer; the small direction
// arrow; the windows that carry the lubber marks and aircraft symbols; and
// the screen cover. Every word and number on the screen is drawn by the host
// as text.
#include <array>
#include <cstdint>
#include <string>

#include "artgen/gauge_art.h"
#include "artgen/text.h"
#include "hsi/bitmaps.h"
#include "hsi/geometry.h"

namespace artgen {
namespace hsi = vortane::hsi;
namespace {

constexpr Rgb card_white{240, 240, 240};
constexpr Rgb range_grey{150, 150, 150};
// The course symbols in the cyan of the receiver texts (0xe5e500).
constexpr Rgb course_cyan{0, 229, 229};
constexpr Rgb bearing_yellow{255, 255, 0};
constexpr Rgb bug_red{255, 0, 0};
constexpr Rgb lubber_green{0, 255, 0};
constexpr Rgb screen_cover{8, 8, 8};

// A picture's centre, the point that the host lays on the sprite's offset: a
// grid point in the 180-pixel pictures, whose lines through it are an even
// number of pixels wide so that at rest their edges fall on the screen's
// pixel edges; a pixel's middle in the 299-pixel ones, which the host so
// always draws half a pixel off their grid, and whose thin lines are a little
// wider to stay clear.
constexpr Point centre_of(int size) { return {static_cast<float>(size) / 2.0f, static_cast<float>(size) / 2.0f}; }

constexpr Point arc_centre = centre_of(hsi::arc_picture_size);
constexpr Point rose_centre = centre_of(hsi::rose_picture_size);

// A card picture: transparent, anti-aliased against the black screen.
Canvas picture(int size, std::initializer_list<Rgb> keys) {
  Canvas c(size, size);
  for (Rgb k : keys) c.declare_key(k);
  c.set_mask_backdrop(ink_black);
  return c;
}

// A window the size of the screen, near-black over `span` (first and last
// pixel inside), transparent elsewhere.
Canvas screen_window(hsi::PixelSpan span) {
  Canvas c(hsi::screen_width, hsi::screen_height);
  c.set_mask_backdrop(ink_black);
  c.fill_rect(static_cast<float>(span.left), static_cast<float>(span.top), static_cast<float>(span.right + 1),
              static_cast<float>(span.bottom + 1), window);
  return c;
}

// A point `right` pixels right of and `up` pixels above a picture's centre.
Point at(Point centre, float right, float up) { return {centre.x + right, centre.y - up}; }

Canvas screen() {
  Canvas c(hsi::screen_width, hsi::screen_height);
  c.set_mask_backdrop(ink_black);
  c.fill_rounded_rect(0, 0, static_cast<float>(hsi::screen_width), static_cast<float>(hsi::screen_height), 6.0f,
                      window);
  return c;
}

// Ticks every 5 degrees inward from the ring, longer every 10; the labels
// every 30 degrees turned with their graduation, read from outside the card.
void graduations(Canvas& c, Point centre, float ring, float long_tick, float short_tick,
                 const std::array<const char*, 12>& labels, float label_radius, float label_size, bool bold_cardinals) {
  for (int deg = 0; deg < 360; deg += 5) {
    const bool long_mark = deg % 10 == 0;
    c.radial_tick(centre, static_cast<float>(deg), ring - (long_mark ? long_tick : short_tick), ring,
                  long_mark ? 1.6f : 1.2f, card_white);
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const float deg = 30.0f * static_cast<float>(i);
    const bool cardinal = bold_cardinals && i % 3 == 0;
    const TextStyle style{.face = Typeface::sans_bold,
                          .size = cardinal ? label_size + 2.0f : label_size,
                          .colour = card_white,
                          .h = HAlign::centre,
                          .v = VAlign::middle,
                          .angle = deg};
    draw_text(c, labels[i], polar(centre, label_radius, deg), style);
  }
}

// The arc card: its ring reaches down to the lubber mark's tip, a dashed
// range circle at half its radius, a small cross at the centre.
constexpr float arc_ring = 146.0f;

Canvas arc_card() {
  Canvas c = picture(hsi::arc_picture_size, {card_white, range_grey});
  c.stroke_circle(arc_centre, arc_ring, 1.6f, card_white);
  graduations(c, arc_centre, arc_ring - 0.8f, 10.0f, 5.0f,
              {"0", "3", "6", "9", "12", "15", "18", "21", "24", "27", "30", "33"}, arc_ring - 22.0f, 13.0f, false);
  for (int deg = 0; deg < 360; deg += 10)
    c.fill_arc(arc_centre, arc_ring / 2 - 0.7f, arc_ring / 2 + 0.7f, static_cast<float>(deg),
               static_cast<float>(deg) + 5.0f, range_grey);
  c.line(at(arc_centre, -5, 0), at(arc_centre, 5, 0), 1.4f, card_white);
  c.line(at(arc_centre, 0, -5), at(arc_centre, 0, 5), 1.4f, card_white);
  return c;
}

// A course arrow through the centre, head up: the head and its shaft above a
// gap where the deviation bar moves, the tail below it; two white dots either
// side of the centre, at half and full deviation.
Canvas course_arrow(int size, float tip, float head, float gap, float deviation_pixels) {
  const Point centre = centre_of(size);
  Canvas c = picture(size, {course_cyan, card_white});
  const std::array<Point, 3> arrow_head{
      {at(centre, 0, tip), at(centre, 6.5f, tip - head), at(centre, -6.5f, tip - head)}};
  c.fill_polygon(arrow_head, course_cyan);
  c.fill_rect(centre.x - 1.0f, centre.y - (tip - head) - 0.5f, centre.x + 1.0f, centre.y - gap, course_cyan);
  c.fill_rect(centre.x - 1.0f, centre.y + gap, centre.x + 1.0f, centre.y + tip - 4.0f, course_cyan);
  for (float dot : {-1.0f, -0.5f, 0.5f, 1.0f})
    c.stroke_circle(at(centre, dot * deviation_pixels, 0), 2.6f, 1.3f, card_white);
  return c;
}

// A cyan outlined bar across the gap of its arrow.
Canvas deviation_bar(int size, float half_length, float outline) {
  const Point centre = centre_of(size);
  Canvas c = picture(size, {course_cyan});
  c.stroke_rounded_rect(centre.x - 3.0f, centre.y - half_length, centre.x + 3.0f, centre.y + half_length, 1.0f, outline,
                        course_cyan);
  return c;
}

Canvas arc_selected_heading_line() {
  Canvas c = picture(hsi::arc_picture_size, {card_white});
  for (float r = 10.0f; r < arc_ring - 2.0f; r += 7.0f) c.fill_disc(at(arc_centre, 0, r), 1.1f, card_white);
  return c;
}

// A yellow pointer through the centre: the head at the top, a plain tail.
Canvas bearing_pointer(int size, float reach) {
  const Point centre = centre_of(size);
  Canvas c = picture(size, {bearing_yellow});
  const std::array<Point, 3> head{
      {at(centre, 0, reach), at(centre, 5.5f, reach - 13.0f), at(centre, -5.5f, reach - 13.0f)}};
  c.fill_polygon(head, bearing_yellow);
  c.line(at(centre, 0, reach - 12.0f), at(centre, 0, -reach + 2.0f), 2.0f, bearing_yellow);
  c.line(at(centre, -4.0f, -reach + 6.0f), at(centre, 4.0f, -reach + 6.0f), 2.0f, bearing_yellow);
  return c;
}

// The full-rose card, its ring left to the ticks.
Canvas rose_card() {
  Canvas c = picture(hsi::rose_picture_size, {card_white});
  graduations(c, rose_centre, 89.5f, 9.0f, 5.0f, {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"},
              71.0f, 13.0f, true);
  return c;
}

// A red bug at the card's edge, notched where the selected heading's
// graduation shows through.
Canvas rose_heading_bug() {
  Canvas c = picture(hsi::rose_picture_size, {bug_red});
  const float top = 89.5f;
  const std::array<Point, 7> bug{{at(rose_centre, -7.0f, top), at(rose_centre, -2.5f, top),
                                  at(rose_centre, 0.0f, top - 3.5f), at(rose_centre, 2.5f, top),
                                  at(rose_centre, 7.0f, top), at(rose_centre, 7.0f, top - 7.0f),
                                  at(rose_centre, -7.0f, top - 7.0f)}};
  c.fill_polygon(bug, bug_red);
  return c;
}

// The lubber mark: a green bracket under the heading readout, open at the
// top so the digits stand clear of it, pointing down at the card.
void lubber_mark(Canvas& c, hsi::PixelSpan span, float bracket_bottom) {
  c.declare_key(lubber_green);
  const float left = static_cast<float>(span.left), right = static_cast<float>(span.right + 1);
  const float top = static_cast<float>(span.top), tip = static_cast<float>(span.bottom + 1);
  const float middle = (left + right) / 2;
  c.fill_rect(left, top, left + 1.2f, bracket_bottom + 1.2f, lubber_green);
  c.fill_rect(right - 1.2f, top, right, bracket_bottom + 1.2f, lubber_green);
  c.fill_rect(left, bracket_bottom, right, bracket_bottom + 1.2f, lubber_green);
  const std::array<Point, 3> pointer{
      {{middle - 3.0f, bracket_bottom + 1.0f}, {middle + 3.0f, bracket_bottom + 1.0f}, {middle, tip}}};
  c.fill_polygon(pointer, lubber_green);
}

Canvas arc_card_window() { return screen_window({0, 0, hsi::screen_width - 1, hsi::arc_card_last_row}); }

Canvas arc_selected_heading_window() {
  Canvas c = screen_window({0, 0, hsi::screen_width - 1, hsi::arc_heading_line_last_row});
  // Inside the bracket nothing of the element is drawn, so the heading
  // readout under it shows.
  const hsi::PixelSpan lubber = hsi::arc_lubber_mark;
  c.fill_rect(static_cast<float>(lubber.left), static_cast<float>(lubber.top), static_cast<float>(lubber.right + 1),
              static_cast<float>(lubber.bottom + 1), transparent);
  lubber_mark(c, lubber, 38.0f);
  c.declare_key(card_white);
  const hsi::PixelSpan plane = hsi::arc_aircraft;
  const float middle = static_cast<float>(plane.left + plane.right + 1) / 2;
  const std::array<Point, 3> triangle{{{middle, static_cast<float>(plane.top)},
                                       {static_cast<float>(plane.right + 1), static_cast<float>(plane.bottom + 1)},
                                       {static_cast<float>(plane.left), static_cast<float>(plane.bottom + 1)}}};
  c.fill_polygon(triangle, card_white);
  return c;
}

Canvas rose_card_window() {
  Canvas c = screen_window(hsi::rose_card_window);
  lubber_mark(c, hsi::rose_lubber_mark, 30.0f);
  return c;
}

// The aircraft seen from above, nose up, about the pointers' centre.
Canvas rose_bearing_window() {
  Canvas c = screen_window(hsi::rose_pointer_window);
  c.declare_key(card_white);
  const hsi::PixelSpan plane = hsi::rose_aircraft;
  const Point centre = grid_point(hsi::rose_pointer_centre);
  const float nose = static_cast<float>(plane.top), tail = static_cast<float>(plane.bottom + 1);
  const float span = static_cast<float>(plane.right - plane.left) / 2;
  c.fill_rounded_rect(centre.x - 1.3f, nose, centre.x + 1.3f, tail - 1.0f, 1.2f, card_white);
  c.fill_rect(centre.x - span, centre.y - 3.0f, centre.x + span, centre.y - 0.5f, card_white);
  c.fill_rect(centre.x - 4.5f, tail - 2.5f, centre.x + 4.5f, tail, card_white);
  return c;
}

// Thin and white, its head at the bottom: it shows which way the air moves.
Canvas direction_arrow() {
  const Point centre = centre_of(hsi::direction_picture_size);
  Canvas c = picture(hsi::direction_picture_size, {card_white});
  c.line(at(centre, 0, 9.0f), at(centre, 0, -5.0f), 1.3f, card_white);
  const std::array<Point, 3> head{{at(centre, -3.5f, -3.0f), at(centre, 3.5f, -3.0f), at(centre, 0, -9.5f)}};
  c.fill_polygon(head, card_white);
  return c;
}

Canvas direction_window() {
  Canvas c(hsi::direction_window_width, hsi::direction_window_height);
  const hsi::PixelSpan span = hsi::direction_window;
  c.fill_rect(static_cast<float>(span.left), static_cast<float>(span.top), static_cast<float>(span.right + 1),
              static_cast<float>(span.bottom + 1), window);
  return c;
}

}  // namespace

std::vector<Picture> draw_hsi() {
  const int arc = hsi::arc_picture_size, rose = hsi::rose_picture_size;
  std::vector<Picture> out;
  out.push_back({hsi::bitmaps::screen, screen()});
  out.push_back({hsi::bitmaps::arc_card, arc_card()});
  out.push_back({hsi::bitmaps::arc_card_window, arc_card_window()});
  out.push_back({hsi::bitmaps::arc_course_arrow,
                 course_arrow(arc, 141.0f, 15.0f, 49.0f, static_cast<float>(hsi::arc_deviation_pixels))});
  out.push_back({hsi::bitmaps::arc_course_arrow_window, Canvas(hsi::screen_width, hsi::screen_height, window)});
  out.push_back({hsi::bitmaps::arc_deviation_bar, deviation_bar(arc, 46.0f, 1.6f)});
  out.push_back({hsi::bitmaps::arc_deviation_bar_window, Canvas(hsi::screen_width, hsi::screen_height, window)});
  out.push_back({hsi::bitmaps::arc_selected_heading_line, arc_selected_heading_line()});
  out.push_back({hsi::bitmaps::arc_selected_heading_line_window, arc_selected_heading_window()});
  out.push_back({hsi::bitmaps::arc_bearing_pointer, bearing_pointer(arc, 143.0f)});
  out.push_back({hsi::bitmaps::arc_bearing_pointer_window, Canvas(hsi::screen_width, hsi::screen_height, window)});
  out.push_back({hsi::bitmaps::rose_card, rose_card()});
  out.push_back({hsi::bitmaps::rose_card_window, rose_card_window()});
  out.push_back({hsi::bitmaps::rose_course_arrow,
                 course_arrow(rose, 83.0f, 12.0f, 36.0f, static_cast<float>(hsi::rose_deviation_pixels))});
  out.push_back({hsi::bitmaps::rose_course_arrow_window, screen_window(hsi::rose_pointer_window)});
  out.push_back({hsi::bitmaps::rose_deviation_bar, deviation_bar(rose, 34.0f, 1.0f)});
  out.push_back({hsi::bitmaps::rose_deviation_bar_window, screen_window(hsi::rose_pointer_window)});
  out.push_back({hsi::bitmaps::rose_heading_bug, rose_heading_bug()});
  out.push_back({hsi::bitmaps::rose_heading_bug_window, screen_window(hsi::rose_pointer_window)});
  out.push_back({hsi::bitmaps::rose_bearing_pointer, bearing_pointer(rose, 84.0f)});
  out.push_back({hsi::bitmaps::rose_bearing_pointer_window, rose_bearing_window()});
  out.push_back({hsi::bitmaps::direction_arrow, direction_arrow()});
  out.push_back({hsi::bitmaps::direction_arrow_window, direction_window()});
  out.push_back({hsi::bitmaps::screen_cover, Canvas(hsi::screen_width, hsi::screen_height, screen_cover)});
  return out;
}

}  // namespace artgen
