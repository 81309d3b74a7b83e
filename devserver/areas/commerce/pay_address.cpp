#include "areas/commerce/pay_address.h"

namespace studio::devserver::commerce {

std::string pay_address(Call& call) {
  // The Host header names an edition host the studio maps to this server; the
  // browser must come to loopback, so only its port is kept.
  std::string port = std::to_string(call.services().config.port);
  if (auto host = call.header("host")) {
    const size_t colon = host->rfind(':');
    if (colon != std::string::npos && colon + 1 < host->size() && host->size() - colon <= 6 &&
        host->find_first_not_of("0123456789", colon + 1) == std::string::npos) {
      port = host->substr(colon + 1);
    }
  }
  return "https://localhost:" + port;
}

}  // namespace studio::devserver::commerce
