// What `panel serve` answers: every route one row of a table, each request
// checked for access before any route reads it.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <filesystem>

#include "access.h"
#include "live_panel.h"

namespace panel::preview {

// Every request body is a small JSON object; anything longer is refused.
inline constexpr size_t kMaxBody = 4096;
// Live pages at once (the panel and a page per gauge, on a few screens):
// each holds one of the server's workers while open.
inline constexpr int kMaxStreams = 16;

// Every request passes the access checks before anything of it is read or
// carried out; a page that came with the token gets it as a cookie.
void guard_requests(httplib::Server& server, const AccessPolicy& policy);

// The page's files from `web`, the click sounds from `sounds`, the fonts the
// panel's texts are set in, and the panel's API. `streams` counts the live
// pages open; both it and `live` outlive the server.
void add_routes(httplib::Server& server, LivePanel& live, const std::filesystem::path& web,
                const std::filesystem::path& sounds, std::atomic<int>& streams);

}  // namespace panel::preview
