// The boundary between the HTTP client and its transport. The transport
// (libcurl with its TLS stack, and everything they pull in) lives in a shared
// module of its own, libstudio-http.so, loaded from beside the program when the
// first client is made, so it is not mapped at exec nor on the launch's main
// thread.
//
// The module exports one C entry, kHttpEngineEntry, returning a new engine;
// module and program are built from the same sources, and the entry's name
// carries kHttpEngineAbi so a module from another build is refused instead
// of called.
#pragma once

#include "net/http_client.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace studio::host {

inline constexpr const char* kHttpModuleFile = "libstudio-http.so";
inline constexpr int kHttpEngineAbi = 1;
inline constexpr const char* kHttpEngineEntry = "studio_http_engine_v1";

// One request and its response, without following redirects (the client
// vets and follows them).
struct HttpExchange {
  const std::string* method = nullptr;
  const std::string* url = nullptr;
  const std::vector<std::pair<std::string, std::string>>* headers = nullptr;
  const std::string* body = nullptr;  // null: no body
  const std::string* user_agent = nullptr;
  std::chrono::milliseconds timeout{1};
  bool accept_compressed = true;
  const HttpTransfer* transfer = nullptr;
  const HttpTestTransport* test = nullptr;  // null outside test builds' runs
};

struct HttpExchangeResult {
  bool ok = false;
  bool failed_while_reading = false;
  std::string error;
  long status = 0;
  bool reused_connection = false;
  // A redirect (3xx with a Location): its target, resolved against the URL;
  // its head and body were not delivered to the transfer.
  std::optional<std::string> redirect_to;
};

class HttpEngine {
 public:
  virtual ~HttpEngine() = default;
  // Safe to call from many threads at once.
  virtual HttpExchangeResult exchange(const HttpExchange& exchange) = 0;
};

// The module's entry: a new engine, or null with `error` set.
using HttpEngineFactory = HttpEngine* (*)(std::string* error);

}  // namespace studio::host
