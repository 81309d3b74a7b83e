// The account area's route groups (registered together by
// register_account_routes).
#pragma once

#include "server/routes.h"

namespace studio::devserver::accounts {

void register_sign_in_routes(RouteTable& routes);
void register_account_settings_routes(RouteTable& routes);

}  // namespace studio::devserver::accounts
