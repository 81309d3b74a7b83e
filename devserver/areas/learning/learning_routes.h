// The learning area's route groups (registered together by
// register_learning_routes).
#pragma once

#include "server/routes.h"
#include "server/services.h"

namespace studio::devserver::learning {

void register_evidence_routes(RouteTable& routes);
void register_insight_routes(RouteTable& routes);
void register_growth_routes(RouteTable& routes);
void register_library_routes(RouteTable& routes);

}  // namespace studio::devserver::learning
