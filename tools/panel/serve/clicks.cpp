// Clicks on the live panel: the gauge on top at a point of the panel, or a
// point of one gauge's face, its mouse areas hit-tested by the host.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../json.h"
#include "cycler.h"

namespace panel::preview {
namespace {

using vortane::host::Event;
using vortane::host::EventType;

// What the page shows of an event a click sent.
std::string describe_event(const Event& e) {
  switch (e.type) {
    case EventType::key: {
      std::string text = "key " + std::to_string(e.key_event);
      if (const auto name = key_event_name(e.key_event)) text += " (" + *name + ")";
      return text;
    }
    case EventType::gaugesound_play: return "sound " + e.text;
    case EventType::playsound: return "PlaySound " + e.text;
    default: return vortane::host::event_type_name(e.type);
  }
}

}  // namespace

auto LivePanel::Cycler::hit(double x, double y) const -> std::optional<Hit> {
  for (size_t i = layout.gauges.size(); i-- > 0;) {
    const vortane::host::render::LayoutGauge& g = layout.gauges[i];
    const auto [face_width, face_height] = faces.at(i);
    const double width = g.width != 0 ? g.width : face_width;
    const double height = g.height != 0 ? g.height : face_height;
    if (x < g.x || y < g.y || x >= g.x + width || y >= g.y + height) continue;
    return Hit{&g, static_cast<int32_t>(std::floor((x - g.x) * face_width / width)),
               static_cast<int32_t>(std::floor((y - g.y) * face_height / height))};
  }
  return std::nullopt;
}

std::string LivePanel::Cycler::click(double x, double y) {
  const std::optional<Hit> at = hit(x, y);
  if (!at) {
    char text[96];
    std::snprintf(text, sizeof text, "no gauge at (%g, %g) on the panel", x, y);
    throw BadRequest(422, text);
  }
  return press(at->gauge->module, at->x, at->y);
}

std::string LivePanel::Cycler::click_face(const std::string& name, double x, double y) {
  const auto placed = std::find_if(layout.gauges.begin(), layout.gauges.end(),
                                   [&](const vortane::host::render::LayoutGauge& g) { return g.module == name; });
  if (placed == layout.gauges.end()) throw BadRequest(404, "no gauge '" + name + "' on this panel");
  const auto [face_width, face_height] = faces.at(static_cast<size_t>(placed - layout.gauges.begin()));
  if (!(x >= 0 && y >= 0 && x < face_width && y < face_height)) {
    char text[96];
    std::snprintf(text, sizeof text, "no point (%g, %g) on the face of ", x, y);
    throw BadRequest(422, text + name);
  }
  return press(name, static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)));
}

// A click at a pixel of a gauge's face: a JSON object of the gauge, the
// point, the mouse area (null for none) and what the click sent.
std::string LivePanel::Cycler::press(const std::string& name, int32_t x, int32_t y) {
  const auto area = vortane::host::PanelHost::area_at(*host().find(name), x, y);
  std::vector<Event> sent;
  if (area) {
    sent = run({"clickat", name, std::to_string(x), std::to_string(y)});
    std::vector<std::string>& last = area_events[name][*area];
    last.clear();
    for (const Event& e : sent) last.push_back(describe_event(e));
  }
  JsonLine j;
  j.begin_object().key("gauge").string(name).key("x").integer(x).key("y").integer(y).key("area");
  if (area)
    j.integer(static_cast<int64_t>(*area));
  else
    j.null();
  j.key("sent").begin_array();
  for (const Event& e : sent) j.string(describe_event(e));
  j.end_array().end_object();
  return j.text();
}

}  // namespace panel::preview
