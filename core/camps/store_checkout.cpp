/*
 * Decides the checkout of a camp or the annual pass. checkout_offer derives the price, flow,
 * channel, cache key and create request from the commerce settings. read_checkout_order puts every
 * backend order answer into one shape. checkout_order_outcome then maps that shape, the flow and
 * the stage to the dialog's next step through qr_outcome or paypal_outcome.
 * checkout_create_failure handles a failed create, and cached_order_usable decides whether a
 * cached order may be shown again. The outcome helpers index the normalized order with operator[],
 * so they rely on read_checkout_order having set every key.
 */
#include "camps/store_checkout.h"

#include "camps/camp_access.h"
#include "client/unicode_text.h"
#include "shell/formatting.h"

#include <cmath>

namespace studio::camps {
namespace {

bool zh(std::string_view locale) { return locale == "zh-Hans"; }

std::string lower_trimmed(std::string_view s) { return text::ascii_lower(text::trim(s)); }

// Only the exact kind "pass" counts; any other or missing kind is treated as a camp.
bool is_pass(const Json& target) { return string_or(target, "kind") == "pass"; }

// Exact, case-sensitive match against string entries only.
bool offered(const Json& channels, std::string_view channel) {
  for (const Json& c : channels) {
    if (c.is_string() && c.get<std::string>() == channel) return true;
  }
  return false;
}

// Non-string and empty entries are dropped, so a non-empty list always starts with a usable
// channel text.
Json channel_list(const Json& commerce) {
  Json out = Json::array();
  for (const Json& c : array_or_empty(commerce, "channels")) {
    if (c.is_string() && !c.get<std::string>().empty()) out.push_back(c);
  }
  return out;
}

// Answers either wrap the order in an `order` object or are the order itself.
const Json& order_record(const Json& answer) {
  const Json* order = member(answer, "order");
  return order != nullptr && order->is_object() ? *order : answer;
}

Json text_or_null(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  if (v == nullptr || !v->is_string() || text::is_blank(v->get<std::string>())) return nullptr;
  return std::string(text::trim(v->get<std::string>()));
}

Json id_or_null(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  // Integer order numbers become their decimal text, so order numbers always reach the dialog as
  // strings or null.
  if (v != nullptr && v->is_number_integer()) return v->dump();
  return text_or_null(obj, key);
}

// Shared result shape: an empty message becomes null, dropCache tells the caller to forget the
// cached order, and keepPolling says whether to poll again.
Json outcome(std::string_view next, Json display, std::string message, bool keep_polling, bool drop_cache) {
  return Json{{"next", next},
              {"display", std::move(display)},
              {"message", message.empty() ? Json(nullptr) : Json(message)},
              {"keepPolling", keep_polling},
              {"dropCache", drop_cache}};
}

constexpr const char* kNoPayment = "支付通道暂未返回二维码或收银台链接，请稍后重试或切换支付方式。";
constexpr const char* kQrExpired = "当前支付二维码已过期，请点击下方重新生成。";
constexpr const char* kQrPending = "尚未收到微信/支付宝到账回调，如刚完成付款请稍候 3 秒再点一次。";

// Status is checked before stage, so a paid or expired answer finishes or expires even at create;
// closed counts as expired in this flow.
Json qr_outcome(const Json& order, std::string_view status, std::string_view stage) {
  if (status == "paid") return outcome("finish", nullptr, "", false, true);
  if (status == "expired" || status == "closed") return outcome("expired", nullptr, kQrExpired, false, true);
  if (stage == "create") {
    // Without an order number the order can never be polled: as unusable as
    // one without any way to pay.
    const bool has_code = !order["codeUrl"].is_null();
    const bool has_cashier = !order["payUrl"].is_null();
    if (order["orderNo"].is_null() || (!has_code && !has_cashier)) {
      return outcome("error", nullptr, kNoPayment, false, true);
    }
    // A QR code wins over a cashier link when both exist; polling continues while either is shown.
    return outcome("show", has_code ? "qr" : "cashier", "", true, false);
  }
  // Any other stage, such as poll, stays pending and keeps polling; only the learner's own check
  // gets the reminder message.
  return outcome("pending", nullptr, stage == "manual" ? kQrPending : "", true, false);
}

// PayPal never keeps polling: the learner approves in the browser and then asks to verify. Closed
// is not a final status here and stays pending.
Json paypal_outcome(const Json& order, std::string_view status, std::string_view stage, std::string_view locale) {
  if (status == "paid") return outcome("finish", nullptr, "", false, true);
  if (status == "expired" || status == "cancelled" || status == "canceled") {
    return outcome("expired", nullptr,
                   zh(locale) ? "该笔 PayPal 订单已取消或过期，请重新发起支付。"
                              : "This PayPal order was cancelled or expired. Please start a new checkout.",
                   false, true);
  }
  if (stage == "create") {
    if (order["orderNo"].is_null()) {
      return outcome("error", nullptr,
                     zh(locale) ? "PayPal 订单未返回订单号，请稍后重试。"
                                : "The PayPal order came back without an order number. Please retry.",
                     false, true);
    }
    return outcome("show", "paypal", "", false, false);
  }
  return outcome("pending", nullptr,
                 zh(locale) ? "订单仍在等待 PayPal 授权确认，请先在浏览器中完成付款后再点击验证。"
                            : "Order is still pending PayPal approval. Complete checkout in your browser, then verify again.",
                 false, false);
}

}  // namespace

// Example: "¥368/年" skips to 3, reads 368 and finds no decimal point, giving 36800. "$29.9" gives
// 2990, because a single decimal digit counts as tenths. A third decimal digit is ignored rather
// than rounded, "1,299" stops at the comma and gives 100, and "0" gives none.
std::optional<long long> expected_amount_fen(std::string_view price_text) {
  std::size_t i = 0;
  while (i < price_text.size() && !text::is_digit(price_text[i])) ++i;
  if (i == price_text.size()) return std::nullopt;
  long long whole = 0;
  for (; i < price_text.size() && text::is_digit(price_text[i]); ++i) {
    // Checking before each multiply caps `whole` near 1e13, so whole * 100 below still fits in
    // long long.
    if (whole > 1'000'000'000'000LL) return std::nullopt;  // no real price is that long
    whole = whole * 10 + (price_text[i] - '0');
  }
  long long cents = 0;
  if (i + 1 < price_text.size() && price_text[i] == '.' && text::is_digit(price_text[i + 1])) {
    cents = (price_text[i + 1] - '0') * 10;
    if (i + 2 < price_text.size() && text::is_digit(price_text[i + 2])) cents += price_text[i + 2] - '0';
  }
  const long long fen = whole * 100 + cents;
  if (fen <= 0) return std::nullopt;
  return fen;
}

std::string yuan_from_fen(long long fen) { return format_amount(static_cast<double>(fen) / 100.0, "CNY"); }

bool checkout_is_preview(const Json& commerce, const Json& target) {
  // A CNY storefront is never a preview, and neither is a non-object target; elsewhere a camp
  // without trackId counts as communication and so can be bought.
  if (!target.is_object() || string_or(commerce, "currency") == "CNY") return false;
  if (bool_or(commerce, "previewOnlyStorefront", false) || is_pass(target)) return true;
  return string_or(target, "trackId", "communication") != "communication";
}

Json checkout_offer(const Json& commerce, const Json& target, bool member, std::string_view channel) {
  const bool pass = is_pass(target);
  const std::string camp_id(text::trim(string_or(target, "campId")));
  const bool vip = !pass && member;
  const std::string price =
      pass ? string_or(commerce, "annualPassPrice") : camp_price(commerce, integer_or(target, "durationDays", 7), member);
  const auto fen = expected_amount_fen(price);
  const bool mainland = string_or(commerce, "currency") == "CNY";
  const bool preview = checkout_is_preview(commerce, target);
  // Preview is checked before the currency, so a non-CNY preview never gets the paypal flow.
  const std::string flow = preview ? "preview" : mainland ? "qr" : "paypal";

  const Json channels = channel_list(commerce);
  // A requested channel that is not listed falls back to the first listed one, then to a default
  // for the region.
  std::string chosen = offered(channels, channel) ? std::string(channel)
                       : !channels.empty()        ? channels[0].get<std::string>()
                                                  : (mainland ? "wechat_qr" : "paypal");

  // Pass or camp, the VIP price and the channel all enter the key, e.g. camp:abc:vip:wechat_qr, so
  // orders for different prices or channels are cached apart.
  std::string cache_key = pass ? "membership_365" : "camp:" + camp_id;
  if (vip) cache_key += ":vip";
  cache_key += ":" + chosen;

  const Json slug = pass ? Json(nullptr) : Json(camp_id);
  // The body stays null under preview, so no create request can be built.
  Json body = nullptr;
  if (flow == "qr") {
    body = Json{{"skuType", pass ? "membership_365" : "camp"}, {"programSlug", slug}, {"useMemberVipPrice", vip}};
    // expectedAmountFen is omitted when the price text has no positive number.
    if (fen) body["expectedAmountFen"] = *fen;
    // Only alipay_qr maps to alipay; every other chosen channel, an unlisted one included, is sent
    // as wechat_pay.
    body["channel"] = chosen == "alipay_qr" ? "alipay" : "wechat_pay";
    body["scene"] = "pc_qr";
  } else if (flow == "paypal") {
    body = Json{{"skuType", pass ? "membership_365" : "camp"},
                {"programSlug", slug},
                {"useMemberVipPrice", vip},
                {"provider", "paypal"}};
  }
  return Json{{"skuType", pass ? "membership_365" : "camp"},
              {"programSlug", slug},
              {"useMemberVipPrice", vip},
              {"priceText", price},
              {"expectedAmountFen", fen ? Json(*fen) : Json(nullptr)},
              {"flow", flow},
              {"channels", channels},
              {"channel", chosen},
              {"cacheKey", cache_key},
              {"orderBody", body}};
}

Json read_checkout_order(const Json& answer) {
  const Json& order = order_record(answer);
  const Json& payload = object_or_empty(order, "paymentPayload");
  Json amount_fen = nullptr;
  // Only finite values in [0, 1e13) are kept, rounded to whole fen so the cast cannot overflow;
  // otherwise the backend's own amountDisplay text is used.
  if (const Json* fen = member(order, "amountFen"); fen != nullptr && fen->is_number()) {
    const double v = fen->get<double>();
    if (std::isfinite(v) && v >= 0 && v < 1e13) amount_fen = static_cast<long long>(std::llround(v));
  }
  Json amount_display = amount_fen.is_null() ? text_or_null(order, "amountDisplay")
                                             : Json(yuan_from_fen(amount_fen.get<long long>()));
  Json approve = text_or_null(payload, "approveUrl");
  if (approve.is_string() && approve.get<std::string>().rfind("https://", 0) != 0) approve = nullptr;
  const std::string status = lower_trimmed(string_or(order, "status"));
  return Json{{"orderNo", id_or_null(order, "orderNo")},
              {"status", status.empty() ? "unknown" : status},
              {"amountFen", amount_fen},
              {"amountDisplay", amount_display},
              {"expiresAt", text_or_null(order, "expiresAt")},
              {"codeUrl", text_or_null(payload, "codeUrl")},
              {"payUrl", text_or_null(payload, "payUrl")},
              {"approveUrl", approve}};
}

Json checkout_order_outcome(const Json& order_answer, std::string_view flow, std::string_view stage,
                            std::string_view locale) {
  const Json order = read_checkout_order(order_answer);
  // read_checkout_order always sets status as a string, so this get cannot throw.
  const std::string status = order["status"].get<std::string>();
  // Any flow other than paypal, preview included, goes through the QR rules.
  if (flow == "paypal") return paypal_outcome(order, status, stage, locale);
  return qr_outcome(order, status, stage);
}

Json checkout_create_failure(const Json& failure, const Json& target, std::string_view flow,
                             std::string_view locale, std::string_view web_portal_url) {
  // Only a camp finishes on ALREADY_OWNED_PROGRAM; the pass with that code falls through to an
  // error.
  if (!is_pass(target) && string_or(failure, "errorCode") == "ALREADY_OWNED_PROGRAM") {
    return Json{{"next", "finish"}, {"message", nullptr}};
  }
  std::string reason(text::trim(string_or(failure, "errorMessage")));
  if (reason.empty()) reason = zh(locale) ? "请求失败，请稍后重试。" : "Request failed. Please retry.";
  // Only PayPal wraps the reason in the longer message that names the web portal.
  if (flow != "paypal") return Json{{"next", "error"}, {"message", reason}};
  const std::string message =
      zh(locale) ? "当前服务端暂未开通桌面端 PayPal 支付（" + reason + "），本次不会扣费。你也可以前往官网完成开通。"
                 : "PayPal desktop checkout is currently unavailable from this server (" + reason +
                       "). You were not charged. You can also complete checkout on " + std::string(web_portal_url) + ".";
  return Json{{"next", "error"}, {"message", message}};
}

bool cached_order_usable(const Json& order, double now_ms) {
  // Only pending orders are reusable, compared after trimming and lower-casing.
  if (lower_trimmed(string_or(order, "status")) != "pending") return false;
  const Json* expires = member(order, "expiresAt");
  if (expires == nullptr || expires->is_null()) return true;
  // An unreadable expiry counts as alive, as a missing one does. With expiry at now + 20000 ms,
  // 20000 > 15000 and the order is reused; at now + 10000 it is not.
  const auto at = read_time(*expires, 0);
  if (!at) return true;
  return static_cast<double>(*at) - now_ms > kOrderReuseMarginMs;
}

}  // namespace studio::camps
