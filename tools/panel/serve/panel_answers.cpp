// The panel as it is: its description and bitmaps, its frames (one, or a
// stream of them), its dumps, the recording and the latest sweep.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../json.h"
#include "answers.h"
#include "routes.h"

namespace panel::preview {
namespace {

// What one page has been sent of the frames so far.
struct PageState {
  uint64_t session = 0;
  // For each gauge, the `changed` number of the draw list last sent, indexed like Frame::gauges.
  std::vector<uint64_t> gauges;
  uint64_t variables = 0;
  uint64_t areas = 0;
  // Number of the last sound sent; it is kept across a new session, so that no sound is sent
  // twice.
  uint64_t sound = 0;
};

// A frame as one JSON object, with only the parts that changed since `seen`
// (everything after a new load of the panel).
std::string frame_message(const Frame& frame, PageState& seen) {
  const bool fresh = seen.session != frame.session;
  if (fresh) {
    const uint64_t sound = seen.sound;
    // On a new session every part counts as unsent: with a seen value of 0, a part whose changed
    // is 7 is sent and its seen value becomes 7, and a later frame still at 7 skips that part.
    seen = PageState{frame.session, std::vector<uint64_t>(frame.gauges.size(), 0), 0, 0, sound};
  }
  JsonLine j;
  j.begin_object().key("frame").integer(static_cast<int64_t>(frame.number));
  j.key("session").integer(static_cast<int64_t>(frame.session));
  j.key("status");
  // The writer supplies the opening up to the status key; the rest is appended by hand, because
  // status and each part already hold JSON text.
  std::string out = j.text();
  out += frame.status.empty() ? "null" : frame.status;
  out += ",\"gauges\":{";
  bool first = true;
  for (size_t i = 0; i < frame.gauges.size() && i < frame.names.size(); ++i) {
    if (frame.gauges[i].changed <= seen.gauges[i]) continue;
    seen.gauges[i] = frame.gauges[i].changed;
    JsonLine name;
    name.string(frame.names[i]);
    out += (first ? "" : ",") + name.text() + ":" + frame.gauges[i].json;
    first = false;
  }
  out += "}";
  if (frame.variables.changed > seen.variables) {
    seen.variables = frame.variables.changed;
    out += ",\"variables\":" + frame.variables.json;
  }
  if (frame.areas.changed > seen.areas) {
    seen.areas = frame.areas.changed;
    out += ",\"areas\":" + frame.areas.json;
  }
  out += ",\"sounds\":[";
  first = true;
  for (const auto& [number, file] : frame.sounds) {
    // Only sounds numbered above the last one sent go out: with seen 4 and sounds 3, 5 and 6, it
    // sends 5 and 6 and leaves seen at 6.
    if (number <= seen.sound) continue;
    seen.sound = number;
    JsonLine name;
    name.string(file);
    out += (first ? "" : ",") + name.text();
    first = false;
  }
  out += "]}";
  return out;
}

}  // namespace

void answer_panel(Site& site, const httplib::Request&, httplib::Response& res) {
  res.set_content(site.live.info()->json, "application/json");
}

// /api/bitmap/GAUGE/ID.png, /api/window/GAUGE/ID/mask.png or overlay.png.
void answer_bitmap(Site& site, const httplib::Request& req, httplib::Response& res) {
  const auto info = site.live.info();
  const std::string kind = req.matches[1], gauge = req.matches[2], part = req.matches[4];
  const auto found = info->bitmaps.find(gauge);
  if (found == info->bitmaps.end()) throw BadRequest(404, "no gauge '" + gauge + "' on this panel");
  // An id too big for 32 bits is clamped for the lookup and then refused below, rather than
  // wrapped: 4294967297 would otherwise find bitmap 1.
  const uint64_t id = std::stoull(std::string(req.matches[3]));
  const auto& pngs = kind == "bitmap"  ? found->second.pictures
                     : part == "/mask" ? found->second.window_masks
                                       : found->second.window_overlays;
  // A bitmap takes no part, and a window needs one.
  if ((kind == "bitmap") != part.empty())
    throw BadRequest(404,
                     "a bitmap is /api/bitmap/GAUGE/ID.png, a window's part "
                     "/api/window/GAUGE/ID/mask.png or overlay.png");
  const auto png = pngs.find(static_cast<uint32_t>(std::min<uint64_t>(id, UINT32_MAX)));
  if (id > UINT32_MAX || png == pngs.end())
    throw BadRequest(404,
                     "gauge " + gauge + " has no " + (kind == "bitmap" ? "bitmap " : "window ") + std::to_string(id));
  res.set_content(std::string(png->second.begin(), png->second.end()), "image/png");
  res.set_header("Cache-Control", "no-cache");
}

void answer_frame(Site& site, const httplib::Request&, httplib::Response& res) {
  // A fresh PageState, so this frame is written as for a page that has been sent nothing yet.
  PageState seen;
  res.set_content(frame_message(*site.live.frame(), seen), "application/json");
}

// Server-sent events: each new frame with what changed since the last one
// sent, and a comment every second of a quiet panel.
void answer_stream(Site& site, const httplib::Request&, httplib::Response& res) {
  // The slot is reserved before the check, so two pages racing for the last slot cannot both get
  // it; the one that loses gives its slot back.
  if (site.streams.fetch_add(1) >= kMaxStreams) {
    site.streams.fetch_sub(1);
    return answer_error(res, 429,
                        "too many live pages are open (" + std::to_string(kMaxStreams) + "); close one and reload");
  }
  auto seen = std::make_shared<PageState>();
  // A new page starts at the latest sound, so it does not play sounds from before it opened.
  seen->sound = site.live.frame()->sounds.empty() ? 0 : site.live.frame()->sounds.back().first;
  // The provider is called once for each message, so the state it keeps between calls lives in
  // shared pointers.
  auto last = std::make_shared<uint64_t>(0);
  res.set_header("Cache-Control", "no-cache");
  res.set_chunked_content_provider(
      "text/event-stream",
      [&live = site.live, seen, last](size_t, httplib::DataSink& sink) {
        const auto frame = live.frame_after(*last, std::chrono::seconds(1));
        std::string message;
        if (frame && frame->number > *last) {
          *last = frame->number;
          message = "data: " + frame_message(*frame, *seen) + "\n\n";
        } else {
          message = ": still here\n\n";  // keeps the connection and tells a closed page from a quiet panel
        }
        // Returning false ends the stream once the page has gone.
        return sink.is_writable() && sink.write(message.data(), message.size());
      },
      [&streams = site.streams](bool) { streams.fetch_sub(1); });
}

void answer_dump(Site& site, const httplib::Request&, httplib::Response& res) {
  res.set_content(site.live.dump(), "application/x-ndjson");
}

void answer_recording(Site& site, const httplib::Request&, httplib::Response& res) {
  res.set_content(site.live.recording(), "text/plain; charset=utf-8");
  res.set_header("Content-Disposition", "attachment; filename=\"panel-session.probe\"");
}

void answer_recording_dumps(Site& site, const httplib::Request&, httplib::Response& res) {
  res.set_content(site.live.recording_dumps(), "application/x-ndjson");
}

void answer_sweep_sheet(Site& site, const httplib::Request&, httplib::Response& res) {
  const std::vector<uint8_t> png = site.live.sweep_sheet();
  res.set_content(std::string(png.begin(), png.end()), "image/png");
  res.set_header("Content-Disposition", "attachment; filename=\"sweep.png\"");
}

void answer_sweep_report(Site& site, const httplib::Request&, httplib::Response& res) {
  res.set_content(site.live.sweep_report(), "application/x-ndjson");
}

}  // namespace panel::preview
