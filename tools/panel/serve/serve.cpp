// panel serve: a live preview of a panel layout in the browser. An HTTP
// server (cpp-httplib) runs the panel at the simulator's cycle rate and
// streams each cycle's draw lists to the page, which draws them with the
// canvas from bitmaps it loads once; clicks, variable edits, the owner's
// controls, the flight and recordings come back as small JSON requests.
#include <httplib.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "../json.h"
#include "../subcommands.h"
#include "access.h"
#include "guarded_server.h"
#include "live_panel.h"
#include "sweep_play.h"
#include "vortane/host/render/fonts.h"

namespace panel {
namespace {

namespace fs = std::filesystem;
using preview::BadRequest;
using preview::Frame;
using preview::LivePanel;

constexpr const char* kHelp = R"(usage: panel serve [LAYOUT] [--port N] [--bind ADDR] [--modules DIR]

Runs a panel layout (default: panels/default.layout) at the simulator's cycle
rate, 18 cycles a second, and serves a page that shows it live: open the
address it prints in a browser. On the page: click the gauges' controls, edit
variables, switch the screens, the views, the APU and the panel lighting,
fly a short scripted flight, play a sweep of a variable over a gauge and
download its contact sheet (as panel sweep draws it), and record what you do
as a probe script that `panel probe` replays.

  --port N       the TCP port (default 8018; 0 picks a free one)
  --bind ADDR    the address to listen on (default 127.0.0.1, this machine
                 only). Any other address (0.0.0.0 for every one of this
                 machine's) lets other devices in, a tablet say, and then
                 every request needs the token that panel serve prints in
                 the address: open that address once, and the browser keeps
                 the token in a cookie
  --modules DIR  where the module files are (default: the build's)
  --web DIR      the page's files (default: the source tree's web/)
  --sounds DIR   CLICK.WAV and SWITCH.WAV (default: the build's)

One gauge alone, filling its window, is at /gauge/NAME (NAME a module of
the layout); any number of pages see the one panel.

Stop it with Ctrl-C.
)";

constexpr int kDefaultPort = 8018;
// Every request body is a small JSON object; anything longer is refused.
constexpr size_t kMaxBody = 4096;
// Live pages at once (the panel and a page per gauge, on a few screens):
// each holds one of the server's workers while open.
constexpr int kMaxStreams = 16;
constexpr size_t kServerWorkers = kMaxStreams + 16;

std::string error_json(const std::string& message) {
  JsonLine j;
  j.begin_object().key("error").string(message).end_object();
  return j.text();
}

void answer_error(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(error_json(message), "application/json");
}

std::optional<std::string> read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* mime_type(const fs::path& file) {
  static const std::map<std::string, const char*> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
      {".wav", "audio/wav"},
      {".WAV", "audio/wav"},
  };
  const auto it = kTypes.find(file.extension().string());
  return it != kTypes.end() ? it->second : "application/octet-stream";
}

// The files a directory serves: its regular files with plain names, found
// once; no request names anything else, however it spells its path.
std::map<std::string, fs::path> servable_files(const fs::path& dir) {
  static const std::regex kPlainName(R"([A-Za-z0-9][A-Za-z0-9._-]*)");
  std::map<std::string, fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && std::regex_match(name, kPlainName)) files.emplace(name, entry.path());
  }
  return files;
}

void serve_file(const std::map<std::string, fs::path>& files, const std::string& name, httplib::Response& res,
                const char* what) {
  const auto it = files.find(name);
  if (it == files.end()) return answer_error(res, 404, std::string("no ") + what + " '" + name + "'");
  const auto bytes = read_file(it->second);
  if (!bytes) return answer_error(res, 404, "cannot read " + it->second.string());
  res.set_content(*bytes, mime_type(it->second));
}

nlohmann::json body_object(const httplib::Request& req) {
  nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
  if (body.is_discarded()) throw BadRequest(400, "the body is not JSON");
  if (!body.is_object()) throw BadRequest(400, "the body must be a JSON object");
  return body;
}

double number_field(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_number()) throw BadRequest(400, std::string("'") + key + "' must be a number");
  return it->get<double>();
}

bool flag_field(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_boolean()) throw BadRequest(400, std::string("'") + key + "' must be true or false");
  return it->get<bool>();
}

// An integer within [low, high], given as a JSON integer.
int64_t integer_field(const nlohmann::json& body, const char* key, int64_t low, int64_t high) {
  const auto it = body.find(key);
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  if (it != body.end() && it->is_number_unsigned()) {
    const uint64_t value = it->get<uint64_t>();
    if (value > static_cast<uint64_t>(high))
      throw BadRequest(400, std::string("'") + key + "' must lie within " + range);
    return static_cast<int64_t>(value);
  }
  if (it != body.end() && it->is_number_integer()) {
    const int64_t value = it->get<int64_t>();
    if (value < low || value > high) throw BadRequest(400, std::string("'") + key + "' must lie within " + range);
    return value;
  }
  throw BadRequest(400, std::string("'") + key + "' must be an integer");
}

// What one page has been sent of the frames so far.
struct PageState {
  uint64_t session = 0;
  std::vector<uint64_t> gauges;
  uint64_t variables = 0;
  uint64_t areas = 0;
  uint64_t sound = 0;
};

// A frame as one JSON object, with only the parts that changed since `seen`
// (everything after a new load of the panel).
std::string frame_message(const Frame& frame, PageState& seen) {
  const bool fresh = seen.session != frame.session;
  if (fresh) {
    const uint64_t sound = seen.sound;
    seen = PageState{frame.session, std::vector<uint64_t>(frame.gauges.size(), 0), 0, 0, sound};
  }
  JsonLine j;
  j.begin_object().key("frame").integer(static_cast<int64_t>(frame.number));
  j.key("session").integer(static_cast<int64_t>(frame.session));
  j.key("status");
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

// What the access checks read of a request.
preview::RequestFacts facts_of(const httplib::Request& req) {
  auto every = [&req](const char* name) {
    std::vector<std::string> values;
    const auto [first, last] = req.headers.equal_range(name);
    for (auto it = first; it != last; ++it) values.push_back(it->second);
    return values;
  };
  auto one = [&req](const char* name) -> std::optional<std::string> {
    if (!req.has_header(name)) return std::nullopt;
    return req.get_header_value(name);
  };
  preview::RequestFacts facts;
  facts.method = req.method;
  facts.hosts = every("Host");
  facts.origins = every("Origin");
  facts.fetch_site = one("Sec-Fetch-Site");
  facts.fetch_mode = one("Sec-Fetch-Mode");
  facts.content_type = one("Content-Type");
  facts.content_lengths = every("Content-Length");
  facts.transfer_encodings = every("Transfer-Encoding");
  facts.content_encodings = every("Content-Encoding");
  facts.cookies = every("Cookie");
  if (req.has_param("token")) facts.token = req.get_param_value("token");
  return facts;
}

// Turns BadRequest into its answer, and anything else into a 500 that says what.
template <class Handler>
httplib::Server::Handler guarded(Handler handler) {
  return [handler](const httplib::Request& req, httplib::Response& res) {
    try {
      handler(req, res);
    } catch (const BadRequest& e) {
      answer_error(res, e.status, e.what());
    } catch (const std::exception& e) {
      answer_error(res, 500, e.what());
    }
  };
}

void answer_ok(httplib::Response& res) { res.set_content("{\"ok\":true}", "application/json"); }

struct ServeOptions {
  std::optional<std::string> layout;
  int port = kDefaultPort;
  std::string bind = "127.0.0.1";
  fs::path modules;
  fs::path web = VORTANE_WEB_DIR;
  fs::path sounds = VORTANE_SOUND_DIR;
};

// Every request passes the access checks before anything of it is read on
// or carried out; a page that came with the token gets it as a cookie.
void guard_requests(httplib::Server& server, const preview::AccessPolicy& policy) {
  server.set_pre_routing_handler([policy](const httplib::Request& req, httplib::Response& res) {
    const preview::RequestFacts facts = facts_of(req);
    if (const auto refusal = preview::check_request(facts, policy)) {
      answer_error(res, refusal->status, refusal->message);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (preview::brings_token(facts, policy)) res.set_header("Set-Cookie", preview::token_cookie(policy));
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

void add_routes(httplib::Server& server, LivePanel& live, const ServeOptions& options, std::atomic<int>& streams) {
  const auto page_files = std::make_shared<std::map<std::string, fs::path>>(servable_files(options.web));
  auto sound_files = std::make_shared<std::map<std::string, fs::path>>();
  for (const char* name : {"CLICK.WAV", "SWITCH.WAV"})
    if (fs::is_regular_file(options.sounds / name)) sound_files->emplace(name, options.sounds / name);
  auto font_files = std::make_shared<std::map<std::string, fs::path>>();
  {
    const nlohmann::json info = nlohmann::json::parse(live.info()->json);
    for (const auto& name : info.at("fonts")) {
      const fs::path file = fs::path(vortane::host::render::kDefaultFontDir) / name.get<std::string>();
      if (fs::is_regular_file(file)) font_files->emplace(name.get<std::string>(), file);
    }
  }

  server.Get("/", guarded([page_files](const httplib::Request&, httplib::Response& res) {
               serve_file(*page_files, "index.html", res, "page");
             }));
  // One gauge alone, for a tablet or a screen of its own: one page for every gauge.
  server.Get(R"(/gauge/([^/]+))", guarded([page_files, &live](const httplib::Request& req, httplib::Response& res) {
               const auto info = live.info();
               const std::string name = req.matches[1];
               if (std::find(info->gauges.begin(), info->gauges.end(), name) == info->gauges.end())
                 throw BadRequest(404, "no gauge '" + name + "' on this panel");
               serve_file(*page_files, "gauge.html", res, "page");
             }));
  server.Get("/api/panel", guarded([&live](const httplib::Request&, httplib::Response& res) {
               res.set_content(live.info()->json, "application/json");
             }));
  server.Get(R"(/api/(bitmap|window)/([^/]+)/(\d{1,10})(|/mask|/overlay)\.png)",
             guarded([&live](const httplib::Request& req, httplib::Response& res) {
               const auto info = live.info();
               const std::string kind = req.matches[1], gauge = req.matches[2], part = req.matches[4];
               const auto found = info->bitmaps.find(gauge);
               if (found == info->bitmaps.end()) throw BadRequest(404, "no gauge '" + gauge + "' on this panel");
               const uint64_t id = std::stoull(std::string(req.matches[3]));
               const auto& pngs = kind == "bitmap"  ? found->second.pictures
                                  : part == "/mask" ? found->second.window_masks
                                                    : found->second.window_overlays;
               if ((kind == "bitmap") != part.empty())
                 throw BadRequest(404,
                                  "a bitmap is /api/bitmap/GAUGE/ID.png, a window's part "
                                  "/api/window/GAUGE/ID/mask.png or overlay.png");
               const auto png = pngs.find(static_cast<uint32_t>(std::min<uint64_t>(id, UINT32_MAX)));
               if (id > UINT32_MAX || png == pngs.end())
                 throw BadRequest(404, "gauge " + gauge + " has no " + (kind == "bitmap" ? "bitmap " : "window ") +
                                           std::to_string(id));
               res.set_content(std::string(png->second.begin(), png->second.end()), "image/png");
               res.set_header("Cache-Control", "no-cache");
             }));
  server.Get(R"(/api/background/(day|night)\.png)",
             guarded([&live](const httplib::Request& req, httplib::Response& res) {
               const auto info = live.info();
               const auto& png = req.matches[1] == "day" ? info->background_day : info->background_night;
               if (png.empty()) throw BadRequest(404, "this panel has no background picture");
               res.set_content(std::string(png.begin(), png.end()), "image/png");
               res.set_header("Cache-Control", "no-cache");
             }));
  server.Get("/api/frame", guarded([&live](const httplib::Request&, httplib::Response& res) {
               PageState seen;
               res.set_content(frame_message(*live.frame(), seen), "application/json");
             }));
  server.Get("/api/stream", [&live, &streams](const httplib::Request&, httplib::Response& res) {
    if (streams.fetch_add(1) >= kMaxStreams) {
      streams.fetch_sub(1);
      return answer_error(res, 429,
                          "too many live pages are open (" + std::to_string(kMaxStreams) + "); close one and reload");
    }
    auto seen = std::make_shared<PageState>();
    seen->sound = live.frame()->sounds.empty() ? 0 : live.frame()->sounds.back().first;
    auto last = std::make_shared<uint64_t>(0);
    res.set_header("Cache-Control", "no-cache");
    res.set_chunked_content_provider(
        "text/event-stream",
        [&live, seen, last](size_t, httplib::DataSink& sink) {
          const auto frame = live.frame_after(*last, std::chrono::seconds(1));
          std::string message;
          if (frame && frame->number > *last) {
            *last = frame->number;
            message = "data: " + frame_message(*frame, *seen) + "\n\n";
          } else {
            message = ": still here\n\n";  // keeps the connection and tells a closed page from a quiet panel
          }
          return sink.is_writable() && sink.write(message.data(), message.size());
        },
        [&streams](bool) { streams.fetch_sub(1); });
  });
  server.Get("/api/dump", guarded([&live](const httplib::Request&, httplib::Response& res) {
               res.set_content(live.dump(), "application/x-ndjson");
             }));
  server.Get("/api/recording", guarded([&live](const httplib::Request&, httplib::Response& res) {
               res.set_content(live.recording(), "text/plain; charset=utf-8");
               res.set_header("Content-Disposition", "attachment; filename=\"panel-session.probe\"");
             }));
  server.Get("/api/recording/dumps", guarded([&live](const httplib::Request&, httplib::Response& res) {
               res.set_content(live.recording_dumps(), "application/x-ndjson");
             }));

  server.Post("/api/click", guarded([&live](const httplib::Request& req, httplib::Response& res) {
                const nlohmann::json body = body_object(req);
                const double x = number_field(body, "x"), y = number_field(body, "y");
                // With a gauge, the point is on that gauge's face; else on the panel.
                const auto gauge = body.find("gauge");
                if (gauge == body.end()) return res.set_content(live.click(x, y), "application/json");
                if (!gauge->is_string()) throw BadRequest(400, "'gauge' must be a gauge's name");
                res.set_content(live.click_face(gauge->get<std::string>(), x, y), "application/json");
              }));
  server.Post(
      "/api/variable", guarded([&live](const httplib::Request& req, httplib::Response& res) {
        const nlohmann::json body = body_object(req);
        if (body.contains("named")) {
          if (!body["named"].is_string()) throw BadRequest(400, "'named' must be the variable's name");
          live.set_named(
              body["named"].get<std::string>(),
              static_cast<int32_t>(static_cast<uint32_t>(integer_field(body, "value", INT32_MIN, UINT32_MAX))));
        } else if (body.contains("integer")) {
          live.set_token_integer(
              static_cast<uint32_t>(integer_field(body, "token", 0, UINT32_MAX)),
              static_cast<int32_t>(static_cast<uint32_t>(integer_field(body, "integer", INT32_MIN, UINT32_MAX))));
        } else {
          live.set_token(static_cast<uint32_t>(integer_field(body, "token", 0, UINT32_MAX)),
                         number_field(body, "value"));
        }
        answer_ok(res);
      }));
  server.Post("/api/control", guarded([&live](const httplib::Request& req, httplib::Response& res) {
                const nlohmann::json body = body_object(req);
                const auto control = body.find("control");
                if (control == body.end() || !control->is_string())
                  throw BadRequest(400, "'control' must be a control's name");
                live.control(control->get<std::string>(), flag_field(body, "on"));
                answer_ok(res);
              }));
  server.Post("/api/flight", guarded([&live](const httplib::Request& req, httplib::Response& res) {
                live.fly(flag_field(body_object(req), "on"));
                answer_ok(res);
              }));
  server.Post("/api/run", guarded([&live](const httplib::Request& req, httplib::Response& res) {
                live.run(flag_field(body_object(req), "running"));
                answer_ok(res);
              }));
  server.Post("/api/record", guarded([&live](const httplib::Request& req, httplib::Response& res) {
                live.record(flag_field(body_object(req), "on"));
                answer_ok(res);
              }));

  // A sweep played on the panel, and what it left.
  server.Post("/api/sweep", guarded([&live](const httplib::Request& req, httplib::Response& res) {
                const nlohmann::json body = body_object(req);
                preview::SweepRequest sweep;
                const auto gauge = body.find("gauge");
                if (gauge == body.end() || !gauge->is_string()) throw BadRequest(400, "'gauge' must be a gauge's name");
                sweep.gauge = gauge->get<std::string>();
                if (body.contains("named")) {
                  if (!body["named"].is_string()) throw BadRequest(400, "'named' must be the variable's name");
                  sweep.named = body["named"].get<std::string>();
                } else {
                  sweep.token = static_cast<uint32_t>(integer_field(body, "token", 0, UINT32_MAX));
                  sweep.integer = body.contains("integer") && flag_field(body, "integer");
                }
                sweep.from = number_field(body, "from");
                sweep.to = number_field(body, "to");
                sweep.steps = static_cast<uint32_t>(integer_field(body, "steps", 1, preview::kMaxPlayedSteps));
                live.sweep(sweep);
                answer_ok(res);
              }));
  server.Get("/api/sweep/sheet.png", guarded([&live](const httplib::Request&, httplib::Response& res) {
               const std::vector<uint8_t> png = live.sweep_sheet();
               res.set_content(std::string(png.begin(), png.end()), "image/png");
               res.set_header("Content-Disposition", "attachment; filename=\"sweep.png\"");
             }));
  server.Get("/api/sweep/report", guarded([&live](const httplib::Request&, httplib::Response& res) {
               res.set_content(live.sweep_report(), "application/x-ndjson");
             }));

  server.Get(R"(/fonts/([^/]*))", guarded([font_files](const httplib::Request& req, httplib::Response& res) {
               serve_file(*font_files, req.matches[1], res, "font");
             }));
  server.Get(R"(/sound/([^/]*))", guarded([sound_files](const httplib::Request& req, httplib::Response& res) {
               serve_file(*sound_files, req.matches[1], res, "sound");
             }));
  server.Get(R"(/([^/]*))", guarded([page_files](const httplib::Request& req, httplib::Response& res) {
               serve_file(*page_files, req.matches[1], res, "page");
             }));

  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    std::string message;
    switch (res.status) {
      case 404: message = "nothing at " + req.method + " " + req.path; break;
      case 405: message = req.method + " is not taken here"; break;
      case 413:
        message = "the request is larger than the " + std::to_string(kMaxBody) + " bytes a request may have";
        break;
      default: message = "the request cannot be served (HTTP " + std::to_string(res.status) + ")"; break;
    }
    res.set_content(error_json(message), "application/json");
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      answer_error(res, 500, e.what());
    } catch (...) {
      answer_error(res, 500, "the request failed");
    }
  });
}

// An address as a URL's host: an IPv6 one in brackets.
std::string url_host(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

// The addresses of this machine's network interfaces that other devices may
// reach (not loopback, not IPv6 link-local), of the listening address's family.
std::vector<std::string> interface_addresses(bool ipv6) {
  std::vector<std::string> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
    const int family = i->ifa_addr->sa_family;
    if (family != AF_INET && !(ipv6 && family == AF_INET6)) continue;
    char text[NI_MAXHOST];
    const socklen_t size = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    if (getnameinfo(i->ifa_addr, size, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    const std::string address = text;
    if (address.rfind("fe80:", 0) == 0) continue;
    if (std::find(found.begin(), found.end(), address) == found.end()) found.push_back(address);
  }
  freeifaddrs(list);
  return found;
}

// Where the page is, as a browser on this machine and on others opens it.
void print_addresses(const std::string& listening, int port, const std::string& token) {
  const std::string tail = ":" + std::to_string(port) + "/" + (token.empty() ? "" : "?token=" + token);
  const bool everywhere = listening == "0.0.0.0" || listening == "::";
  const std::string here = everywhere ? "127.0.0.1" : listening;
  std::printf("panel serve: the panel preview is at http://%s%s (Ctrl-C stops it)\n", url_host(here).c_str(),
              tail.c_str());
  if (everywhere) {
    for (const std::string& address : interface_addresses(listening == "::"))
      std::printf("panel serve: other devices open http://%s%s\n", url_host(address).c_str(), tail.c_str());
  }
  if (!token.empty()) {
    std::printf(
        "panel serve: every request needs that token (a page opened with it keeps it in a cookie); "
        "one gauge alone is at /gauge/NAME?token=%s\n",
        token.c_str());
  }
  std::fflush(stdout);
}

fs::path default_layout() {
  const fs::path here = "panels/default.layout";
  if (fs::exists(here)) return here;
  return fs::path(VORTANE_SOURCE_DIR) / here;
}

}  // namespace

int serve_main(int argc, char** argv) {
  ServeOptions options;
  auto fail = [](const std::string& what) {
    std::fprintf(stderr, "panel serve: %s (see panel serve --help)\n", what.c_str());
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 == argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--port") {
      const auto text = value();
      int port = -1;
      if (text) {
        size_t used = 0;
        try {
          port = std::stoi(*text, &used);
        } catch (const std::exception&) {
          port = -1;
        }
        if (used != text->size()) port = -1;
      }
      if (port < 0 || port > 65535) return fail("--port needs a port number, 0 to 65535");
      options.port = port;
    } else if (arg == "--bind") {
      const auto text = value();
      if (!text || text->empty()) return fail("--bind needs an address");
      options.bind = *text;
    } else if (arg == "--modules" || arg == "--web" || arg == "--sounds") {
      const auto text = value();
      if (!text) return fail(std::string(arg) + " needs a directory");
      (arg == "--modules" ? options.modules : arg == "--web" ? options.web : options.sounds) = *text;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option '" + std::string(arg) + "'");
    } else if (options.layout) {
      return fail("give one LAYOUT");
    } else {
      options.layout = std::string(arg);
    }
  }
  if (!fs::is_regular_file(options.web / "index.html"))
    return fail("the page's files are not in " + options.web.string() + " (give --web DIR)");

  // Ctrl-C and SIGTERM are taken by a thread that stops the server, not by
  // whichever thread they happen to interrupt.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a page that goes away mid-answer is not a reason to die

  std::unique_ptr<LivePanel> live;
  try {
    live = std::make_unique<LivePanel>(
        preview::LiveOptions{options.layout ? fs::path(*options.layout) : default_layout(), options.modules});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "panel serve: %s\n", e.what());
    return 1;
  }

  preview::ConnectionLimits limits;
  limits.workers = kServerWorkers;
  limits.body_bytes = kMaxBody;
  preview::GuardedServer server(limits);
  std::atomic<int> streams{0};
  add_routes(server, *live, options, streams);

  int port = options.port;
  const bool bound =
      port == 0 ? (port = server.bind_to_any_port(options.bind)) > 0 : server.bind_to_port(options.bind, port);
  if (!bound) {
    std::fprintf(stderr, "panel serve: cannot listen on %s port %d (in use, or not an address of this machine?)\n",
                 options.bind.c_str(), options.port);
    return 1;
  }
  server.deepen_backlog();
  // Beyond this machine a request must bring the token; on loopback only this
  // machine's pages reach the server, and the Host and Origin checks keep out
  // the pages of other sites.
  preview::AccessPolicy policy;
  policy.port = port;
  policy.max_body = kMaxBody;
  if (!preview::is_loopback(options.bind)) policy.token = preview::random_token();
  guard_requests(server, policy);
  print_addresses(server.listening_address(), port, policy.token);

  // The first Ctrl-C or SIGTERM stops the server (asked again until it has
  // stopped: a signal may come before it listens); a second one ends the
  // program at once, should stopping hang.
  std::atomic<bool> finished{false};
  std::thread stopper([&server, &finished, stop_signals] {
    bool asked = false;
    const timespec poll_interval{0, 50'000'000};
    while (!finished) {
      const int signal_number = sigtimedwait(&stop_signals, nullptr, asked ? &poll_interval : nullptr);
      if (finished) return;
      if (signal_number > 0 && asked) {
        std::fputs("panel serve: stopped at once\n", stderr);
        _exit(1);
      }
      asked = asked || signal_number > 0;
      if (asked) server.stop();
    }
  });
  const bool listened = server.listen_after_bind();
  server.shut_down();
  live.reset();
  // Wake the stopper, whether or not a signal came.
  finished = true;
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return listened ? 0 : 1;
}

}  // namespace panel
