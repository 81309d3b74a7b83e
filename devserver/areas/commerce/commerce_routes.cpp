// The storefront: the catalogue with the caller's membership, mainland
// orders (WeChat Pay / Alipay QR) and their polling, international orders
// with approve-then-capture, order history and refunds, membership credits
// and activation codes. Every order route reaches only the caller's orders.
#include "areas/camps/camp_programs.h"
#include "areas/camps/entitlements.h"
#include "areas/commerce/activation_codes.h"
#include "areas/commerce/memberships.h"
#include "areas/commerce/orders.h"
#include "areas/commerce/pay_address.h"
#include "server/call.h"
#include "server/clock.h"
#include "server/route_modules.h"

#include <algorithm>

namespace studio::devserver {
namespace {

using namespace commerce;

// The market is international only when the query says exactly that; any other value or none gives
// mainland. Both prices are always sent, and amountDisplay uses the member price when the caller's
// membership is active now. membershipValidUntil is filled for any stored membership, even one no
// longer active, while credits show 0 for a non-member.
Reply catalog(Call& call) {
  const std::string market_name = call.query("market").value_or("mainland") == "international" ? "international"
                                                                                                : "mainland";
  const Market& m = market(market_name);
  const auto membership = find_membership(call.sql(), call.account_id());
  const bool member = membership && membership->active(call.now_ms());
  Json owned = Json::array();
  // Only entitlements that are effective count as owned.
  for (const auto& e : camps::entitlements_of(call.sql(), call.account_id())) {
    if (e.effective()) owned.push_back(e.program_slug);
  }
  Json offerings = Json::array();
  for (const auto& p : camps::programs()) {
    const long long regular = camp_price(m, p, false);
    const long long vip = camp_price(m, p, true);
    offerings.push_back(Json{{"skuType", "camp"},
                             {"programSlug", p.slug},
                             {"title", p.title},
                             {"durationDays", p.duration_days},
                             {"amountMinorUnits", regular},
                             {"vipAmountMinorUnits", vip},
                             {"amountDisplay", amount_display(member ? vip : regular, m.currency)}});
  }
  const long long pass = annual_pass_price(m);
  return ok({{"currency", m.currency},
             {"isMember", member},
             {"remainingCredits", member ? membership->credits_remaining : 0},
             {"membershipValidUntil", membership ? Json(iso_time(membership->valid_until)) : Json(nullptr)},
             {"ownedProgramSlugs", std::move(owned)},
             {"offerings", std::move(offerings)},
             {"annualPass", Json{{"skuType", "membership_365"},
                                 {"title", membership_title()},
                                 {"amountMinorUnits", pass},
                                 {"amountDisplay", amount_display(pass, m.currency)}}}});
}

// The two markets read different fields. Mainland takes channel (default wechat_pay) and an
// optional expectedAmountFen from 1 to 100,000,000, and international takes provider (default
// paypal). Either way the value must be in the market's channel list. Camp orders also carry the
// slug and the member-price choice.
NewOrder order_request(Call& call, const std::string& market_name) {
  Fields f = call.fields();
  NewOrder spec;
  spec.account_id = call.account_id();
  spec.market = market_name;
  spec.sku_type = f.text("skuType", 20);
  if (spec.sku_type != "camp" && spec.sku_type != "membership_365") {
    throw ApiError("INVALID_BODY", "skuType 应为 camp 或 membership_365");
  }
  if (spec.sku_type == "camp") {
    spec.program_slug = f.text("programSlug", 80);
    spec.use_vip_price = f.optional_boolean("useMemberVipPrice").value_or(false);
  }
  const Market& m = market(market_name);
  if (market_name == "mainland") {
    spec.expected_amount = f.optional_integer("expectedAmountFen", 1, 100'000'000);
    spec.channel = f.optional_text("channel", 20).value_or("wechat_pay");
  } else {
    spec.channel = f.optional_text("provider", 20).value_or("paypal");
  }
  if (std::find(m.channels.begin(), m.channels.end(), spec.channel) == m.channels.end()) {
    throw ApiError("INVALID_BODY", market_name == "mainland" ? "channel 应为 wechat_pay 或 alipay" : "provider 应为 paypal");
  }
  return spec;
}

// Only here does order_json get the pay key, so the order's secret appears in the creation answer
// and nowhere else on these routes.
Reply create(Call& call, const std::string& market_name) {
  const NewOrder spec = order_request(call, market_name);
  const CreatedOrder created = create_order(call.sql(), spec, call.now_ms());
  return ok({{"order", order_json(call.sql(), created.order, pay_address(call), created.pay_key)}});
}

// find_order only looks at the caller's orders, and a market mismatch is also ORDER_NOT_FOUND. A
// mainland path therefore never shows an international order, and the reverse holds too.
Order callers_order(Call& call, const std::string& market_name) {
  auto o = find_order(call.sql(), call.account_id(), call.param("orderNo"), call.now_ms());
  if (!o || o->market != market_name) throw ApiError("ORDER_NOT_FOUND");
  return *o;
}

Reply read(Call& call, const std::string& market_name) {
  return ok({{"order", order_json(call.sql(), callers_order(call, market_name), pay_address(call))}});
}

// Capture is routed for international orders only; callers_order refuses any mainland order
// number.
Reply capture(Call& call) {
  const Order o = capture_order(call.sql(), callers_order(call, "international"), call.now_ms());
  return ok({{"order", order_json(call.sql(), o, pay_address(call))}});
}

// Only the exact text "false" leaves mainland orders out. limit is clamped to 1–100, so "500"
// gives 100 and "0" gives 1. Text stoll cannot read, or a number out of its range, is
// INVALID_BODY.
Reply my_orders(Call& call) {
  const bool include_mainland = call.query("includeMainland").value_or("true") != "false";
  long long limit = 20;
  if (auto q = call.query("limit")) {
    try {
      limit = std::clamp(std::stoll(*q), 1LL, 100LL);
    } catch (const std::exception&) {
      throw ApiError("INVALID_BODY", "limit 应为 1–100 的整数");
    }
  }
  Json items = Json::array();
  for (const auto& o : orders_of(call.sql(), call.account_id(), include_mainland, static_cast<int>(limit), call.now_ms())) {
    items.push_back(order_json(call.sql(), o, pay_address(call)));
  }
  return ok({{"items", std::move(items)}});
}

// The caller's own paid order, of either market.
Reply refund(Call& call) {
  Fields f = call.fields();
  const std::string reason = f.optional_text("reason", 200).value_or("");
  auto o = find_order(call.sql(), call.account_id(), call.param("orderNo"), call.now_ms());
  if (!o) throw ApiError("ORDER_NOT_FOUND");
  return ok({{"order", order_json(call.sql(), refund_order(call.sql(), *o, reason, call.now_ms()), pay_address(call))}});
}

Reply redeem_camp_credit(Call& call) {
  Fields f = call.fields();
  const std::string slug = f.text("programSlug", 80);
  const Redemption r = redeem_credit(call.sql(), call.account_id(), slug, call.now_ms());
  return ok({{"redemption", Json{{"redeemed", true},
                                 {"programSlug", slug},
                                 {"entitlementId", r.entitlement.id},
                                 {"remainingCredits", r.remaining_credits}}}});
}

// Text made only of separators, such as "- -", canonicalises to empty and is refused before any
// lookup.
Reply redeem_activation_code(Call& call) {
  Fields f = call.fields();
  const std::string code = f.text("code", 64);
  if (canonical_code(code).empty()) throw ApiError("INVALID_BODY", "请输入激活码");
  return ok({{"redemption", redeem_code(call.sql(), call.account_id(), code, call.now_ms())}});
}

}  // namespace

// Creating orders, refunds and both kinds of redemption are marked idempotent; reads and capture
// are not.
void register_commerce_routes(RouteTable& routes, Services&) {
  routes.add("GET", "/api/mobile/v1/commerce/catalog", Access::Account, catalog);
  routes.add("POST", "/api/mobile/v1/commerce/orders", Access::Account,
             [](Call& c) { return create(c, "mainland"); }, {.idempotent = true});
  routes.add("GET", "/api/mobile/v1/commerce/orders/{orderNo}", Access::Account,
             [](Call& c) { return read(c, "mainland"); });
  routes.add("POST", "/api/v1/commerce/international/orders", Access::Account,
             [](Call& c) { return create(c, "international"); }, {.idempotent = true});
  routes.add("GET", "/api/v1/commerce/international/orders/{orderNo}", Access::Account,
             [](Call& c) { return read(c, "international"); });
  routes.add("POST", "/api/v1/commerce/international/orders/{orderNo}/capture", Access::Account, capture);
  routes.add("GET", "/api/mobile/v1/me/orders", Access::Account, my_orders);
  routes.add("POST", "/api/mobile/v1/me/orders/{orderNo}/refund", Access::Account, refund, {.idempotent = true});
  routes.add("POST", "/api/mobile/v1/me/membership/redeem-camp", Access::Account, redeem_camp_credit,
             {.idempotent = true});
  routes.add("POST", "/api/mobile/v1/activation-codes/redeem", Access::Account, redeem_activation_code,
             {.idempotent = true});
}

}  // namespace studio::devserver
