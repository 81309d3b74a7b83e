// Test support: an in-process backend with test control on a free loopback
// port, its own database folder and a throwaway CA, and a libcurl client
// that reaches it by the edition's API host name over verified TLS.
#pragma once

#include "server/backend.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace studio::devserver::testing {

struct HttpAnswer {
  long status = 0;       // 0: no answer (transport failure)
  std::string body;
  std::string error;     // the transport failure
  std::map<std::string, std::string> headers;  // lower-case names
  const Json& json() const;  // the body parsed (once), or null
  std::string code() const;  // error.code of an error envelope

 private:
  mutable std::optional<Json> parsed_;
};

struct RequestOptions {
  std::string method = "GET";
  std::optional<std::string> body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string token;  // sent as "Authorization: Bearer …" when not empty
  std::function<void(std::string_view)> on_chunk;  // streamed pieces
  long timeout_ms = 20000;
};

class TestBackend {
 public:
  explicit TestBackend(std::unique_ptr<TextWriter> writer = nullptr, bool test_control = true,
                       ServerConfig config = {});
  ~TestBackend();

  HttpAnswer request(const std::string& path, RequestOptions options = {}) const;
  HttpAnswer get(const std::string& path, const std::string& token = {}) const;
  HttpAnswer post(const std::string& path, const Json& body, const std::string& token = {}) const;
  HttpAnswer send(const std::string& method, const std::string& path, const Json& body,
                  const std::string& token = {}) const;

  int port() const { return backend_->port(); }
  Backend& backend() { return *backend_; }
  const std::filesystem::path& data_dir() const { return dir_; }
  // The CA file this process's backends are signed by.
  static std::string ca_file();
  // libcurl's CONNECT_TO entries mapping every edition host to this backend.
  std::vector<std::string> connect_to() const;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Backend> backend_;
};

}  // namespace studio::devserver::testing
