#include "guarded_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../json.h"
#include "request_head.h"

namespace panel::preview {
namespace {

using Clock = std::chrono::steady_clock;

// How long, and how much, a connection that is closed after its answer is
// still read from.
constexpr auto kLinger = std::chrono::seconds(1);
constexpr size_t kMostDiscarded = size_t{1} << 20;

// Set by the answer of a refusal on the worker that writes it: a connection
// whose request was refused may hold unread bytes of it, so it is closed.
thread_local bool t_close_after_answer = false;

// The accepting thread hands each connection over at once and goes back to
// accepting; the connections' own thread and the workers do the rest.
class HandOver final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

int milliseconds_until(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
  return static_cast<int>(std::clamp<int64_t>(left + 1, 0, 60000));
}

void address_of(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    port = ntohs(in.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& in = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
    port = ntohs(in.sin6_port);
  }
  ip = text;
}

// An answer the connections' thread writes itself, for a request it refuses
// before the library sees it; the connection is closed after it. The socket
// holds nothing unsent at that point, and its send buffer takes the answer whole.
void write_refusal(int fd, int status, const char* reason, const std::string& message) {
  JsonLine j;
  j.begin_object().key("error").string(message).end_object();
  const std::string body = j.text();
  const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                             "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
  [[maybe_unused]] const ssize_t sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

struct Connection {
  explicit Connection(int socket) : fd(socket) {}
  int fd;
  std::string bytes;  // received and not yet used by a request
  enum class Phase { idle, reading, busy, leaving } phase = Phase::idle;
  size_t discarded = 0;  // while leaving
  Clock::time_point deadline;
  size_t wanted = 0;  // the most `bytes` may hold until the request is whole
  bool continue_sent = false;
};

// A request to the library: its bytes from what the connections' thread read
// (never more: the stream ends where they do), its answer straight to the socket.
class RequestStream final : public httplib::Stream {
 public:
  RequestStream(Connection& connection, const std::atomic<bool>& stopping, std::chrono::milliseconds write_time)
      : c_(connection), stopping_(stopping), write_time_(write_time) {}

  bool is_readable() const override { return read_ < c_.bytes.size(); }
  // Asked by an answer that goes on (a live page's stream) before each part.
  bool is_writable() const override {
    if (failed_ || stopping_) return false;
    char byte;
    const ssize_t n = ::recv(c_.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
  }
  ssize_t read(char* into, size_t size) override {
    const size_t n = std::min(size, c_.bytes.size() - read_);
    std::memcpy(into, c_.bytes.data() + read_, n);
    read_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* from, size_t size) override {
    // Given up when the client takes nothing for write_time, or the server stops.
    const Clock::time_point give_up = Clock::now() + write_time_;
    while (!failed_ && !stopping_) {
      const ssize_t n = ::send(c_.fd, from, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      if ((errno != EAGAIN && errno != EWOULDBLOCK) || Clock::now() >= give_up) break;
      pollfd ready{c_.fd, POLLOUT, 0};
      ::poll(&ready, 1, milliseconds_until(give_up));
    }
    failed_ = true;
    return -1;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(c_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) address_of(address, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(c_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) address_of(address, ip, port);
  }
  socket_t socket() const override { return c_.fd; }

  size_t consumed() const { return read_; }
  bool failed() const { return failed_; }

 private:
  Connection& c_;
  const std::atomic<bool>& stopping_;
  std::chrono::milliseconds write_time_;
  size_t read_ = 0;
  bool failed_ = false;
};

}  // namespace

struct GuardedServer::Connections {
  Connections(GuardedServer& owner, ConnectionLimits connection_limits)
      : server(owner), limits(connection_limits), workers(connection_limits.workers) {
    wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd < 0) throw std::runtime_error(std::string("cannot make an event descriptor: ") + std::strerror(errno));
    thread = std::thread([this] { run(); });
  }

  GuardedServer& server;
  const ConnectionLimits limits;
  std::atomic<bool> stopping{false};
  std::atomic<size_t> open{0};
  int wake_fd = -1;
  std::mutex mutex;  // guards `arrived` and `returned`
  std::vector<int> arrived;
  std::vector<std::pair<Connection*, bool>> returned;  // and whether it stays open
  std::map<int, std::unique_ptr<Connection>> all;      // the connections' thread's own
  httplib::ThreadPool workers;
  std::thread thread;
  bool shut = false;

  void wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd, &one, sizeof one);
  }

  // On the accepting thread.
  void take(int fd) {
    if (stopping || open >= limits.connections) {
      write_refusal(fd, 429, "Too Many Requests",
                    "the server has as many connections open as it takes (" + std::to_string(limits.connections) +
                        "); try again");
      ::close(fd);
      return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ++open;
    {
      std::lock_guard lock(mutex);
      arrived.push_back(fd);
    }
    wake();
  }

  void close(Connection& c) {
    ::close(c.fd);
    --open;
    all.erase(c.fd);  // c is gone
  }

  // Closed once its answer is out: what the client still sends is read and
  // dropped for a moment, since closing on unread bytes resets the
  // connection, and a reset may reach the client before it reads the answer.
  void leave(Connection& c) {
    ::shutdown(c.fd, SHUT_WR);
    c.phase = Connection::Phase::leaving;
    c.deadline = Clock::now() + kLinger;
  }

  void refuse(Connection& c, int status, const char* reason, const std::string& message) {
    write_refusal(c.fd, status, reason, message);
    leave(c);
  }

  // What the bytes so far make of the request: refused, handed to a worker
  // once whole, or waited for.
  void examine(Connection& c) {
    const Clock::time_point now = Clock::now();
    if (c.bytes.empty()) {
      c.phase = Connection::Phase::idle;
      c.deadline = now + limits.idle_time;
      c.wanted = limits.head_bytes;
      return;
    }
    if (c.phase != Connection::Phase::reading) {
      c.phase = Connection::Phase::reading;
      c.deadline = now + limits.request_time;
    }
    const RequestHead head = scan_request_head(
        c.bytes, HeadLimits{limits.head_bytes, limits.header_fields, limits.line_bytes, limits.range_bytes});
    switch (head.state) {
      case RequestHead::State::line_too_long:
        return refuse(
            c, 414, "URI Too Long",
            "the request line is longer than the " + std::to_string(limits.line_bytes) + " bytes a request may have");
      case RequestHead::State::range_too_long:
        return refuse(c, 416, "Range Not Satisfiable",
                      "ranges are not served, and a Range field of more than " + std::to_string(limits.range_bytes) +
                          " bytes is refused");
      case RequestHead::State::too_long:
        return refuse(c, 431, "Request Header Fields Too Large",
                      "the request's line and header fields are longer than the " + std::to_string(limits.head_bytes) +
                          " bytes a request may have");
      case RequestHead::State::too_many_fields:
        return refuse(c, 431, "Request Header Fields Too Large",
                      "the request has more than the " + std::to_string(limits.header_fields) +
                          " header fields a request may have");
      case RequestHead::State::incomplete: c.wanted = limits.head_bytes; return;
      case RequestHead::State::whole: break;
    }
    // A body longer than the cap is not waited for: its request is refused
    // from its head alone.
    const size_t body = head.content_length && *head.content_length <= limits.body_bytes
                            ? static_cast<size_t>(*head.content_length)
                            : 0;
    c.wanted = head.bytes + body;
    if (c.bytes.size() >= c.wanted) return dispatch(c);
    if (head.expects_continue && !c.continue_sent) {
      static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      [[maybe_unused]] const ssize_t sent = ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      c.continue_sent = true;
    }
  }

  void receive(Connection& c) {
    char chunk[16384];
    if (c.phase == Connection::Phase::leaving) {
      const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      if (n <= 0) return close(c);
      // Past that much it is no longer read, and waits out its moment.
      c.discarded += static_cast<size_t>(n);
      return;
    }
    const size_t room = c.wanted > c.bytes.size() ? c.wanted - c.bytes.size() : 0;
    const ssize_t n = ::recv(c.fd, chunk, std::min(room, sizeof chunk), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) return close(c);  // gone, or broken: a request cut short has nobody to answer
    c.bytes.append(chunk, static_cast<size_t>(n));
    examine(c);
  }

  void dispatch(Connection& c) {
    c.phase = Connection::Phase::busy;
    c.continue_sent = false;
    Connection* connection = &c;
    workers.enqueue([this, connection] { serve(*connection); });
  }

  // On a worker: one request through the library, then the connection back.
  void serve(Connection& c) {
    RequestStream stream(c, stopping, limits.write_time);
    bool closed_by_client = false;
    t_close_after_answer = false;
    const bool answered = server.process_request(stream, stopping, closed_by_client, [](httplib::Request& request) {
      // Ranges are not served: every answer is small, and a thousand ranges
      // of one file made an answer a thousand times its size.
      request.ranges.clear();
      // The connections' thread said "100 Continue" when it waited for the body.
      request.headers.erase("Expect");
    });
    c.bytes.erase(0, stream.consumed());
    const bool keep = answered && !closed_by_client && !t_close_after_answer && !stream.failed() && !stopping;
    {
      std::lock_guard lock(mutex);
      returned.emplace_back(&c, keep);
    }
    wake();
  }

  void adopt() {
    std::vector<int> fds;
    std::vector<std::pair<Connection*, bool>> back;
    {
      std::lock_guard lock(mutex);
      fds.swap(arrived);
      back.swap(returned);
    }
    for (const int fd : fds) {
      auto c = std::make_unique<Connection>(fd);
      Connection& connection = *c;
      all[fd] = std::move(c);
      examine(connection);
    }
    for (const auto& [c, keep] : back) {
      if (!keep) {
        leave(*c);
        continue;
      }
      c->phase = Connection::Phase::idle;
      examine(*c);  // a request sent right behind the last one is served at once
    }
  }

  void run() {
    std::vector<pollfd> polls;
    std::vector<Connection*> polled;
    while (!stopping) {
      polls.assign(1, pollfd{wake_fd, POLLIN, 0});
      polled.clear();
      Clock::time_point next = Clock::time_point::max();
      for (const auto& [fd, c] : all) {
        if (c->phase == Connection::Phase::busy) continue;
        next = std::min(next, c->deadline);
        if (c->phase == Connection::Phase::leaving && c->discarded > kMostDiscarded) continue;
        polls.push_back({fd, POLLIN, 0});
        polled.push_back(c.get());
      }
      ::poll(polls.data(), polls.size(), next == Clock::time_point::max() ? -1 : milliseconds_until(next));
      if (stopping) break;
      uint64_t count = 0;
      [[maybe_unused]] const ssize_t n = ::read(wake_fd, &count, sizeof count);
      // Those polled first: adopting may close a connection whose number a
      // new one then takes.
      for (size_t i = 0; i < polled.size(); ++i)
        if (polls[i + 1].revents != 0 && all.count(polls[i + 1].fd) != 0) receive(*polled[i]);
      adopt();
      expire();
    }
    // Idle and half-read connections close; answers in progress are cut off,
    // and their connections close when their workers give them back.
    std::vector<Connection*> left;
    for (const auto& [fd, c] : all) left.push_back(c.get());
    for (Connection* c : left) {
      if (c->phase == Connection::Phase::busy)
        ::shutdown(c->fd, SHUT_RDWR);
      else
        close(*c);
    }
  }

  void expire() {
    const Clock::time_point now = Clock::now();
    std::vector<Connection*> late;
    for (const auto& [fd, c] : all)
      if (c->phase != Connection::Phase::busy && c->deadline <= now) late.push_back(c.get());
    for (Connection* c : late) {
      if (c->phase == Connection::Phase::idle || c->phase == Connection::Phase::leaving) {
        close(*c);
      } else {
        refuse(*c, 408, "Request Timeout",
               "the request did not arrive whole within " + std::to_string(limits.request_time.count()) + " ms");
      }
    }
  }

  void shut_down() {
    if (shut) return;
    shut = true;
    stopping = true;
    wake();
    if (thread.joinable()) thread.join();
    workers.shutdown();
    std::vector<std::pair<Connection*, bool>> back;
    {
      std::lock_guard lock(mutex);
      back.swap(returned);
      for (const int fd : arrived) ::close(fd);
      arrived.clear();
    }
    for (const auto& [c, keep] : back) close(*c);
    ::close(wake_fd);
  }
};

GuardedServer::GuardedServer(ConnectionLimits limits) {
  new_task_queue = [] { return new HandOver; };
  set_payload_max_length(limits.body_bytes);
  // Said in each answer's Keep-Alive field; a connection serves any number of requests.
  set_keep_alive_max_count(1000);
  set_keep_alive_timeout(
      std::max<time_t>(1, std::chrono::duration_cast<std::chrono::seconds>(limits.idle_time).count()));
  set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.status < 400) return;
    t_close_after_answer = true;
    res.headers.erase("Keep-Alive");
    if (!res.has_header("Connection")) res.set_header("Connection", "close");
  });
  connections_ = std::make_unique<Connections>(*this, limits);
}

GuardedServer::~GuardedServer() { shut_down(); }

void GuardedServer::deepen_backlog() { ::listen(svr_sock_, connections_->limits.backlog); }

std::string GuardedServer::listening_address() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  std::string ip;
  int port = 0;
  if (::getsockname(svr_sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) address_of(address, ip, port);
  return ip;
}

void GuardedServer::shut_down() { connections_->shut_down(); }

bool GuardedServer::process_and_close_socket(socket_t sock) {
  connections_->take(sock);
  return true;
}

}  // namespace panel::preview
