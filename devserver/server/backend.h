// The whole reference backend in one object: storage with its migrations,
// clock, outbox, faults, text writer, every area's routes and the HTTPS
// front. `./studio dev`, the tests and the benchmarks all start it this way.
#pragma once

#include "server/dispatcher.h"
#include "server/https_server.h"
#include "server/routes.h"
#include "server/services.h"

#include <memory>
#include <thread>

namespace studio::devserver {

class Backend {
 public:
  // Opens the database under config.data_dir and binds the port. Throws
  // std::runtime_error (or StorageError) with a message for the console.
  Backend(ServerConfig config, const TlsFiles& tls, std::unique_ptr<TextWriter> writer = nullptr);
  ~Backend();

  int port() const { return port_; }
  // Serves on this thread until stop().
  bool run();
  // Serves on a background thread (tests, benchmarks).
  void start();
  void stop();

  Services& services() { return *services_; }
  const RouteTable& routes() const { return routes_; }

 private:
  ServerConfig config_;
  std::unique_ptr<Storage> storage_;
  Clock clock_;
  Outbox outbox_;
  Faults faults_;
  std::unique_ptr<TextWriter> writer_;
  std::unique_ptr<Services> services_;
  RouteTable routes_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<HttpsServer> https_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace studio::devserver
