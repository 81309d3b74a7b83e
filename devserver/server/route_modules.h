// One registration function per area; the backend calls them all. An area
// adds its routes to the table and keeps whatever state it needs captured
// in its handlers. To add an area: write areas/<area>/<area>_routes.cpp with
// its `register_<area>_routes`, declare it here and list it below.
#pragma once

#include "server/routes.h"
#include "server/services.h"

namespace studio::devserver {

void register_system_routes(RouteTable& routes, Services& services);
void register_test_control_routes(RouteTable& routes, Services& services);
void register_account_routes(RouteTable& routes, Services& services);
void register_learning_routes(RouteTable& routes, Services& services);
void register_coach_routes(RouteTable& routes, Services& services);
void register_camp_routes(RouteTable& routes, Services& services);
void register_workspace_routes(RouteTable& routes, Services& services);
void register_commerce_routes(RouteTable& routes, Services& services);
void register_cashier_routes(RouteTable& routes, Services& services);
void register_update_routes(RouteTable& routes, Services& services);
void register_community_routes(RouteTable& routes, Services& services);
void register_works_routes(RouteTable& routes, Services& services);

inline void register_all_routes(RouteTable& routes, Services& services) {
  register_system_routes(routes, services);
  register_test_control_routes(routes, services);
  register_account_routes(routes, services);
  register_learning_routes(routes, services);
  register_coach_routes(routes, services);
  register_camp_routes(routes, services);
  register_workspace_routes(routes, services);
  register_commerce_routes(routes, services);
  register_cashier_routes(routes, services);
  register_update_routes(routes, services);
  register_community_routes(routes, services);
  register_works_routes(routes, services);
}

}  // namespace studio::devserver
