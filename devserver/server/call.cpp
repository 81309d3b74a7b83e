/*
 * Wraps one request for a handler and reads the clock once at construction, so every step of the
 * request sees the same time.
 */
#include "server/call.h"

namespace studio::devserver {

Call::Call(Services& services, const IncomingRequest& request, const Route& route, PathParams params,
           std::shared_ptr<SqlSession> sql)
    : services_(services),
      request_(request),
      route_(route),
      params_(std::move(params)),
      sql_(std::move(sql)),
      now_ms_(services.clock.now_ms()) {}

const std::string& Call::param(std::string_view name) const {
  // A missing parameter yields a reference to one static empty string, valid for the whole
  // program.
  static const std::string empty;
  auto it = params_.find(name);
  return it == params_.end() ? empty : it->second;
}

std::optional<std::string> Call::query(std::string_view name) const {
  auto it = request_.query.find(name);
  if (it == request_.query.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Call::header(std::string_view lower_case_name) const {
  auto it = request_.headers.find(std::string(lower_case_name));
  if (it == request_.headers.end()) return std::nullopt;
  return it->second;
}

const Json& Call::body() {
  // Decoded on first use and cached. If decoding throws, nothing is cached and the next call tries
  // again.
  if (!body_) body_ = decode_json_body(request_.body);
  return *body_;
}

}  // namespace studio::devserver
