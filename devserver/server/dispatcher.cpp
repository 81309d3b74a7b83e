/*
 * Turns one decoded request into one reply through path split, route lookup, the test-control
 * gate, injected faults, then authentication and the handler inside one try block. Every exit
 * fills Dispatched.reply, so the HTTPS layer always has an envelope to write.
 */
#include "server/dispatcher.h"

#include "server/idempotency.h"

#include <iostream>
#include <thread>

namespace studio::devserver {
namespace {

std::optional<std::string> first_header(const IncomingRequest& r, const std::string& name) {
  auto it = r.headers.find(name);
  if (it == r.headers.end()) return std::nullopt;
  return it->second;
}

}  // namespace

Dispatched Dispatcher::dispatch(const IncomingRequest& request) const {
  Dispatched out;
  auto segments = split_path(request.path);
  // Paths that cannot be split, such as a bad percent escape or an encoded slash, answer 404 with
  // their own message.
  if (!segments) {
    out.reply = error_reply("NOT_FOUND", "请求路径无效。");
    return out;
  }
  RouteTable::Match match = routes_.find(request.method, *segments);
  if (match.route == nullptr) {
    out.reply = error_reply(match.other_method ? "METHOD_NOT_ALLOWED" : "NOT_FOUND");
    return out;
  }
  const Route& route = *match.route;
  out.pattern = route.pattern;
  // With the switch off, test-control routes answer exactly like unknown paths.
  if (route.access == Access::TestControl && !services_.config.test_control) {
    out.reply = error_reply("NOT_FOUND");
    return out;
  }

  // Faults never apply to test control, so clearing them always works.
  if (route.access != Access::TestControl) {
    if (auto fault = services_.faults.take(request.method, route.pattern, request.path)) {
      if (fault->delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delay_ms));
      if (fault->status != 0) {
        out.reply = error_reply(fault->code.empty() ? "INJECTED_FAULT" : fault->code, {}, fault->status);
        out.fault = fault;
        return out;
      }
      // A fault without a status lets the handler run. It is kept so the wire writer can damage
      // the answer.
      out.fault = fault;
    }
  }

  try {
    Call call(services_, request, route, std::move(match.params), services_.storage.session());
    // Authentication sits inside the try, so its ApiError becomes an envelope just like a
    // handler's.
    call.set_principal(authenticate(call.sql(), route.access, first_header(request, "authorization"),
                                    first_header(request, "x-anonymous-session-id"), call.now_ms()));
    if (route.options.idempotent) {
      out.reply = run_idempotent(call, [&] { return route.handler(call); });
    } else {
      out.reply = route.handler(call);
    }
  } catch (const ApiError& e) {
    out.reply = error_reply(e);
  } catch (const std::exception& e) {
    if (!services_.config.quiet) {
      std::cerr << "[devserver] " << request.method << ' ' << route.pattern << " failed: " << e.what() << std::endl;
    }
    out.reply = error_reply("INTERNAL_ERROR");
  }
  return out;
}

}  // namespace studio::devserver
