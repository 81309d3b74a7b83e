// The host's HTTP client: checks requests, vets and follows redirects, and
// hands each exchange to its transport engine (libcurl in a module of its
// own, see http_engine.h), which keeps DNS, TLS sessions and keep-alive
// connections for reuse across requests.
#pragma once

#include "api/result.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace studio::host {

struct HttpRequest {
  std::string method = "GET";  // an HTTP token, upper case
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  // Overall limit of this request (connect, send, whole body); the client's
  // default when absent.
  std::optional<std::chrono::milliseconds> timeout;
  // Ask for compressed transfer encodings (not for downloads whose announced
  // size must match the bytes received).
  bool accept_compressed = true;
};

struct HttpResponseHead {
  long status = 0;
  std::string content_type;
  std::optional<unsigned long long> content_length;  // announced size, when known
};

struct HttpTransfer {
  // The final response's head, once, before any body piece.
  std::function<void(const HttpResponseHead&)> on_head;
  // Each body piece as it arrives; returning false aborts the transfer.
  std::function<bool(std::string_view)> on_data;
  // Asked before following a redirect; false stops with an error.
  std::function<bool(const std::string& url)> allow_redirect;
};

struct HttpOutcome {
  bool ok = false;
  // Where it failed: before a response head arrived (sending) or while the
  // body was read.
  bool failed_while_reading = false;
  std::string error;  // the description of the failure
  long status = 0;
  bool reused_connection = false;
};

struct HttpClientOptions {
  std::string user_agent;
  std::chrono::milliseconds default_timeout{20000};
  int max_redirects = 10;
};

// Test builds only: trust a test CA and map host names to loopback. Nothing
// in the shipped program sets it.
struct HttpTestTransport {
  std::string ca_file;
  std::vector<std::string> resolve;  // "host:port:127.0.0.1"
  std::vector<std::string> connect_to;  // "host:port:127.0.0.1:port" (development backend)
  std::string proxy;                 // "http://127.0.0.1:PORT", else no proxy at all
};
void set_http_test_transport(std::optional<HttpTestTransport> transport);

class HttpEngine;

class HttpClient {
 public:
  // Loads the transport module on first use; fails when it is missing or
  // cannot be set up.
  static Result<std::unique_ptr<HttpClient>> create(HttpClientOptions options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Runs one request to completion; safe to call from many threads at once.
  HttpOutcome perform(const HttpRequest& request, const HttpTransfer& transfer);

  const HttpClientOptions& options() const { return options_; }

 private:
  HttpClient(HttpClientOptions options, std::unique_ptr<HttpEngine> engine);

  HttpClientOptions options_;
  std::unique_ptr<HttpEngine> engine_;
};

// "invalid HTTP method" when `method` is empty or not an HTTP token.
bool is_http_token(std::string_view text);

}  // namespace studio::host
