/*
 * Stores and moves storefront orders through their statuses: created as pending with a server-side
 * price and a pay key kept only as a hash, then paid directly (mainland) or approved and captured
 * (international), and later refunded or expired. Every read goes through expired_if_due, so an
 * open order past its expiry is marked expired both in the result and in storage. Payment and
 * refund change status with conditional UPDATEs inside a transaction and then grant or take back
 * what was bought, a camp entitlement or a membership period. order_json turns an order into the
 * answer shape, adding the cashier link only while pending and when the pay key is at hand.
 */
#include "areas/commerce/orders.h"

#include "areas/camps/entitlements.h"
#include "areas/commerce/memberships.h"
#include "server/auth.h"
#include "server/clock.h"
#include "server/reply.h"

namespace studio::devserver::commerce {
namespace {

// The column order here must match the indices read in from_row and the placeholder order of the
// INSERT in create_order.
constexpr const char* kColumns =
    "order_no, account_id, market, sku_type, program_slug, use_vip_price, amount_minor, currency, channel, status, "
    "created_at, expires_at, approved_at, paid_at, refunded_at, refund_reason";

Order from_row(const SqlRow& r) {
  Order o;
  o.order_no = r.text(0);
  o.account_id = r.text(1);
  o.market = r.text(2);
  o.sku_type = r.text(3);
  o.program_slug = r.text(4);
  o.use_vip_price = r.integer(5) != 0;
  o.amount_minor = r.integer(6);
  o.currency = r.text(7);
  o.channel = r.text(8);
  o.status = r.text(9);
  o.created_at = r.integer(10);
  o.expires_at = r.integer(11);
  // Approval, payment and refund times stay empty until those steps happen.
  o.approved_at = r.optional_integer(12);
  o.paid_at = r.optional_integer(13);
  o.refunded_at = r.optional_integer(14);
  o.refund_reason = r.text(15);
  return o;
}

// Only pending and approved orders can still change to paid or expire.
bool open_status(const std::string& status) { return status == "pending" || status == "approved"; }

// An open order past its time is expired, in storage too.
Order expired_if_due(SqlSession& sql, Order o, long long now_ms) {
  if (open_status(o.status) && now_ms >= o.expires_at) {
    // The status condition keeps this write from turning an order already paid or refunded in
    // storage into an expired one.
    sql.execute("UPDATE commerce_orders SET status = 'expired' WHERE order_no = ? AND status IN ('pending', 'approved')",
                {o.order_no});
    o.status = "expired";
  }
  return o;
}

// where is spliced into the SQL text, so callers pass only fixed conditions with ? placeholders
// and put the values in params.
std::optional<Order> one(SqlSession& sql, const std::string& where, const SqlParams& params, long long now_ms) {
  auto row = sql.query_one(std::string("SELECT ") + kColumns + " FROM commerce_orders WHERE " + where, params);
  if (!row) return std::nullopt;
  return expired_if_due(sql, from_row(*row), now_ms);
}

// "WX20260302…": a prefix per channel, the date and random digits.
std::string new_order_no(const std::string& channel, long long now_ms) {
  // Any channel other than alipay or paypal gets the WX prefix.
  const std::string prefix = channel == "alipay" ? "AL" : channel == "paypal" ? "PP" : "WX";
  std::string digits;
  for (int i = 0; i < 10; ++i) digits += static_cast<char>('0' + random_below(10));
  // The first 10 characters of an ISO time are YYYY-MM-DD; the dashes are dropped below, giving
  // eight date digits before the ten random ones.
  const std::string date = iso_time(now_ms).substr(0, 10);
  return prefix + date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + digits;
}

// Grants what the order bought; a membership order adds a period and its credits instead of a
// camp.
void fulfil(SqlSession& sql, const Order& o, long long now_ms) {
  if (o.sku_type == "membership_365") {
    extend_membership(sql, o.account_id, now_ms);
  } else {
    // A camp the buyer came to own meanwhile (a code, a credit) stays as it is.
    camps::grant_program(sql, o.account_id, o.program_slug, "order", o.order_no, now_ms);
  }
}

// from_status says which status may become paid: pending for mainland payment, approved for
// international capture.
Order mark_paid(SqlSession& sql, const Order& order, const char* from_status, long long now_ms) {
  Order out = order;
  sql.transaction([&] {
    // Zero rows changed means another request already moved the order on, so fulfilment is skipped
    // and nothing is granted twice.
    if (sql.execute("UPDATE commerce_orders SET status = 'paid', paid_at = ? WHERE order_no = ? AND status = ?",
                    {now_ms, order.order_no, from_status}) == 0) {
      throw ApiError("ORDER_NOT_PAYABLE");
    }
    fulfil(sql, order, now_ms);
    out.status = "paid";
    out.paid_at = now_ms;
  });
  return out;
}

}  // namespace

// The price is computed here from the market, program and VIP flag; the client's expected amount
// is only compared, never used.
CreatedOrder create_order(SqlSession& sql, const NewOrder& spec, long long now_ms) {
  const Market& m = market(spec.market);
  long long amount = 0;
  if (spec.sku_type == "camp") {
    const camps::Program* program = camps::find_program(spec.program_slug);
    if (program == nullptr) throw ApiError("CAMP_NOT_FOUND");
    // An owned program whose entitlement is no longer effective can be bought again.
    if (auto owned = camps::entitlement_for_program(sql, spec.account_id, spec.program_slug); owned && owned->effective()) {
      throw ApiError("ALREADY_OWNED_PROGRAM");
    }
    if (spec.use_vip_price && !is_member(sql, spec.account_id, now_ms)) throw ApiError("MEMBERSHIP_INACTIVE");
    amount = camp_price(m, *program, spec.use_vip_price);
  } else {
    amount = annual_pass_price(m);
  }
  // Example: a client expecting 9800 for a camp whose computed price is 9900 gets PRICE_MISMATCH
  // with 9900 in the details.
  if (spec.expected_amount && *spec.expected_amount != amount) {
    ApiError e("PRICE_MISMATCH");
    e.details["amountMinorUnits"] = amount;
    throw e;
  }
  CreatedOrder created;
  Order& o = created.order;
  o.order_no = new_order_no(spec.channel, now_ms);
  o.account_id = spec.account_id;
  o.market = spec.market;
  o.sku_type = spec.sku_type;
  // Any non-camp order stores no program slug and never the VIP flag, whatever the request sent.
  o.program_slug = spec.sku_type == "camp" ? spec.program_slug : "";
  o.use_vip_price = spec.sku_type == "camp" && spec.use_vip_price;
  o.amount_minor = amount;
  o.currency = m.currency;
  o.channel = spec.channel;
  o.status = "pending";
  o.created_at = now_ms;
  o.expires_at = now_ms + m.expires_after_ms;
  // Only the hash of the pay key is stored; the plain key exists only in the returned
  // CreatedOrder.
  created.pay_key = random_token("pay_");
  sql.execute(std::string("INSERT INTO commerce_orders (") + kColumns +
                  ", pay_key_hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL, NULL, NULL, ?)",
              {o.order_no, o.account_id, o.market, o.sku_type, o.program_slug.empty() ? SqlValue(nullptr) : SqlValue(o.program_slug),
               static_cast<long long>(o.use_vip_price), o.amount_minor, o.currency, o.channel, o.status, o.created_at,
               o.expires_at, token_hash(created.pay_key)});
  return created;
}

std::optional<Order> find_order(SqlSession& sql, const std::string& account_id, const std::string& order_no,
                                long long now_ms) {
  // Over-long order numbers are answered as not found without a query.
  if (order_no.size() > 64) return std::nullopt;
  return one(sql, "order_no = ? AND account_id = ?", {order_no, account_id}, now_ms);
}

std::optional<Order> find_order_with_key(SqlSession& sql, const std::string& order_no, const std::string& pay_key,
                                         long long now_ms) {
  // The key is compared by its hash, so the stored value alone cannot open the cashier page.
  if (order_no.size() > 64 || pay_key.size() > 128) return std::nullopt;
  return one(sql, "order_no = ? AND pay_key_hash = ?", {order_no, token_hash(pay_key)}, now_ms);
}

// No account condition; lookups by order number alone go through here.
std::optional<Order> find_any_order(SqlSession& sql, const std::string& order_no, long long now_ms) {
  if (order_no.size() > 64) return std::nullopt;
  return one(sql, "order_no = ?", {order_no}, now_ms);
}

std::vector<Order> orders_of(SqlSession& sql, const std::string& account_id, bool include_mainland, int limit,
                             long long now_ms) {
  std::vector<Order> out;
  // The filter is a fixed string, so only this literal is added to the SQL text.
  const std::string where = include_mainland ? "" : " AND market = 'international'";
  // Newest first; order_no breaks ties between orders created in the same millisecond.
  for (const auto& row : sql.query(std::string("SELECT ") + kColumns + " FROM commerce_orders WHERE account_id = ?" +
                                       where + " ORDER BY created_at DESC, order_no LIMIT ?",
                                   {account_id, static_cast<long long>(limit)})) {
    out.push_back(expired_if_due(sql, from_row(row), now_ms));
  }
  return out;
}

// Paid and approved orders are returned unchanged, so repeated calls are harmless; only a pending
// order moves on.
Order pay_order(SqlSession& sql, const Order& order, long long now_ms) {
  if (order.status == "paid") return order;
  if (order.status == "expired") throw ApiError("ORDER_EXPIRED");
  if (order.status == "approved") return order;
  if (order.status != "pending") throw ApiError("ORDER_NOT_PAYABLE");
  // A mainland order is paid at once; an international one only becomes approved and waits for
  // capture.
  if (order.market == "mainland") return mark_paid(sql, order, "pending", now_ms);
  Order out = order;
  // The status condition keeps two concurrent approvals from both succeeding.
  if (sql.execute("UPDATE commerce_orders SET status = 'approved', approved_at = ? WHERE order_no = ? AND status = 'pending'",
                  {now_ms, order.order_no}) == 0) {
    throw ApiError("ORDER_NOT_PAYABLE");
  }
  out.status = "approved";
  out.approved_at = now_ms;
  return out;
}

// Only an approved order can be captured; pending gets its own error so the client knows approval
// is still missing.
Order capture_order(SqlSession& sql, const Order& order, long long now_ms) {
  if (order.status == "paid") return order;  // a repeated capture answers the paid order
  if (order.status == "expired") throw ApiError("ORDER_EXPIRED", "该笔 PayPal 订单已过期，请重新发起支付。");
  if (order.status == "pending") throw ApiError("ORDER_NOT_APPROVED");
  if (order.status != "approved") throw ApiError("ORDER_NOT_PAYABLE");
  return mark_paid(sql, order, "approved", now_ms);
}

// The status checks here give early answers; the conditional UPDATE below makes the final
// decision.
Order refund_order(SqlSession& sql, const Order& order, const std::string& reason, long long now_ms) {
  if (order.status == "refunded") throw ApiError("ORDER_ALREADY_REFUNDED");
  if (order.status != "paid") throw ApiError("ORDER_NOT_REFUNDABLE");
  Order out = order;
  sql.transaction([&] {
    // Decided inside the write, so two refunds of one order cannot both pass.
    if (sql.execute("UPDATE commerce_orders SET status = 'refunded', refunded_at = ?, refund_reason = ? "
                    "WHERE order_no = ? AND status = 'paid'",
                    {now_ms, reason.empty() ? SqlValue(nullptr) : SqlValue(reason), order.order_no}) == 0) {
      throw ApiError("ORDER_ALREADY_REFUNDED");
    }
    // A refunded pass removes one membership period; a refunded camp revokes only the grant made
    // by this order.
    if (order.sku_type == "membership_365") {
      withdraw_membership_period(sql, order.account_id, now_ms);
    } else {
      camps::revoke_grant(sql, order.account_id, "order", order.order_no);
    }
  });
  out.status = "refunded";
  out.refunded_at = now_ms;
  out.refund_reason = reason;
  return out;
}

// pay_key is the plain key from order creation; when it is empty, as on later reads, no payment
// link is returned.
Json order_json(SqlSession& sql, const Order& o, const std::string& pay_url_base, const std::string& pay_key) {
  const camps::Program* program = o.program_slug.empty() ? nullptr : camps::find_program(o.program_slug);
  const std::string title = program != nullptr ? program->title : membership_title();
  Json payload = Json::object();
  if (!pay_key.empty() && o.status == "pending") {
    // The simulated cashier; the QR code carries the same address.
    const std::string url = pay_url_base + "/pay/" + o.order_no + "?key=" + pay_key;
    if (o.market == "mainland") {
      payload = Json{{"codeUrl", url}, {"payUrl", url}};
    } else {
      payload = Json{{"approveUrl", url}};
    }
  }
  Json entitlement = nullptr;
  // A paid camp order reports the current entitlement for that program, which may come from
  // another source.
  if (o.status == "paid" && program != nullptr) {
    if (auto e = camps::entitlement_for_program(sql, o.account_id, o.program_slug)) {
      entitlement = Json{{"id", e->id}, {"status", e->status}};
    }
  } else if (o.status == "paid") {
    // A paid pass reports membership as of its payment time, using 0 when paid_at is missing.
    entitlement = Json{{"status", is_member(sql, o.account_id, o.paid_at.value_or(0)) ? "active" : "expired"}};
  } else if (o.status == "refunded") {
    entitlement = Json{{"status", "revoked"}};
  }
  Json refund = Json{{"status", "none"}};
  if (o.refunded_at) {
    refund = Json{{"status", "refunded"},
                  {"amountMinorUnits", o.amount_minor},
                  {"amountDisplay", amount_display(o.amount_minor, o.currency)},
                  {"refundedAt", iso_time(*o.refunded_at)},
                  {"reason", o.refund_reason.empty() ? Json(nullptr) : Json(o.refund_reason)}};
  }
  // The order number is repeated under orderNumber and id, and the channel under paymentSource, so
  // each key carries the same value.
  return Json{{"orderNo", o.order_no},
              {"orderNumber", o.order_no},
              {"id", o.order_no},
              {"status", o.status},
              {"skuType", o.sku_type},
              {"programSlug", o.program_slug.empty() ? Json(nullptr) : Json(o.program_slug)},
              {"programTitle", title},
              {"useMemberVipPrice", o.use_vip_price},
              {"amountFen", o.currency == "CNY" ? Json(o.amount_minor) : Json(nullptr)},
              {"amountMinorUnits", o.amount_minor},
              {"currency", o.currency},
              {"amountDisplay", amount_display(o.amount_minor, o.currency)},
              {"channel", o.channel},
              {"paymentSource", o.channel},
              {"paymentPayload", std::move(payload)},
              {"createdAt", iso_time(o.created_at)},
              {"expiresAt", iso_time(o.expires_at)},
              {"paidAt", o.paid_at ? Json(iso_time(*o.paid_at)) : Json(nullptr)},
              {"entitlement", std::move(entitlement)},
              {"refund", std::move(refund)}};
}

}  // namespace studio::devserver::commerce
