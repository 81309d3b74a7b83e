// The simulated cashier: the page a payment QR code or PayPal link opens
// (reached with the order's secret key, shown only to its buyer) and the
// test-control calls that pay orders, make activation codes and grant
// memberships.
#include "areas/commerce/activation_codes.h"
#include "areas/commerce/memberships.h"
#include "areas/commerce/orders.h"
#include "areas/camps/camp_programs.h"
#include "server/call.h"
#include "server/clock.h"
#include "server/route_modules.h"

namespace studio::devserver {
namespace {

using namespace commerce;

// Covers the five characters that matter in HTML text and attribute values; every order value
// placed in a page passes through it.
std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The title is escaped here. The body goes in as given, so callers escape each dynamic piece
// themselves.
Reply page(const std::string& title, const std::string& body, int status = 200) {
  return raw_reply("<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" + html_escape(title) +
                       "</title><style>body{font-family:sans-serif;max-width:28rem;margin:4rem auto;color:#17181A}"
                       "button{font-size:1rem;padding:.6rem 1.4rem}</style></head><body><h1>" +
                       html_escape(title) + "</h1>" + body + "</body></html>",
                   "text/html; charset=utf-8", status);
}

// Without a key there is no order at all, so a missing key reads the same as an unknown order: a
// 404 page.
std::optional<Order> keyed_order(Call& call, std::optional<std::string> key) {
  if (!key) return std::nullopt;
  return find_order_with_key(call.sql(), call.param("orderNo"), *key, call.now_ms());
}

// A pending order gets a form that posts its key back. Any other status is only shown, so a paid
// order cannot be confirmed twice from this page.
Reply show(Call& call) {
  auto o = keyed_order(call, call.query("key"));
  if (!o) return page("未找到订单", "<p>链接无效或订单不存在。</p>", 404);
  const std::string amount = html_escape(amount_display(o->amount_minor, o->currency));
  if (o->status != "pending") {
    return page("模拟收银台", "<p>订单 " + html_escape(o->order_no) + " 当前状态：" + html_escape(o->status) + "</p>");
  }
  // The query key is present here, because keyed_order returned an order only when it was.
  return page("模拟收银台",
              "<p>订单号：" + html_escape(o->order_no) + "</p><p>金额：" + amount +
                  "</p><p>这是本地开发用的模拟支付，不会产生任何扣款。</p>"
                  "<form method=\"post\"><input type=\"hidden\" name=\"key\" value=\"" +
                  html_escape(*call.query("key")) + "\"><button type=\"submit\">确认支付</button></form>");
}

// The form posts `key=<secret>` (form-encoded; the secret is URL-safe).
std::optional<std::string> posted_key(const Call& call) {
  const std::string& body = call.request().body;
  // Takes only a body starting with key= of at most 200 bytes. The rest is used as it stands, with
  // no URL decoding; "key=abc" gives "abc".
  if (body.rfind("key=", 0) != 0 || body.size() > 200) return std::nullopt;
  return body.substr(4);
}

// Payment errors become a 409 page showing the error's message rather than a JSON error. An
// "approved" result means the order still needs capturing in the app.
Reply confirm(Call& call) {
  auto o = keyed_order(call, posted_key(call));
  if (!o) return page("未找到订单", "<p>链接无效或订单不存在。</p>", 404);
  try {
    const Order paid = pay_order(call.sql(), *o, call.now_ms());
    return page("支付完成", paid.status == "approved" ? "<p>已授权付款，请回到应用点击「验证并解锁」。</p>"
                                                        : "<p>支付成功，请回到应用继续学习。</p>");
  } catch (const ApiError& e) {
    return page("无法支付", "<p>" + html_escape(e.message()) + "</p>", 409);
  }
}

// find_any_order is not limited to one account, so test control can pay any order. The answer's
// order is built with an empty pay address.
Reply test_pay(Call& call) {
  auto o = find_any_order(call.sql(), call.param("orderNo"), call.now_ms());
  if (!o) throw ApiError("ORDER_NOT_FOUND");
  return ok({{"order", order_json(call.sql(), pay_order(call.sql(), *o, call.now_ms()), "")}});
}

// expiresInDays may be negative and makes codes that are already expired; -1 gives now_ms minus
// 86,400,000. count runs from 1 to 100 and defaults to 1.
Reply test_codes(Call& call) {
  Fields f = call.fields();
  NewCodes spec;
  spec.kind = f.text("kind", 20);
  if (spec.kind != "camp" && spec.kind != "membership") throw ApiError("INVALID_BODY", "kind 应为 camp 或 membership");
  if (spec.kind == "camp") {
    spec.program_slug = f.text("programSlug", 80);
    if (camps::find_program(spec.program_slug) == nullptr) throw ApiError("CAMP_NOT_FOUND");
  }
  if (auto days = f.optional_integer("expiresInDays", -3650, 3650)) {
    spec.expires_at = call.now_ms() + *days * 86'400'000LL;
  }
  spec.count = static_cast<int>(f.optional_integer("count", 1, 100).value_or(1));
  Json codes = Json::array();
  for (auto& c : create_codes(call.sql(), spec, call.now_ms())) codes.push_back(c);
  return ok({{"codes", std::move(codes)}}, 201);
}

Reply test_revoke_code(Call& call) {
  Fields f = call.fields();
  // An unknown code is ACTIVATION_CODE_NOT_FOUND; revoking an already revoked code still succeeds.
  if (!revoke_code(call.sql(), f.text("code", 64))) throw ApiError("ACTIVATION_CODE_NOT_FOUND");
  return ok();
}

Reply test_membership(Call& call) {
  Fields f = call.fields();
  const std::string user_id = f.text("userId", 64);
  // The account must exist before a membership is extended for it.
  if (!call.sql().query_one("SELECT id FROM accounts WHERE id = ?", {user_id})) throw ApiError("USER_NOT_FOUND");
  const Membership m = extend_membership(call.sql(), user_id, call.now_ms());
  return ok({{"membershipValidUntil", iso_time(m.valid_until)}, {"remainingCredits", m.credits_remaining}}, 201);
}

}  // namespace

// The pay pages are Public, and only a matching order key reaches an order through them. The other
// routes need TestControl access.
void register_cashier_routes(RouteTable& routes, Services&) {
  routes.add("GET", "/pay/{orderNo}", Access::Public, show);
  routes.add("POST", "/pay/{orderNo}", Access::Public, confirm);
  routes.add("POST", "/test-control/orders/{orderNo}/pay", Access::TestControl, test_pay);
  routes.add("POST", "/test-control/activation-codes", Access::TestControl, test_codes);
  routes.add("POST", "/test-control/activation-codes/revoke", Access::TestControl, test_revoke_code);
  routes.add("POST", "/test-control/memberships", Access::TestControl, test_membership);
}

}  // namespace studio::devserver
