// Route registration: each area of the backend adds its routes to one table
// through its own `register_*_routes` function (server/route_modules.h), so
// areas live in their own files and never touch each other's.
#pragma once

#include "server/reply.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace studio::devserver {

class Call;

// Who may call a route; the router checks it before the handler runs.
enum class Access {
  Public,          // no credentials
  Account,         // "Authorization: Bearer <access token>" of a live session
  AccountOrGuest,  // the bearer token, else "X-Anonymous-Session-Id"
  TestControl,     // only when the server runs with --test-control
};

using Handler = std::function<Reply(Call&)>;

struct RouteOptions {
  // Honour an idempotency key (header "Idempotency-Key" or body
  // `idempotencyKey`): the handler and the record of its answer share one
  // transaction, and a repeat gets the recorded answer.
  bool idempotent = false;
};

struct Route {
  std::string method;
  std::string pattern;  // "/api/mobile/v1/ai-coach/threads/{id}/messages"
  Access access = Access::Public;
  Handler handler;
  RouteOptions options;
  std::vector<std::string> segments;
};

using PathParams = std::map<std::string, std::string, std::less<>>;

class RouteTable {
 public:
  void add(std::string method, std::string pattern, Access access, Handler handler, RouteOptions options = {});

  struct Match {
    const Route* route = nullptr;
    PathParams params;
    bool other_method = false;  // the path exists with another method
  };
  Match find(std::string_view method, const std::vector<std::string>& segments) const;
  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::vector<Route> routes_;
};

// Splits "/a/b%20c" into decoded segments {"a", "b c"}; nullopt when a
// percent escape is malformed or decodes to a NUL or a "/".
std::optional<std::vector<std::string>> split_path(std::string_view path);
// Decodes "a=1&b=x%20y" (and "+" as space); malformed escapes are kept as is.
std::map<std::string, std::string, std::less<>> parse_query(std::string_view query);

}  // namespace studio::devserver
