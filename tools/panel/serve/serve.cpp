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

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../subcommands.h"
#include "guarded_server.h"
#include "live_panel.h"
#include "routes.h"

namespace panel {
namespace {

namespace fs = std::filesystem;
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
// The live pages each hold a worker; the other requests share the rest.
constexpr size_t kServerWorkers = preview::kMaxStreams + 16;

struct ServeOptions {
  std::optional<std::string> layout;
  int port = kDefaultPort;
  std::string bind = "127.0.0.1";
  fs::path modules;
  fs::path web = VORTANE_WEB_DIR;
  fs::path sounds = VORTANE_SOUND_DIR;
};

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
  limits.body_bytes = preview::kMaxBody;
  preview::GuardedServer server(limits);
  std::atomic<int> streams{0};
  preview::add_routes(server, *live, options.web, options.sounds, streams);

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
  policy.max_body = preview::kMaxBody;
  if (!preview::is_loopback(options.bind)) policy.token = preview::random_token();
  preview::guard_requests(server, policy);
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
