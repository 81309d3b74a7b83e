// Fault injection for tests (test control only): per route, an error
// status, a delay, a malformed body or a connection dropped mid-answer.
#pragma once

#include "api/json.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace studio::devserver {

struct Fault {
  std::string method;        // empty: any method
  std::string route;         // a route pattern ("/api/v2/evidence/batch") or a concrete path
  int status = 0;            // answer with this status and `code` instead of running the route
  std::string code;          // error code of that answer (default INJECTED_FAULT)
  long long delay_ms = 0;    // wait before answering
  bool malformed_body = false;     // answer 200 with a body that is not JSON
  long long drop_after_bytes = -1; // send this many bytes of the answer, then close the connection
  long long remaining = -1;        // how many requests it hits; -1: until cleared

  Json to_json() const;
};

class Faults {
 public:
  void add(Fault fault);
  void clear();
  // The first fault matching the request, counted as used.
  std::optional<Fault> take(std::string_view method, std::string_view pattern, std::string_view path);
  Json list() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
};

}  // namespace studio::devserver
