// The HTTPS front: cpp-httplib with OpenSSL, a thread pool, a body-size cap
// and one catch-all handler per method that hands every request to the
// dispatcher. Library-level failures (oversized body, malformed request
// line) are answered with the same error envelope.
#pragma once

#include "server/dispatcher.h"

#include <filesystem>
#include <memory>

namespace studio::devserver {

struct TlsFiles {
  std::filesystem::path certificate_chain;  // server certificate (PEM)
  std::filesystem::path private_key;        // its key (PEM)
};

class HttpsServer {
 public:
  // Throws std::runtime_error when the certificate cannot be loaded.
  HttpsServer(const ServerConfig& config, const TlsFiles& tls, const Dispatcher& dispatcher);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // Binds the configured address (port 0: any free port); returns the port.
  // Throws std::runtime_error when the address cannot be bound.
  int bind();
  // Serves until stop(); returns false when serving failed.
  bool run();
  void stop();
  bool is_running() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace studio::devserver
