// The order history of the vault: each raw backend order as one
// `OrderSummary` row with its display labels.
#pragma once

#include "api/json.h"

#include <string_view>

namespace studio::camps {

// The raw orders of an order-list answer: `items`, else `orders`, else none;
// a bare array is taken as the list itself.
const Json& raw_order_list(const Json& answer);

// One summary per raw order (objects only):
//   {id, orderNo, title, status, amountDisplay, channel, createdAt, refunded,
//    refundStatus, refundAmountDisplay, entitlementStatus,
//    statusLabel, statusTone ("paid" | "refund" | "failed" | "neutral"),
//    channelLabel, refundLabel, entitlementLabel}
// Absent optional values are null. Times are shown in local time
// (`timezone_offset` as JavaScript's getTimezoneOffset()).
Json order_summaries(const Json& answer, std::string_view locale, int timezone_offset);

}  // namespace studio::camps
