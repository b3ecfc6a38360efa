/*
 * Decides whether an HTTP request to the preview server is answered, and otherwise gives a Refusal
 * with a status and a message. check_request applies the tests in a fixed order: exactly one Host,
 * a Host naming this server, the token (from brings_token or a cookie), every Origin,
 * Sec-Fetch-Site, and finally check_body for the body's framing and type. The first failing test
 * decides the refusal. The remaining functions build the token cookie, recognise loopback
 * addresses and draw fresh tokens.
 */
#include "access.h"

#include <arpa/inet.h>
#include <sys/random.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace panel::preview {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The byte goes through unsigned char, because tolower of a negative char is undefined; only
  // bytes the C locale knows are changed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Only spaces and tabs are removed.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Compares every byte whatever the first difference, so that the time an
// answer takes tells nothing of how much of a guess was right.
bool same_secret(std::string_view given, std::string_view secret) {
  // Strings of different lengths return at once; for equal lengths, the XOR of every byte pair is
  // ORed in, and any difference leaves a nonzero bit.
  if (given.size() != secret.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < secret.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
  return difference == 0;
}

// Accepts a bracketed IPv6 address or a dotted IPv4 address. A bare IPv6 address without brackets
// is false.
bool is_ip_literal(const std::string& host) {
  unsigned char address[16];
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), address) == 1;
  return inet_pton(AF_INET, host.c_str(), address) == 1;
}

// A Host field that names this server: an address written out (a page's own
// DNS cannot make one of those lead here) or localhost, and this server's port.
bool names_this_server(std::string_view field, int port) {
  const std::string host_and_port = lower(trimmed(field));
  const size_t bracket = host_and_port.rfind(']');
  const size_t colon = host_and_port.rfind(':');
  const bool has_port = colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
  const std::string host = has_port ? host_and_port.substr(0, colon) : host_and_port;
  int given_port = 80;
  if (has_port) {
    const std::string_view digits = std::string_view(host_and_port).substr(colon + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), given_port);
    // An empty, non-numeric, out-of-range or trailing-text port such as "8080x" makes the Host
    // unacceptable.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return false;
  }
  return given_port == port && (host == "localhost" || is_ip_literal(host));
}

// A token brought with the request wins. Otherwise each Cookie field is split at ';', and a
// trimmed pair "NAME=value" matches when value equals the token.
bool has_token(const RequestFacts& request, const AccessPolicy& policy) {
  if (brings_token(request, policy)) return true;
  const std::string wanted = policy.cookie_name() + "=";
  for (const std::string& field : request.cookies) {
    std::string_view rest = field;
    while (!rest.empty()) {
      const size_t end = std::min(rest.find(';'), rest.size());
      const std::string_view pair = trimmed(rest.substr(0, end));
      if (pair.substr(0, wanted.size()) == wanted && same_secret(pair.substr(wanted.size()), policy.token)) return true;
      // Capped at the remaining size, so the last pair with no ';' after it empties rest and ends
      // the loop.
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }
  return false;
}

// Order of refusals: any Transfer-Encoding gives 411, a non-identity Content-Encoding 415, two or
// more lengths 400, an unparsable length 400, and a length over max_body 413. Then a POST needs a
// length and JSON, and any other method must carry no body.
std::optional<Refusal> check_body(const RequestFacts& request, const AccessPolicy& policy) {
  // Only bodies whose length is known before they are read, and as they are
  // sent: a chunked or a compressed body could be any size once read.
  if (!request.transfer_encodings.empty())
    return Refusal{411, "a request body is sent with a Content-Length, not as Transfer-Encoding " +
                            request.transfer_encodings.front()};
  for (const std::string& encoding : request.content_encodings)
    if (lower(trimmed(encoding)) != "identity")
      return Refusal{415, "a request body is sent as it is, not encoded (Content-Encoding " + encoding + ")"};
  if (request.content_lengths.size() > 1) return Refusal{400, "the request gives more than one Content-Length"};
  uint64_t length = 0;
  if (!request.content_lengths.empty()) {
    const std::string_view text = trimmed(request.content_lengths.front());
    // from_chars takes only digits, so "+5", "-1" and "5 5" are refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
      return Refusal{400, "the request's Content-Length is not a number of bytes"};
  }
  if (length > policy.max_body)
    return Refusal{413,
                   "the request is larger than the " + std::to_string(policy.max_body) + " bytes a request may have"};
  if (request.method == "POST") {
    if (request.content_lengths.empty()) return Refusal{411, "a request body needs a Content-Length"};
    // Parameters are cut at ';', so "Application/JSON; charset=utf-8" becomes "application/json".
    // A missing Content-Type becomes the empty string and is refused.
    const std::string type =
        request.content_type ? lower(trimmed(request.content_type->substr(0, request.content_type->find(';')))) : "";
    // A page of another origin can send text/plain or a form without asking;
    // JSON it may send only after the browser asked this server, which says no.
    if (type != "application/json")
      return Refusal{415, "a request body is JSON, sent as Content-Type application/json" +
                              (type.empty() ? std::string() : " (not " + type + ")")};
  } else if (length > 0) {
    return Refusal{400, "a " + request.method + " request carries no body"};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> check_request(const RequestFacts& request, const AccessPolicy& policy) {
  if (request.hosts.size() != 1)
    return Refusal{400, request.hosts.empty() ? "the request names no Host" : "the request names more than one Host"};
  if (!names_this_server(request.hosts.front(), policy.port))
    return Refusal{403, "this server answers to its address and port (http://127.0.0.1:" + std::to_string(policy.port) +
                            "/ or the address panel serve printed), not to Host " + request.hosts.front()};
  // An empty policy token turns the token test off.
  if (!policy.token.empty() && !has_token(request, policy))
    return Refusal{403, "this panel needs its token: open the address panel serve printed, with its ?token="};
  for (const std::string& origin : request.origins)
    if (lower(trimmed(origin)) != "http://" + lower(trimmed(request.hosts.front())))
      return Refusal{403, "a page of another origin (" + origin + ") may not use this panel"};
  if (request.fetch_site) {
    const std::string site = lower(*request.fetch_site);
    // A link from elsewhere may open the page; nothing else may come from another site's page.
    const bool navigation = request.method == "GET" && request.fetch_mode && lower(*request.fetch_mode) == "navigate";
    // Without a Sec-Fetch-Site field, this test is skipped.
    if (site != "same-origin" && site != "none" && !navigation)
      return Refusal{403, "a request from another site's page (Sec-Fetch-Site " + site + ") may not use this panel"};
  }
  return check_body(request, policy);
}

bool brings_token(const RequestFacts& request, const AccessPolicy& policy) {
  return !policy.token.empty() && request.token && same_secret(*request.token, policy.token);
}

std::string token_cookie(const AccessPolicy& policy) {
  // Under the cookie rules, HttpOnly hides the cookie from page scripts, SameSite=Strict keeps
  // browsers from sending it on cross-site requests, and Path=/ covers every path.
  return policy.cookie_name() + "=" + policy.token + "; Path=/; HttpOnly; SameSite=Strict";
}

bool is_loopback(const std::string& address) {
  if (lower(address) == "localhost") return true;
  unsigned char bytes[16];
  if (inet_pton(AF_INET, address.c_str(), bytes) == 1) return bytes[0] == 127;
  if (inet_pton(AF_INET6, address.c_str(), bytes) == 1) {
    static const unsigned char kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return std::equal(std::begin(bytes), std::end(bytes), std::begin(kLoopback));
  }
  return false;
}

// Reads 24 bytes, retrying after EINTR and after short reads; an error or a zero-byte read throws.
// Each byte becomes two lowercase hex digits, high half first (for example, byte 0xa7 gives "a7"),
// so the token is 48 characters long.
std::string random_token() {
  unsigned char bytes[24];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot draw a random token from the system");
    got += static_cast<size_t>(n);
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : bytes) {
    token += kDigits[b >> 4];
    token += kDigits[b & 15];
  }
  return token;
}

}  // namespace panel::preview
