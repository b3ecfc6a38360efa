/*
 * Turns the preview host's state into compact JSON with JsonLine, one function per part the page
 * reads. draw_list_json writes each draw item's element, tone and clip, then either picture fields
 * or text fields. For text it asks Fonts to set the string, which gives the visible characters and
 * their pen positions. variables_json gathers tokens from gauge headers and element source slots,
 * and names from the owner list and each gauge. areas_json and status_json turn plain containers
 * into objects. Keys are short, often single letters, so the page must match them exactly.
 */
#include "frame_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <string_view>

#include "../json.h"
#include "sim_model.h"
#include "vortane/element_kinds.h"
#include "vortane/simulator.h"

namespace panel::preview {
namespace {

namespace render = vortane::host::render;
using vortane::host::LoadedGauge;

// The names an owner control writes, shown in the inspector even before a
// gauge binds them.
constexpr const char* kOwnedNames[] = {"display", "rose", "adfvor", "apu", "apupower", "time4", "time5"};

// The low byte is red and the third byte is blue; the top byte is ignored. For example, 0x0000FF
// gives "#ff0000". The seven characters plus the terminator fit in 8 bytes.
std::string colour_text(uint32_t bbggrr) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
  return text;
}

// Written as [x0, y0, x1, y1].
void clip_json(JsonLine& j, const render::ClipRect& c) {
  j.begin_array().integer(c.x0).integer(c.y0).integer(c.x1).integer(c.y1).end_array();
}

// "m" holds the six transform numbers. "w" holds the window's bitmap and position and appears only
// when there is a window. "ed" appears only when an edge flag is set, written as a 0/1 pair.
void picture_json(JsonLine& j, const render::DrawItem& item) {
  j.key("id").integer(item.resource_id);
  const render::Transform& m = item.transform;
  j.key("m").begin_array().number(m.a).number(m.b).number(m.c).number(m.d).number(m.e).number(m.f).end_array();
  if (item.window) {
    j.key("w").begin_array().integer(item.window->resource_id);
    j.integer(item.window->position.x).integer(item.window->position.y).end_array();
    if (item.edges.x || item.edges.y)
      j.key("ed").begin_array().integer(item.edges.x ? 1 : 0).integer(item.edges.y ? 1 : 0).end_array();
  }
}

void text_json(JsonLine& j, const render::DrawItem& item, int32_t face_width, render::Fonts& fonts) {
  // The text may use the width from the box's left edge up to the box's right edge, but no further
  // than the face. For example, x 100, width 80 and face 150 give min(180, 150) - 100 = 50.
  const int64_t room = std::min<int64_t>(int64_t{item.box.x} + item.box.width, face_width) - item.box.x;
  const render::Fonts::Setting set =
      fonts.setting(item.text, item.box.width, item.box.height, item.font, item.weight, room);
  // Spaces at the end draw nothing (a label's padding up to the box's edge).
  size_t shown = set.visible;
  while (shown > 0 && item.text[shown - 1] == ' ') --shown;
  // The pens written below are cut to the same count, so "s" and "p" always have equal lengths.
  // For example, "ALT  " with 5 visible characters is sent as "ALT" with 3 pens.
  j.key("s").string(std::string_view(item.text).substr(0, shown));
  j.key("p").begin_array();
  for (size_t i = 0; i < shown; ++i) j.integer(set.pens[i]);
  j.end_array();
  // Only the font file's name is sent, not its folder.
  j.key("f").string(set.file.filename().string()).key("em").number(set.em).key("a").integer(set.ascent);
  // Condensed to fit its room: the glyphs' width over their height.
  if (set.width_percent != 100) j.key("sx").number(set.width_percent / 100.0);
  j.key("col").string(colour_text(item.colour));
  j.key("b").begin_array().integer(item.box.x).integer(item.box.y);
  j.integer(item.box.width).integer(item.box.height).end_array();
}

}  // namespace

std::string draw_list_json(const render::DrawList& list, render::Fonts& fonts) {
  JsonLine j;
  j.begin_array();
  for (const render::DrawItem& item : list.items) {
    j.begin_object();
    // Every item carries element, tone and clip. Any kind other than picture is written as text.
    j.key("e").integer(static_cast<int64_t>(item.element)).key("t").integer(item.tone);
    j.key("c");
    clip_json(j, item.clip);
    if (item.kind == render::DrawItemKind::picture)
      picture_json(j, item);
    else
      text_json(j, item, list.width, fonts);
    j.end_object();
  }
  j.end_array();
  return j.text();
}

std::string variables_json(vortane::host::PanelHost& host) {
  // The set sorts the tokens and drops duplicates. Seeding it keeps the tick count listed even
  // when no gauge reads it.
  std::set<uint32_t> tokens{vortane::tokens::tick_count};
  std::vector<std::string> names(std::begin(kOwnedNames), std::end(kOwnedNames));
  for (const LoadedGauge& g : host.gauges()) {
    // A gauge may have no header; then only its elements' sources count.
    if (g.header) tokens.insert(g.header->begin(), g.header->end());
    for (const auto& state : g.module->elements()) {
      const vortane::KindLayout& kind = vortane::kind_layout(state.element->kind);
      for (uint32_t i = 0; i < kind.source_count; ++i)
        tokens.insert(vortane::source_slot(state.element, kind, i).token);
    }
    // The owner names come first, then each gauge's names in first-seen order, with repeats
    // skipped.
    for (const std::string& n : g.named)
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  }
  // Token 0 is never listed, whichever header or slot held it.
  tokens.erase(0);
  JsonLine j;
  j.begin_object().key("tokens").begin_array();
  for (const uint32_t t : tokens) {
    // Each entry is [token, number value, integer value or null, name or null]. The integer is
    // given only for integer-typed tokens.
    j.begin_array().integer(t).number(host.variables().number(t));
    if (vortane::host::SimVariables::integer_typed(t))
      j.integer(host.variables().integer(t));
    else
      j.null();
    const auto name = token_name(t);
    if (name)
      j.string(*name);
    else
      j.null();
    j.end_array();
  }
  j.end_array().key("named").begin_array();
  // A name with no value is sent as 0.
  for (const std::string& n : names) j.begin_array().string(n).integer(host.named().value(n).value_or(0)).end_array();
  j.end_array().end_object();
  return j.text();
}

// Maps are ordered, so gauges and areas come out sorted. Area numbers become string keys because
// JSON keys are strings.
std::string areas_json(const AreaEvents& events) {
  JsonLine j;
  j.begin_object();
  for (const auto& [gauge, by_area] : events) {
    j.key(gauge).begin_object();
    for (const auto& [area, sent] : by_area) {
      j.key(std::to_string(area)).begin_array();
      for (const std::string& e : sent) j.string(e);
      j.end_array();
    }
    j.end_object();
  }
  j.end_object();
  return j.text();
}

std::string status_json(const Status& status) {
  JsonLine j;
  j.begin_object().key("tick").number(status.tick);
  j.key("lighting").string(status.night ? "night" : "day");
  j.key("running").boolean(status.running);
  // Rounded to tenths; for example, 17.96 becomes 18.
  j.key("cycles_per_second").number(std::round(status.cycles_per_second * 10) / 10);
  j.key("flight").begin_object().key("on").boolean(status.flight_seconds.has_value());
  // When no flight is on, "seconds" is 0 and "on" is false.
  j.key("seconds").number(status.flight_seconds ? std::round(*status.flight_seconds * 10) / 10 : 0).end_object();
  j.key("recording").begin_object().key("state");
  using Recording = Status::Recording;
  j.string(status.recording == Recording::on ? "on" : status.recording == Recording::stopped ? "stopped" : "none");
  j.key("lines").integer(static_cast<int64_t>(status.recorded_lines));
  j.key("full").boolean(status.recording_full).end_object();
  j.key("sweep").begin_object();
  if (status.sweep) {
    // Without a sweep, the object holds only "state": "none".
    j.key("state").string(status.sweep->playing ? "playing" : "done").key("gauge").string(status.sweep->gauge);
    j.key("step").integer(static_cast<int64_t>(status.sweep->step));
    j.key("frames").integer(static_cast<int64_t>(status.sweep->frames));
  } else {
    j.key("state").string("none");
  }
  j.end_object();
  j.key("error");
  // An empty error is sent as null, not as an empty string.
  if (status.error.empty())
    j.null();
  else
    j.string(status.error);
  j.end_object();
  return j.text();
}

}  // namespace panel::preview
