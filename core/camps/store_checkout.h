// The checkout of a camp or the annual pass: what is sold at which price
// through which flow, the order request, reading the backend's order answers,
// and what the dialog does next with each answer (show the code, keep
// polling, finish, or stop as expired). The dialog itself only waits and
// draws; every decision about an order is made here.
#pragma once

#include "api/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio::camps {

// How long a cached pending order must still live to be shown again.
inline constexpr double kOrderReuseMarginMs = 15000;

// The first number in a price text ("¥368/年" -> 36800, "$29.99" -> 2999),
// times 100 and rounded; none unless greater than 0.
std::optional<long long> expected_amount_fen(std::string_view price_text);

// "¥98" for 9800 fen, "¥98.50" for 9850.
std::string yuan_from_fen(long long fen);

// Whether a checkout is only a preview: outside "CNY" when the storefront is
// preview-only, the target is the pass, or the camp's track is not
// `communication`.
bool checkout_is_preview(const Json& commerce, const Json& target);

// Everything the dialog needs before an order exists, for a target
// {kind: "camp", campId, durationDays, trackId} or {kind: "pass"}:
//   {skuType, programSlug, useMemberVipPrice, priceText, expectedAmountFen,
//    flow: "qr" | "paypal" | "preview", channels, channel, cacheKey, orderBody}
// `channel` is the one asked for when the edition offers it, else the first.
// `orderBody` is the create request without its idempotency key (null under
// preview: no order may be created).
Json checkout_offer(const Json& commerce, const Json& target, bool member, std::string_view channel);

// A backend order answer (its `order` member, else the answer itself) in one
// shape: {orderNo, status, amountFen, amountDisplay, expiresAt, codeUrl,
// payUrl, approveUrl}. Missing or wrong-typed fields are null; `status` is
// lower case, "unknown" when absent; `approveUrl` only when it is https.
Json read_checkout_order(const Json& answer);

// What an order answer means for the dialog. `stage` is "create", "poll",
// "manual" (the learner's own check) or "capture" (PayPal verify):
//   {next: "finish" | "show" | "pending" | "expired" | "error",
//    display: "qr" | "cashier" | "paypal" | null, message, keepPolling, dropCache}
Json checkout_order_outcome(const Json& order, std::string_view flow, std::string_view stage,
                            std::string_view locale);

// What a failed create means: a camp already owned finishes as paid; anything
// else is an error with the backend's message (PayPal wraps it).
//   {next: "finish" | "error", message}
Json checkout_create_failure(const Json& failure, const Json& target, std::string_view flow,
                             std::string_view locale, std::string_view web_portal_url);

// A cached order may be shown again while pending and more than
// kOrderReuseMarginMs from its expiry (an unknown expiry counts as alive).
bool cached_order_usable(const Json& order, double now_ms);

}  // namespace studio::camps
