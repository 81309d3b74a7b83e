// The liveness probe.
#include "server/call.h"
#include "server/route_modules.h"

#ifndef STUDIO_RELEASE_SHA
// Builds without a release identifier report dev as releaseSha.
#define STUDIO_RELEASE_SHA "dev"
#endif

namespace studio::devserver {

void register_system_routes(RouteTable& routes, Services&) {
  routes.add("GET", "/api/v1/system/liveness", Access::Public, [](Call& call) {
    // Public; serverTime is read from the call's clock.
    return ok({{"status", "alive"}, {"releaseSha", STUDIO_RELEASE_SHA}, {"serverTime", iso_time(call.now_ms())}});
  });
}

}  // namespace studio::devserver
