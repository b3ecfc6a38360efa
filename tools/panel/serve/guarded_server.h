// The preview's HTTP server: cpp-httplib's request parsing, routing and
// answers, with connections handled so that no client can hold the server.
// One thread waits on every open connection and reads each request whole (its
// head held to a size and a number of fields, its body to the length it
// declared, within the cap) before a worker carries it out. A connection that
// is idle or sends slowly holds no worker; a request that does not arrive
// whole in time is answered 408; an answer that does not leave in time is
// given up; and shut_down() ends every connection at once.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace panel::preview {

struct ConnectionLimits {
  size_t connections = 1024;  // open at once; one more is answered 429 and closed
  size_t workers = 32;        // requests carried out at once; each live page holds one
  size_t head_bytes = 16384;  // a request's line and header fields
  size_t header_fields = 100;
  // The request line and a Range field go through the library's regular
  // expressions, whose matching takes a worker's stack in proportion to their
  // length, and a worker's stack keeps the most it ever took.
  size_t line_bytes = 1024;
  size_t range_bytes = 100;
  size_t body_bytes = 4096;
  std::chrono::milliseconds request_time{5000};  // from a request's first byte to its last
  std::chrono::milliseconds idle_time{5000};     // between two requests on one connection
  std::chrono::milliseconds write_time{5000};    // an answer's write that makes no progress
  int backlog = 1024;                            // connections waiting to be accepted
};

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(ConnectionLimits limits);
  ~GuardedServer() override;
  GuardedServer(const GuardedServer&) = delete;
  GuardedServer& operator=(const GuardedServer&) = delete;

  // After bind_to_port or bind_to_any_port: the listening socket takes the
  // limits' backlog (the library listens with a backlog of 5, and a burst of
  // clients beyond it waits for retries of their connection for seconds).
  void deepen_backlog();
  // The address it listens on, as numbers (0.0.0.0 or :: for every address).
  std::string listening_address() const;
  // After stop() and listen_after_bind's return: closes every connection,
  // ends the answers in progress and waits for the workers. Idempotent.
  void shut_down();

 protected:
  // The library's accept loop hands each connection here; it is taken over,
  // not served on the accepting thread.
  bool process_and_close_socket(socket_t sock) override;

 private:
  struct Connections;
  std::unique_ptr<Connections> connections_;
};

}  // namespace panel::preview
