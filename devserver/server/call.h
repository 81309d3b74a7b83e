// One request as a handler sees it: the matched route's parameters, the
// query, headers, the decoded body, the caller and the shared services.
#pragma once

#include "server/auth.h"
#include "server/request_body.h"
#include "server/routes.h"
#include "server/services.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace studio::devserver {

struct IncomingRequest {
  std::string method;
  std::string path;  // without the query
  std::map<std::string, std::string, std::less<>> query;
  std::multimap<std::string, std::string> headers;  // names lower-cased
  std::string body;
};

class Call {
 public:
  Call(Services& services, const IncomingRequest& request, const Route& route, PathParams params,
       std::shared_ptr<SqlSession> sql);

  const IncomingRequest& request() const { return request_; }
  const Route& route() const { return route_; }
  // A path parameter of the route pattern ("{id}" → param("id")).
  const std::string& param(std::string_view name) const;
  std::optional<std::string> query(std::string_view name) const;
  std::optional<std::string> header(std::string_view lower_case_name) const;

  // The body as a JSON object (empty body: {}); ApiError INVALID_BODY otherwise.
  const Json& body();
  Fields fields() { return Fields(body()); }

  const Principal& principal() const { return principal_; }
  void set_principal(Principal p) { principal_ = std::move(p); }
  // The signed-in account's id (routes with Access::Account always have one).
  const std::string& account_id() const { return principal_.account_id; }

  Services& services() { return services_; }
  SqlSession& sql() { return *sql_; }
  long long now_ms() const { return now_ms_; }

 private:
  Services& services_;
  const IncomingRequest& request_;
  const Route& route_;
  PathParams params_;
  std::shared_ptr<SqlSession> sql_;
  Principal principal_;
  long long now_ms_;
  std::optional<Json> body_;
};

}  // namespace studio::devserver
