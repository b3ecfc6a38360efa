/*
 * Wires the HTTP server: guard_requests installs a pre-routing check that runs before any route,
 * and add_routes registers every row of kRoutes against one shared Site. Each request's headers
 * are gathered by facts_of and judged by check_request. A refusal is answered at once and routing
 * stops; otherwise the request goes on to the first matching route. Every route handler is wrapped
 * by guarded, and the server's error and exception handlers give any bodiless or failed answer a
 * JSON error, so every failure reads alike. add_routes reads the panel's description for its font
 * list, so live must already hold that description.
 */
#include "routes.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../json.h"
#include "answers.h"
#include "vortane/host/render/fonts.h"

namespace panel::preview {
namespace {

namespace fs = std::filesystem;

// One table row: the method picks Get or Post registration, and answer is called with the shared
// Site once the pattern matches.
struct Route {
  enum class Method { get, post } method;
  const char* pattern;  // a regular expression of the path, its groups the answer's req.matches
  Answer answer;
};

using enum Route::Method;
// First match wins: the page's files, which take any plain name, come last.
constexpr Route kRoutes[] = {
    {get, "/", answer_index},
    {get, R"(/gauge/([^/]+))", answer_gauge_page},
    {get, "/api/panel", answer_panel},
    {get, R"(/api/(bitmap|window)/([^/]+)/(\d{1,10})(|/mask|/overlay)\.png)", answer_bitmap},
    {get, "/api/frame", answer_frame},
    {get, "/api/stream", answer_stream},
    {get, "/api/dump", answer_dump},
    {get, "/api/recording", answer_recording},
    {get, "/api/recording/dumps", answer_recording_dumps},
    {post, "/api/click", answer_click},
    {post, "/api/variable", answer_variable},
    {post, "/api/control", answer_control},
    {post, "/api/flight", answer_flight},
    {post, "/api/run", answer_run},
    {post, "/api/record", answer_record},
    {post, "/api/sweep", answer_sweep},
    {get, "/api/sweep/sheet.png", answer_sweep_sheet},
    {get, "/api/sweep/report", answer_sweep_report},
    {get, R"(/fonts/([^/]*))", answer_font},
    {get, R"(/sound/([^/]*))", answer_sound},
    {get, R"(/([^/]*))", answer_page_file},
};

// What the access checks read of a request.
RequestFacts facts_of(const httplib::Request& req) {
  // Collects every value of a header, so a request that repeats Host or Content-Length shows all
  // of them to the checks, not just one.
  auto every = [&req](const char* name) {
    std::vector<std::string> values;
    const auto [first, last] = req.headers.equal_range(name);
    for (auto it = first; it != last; ++it) values.push_back(it->second);
    return values;
  };
  // Keeps an absent header apart from an empty one: absent gives nullopt.
  auto one = [&req](const char* name) -> std::optional<std::string> {
    if (!req.has_header(name)) return std::nullopt;
    return req.get_header_value(name);
  };
  RequestFacts facts;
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
  // The token comes from the query string; a cookie that carries it arrives through cookies
  // instead.
  if (req.has_param("token")) facts.token = req.get_param_value("token");
  return facts;
}

// The fonts that the panel's description names, from the font directory.
FileSet font_files(const LivePanel& live) {
  FileSet files;
  // at throws if the description has no "fonts" key. Each name is a bare file name joined to the
  // default font directory.
  const nlohmann::json info = nlohmann::json::parse(live.info()->json);
  for (const auto& name : info.at("fonts")) {
    const fs::path file = fs::path(vortane::host::render::kDefaultFontDir) / name.get<std::string>();
    // Names with no regular file behind them are dropped, so the font route only ever finds files
    // that exist.
    if (fs::is_regular_file(file)) files.emplace(name.get<std::string>(), file);
  }
  return files;
}

// A BadRequest becomes its answer, anything else a 500 that says what.
httplib::Server::Handler guarded(std::shared_ptr<Site> site, Answer answer) {
  // Each handler holds its own copy of the shared_ptr, which keeps the Site alive as long as the
  // server keeps the handler.
  return [site, answer](const httplib::Request& req, httplib::Response& res) {
    try {
      answer(*site, req, res);
    } catch (const BadRequest& e) {
      // A BadRequest carries its own status; any other std::exception becomes a 500 with its
      // message.
      answer_error(res, e.status, e.what());
    } catch (const std::exception& e) {
      answer_error(res, 500, e.what());
    }
  };
}

}  // namespace

std::string error_json(const std::string& message) {
  JsonLine j;
  j.begin_object().key("error").string(message).end_object();
  return j.text();
}

void answer_error(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(error_json(message), "application/json");
}

void guard_requests(httplib::Server& server, const AccessPolicy& policy) {
  // The policy is captured by value, so the caller's copy need not outlive the server.
  server.set_pre_routing_handler([policy](const httplib::Request& req, httplib::Response& res) {
    const RequestFacts facts = facts_of(req);
    if (const auto refusal = check_request(facts, policy)) {
      answer_error(res, refusal->status, refusal->message);
      return httplib::Server::HandlerResponse::Handled;
    }
    // The cookie is set only when this request brought the token. Unhandled then lets routing go
    // on to the routes.
    if (brings_token(facts, policy)) res.set_header("Set-Cookie", token_cookie(policy));
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

void add_routes(httplib::Server& server, LivePanel& live, const fs::path& web, const fs::path& sounds,
                std::atomic<int>& streams) {
  FileSet sound_files;
  // Only these two names are served, and only if the file exists in sounds.
  for (const char* name : {"CLICK.WAV", "SWITCH.WAV"})
    if (fs::is_regular_file(sounds / name)) sound_files.emplace(name, sounds / name);
  // Built once and shared by every handler. font_files needs the panel's description, so live must
  // have loaded by now.
  const auto site =
      std::make_shared<Site>(Site{live, servable_files(web), std::move(sound_files), font_files(live), streams});
  // Registered in table order, which keeps the first-match rule and leaves the catch-all page-file
  // route last.
  for (const Route& route : kRoutes) {
    if (route.method == get)
      server.Get(route.pattern, guarded(site, route.answer));
    else
      server.Post(route.pattern, guarded(site, route.answer));
  }

  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // Answers written by answer_error already have a body and are left as they are; only bodiless
    // error answers get a message here.
    if (!res.body.empty()) return;
    std::string message;
    switch (res.status) {
      case 404: message = "nothing at " + req.method + " " + req.path; break;
      case 405: message = req.method + " is not taken here"; break;
      case 413:
        // 413 comes from the body limit set up with kMaxBody, so the message quotes that number.
        message = "the request is larger than the " + std::to_string(kMaxBody) + " bytes a request may have";
        break;
      default: message = "the request cannot be served (HTTP " + std::to_string(res.status) + ")"; break;
    }
    res.set_content(error_json(message), "application/json");
  });
  // Catches what escapes outside guarded handlers. Exceptions not derived from std::exception get
  // a fixed message.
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

}  // namespace panel::preview
