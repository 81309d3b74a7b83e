/*
 * Registers the learning area's four route groups (evidence, insight, growth and library) on one
 * route table.
 */
#include "areas/learning/learning_routes.h"

#include "server/route_modules.h"

namespace studio::devserver {

void register_learning_routes(RouteTable& routes, Services&) {
  learning::register_evidence_routes(routes);
  learning::register_insight_routes(routes);
  learning::register_growth_routes(routes);
  learning::register_library_routes(routes);
}

}  // namespace studio::devserver
