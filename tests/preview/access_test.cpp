// What the preview server lets in, as plain logic: the access checks on a
// request's header fields, and how far a request's head has arrived. The
// same refusals over HTTP, against the running server: hostile.mjs.
#include <gtest/gtest.h>

#include <string>

#include "access.h"
#include "request_head.h"

namespace panel::preview {
namespace {

// Every host, origin and cookie name in these tests carries 8018, so they match only while this is
// the policy's port.
constexpr int kPort = 8018;

// A request from the preview's own page: a JSON POST to /api/run.
RequestFacts own_page_post() {
  // The baseline passes every check; each case below bends one or a few of these fields and
  // expects one status.
  RequestFacts r;
  r.method = "POST";
  r.hosts = {"127.0.0.1:8018"};
  r.origins = {"http://127.0.0.1:8018"};
  r.fetch_site = "same-origin";
  r.fetch_mode = "cors";
  r.content_type = "application/json";
  r.content_lengths = {"17"};
  return r;
}

// The 4096 is the body cap: a Content-Length of 4096 is taken and 4097 is refused with 413 below.
AccessPolicy policy(std::string token = "") { return AccessPolicy{kPort, std::move(token), 4096}; }

TEST(AccessChecks, EachRequestIsTakenOrRefusedWithItsStatus) {
  struct Case {
    const char* what;
    void (*bend)(RequestFacts&);
    int status;  // 0: taken
  } cases[] = {
      {"the page's own POST", [](RequestFacts&) {}, 0},
      {"a GET from a tool, no Origin and no Sec-Fetch",
       [](RequestFacts& r) { r = RequestFacts{.method = "GET", .hosts = {"127.0.0.1:8018"}}; }, 0},
      {"localhost", [](RequestFacts& r) { r.hosts = {"LocalHost:8018"}, r.origins = {"http://localhost:8018"}; }, 0},
      {"IPv6 loopback", [](RequestFacts& r) { r.hosts = {"[::1]:8018"}, r.origins = {"http://[::1]:8018"}; }, 0},
      {"a rebound name", [](RequestFacts& r) { r.hosts = {"attacker.example:8018"}, r.origins.clear(); }, 403},
      {"another port", [](RequestFacts& r) { r.hosts = {"127.0.0.1:9018"}; }, 403},
      {"no port (80)", [](RequestFacts& r) { r.hosts = {"127.0.0.1"}; }, 403},
      {"a port that is no number", [](RequestFacts& r) { r.hosts = {"127.0.0.1:80x18"}; }, 403},
      {"no Host", [](RequestFacts& r) { r.hosts.clear(); }, 400},
      {"two Hosts", [](RequestFacts& r) { r.hosts.push_back("127.0.0.1:8018"); }, 400},
      {"another origin", [](RequestFacts& r) { r.origins = {"http://127.0.0.1:9000"}; }, 403},
      {"an opaque origin", [](RequestFacts& r) { r.origins = {"null"}; }, 403},
      {"a page of another site", [](RequestFacts& r) { r.fetch_site = "cross-site", r.origins.clear(); }, 403},
      {"a page of another port (same site)", [](RequestFacts& r) { r.fetch_site = "same-site", r.origins.clear(); },
       403},
      {"a link from another site to the page",
       [](RequestFacts& r) {
         // This and the next case differ only in fetch mode: a cross-site navigation to the page
         // is taken, a cross-site cors read is refused.
         r = RequestFacts{
             .method = "GET", .hosts = {"127.0.0.1:8018"}, .fetch_site = "cross-site", .fetch_mode = "navigate"};
       },
       0},
      {"another site's page reading the stream",
       [](RequestFacts& r) {
         r = RequestFacts{
             .method = "GET", .hosts = {"127.0.0.1:8018"}, .fetch_site = "cross-site", .fetch_mode = "cors"};
       },
       403},
      {"an address typed by the user", [](RequestFacts& r) { r.fetch_site = "none"; }, 0},
      {"text/plain, as a no-cors fetch sends", [](RequestFacts& r) { r.content_type = "text/plain;charset=UTF-8"; },
       415},
      {"a form", [](RequestFacts& r) { r.content_type = "application/x-www-form-urlencoded"; }, 415},
      {"no type", [](RequestFacts& r) { r.content_type.reset(); }, 415},
      {"JSON with its charset", [](RequestFacts& r) { r.content_type = "Application/JSON; charset=utf-8"; }, 0},
      {"a chunked body", [](RequestFacts& r) { r.transfer_encodings = {"chunked"}, r.content_lengths.clear(); }, 411},
      {"a compressed body", [](RequestFacts& r) { r.content_encodings = {"br"}; }, 415},
      {"an identity encoding", [](RequestFacts& r) { r.content_encodings = {"identity"}; }, 0},
      {"no length", [](RequestFacts& r) { r.content_lengths.clear(); }, 411},
      {"the cap", [](RequestFacts& r) { r.content_lengths = {"4096"}; }, 0},
      {"past the cap", [](RequestFacts& r) { r.content_lengths = {"4097"}; }, 413},
      {"a huge length", [](RequestFacts& r) { r.content_lengths = {"99999999999999999999999"}; }, 400},
      {"two lengths",
       [](RequestFacts& r) {
         // Two lengths are refused with 400 even when they agree.
         r.content_lengths = {"17", "17"};
       },
       400},
      {"a length that is no number", [](RequestFacts& r) { r.content_lengths = {"17x"}; }, 400},
      {"a GET with a body",
       [](RequestFacts& r) { r.method = "GET", r.content_type.reset(), r.content_lengths = {"5"}; }, 400},
  };
  for (const Case& c : cases) {
    RequestFacts request = own_page_post();
    c.bend(request);
    const auto refusal = check_request(request, policy());
    // Status 0 stands for a taken request, so one comparison covers both outcomes; the refusal's
    // message is printed to name a failing case.
    EXPECT_EQ(refusal ? refusal->status : 0, c.status) << c.what << (refusal ? ": " + refusal->message : "");
    if (refusal) {
      // Every refusal message must be a single line.
      EXPECT_EQ(refusal->message.find('\n'), std::string::npos) << c.what;
    }
  }
}

TEST(AccessChecks, BeyondLoopbackTheTokenComesInTheQueryOrItsCookie) {
  // 48 characters, the same length that random_token gives.
  const std::string token(48, 'a');
  struct Case {
    const char* what;
    std::optional<std::string> query;
    std::vector<std::string> cookies;
    bool taken;
    bool sets_cookie;
  } cases[] = {
      {"nothing", {}, {}, false, false},
      {"the query", token, {}, true, true},
      {"a query one character off", token.substr(1) + "b", {}, false, false},
      {"a shorter query", token.substr(1), {}, false, false},
      {"the cookie among others", {}, {"theme=dark; panel_token_8018=" + token + "; x=y"}, true, false},
      {"another port's cookie", {}, {"panel_token_9018=" + token}, false, false},
      {"a wrong cookie", {}, {"panel_token_8018=" + std::string(48, 'b')}, false, false},
  };
  // Only the token sources differ between cases; the rest is the page's own POST, which passes
  // every other check.
  for (const Case& c : cases) {
    RequestFacts request = own_page_post();
    request.token = c.query;
    request.cookies = c.cookies;
    const auto refusal = check_request(request, policy(token));
    EXPECT_EQ(!refusal, c.taken) << c.what;
    if (refusal) {
      EXPECT_EQ(refusal->status, 403) << c.what;
    }
    // brings_token is true only when the query carries the exact token; a request already holding
    // the right cookie is taken without it.
    EXPECT_EQ(brings_token(request, policy(token)), c.sets_cookie) << c.what;
  }
  // The token is never asked on loopback, whatever a request brings.
  EXPECT_FALSE(check_request(own_page_post(), policy()));
  // The cookie name carries the port, so a token cookie for another port, such as
  // panel_token_9018, is not read here.
  EXPECT_EQ(token_cookie(policy(token)), "panel_token_8018=" + token + "; Path=/; HttpOnly; SameSite=Strict");
}

TEST(AccessChecks, LoopbackAddressesAndTokens) {
  for (const char* address : {"127.0.0.1", "127.1.2.3", "::1", "localhost"})
    EXPECT_TRUE(is_loopback(address)) << address;
  for (const char* address : {"0.0.0.0", "::", "192.168.1.5", "128.0.0.1", "mypc.local"})
    EXPECT_FALSE(is_loopback(address)) << address;
  // Tokens are 48 lowercase hex characters, and two calls in a row must differ.
  const std::string a = random_token(), b = random_token();
  EXPECT_EQ(a.size(), 48u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

TEST(RequestHead, IsWholeOnceItsBlankLineCameAndSaysWhatBodyFollows) {
  using State = RequestHead::State;
  const std::string post =
      "POST /api/run HTTP/1.1\r\nHost: h\r\ncontent-length:  17 \r\nExpect: 100-continue\r\n\r\n{\"running\":false}";
  // Small limits make each cap reachable with short input: a request line of 5 + 28 + 9 = 42 bytes
  // passes the 32-byte line cap, five fields pass four, and bytes=0-,0-,0-,0- is 17 bytes against
  // 16.
  const HeadLimits limits{.head_bytes = 256, .fields = 4, .line_bytes = 32, .range_bytes = 16};
  // with() changes only the head byte cap, keeping the other limits.
  auto with = [&limits](size_t head_bytes) { return HeadLimits{head_bytes, limits.fields, 32, 16}; };
  struct Case {
    std::string bytes;
    HeadLimits limits;
    State state;
    size_t head_bytes;
    std::optional<uint64_t> length;
  } cases[] = {
      {"", limits, State::incomplete, 0, {}},
      {"GET / HTTP/1.1\r\nHost: h\r\n", limits, State::incomplete, 0, {}},
      {"GET / HTTP/1.1\r\nHost: h\r\n\r\n", limits, State::whole, 27, {}},
      {post, limits, State::whole, post.size() - 17, 17},
      {"GET / HTTP/1.1\r\nHost: h\r\n", with(20), State::too_long, 0, {}},      // the cap, and no blank line
      {"GET / HTTP/1.1\r\nHost: h\r\n\r\n", with(26), State::too_long, 0, {}},  // its blank line past the cap
      {"GET / HTTP/1.1\r\na: 1\r\nb: 2\r\nc: 3\r\nd: 4\r\ne: 5\r\n", limits, State::too_many_fields, 0, {}},
      {"GET /" + std::string(28, 'a') + " HTTP/1.1\r\n", limits, State::line_too_long, 0, {}},
      {"GET /" + std::string(40, 'a'), limits, State::line_too_long, 0, {}},  // known before its end came
      {"GET / HTTP/1.1\r\nRange: bytes=0-,0-,0-,0-\r\n", limits, State::range_too_long, 0, {}},
      {"GET / HTTP/1.1\r\nRange: bytes=0-\r\n\r\n", limits, State::whole, 35, {}},
      {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", limits, State::whole, 57, {}},
      {"POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", limits, State::whole, 39, {}},
      {"GET / HTTP/1.1\n\n", limits, State::incomplete, 0, {}},  // bare LF ends no line
  };
  // head_bytes counts through the blank line: for the plain GET, 16 bytes of request line, 9 of
  // Host and 2 of blank line make 27, so a cap of 26 leaves that blank line past it and the head
  // is too_long; the POST's head is everything but its 17-byte JSON body, and its padded
  // content-length still reads 17.
  for (const Case& c : cases) {
    const RequestHead head = scan_request_head(c.bytes, c.limits);
    EXPECT_EQ(head.state, c.state) << c.bytes;
    // Sizes and length are checked only for a whole head; a duplicated or non-numeric
    // Content-Length leaves the head whole with no length, and check_request refuses such requests
    // with 400, as in the access cases.
    if (c.state != State::whole) continue;
    EXPECT_EQ(head.bytes, c.head_bytes) << c.bytes;
    EXPECT_EQ(head.content_length, c.length) << c.bytes;
  }
  // The Expect: 100-continue field in the POST's head sets expects_continue.
  EXPECT_TRUE(scan_request_head(post, limits).expects_continue);
}

}  // namespace
}  // namespace panel::preview
