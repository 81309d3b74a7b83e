// Orders: one purchase of a camp or the annual pass at the market's price,
// waiting for payment until it expires. Paying fulfils it in the same
// transaction (the camp's entitlement or a membership period), once.
#pragma once

#include "api/json.h"
#include "areas/commerce/pricing.h"
#include "storage/database.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::devserver::commerce {

struct Order {
  std::string order_no;
  std::string account_id;
  std::string market;
  std::string sku_type;  // camp | membership_365
  std::string program_slug;  // empty for the pass
  bool use_vip_price = false;
  long long amount_minor = 0;
  std::string currency;
  std::string channel;
  std::string status;  // pending | approved | paid | refunded | expired | closed | cancelled
  long long created_at = 0;
  long long expires_at = 0;
  std::optional<long long> approved_at;
  std::optional<long long> paid_at;
  std::optional<long long> refunded_at;
  std::string refund_reason;
};

struct NewOrder {
  std::string account_id;
  std::string market;
  std::string sku_type;
  std::string program_slug;
  bool use_vip_price = false;
  std::optional<long long> expected_amount;
  std::string channel;
};

struct CreatedOrder {
  Order order;
  std::string pay_key;  // the simulated cashier's secret, known only to the buyer
};

// ApiError CAMP_NOT_FOUND, ALREADY_OWNED_PROGRAM, MEMBERSHIP_INACTIVE
// (VIP price without a running membership), PRICE_MISMATCH.
CreatedOrder create_order(SqlSession& sql, const NewOrder& spec, long long now_ms);

// The caller's order (nullopt for another account's), expired when its time ran out.
std::optional<Order> find_order(SqlSession& sql, const std::string& account_id, const std::string& order_no,
                                long long now_ms);
// Any account's order, for the simulated cashier; only with the right key.
std::optional<Order> find_order_with_key(SqlSession& sql, const std::string& order_no, const std::string& pay_key,
                                         long long now_ms);
// Any account's order (test control).
std::optional<Order> find_any_order(SqlSession& sql, const std::string& order_no, long long now_ms);

// Newest first.
std::vector<Order> orders_of(SqlSession& sql, const std::string& account_id, bool include_mainland, int limit,
                             long long now_ms);

// The buyer paid (mainland) or approved the payment (international): a
// mainland order is paid and fulfilled at once; an international one waits
// for its capture. Paying a paid order changes nothing. ApiError
// ORDER_EXPIRED, ORDER_NOT_PAYABLE.
Order pay_order(SqlSession& sql, const Order& order, long long now_ms);
// Captures an approved international order. ApiError ORDER_NOT_APPROVED,
// ORDER_EXPIRED, ORDER_NOT_PAYABLE.
Order capture_order(SqlSession& sql, const Order& order, long long now_ms);

// Refunds a paid order in full and takes back what it granted, in one
// transaction: a camp's entitlement (when this order granted it; the
// enrollment is withdrawn), or the membership period with its credits.
// ApiError ORDER_ALREADY_REFUNDED, ORDER_NOT_REFUNDABLE (not paid).
Order refund_order(SqlSession& sql, const Order& order, const std::string& reason, long long now_ms);

// The order as the client reads it; `pay_url_base` is "https://host:port".
Json order_json(SqlSession& sql, const Order& o, const std::string& pay_url_base, const std::string& pay_key = "");

}  // namespace studio::devserver::commerce
