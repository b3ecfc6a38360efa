#include "measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>

#include "vortane/host/element_kinds.h"

namespace panel::sweep {
namespace {

using vortane::ElementKind;

// Coverage from which a glyph pixel counts as ink (a quarter: a stroke that
// falls between two pixel columns is half in each).
constexpr uint8_t kInkEdge = 64;
// A needle's or slider's pixel counts as drawn from this alpha on.
constexpr uint8_t kDrawn = 128;
// Ink over a ground this far from the text's own ground (in any channel) is
// over something else; a glyph is over something else from this many pixels.
constexpr int kOtherGround = 64;
constexpr int64_t kOverPixels = 2;
// A moving image's step longer than the kSeenReach pixels that its drawings
// are compared over, either way, is also measured on its pixels: only a step
// that long can be a picture running round from one end to the other.
constexpr int32_t kSeenReach = 64;
// A shift fits when fewer than one in kSeenFit of the pixels it lays on each
// other are more than kApart apart in a channel: marks and labels drawn at a
// fraction of a pixel apart differ at their edges.
constexpr int64_t kSeenFit = 20;
constexpr int kApart = 48;
// Texts closer than this along a line (pixels of ink to ink) read as one word.
constexpr int32_t kWordGap = 3;

struct Box {
  int32_t x0 = std::numeric_limits<int32_t>::max(), y0 = std::numeric_limits<int32_t>::max();
  int32_t x1 = std::numeric_limits<int32_t>::min(), y1 = std::numeric_limits<int32_t>::min();
  int64_t count = 0;
  void add(int32_t x, int32_t y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x + 1);
    y1 = std::max(y1, y + 1);
    ++count;
  }
  render::ClipRect clip() const { return count == 0 ? render::ClipRect{} : render::ClipRect{x0, y0, x1, y1}; }
};

double clockwise_degrees(const render::Transform& t) { return std::atan2(t.c, t.a) * 180.0 / std::numbers::pi; }

bool same_drawing(const render::DrawItem& a, const render::DrawItem& b) {
  const bool windows =
      a.window.has_value() == b.window.has_value() &&
      (!a.window || (a.window->resource_id == b.window->resource_id && a.window->position.x == b.window->position.x &&
                     a.window->position.y == b.window->position.y));
  return a.resource_id == b.resource_id && a.transform == b.transform && a.clip == b.clip && a.edges == b.edges &&
         windows;
}

// A picture as drawn, for telling whether the painted face changed.
void append_item_key(std::string& key, const render::DrawItem& item) {
  char text[192];
  const render::Transform& t = item.transform;
  std::snprintf(text, sizeof text, "%u:%a,%a,%a,%a,%a,%a;", item.resource_id, t.a, t.b, t.c, t.d, t.e, t.f);
  key += text;
}

// Pixels whose change a pilot sees, within `area`: the change (largest in any
// channel) averaged over the pixel and the kSeenBlur around it is above
// kSeenChange. A mark that moves changes a patch; a plain disc that turns only
// has its rim resampled, a pixel here and there.
int64_t seen_changes(const render::Image& a, const render::Image& b, const render::ClipRect& area) {
  const int32_t x0 = std::max(area.x0, 0), y0 = std::max(area.y0, 0);
  const int32_t x1 = std::min(area.x1, a.width), y1 = std::min(area.y1, a.height);
  if (x0 >= x1 || y0 >= y1) return 0;
  const int32_t w = x1 - x0, h = y1 - y0;
  // Sums of the change over every rectangle from the area's top left.
  std::vector<int64_t> sums(static_cast<size_t>(w + 1) * (h + 1), 0);
  bool any = false;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t at = (static_cast<size_t>(y + y0) * a.width + (x + x0)) * 4;
      int most = 0;
      for (size_t c = 0; c < 4; ++c) most = std::max(most, std::abs(int{a.rgba[at + c]} - int{b.rgba[at + c]}));
      any |= most != 0;
      sums[static_cast<size_t>(y + 1) * (w + 1) + (x + 1)] = most + sums[static_cast<size_t>(y) * (w + 1) + (x + 1)] +
                                                             sums[static_cast<size_t>(y + 1) * (w + 1) + x] -
                                                             sums[static_cast<size_t>(y) * (w + 1) + x];
    }
  if (!any) return 0;
  constexpr int64_t kArea = (2 * kSeenBlur + 1) * (2 * kSeenBlur + 1);
  int64_t seen = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t l = std::max(x - kSeenBlur, 0), r = std::min(x + kSeenBlur + 1, w);
      const int32_t t = std::max(y - kSeenBlur, 0), d = std::min(y + kSeenBlur + 1, h);
      const int64_t sum = sums[static_cast<size_t>(d) * (w + 1) + r] - sums[static_cast<size_t>(t) * (w + 1) + r] -
                          sums[static_cast<size_t>(d) * (w + 1) + l] + sums[static_cast<size_t>(t) * (w + 1) + l];
      seen += sum > kArea * kSeenChange;
    }
  return seen;
}

int64_t drawn_pixels(const render::Image& image) {
  int64_t drawn = 0;
  for (size_t i = 3; i < image.rgba.size(); i += 4) drawn += image.rgba[i] != 0;
  return drawn;
}

// Quoted for a finding's detail: a character, or a text.
std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

bool is_text(const Placed& p) { return p.kind == ElementKind::string; }

bool is_mover(ElementKind kind) {
  return kind == ElementKind::needle || kind == ElementKind::slider || kind == ElementKind::moving_image ||
         kind == ElementKind::sprite;
}

const char* finding_name(Finding::Kind kind) {
  switch (kind) {
    case Finding::Kind::hole: return "hole";
    case Finding::Kind::spill: return "spill";
    case Finding::Kind::cut: return "cut";
    case Finding::Kind::overlap: return "overlap";
  }
  return "?";
}

// A mover's latest drawing alone, and the item it was drawn from; its holes
// and spill as they were measured for that drawing.
struct GaugeMeter::Solo {
  render::DrawItem item;
  render::Image image;
  std::optional<Finding> hole;
  std::optional<Finding> spill;
  std::string mask_key;  // the face mask its spill was measured on
};

// A text's glyphs as drawn: their ink (within its box and the face), and
// what is cut of it.
struct GaugeMeter::TextInk {
  struct Pixel {
    int32_t x, y;
    uint16_t glyph;  // index into the text
  };
  std::string shown;
  std::vector<Pixel> ink;
  std::optional<Finding> cut;
};

GaugeMeter::GaugeMeter(const vortane::host::GaugeModule& module, render::Fonts& fonts)
    : module_(module), fonts_(fonts), painter_(module, fonts) {}

GaugeMeter::~GaugeMeter() = default;

Placed GaugeMeter::place(const render::DrawItem& item) {
  Placed p;
  p.element = item.element;
  const vortane::Element& e = *module_.elements()[item.element].element;
  p.kind = e.kind;
  p.resource = item.resource_id;
  if (item.kind == render::DrawItemKind::text) {
    p.text = text_ink(item).shown;
    return p;
  }
  const render::Transform& t = item.transform;
  const render::Image* picture = painter_.picture(item.resource_id);
  const double w = picture != nullptr ? picture->width : 0, h = picture != nullptr ? picture->height : 0;
  p.angle = clockwise_degrees(t);
  const Point corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
  for (size_t i = 0; i < 4; ++i) p.corners[i] = {t.x(corners[i].x, corners[i].y), t.y(corners[i].x, corners[i].y)};
  switch (e.kind) {
    case ElementKind::needle: p.at = {double(e.position.x), double(e.position.y)}; break;
    case ElementKind::sprite: {
      p.at = {t.x(w / 2, h / 2), t.y(w / 2, h / 2)};
      // The centre lies at the offset point plus the shift turned with the picture.
      const double dx = p.at.x - (e.position.x + e.offset.x), dy = p.at.y - (e.position.y + e.offset.y);
      const double phi = -p.angle * std::numbers::pi / 180.0;
      p.shift = {std::cos(phi) * dx - std::sin(phi) * dy, std::sin(phi) * dx + std::cos(phi) * dy};
      break;
    }
    case ElementKind::moving_image:
      p.at = {t.e, t.f};
      p.offset = {e.position.x - t.e, e.position.y - t.f};
      break;
    default: p.at = {t.e, t.f}; break;
  }
  return p;
}

GaugeStep GaugeMeter::measure() {
  render::place_gauge_into(list_, module_);
  face_key_.reset();
  GaugeStep out;
  std::map<size_t, std::unique_ptr<Solo>> kept;
  for (const render::DrawItem& item : list_.items) {
    if (item.kind == render::DrawItemKind::picture && painter_.picture(item.resource_id) == nullptr) continue;
    out.placed.push_back(place(item));
    if (item.kind == render::DrawItemKind::picture && is_mover(out.placed.back().kind)) {
      measure_mover(item, out);
      if (auto it = solos_.find(item.element); it != solos_.end()) kept.emplace(item.element, std::move(it->second));
    }
  }
  // A mover not placed now starts afresh when it shows again.
  solos_ = std::move(kept);
  measure_texts(out);
  return out;
}

void GaugeMeter::measure_mover(const render::DrawItem& item, GaugeStep& out) {
  auto& slot = solos_[item.element];
  First& first = firsts_[item.element];
  // A needle or slider is measured against the face's shape as well, which
  // may change under it (an icon switching).
  if (slot && same_drawing(slot->item, item) && (item.window || slot->mask_key == face_key())) {
    out.changed_visibly[item.element] = first.changed;
  } else {
    auto solo = std::make_unique<Solo>();
    solo->item = item;
    solo->image = render::Image(width(), height());
    render::DrawList one{list_.module, list_.width, list_.height, {item}};
    one.items[0].tone = render::kFullTone;
    painter_.draw(solo->image, one);
    if (!first.taken) {
      first = {true, solo->image, item.clip, drawn_pixels(solo->image), false};
    } else if (!first.changed) {
      // Drawings alone touch only their item's clip, which may have moved.
      const render::ClipRect since{std::min(item.clip.x0, first.clip.x0), std::min(item.clip.y0, first.clip.y0),
                                   std::max(item.clip.x1, first.clip.x1), std::max(item.clip.y1, first.clip.y1)};
      first.changed = seen_changes(first.image, solo->image, since) * 100 > first.drawn * kUnseenPercent;
      if (first.changed) first.image = {};  // no longer needed
    }
    out.changed_visibly[item.element] = first.changed;
    if (slot && item.window && module_.elements()[item.element].element->kind == ElementKind::moving_image)
      if (const auto seen = seen_shift(*slot, solo->image, item)) out.seen[item.element] = *seen;
    slot = std::move(solo);
    if (item.window)
      measure_holes(item, slot->image, out);
    else
      measure_spill(item, slot->image, out);
    return;
  }
  if (slot->hole) out.findings.push_back(*slot->hole);
  if (slot->spill) out.findings.push_back(*slot->spill);
}

// How far a moving image's pixels moved behind its window, as a pilot sees
// it: the whole-pixel shift along its axis that best lays the latest drawing
// on the one before. Asked only of steps longer than it can see, where it may
// differ from the placing: a tape that runs round from one end of its picture
// to the other shows the same marks moved on by one step.
std::optional<Point> GaugeMeter::seen_shift(const Solo& before, const render::Image& now,
                                            const render::DrawItem& item) {
  const render::Transform& a = before.item.transform;
  const render::Transform& b = item.transform;
  const double dx = b.e - a.e, dy = b.f - a.f;
  if (std::hypot(dx, dy) <= kSeenReach || !before.item.window ||
      before.item.window->resource_id != item.window->resource_id)
    return std::nullopt;
  const auto window = painter_.window_parts(item.window->resource_id);
  if (window.overlay == nullptr) return std::nullopt;
  const bool along_y = std::fabs(dy) >= std::fabs(dx);
  const int32_t ww = window.overlay->width, wh = window.overlay->height;
  const int32_t wx = item.window->position.x, wy = item.window->position.y;
  // At least a third of the window is laid on itself.
  const int32_t reach = std::min(kSeenReach, (along_y ? wh : ww) * 2 / 3);
  auto shows = [&](int32_t x, int32_t y) {
    x -= wx;
    y -= wy;
    return x >= 0 && y >= 0 && x < ww && y < wh && window.shows[static_cast<size_t>(y) * ww + x] != 0;
  };
  // Only the picture's own pixels tell where it lies: past its end a tape
  // shows its edge's colour, the same wherever it stands.
  const render::Image* picture = painter_.picture(item.resource_id);
  if (picture == nullptr) return std::nullopt;
  auto on_picture = [&](const render::Transform& t, int32_t x, int32_t y) {
    const double u = x + 0.5 - t.e, v = y + 0.5 - t.f;
    return u >= 0 && v >= 0 && u < picture->width && v < picture->height;
  };
  const int32_t x0 = std::max(item.clip.x0, 0), x1 = std::min(item.clip.x1, width());
  const int32_t y0 = std::max(item.clip.y0, 0), y1 = std::min(item.clip.y1, height());
  int64_t through = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) through += shows(x, y);
  // The shift that leaves the fewest pixels clearly apart: a tape's marks
  // repeat, and only its labels tell one hundred from the next.
  bool found = false;
  int64_t best_apart = 0, best_compared = 1, best_difference = 0;
  int32_t best_shift = 0;
  for (int32_t shift = -reach; shift <= reach; ++shift) {
    int64_t apart = 0, compared = 0, difference = 0;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) {
        const int32_t fx = along_y ? x : x - shift, fy = along_y ? y - shift : y;
        if (!shows(x, y) || !shows(fx, fy) || !on_picture(b, x, y) || !on_picture(a, fx, fy)) continue;
        const uint8_t* p = &now.rgba[(static_cast<size_t>(y) * width() + x) * 4];
        const uint8_t* q = &before.image.rgba[(static_cast<size_t>(fy) * width() + fx) * 4];
        int most = 0;
        for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int{p[c]} - int{q[c]}));
        apart += most > kApart;
        difference += most;
        ++compared;
      }
    if (compared * 3 < through) continue;  // too little of the window left to compare
    // Compared as fractions of what each shift lays on each other (the
    // products stay far below 2^63: a face has at most 2^24 pixels).
    const bool better =
        !found || apart * best_compared < best_apart * compared ||
        (apart * best_compared == best_apart * compared &&
         (difference * best_compared < best_difference * compared ||
          (difference * best_compared == best_difference * compared && std::abs(shift) < std::abs(best_shift))));
    if (better) {
      found = true;
      best_apart = apart;
      best_compared = compared;
      best_difference = difference;
      best_shift = shift;
    }
  }
  if (!found || best_apart * kSeenFit > best_compared) return std::nullopt;
  return along_y ? Point{0, double(best_shift)} : Point{double(best_shift), 0};
}

// Window pixels that show the picture where the picture has ended with colour
// at its edge, and that the drawing left uncovered: the picture should have
// gone on there. Only a picture that fills its window (a sphere, a tape, a
// drum) can leave a hole; a symbol on a transparent ground shows what lies
// under it by design, and so does a picture smaller than the window's
// see-through part along an axis, which slides inside it.
void GaugeMeter::measure_holes(const render::DrawItem& item, const render::Image& drawn, GaugeStep& out) {
  Solo& solo = *solos_[item.element];
  solo.hole.reset();
  const render::Image* picture = painter_.picture(item.resource_id);
  const auto window = painter_.window_parts(item.window->resource_id);
  if (picture == nullptr || window.overlay == nullptr || picture->width == 0 || picture->height == 0) return;
  if (!fills(item.resource_id, *picture)) return;
  const int32_t ww = window.overlay->width, wh = window.overlay->height;
  const int32_t wx = item.window->position.x, wy = item.window->position.y;
  Box through;
  for (int32_t y = 0; y < wh; ++y)
    for (int32_t x = 0; x < ww; ++x)
      if (window.shows[static_cast<size_t>(y) * ww + x] != 0) through.add(x, y);
  if (through.count == 0) return;
  const render::Transform& t = item.transform;
  const double det = t.a * t.d - t.b * t.c;
  if (!(std::fabs(det) > 1e-12)) return;
  // The picture's size on the face, along its own axes.
  const double shown_w = picture->width * std::hypot(t.a, t.c), shown_h = picture->height * std::hypot(t.b, t.d);
  const bool slides_x = shown_w < through.x1 - through.x0, slides_y = shown_h < through.y1 - through.y0;
  const int32_t pw = picture->width, ph = picture->height;
  Box holes;
  const int32_t x0 = std::max(item.clip.x0, wx), x1 = std::min(item.clip.x1, wx + ww);
  const int32_t y0 = std::max(item.clip.y0, wy), y1 = std::min(item.clip.y1, wy + wh);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      if (window.shows[static_cast<size_t>(y - wy) * ww + (x - wx)] == 0) continue;
      const double gx = x + 0.5 - t.e, gy = y + 0.5 - t.f;
      const double u = (t.d * gx - t.b * gy) / det, v = (-t.c * gx + t.a * gy) / det;
      // Within a pixel of the edge the sampling blends the edge in.
      const bool beyond_x = !slides_x && (u < -1.0 || u > pw + 1.0);
      const bool beyond_y = !slides_y && (v < -1.0 || v > ph + 1.0);
      if (!beyond_x && !beyond_y) continue;
      const int32_t i = static_cast<int32_t>(std::clamp(std::floor(u), 0.0, pw - 1.0));
      const int32_t j = static_cast<int32_t>(std::clamp(std::floor(v), 0.0, ph - 1.0));
      if (picture->rgba[(static_cast<size_t>(j) * pw + i) * 4 + 3] == 255 &&
          drawn.rgba[(static_cast<size_t>(y) * width() + x) * 4 + 3] != 255)
        holes.add(x, y);
    }
  if (holes.count == 0) return;
  char detail[128];
  std::snprintf(detail, sizeof detail, "%lld window pixels show past the picture's edge",
                static_cast<long long>(holes.count));
  solo.hole = Finding{item.element, Finding::Kind::hole, detail, holes.count, holes.clip()};
  out.findings.push_back(*solo.hole);
}

bool GaugeMeter::fills(uint32_t id, const render::Image& picture) {
  auto [it, added] = fills_.emplace(id, false);
  if (added) {
    size_t opaque = 0;
    for (size_t i = 3; i < picture.rgba.size(); i += 4) opaque += picture.rgba[i] == 255;
    it->second = opaque * 10 >= picture.rgba.size() / 4 * 9;
  }
  return it->second;
}

// The painted face at this step: its static images and icons, drawn alone
// (the ground its texts stand on, and most of its shape).
const render::Image& GaugeMeter::painted() {
  std::string key;
  for (const render::DrawItem& item : list_.items) {
    if (item.kind != render::DrawItemKind::picture) continue;
    const ElementKind kind = module_.elements()[item.element].element->kind;
    if (kind == ElementKind::static_image || kind == ElementKind::icon) append_item_key(key, item);
  }
  if (key == painted_key_ && painted_.width == width()) return painted_;
  painted_key_ = std::move(key);
  painted_ = render::Image(width(), height());
  render::DrawList statics{list_.module, list_.width, list_.height, {}};
  for (const render::DrawItem& item : list_.items) {
    if (item.kind != render::DrawItemKind::picture) continue;
    const ElementKind kind = module_.elements()[item.element].element->kind;
    if (kind == ElementKind::static_image || kind == ElementKind::icon) {
      statics.items.push_back(item);
      statics.items.back().tone = render::kFullTone;
    }
  }
  painter_.draw(painted_, statics);
  return painted_;
}

// What the face's shape is made of at this step: the painted face and every window.
const std::string& GaugeMeter::face_key() {
  if (!face_key_) {
    std::string key;
    for (const render::DrawItem& item : list_.items) {
      if (item.kind != render::DrawItemKind::picture) continue;
      const ElementKind kind = module_.elements()[item.element].element->kind;
      if (kind == ElementKind::static_image || kind == ElementKind::icon) append_item_key(key, item);
      // A window, wherever its picture lies.
      if (item.window)
        key += std::to_string(item.window->resource_id) + "@" + std::to_string(item.window->position.x) + "," +
               std::to_string(item.window->position.y) + ";";
    }
    face_key_ = std::move(key);
  }
  return *face_key_;
}

// Where the face has a shape of its own: its painted face, and every window
// (a needle may pass over a window's marks).
const std::vector<uint8_t>& GaugeMeter::face_mask() {
  if (face_key() == mask_key_ && !mask_.empty()) return mask_;
  mask_key_ = face_key();
  const render::Image& drawn = painted();
  mask_.assign(static_cast<size_t>(width()) * height(), 0);
  for (size_t i = 0; i < mask_.size(); ++i) mask_[i] = drawn.rgba[i * 4 + 3] >= kDrawn;
  for (const render::DrawItem& item : list_.items) {
    if (item.kind != render::DrawItemKind::picture || !item.window) continue;
    const auto window = painter_.window_parts(item.window->resource_id);
    if (window.overlay == nullptr) continue;
    for (int32_t y = 0; y < window.overlay->height; ++y)
      for (int32_t x = 0; x < window.overlay->width; ++x) {
        const int32_t fx = item.window->position.x + x, fy = item.window->position.y + y;
        if (fx < 0 || fy < 0 || fx >= width() || fy >= height()) continue;
        const size_t at = static_cast<size_t>(y) * window.overlay->width + x;
        if (window.shows[at] != 0 || window.overlay->rgba[at * 4 + 3] != 0)
          mask_[static_cast<size_t>(fy) * width() + fx] = 1;
      }
  }
  return mask_;
}

void GaugeMeter::measure_spill(const render::DrawItem& item, const render::Image& solo, GaugeStep& out) {
  Solo& slot = *solos_[item.element];
  slot.spill.reset();
  const std::vector<uint8_t>& mask = face_mask();
  slot.mask_key = mask_key_;
  Box spill;
  for (int32_t y = 0; y < height(); ++y)
    for (int32_t x = 0; x < width(); ++x) {
      const size_t at = static_cast<size_t>(y) * width() + x;
      if (solo.rgba[at * 4 + 3] >= kDrawn && mask[at] == 0) spill.add(x, y);
    }
  if (spill.count == 0) return;
  char detail[96];
  std::snprintf(detail, sizeof detail, "%lld pixels drawn outside the face", static_cast<long long>(spill.count));
  slot.spill = Finding{item.element, Finding::Kind::spill, detail, spill.count, spill.clip()};
  out.findings.push_back(*slot.spill);
}

// Sets the text as it is drawn, glyph by glyph, and finds what is cut: a
// glyph whose ink crosses the box's or the face's edge, or a character that
// starts past the right edge while it is still part of the text (not the
// padding of blanks that labels run out of their box with).
const GaugeMeter::TextInk& GaugeMeter::text_ink(const render::DrawItem& item) {
  std::string key = item.font + '\n' + std::to_string(item.weight) + '\n' + std::to_string(item.box.x) + ',' +
                    std::to_string(item.box.y) + ',' + std::to_string(item.box.width) + ',' +
                    std::to_string(item.box.height) + '\n' + item.text;
  auto& slot = inks_[key];
  if (slot) return *slot;
  slot = std::make_unique<TextInk>();
  TextInk& ink = *slot;
  const vortane::PixelBox& b = item.box;
  if (b.width <= 0 || b.height <= 0) return ink;
  const int64_t box_right = int64_t{b.x} + b.width, box_bottom = int64_t{b.y} + b.height;
  const int64_t right = std::min<int64_t>(box_right, width()), bottom = std::min<int64_t>(box_bottom, height());
  const int64_t left = std::max<int64_t>(b.x, 0), top = std::max<int64_t>(b.y, 0);
  const auto edge_name = [&](bool is_right, bool is_bottom, bool is_left) -> std::string {
    if (is_right) return right < box_right ? "the face's right edge" : "the box's right edge";
    if (is_bottom) return bottom < box_bottom ? "the face's bottom edge" : "the box's bottom edge";
    if (is_left) return left > b.x ? "the face's left edge" : "the box's left edge";
    return top > b.y ? "the face's top edge" : "the box's top edge";
  };
  // Set as drawn (condensed if its room asks for it), but every character
  // of it, to see which start past the edge.
  const render::Fonts::Setting set =
      fonts_.setting(item.text, std::numeric_limits<int32_t>::max(), b.height, item.font, item.weight, right - b.x);
  size_t shown = 0;
  std::vector<render::Fonts::PlacedGlyph> glyphs;
  const std::string whole = [&] {
    // The text up to its padding, for a finding's detail.
    size_t end = item.text.find("   ");
    std::string t = item.text.substr(0, end);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }();
  for (size_t i = 0; i < set.pens.size(); ++i) {
    const int64_t start = int64_t{b.x} + set.pens[i];
    if (start >= right) {
      if (item.text[i] != ' ' && !ink.cut)
        ink.cut = Finding{item.element, Finding::Kind::cut,
                          in_quotes(std::string(1, item.text[i])) + " of " + in_quotes(whole) + " starts past " +
                              edge_name(true, false, false),
                          0, render::ClipRect{}};
      break;
    }
    shown = i + 1;
    fonts_.layout(std::string_view(&item.text[i], 1), static_cast<int32_t>(start), b.y, 1 << 20, b.height, item.font,
                  item.weight, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), glyphs,
                  set.width_percent);
    for (const render::Fonts::PlacedGlyph& g : glyphs) {
      Box cut;
      bool past_right = false, past_bottom = false, past_left = false;
      for (int32_t gy = 0; gy < g.height; ++gy)
        for (int32_t gx = 0; gx < g.width; ++gx) {
          const uint8_t coverage = g.coverage[static_cast<size_t>(gy) * g.width + gx];
          const int64_t x = g.x + gx, y = g.y + gy;
          const bool inside = x >= left && x < right && y >= top && y < bottom;
          if (coverage >= kInkEdge && !inside) {
            cut.add(static_cast<int32_t>(x), static_cast<int32_t>(y));
            past_right |= x >= right;
            past_bottom |= y >= bottom;
            past_left |= x < left;
          }
          if (coverage >= kInkEdge && inside)
            ink.ink.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<uint16_t>(i)});
        }
      if (cut.count > 0 && !ink.cut)
        ink.cut = Finding{item.element, Finding::Kind::cut,
                          in_quotes(std::string(1, item.text[i])) + " of " + in_quotes(whole) + " cut by " +
                              edge_name(past_right, past_bottom, past_left),
                          cut.count, cut.clip()};
    }
  }
  ink.shown = item.text.substr(0, shown);
  while (!ink.shown.empty() && ink.shown.back() == ' ') ink.shown.pop_back();
  return ink;
}

// Each text on its ground: the painted face (its static images and icons)
// and the other texts. A text stands on one ground (the screen, the panel, a
// painted window); ink that lands on another colour of the painted face, or
// on another text's ink or closer to it than a gap between words, runs over
// something else. Needles and
// other moving pictures may pass under a text.
void GaugeMeter::measure_texts(GaugeStep& out) {
  std::vector<const render::DrawItem*> texts;
  for (const render::DrawItem& item : list_.items)
    if (item.kind == render::DrawItemKind::text) texts.push_back(&item);
  if (texts.empty()) return;
  const render::Image& ground = painted();
  // Which text's ink lies on each pixel so far, in draw order.
  std::vector<int32_t> owner(static_cast<size_t>(width()) * height(), -1);
  auto other_text_near = [&](int32_t x, int32_t y, size_t self) {
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -kWordGap; dx <= kWordGap; ++dx) {
        const int32_t nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width() || ny >= height()) continue;
        const int32_t o = owner[static_cast<size_t>(ny) * width() + nx];
        if (o >= 0 && static_cast<size_t>(o) != self) return o;
      }
    return -1;
  };
  auto pack = [](render::Rgba c) {
    return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | uint32_t{c.a} << 24;
  };
  for (const render::DrawItem* item : texts) {
    const TextInk& ink = text_ink(*item);
    if (ink.cut) out.findings.push_back(*ink.cut);
    if (ink.ink.empty()) continue;
    // The text's own ground: the commonest colour under its ink.
    std::map<uint32_t, int64_t> grounds;
    for (const TextInk::Pixel& p : ink.ink) ++grounds[pack(ground.pixel(p.x, p.y))];
    const uint32_t common = std::max_element(grounds.begin(), grounds.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                            })->first;
    const int cr = common & 0xFF, cg = (common >> 8) & 0xFF, cb = (common >> 16) & 0xFF, ca = common >> 24;
    std::map<uint16_t, int64_t> over;  // per glyph: its ink over something else
    int32_t over_text = -1;
    Box box;
    for (const TextInk::Pixel& p : ink.ink) {
      const render::Rgba g = ground.pixel(p.x, p.y);
      const bool other_ground = std::abs(g.r - cr) > kOtherGround || std::abs(g.g - cg) > kOtherGround ||
                                std::abs(g.b - cb) > kOtherGround || std::abs(g.a - ca) > kOtherGround;
      const int32_t near = other_text_near(p.x, p.y, item->element);
      if (near >= 0) over_text = near;
      if (other_ground || near >= 0) {
        ++over[p.glyph];
        box.add(p.x, p.y);
      }
    }
    for (const TextInk::Pixel& p : ink.ink)
      owner[static_cast<size_t>(p.y) * width() + p.x] = static_cast<int32_t>(item->element);
    for (const auto& [glyph, pixels] : over) {
      if (pixels < kOverPixels) continue;
      std::string detail = in_quotes(std::string(1, item->text[glyph])) + " of " + in_quotes(ink.shown);
      detail += over_text >= 0 ? " runs into the text of element " + std::to_string(over_text)
                               : std::string(" is drawn over the painted face");
      out.findings.push_back(Finding{item->element, Finding::Kind::overlap, detail, box.count, box.clip()});
      break;
    }
  }
}

}  // namespace panel::sweep
