// Who may use the preview: every request is checked before anything of it is
// carried out. A visited web page is hostile, so a request must name this
// server as its Host (a name that a page's DNS can turn to this machine is
// not taken), may not come from another origin's page, and sends its body as
// JSON with a length within the cap, neither chunked nor compressed. Beyond
// this machine a request must also carry the token that panel serve printed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace panel::preview {

struct AccessPolicy {
  int port = 0;
  std::string token;  // empty: none is asked (the server listens on loopback only)
  size_t max_body = 0;
  // The cookie that carries the token once a page came with it; one per port,
  // as a browser keeps cookies per host, whatever the port.
  std::string cookie_name() const { return "panel_token_" + std::to_string(port); }
};

// What the checks read of a request, each header field as it came (a field
// given twice appears twice).
struct RequestFacts {
  std::string method;
  std::vector<std::string> hosts;
  std::vector<std::string> origins;
  std::optional<std::string> fetch_site;  // Sec-Fetch-Site
  std::optional<std::string> fetch_mode;  // Sec-Fetch-Mode
  std::optional<std::string> content_type;
  std::vector<std::string> content_lengths;
  std::vector<std::string> transfer_encodings;
  std::vector<std::string> content_encodings;
  std::vector<std::string> cookies;
  std::optional<std::string> token;  // the query's token=
};

struct Refusal {
  int status;
  std::string message;
};

// Nothing when the request may be carried out; else its 4xx answer.
std::optional<Refusal> check_request(const RequestFacts& request, const AccessPolicy& policy);

// Whether the request brought the token in its query, so that its answer
// sets the cookie that carries the token from then on.
bool brings_token(const RequestFacts& request, const AccessPolicy& policy);
std::string token_cookie(const AccessPolicy& policy);

// Whether an address to listen on reaches this machine only (127.0.0.0/8,
// ::1, localhost).
bool is_loopback(const std::string& address);

// A fresh token: 24 random bytes from the system, as hexadecimal.
std::string random_token();

}  // namespace panel::preview
