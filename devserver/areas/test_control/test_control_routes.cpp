// Test control, present only when the server runs with --test-control:
// fault injection, the clock offset, the verification-code outbox and reset.
#include "server/call.h"
#include "server/route_modules.h"

namespace studio::devserver {

void register_test_control_routes(RouteTable& routes, Services& services) {
  routes.add("GET", "/test-control/outbox", Access::TestControl, [&services](Call& call) {
    // Passes the optional to query through to outbox.list, which narrows the captured messages.
    return ok({{"messages", services.outbox.list(call.query("to"))}});
  });
  routes.add("DELETE", "/test-control/outbox", Access::TestControl, [&services](Call&) {
    services.outbox.clear();
    return ok();
  });

  routes.add("POST", "/test-control/faults", Access::TestControl, [&services](Call& call) {
    Fields f = call.fields();
    Fault fault;
    fault.method = f.optional_text("method", 16).value_or("");
    fault.route = f.text("route", 500);
    // A status of 0 means no status override. Values from 1 to 99 pass the range check but are
    // refused on the next line, so a set status is 100 to 599.
    fault.status = static_cast<int>(f.optional_integer("status", 0, 599).value_or(0));
    if (fault.status != 0 && fault.status < 100) throw ApiError("INVALID_BODY", "status 应为 100 到 599。");
    fault.code = f.optional_text("code", 100).value_or("");
    fault.delay_ms = f.optional_integer("delayMs", 0, 120'000).value_or(0);
    fault.malformed_body = f.optional_boolean("malformedBody").value_or(false);
    fault.drop_after_bytes = f.optional_integer("dropAfterBytes", -1, 1 << 30).value_or(-1);
    // A missing times gives -1, a value a request cannot send because the accepted range starts at
    // 1.
    fault.remaining = f.optional_integer("times", 1, 1'000'000).value_or(-1);
    services.faults.add(fault);
    return ok({{"fault", fault.to_json()}});
  });
  routes.add("GET", "/test-control/faults", Access::TestControl,
             [&services](Call&) { return ok({{"faults", services.faults.list()}}); });
  routes.add("DELETE", "/test-control/faults", Access::TestControl, [&services](Call&) {
    services.faults.clear();
    return ok();
  });

  // Shared by GET and POST, so both answer offsetMs, now and nowMs read from a single clock call.
  auto clock_answer = [&services] {
    const long long now = services.clock.now_ms();
    return ok({{"offsetMs", services.clock.offset_ms()}, {"now", iso_time(now)}, {"nowMs", now}});
  };
  routes.add("GET", "/test-control/clock", Access::TestControl, [clock_answer](Call&) { return clock_answer(); });
  routes.add("POST", "/test-control/clock", Access::TestControl, [&services, clock_answer](Call& call) {
    Fields f = call.fields();
    constexpr long long kLimit = 100LL * 365 * 86'400'000;
    // offsetMs replaces the offset before advanceMs adds to it. A body with offsetMs 1000 and
    // advanceMs 500 therefore leaves 1500. Each value is limited to ±100 years.
    if (auto offset = f.optional_integer("offsetMs", -kLimit, kLimit)) services.clock.set_offset_ms(*offset);
    if (auto advance = f.optional_integer("advanceMs", -kLimit, kLimit)) {
      services.clock.set_offset_ms(services.clock.offset_ms() + *advance);
    }
    return clock_answer();
  });

  // Clears every piece of test state: faults, outbox, the clock offset and all stored data.
  routes.add("POST", "/test-control/reset", Access::TestControl, [&services](Call&) {
    services.faults.clear();
    services.outbox.clear();
    services.clock.set_offset_ms(0);
    services.storage.clear_all_data();
    return ok();
  });
}

}  // namespace studio::devserver
