// Where the simulated cashier is reached from the buyer's machine: this
// server on loopback, at the port the request came in on.
#pragma once

#include "server/call.h"

#include <string>

namespace studio::devserver::commerce {

// "https://localhost:<port>".
std::string pay_address(Call& call);

}  // namespace studio::devserver::commerce
