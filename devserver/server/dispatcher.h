// From one decoded request to one reply: route lookup, injected faults, the
// caller check, idempotency, the handler, and the envelope for every
// failure. Independent of the HTTP library, so it is tested directly.
#pragma once

#include "server/call.h"
#include "server/faults.h"
#include "server/routes.h"
#include "server/services.h"

#include <optional>

namespace studio::devserver {

struct Dispatched {
  Reply reply;
  // How the answer must be damaged on the wire (malformed body, dropped
  // connection), when a fault says so.
  std::optional<Fault> fault;
  std::string pattern;  // the matched route's pattern, for the access log
};

class Dispatcher {
 public:
  Dispatcher(Services& services, const RouteTable& routes) : services_(services), routes_(routes) {}
  Dispatched dispatch(const IncomingRequest& request) const;

 private:
  Services& services_;
  const RouteTable& routes_;
};

}  // namespace studio::devserver
