/*
 * Turns a backend order-list answer into display rows. raw_order_list finds the array, and
 * order_summaries passes each object element to summary_of along with its position and whether the
 * locale is zh-Hans. summary_of reads fields that arrive under several names (ids, channel, time,
 * amount, title). It looks up every label by the trimmed lower-case value and falls back to a
 * fixed Chinese text or the raw value when a key is not in the tables. Non-object elements are
 * skipped but still advance the position, so fallback ids match the element's index in the raw
 * list.
 */
#include "camps/order_history.h"

#include "client/unicode_text.h"
#include "shell/formatting.h"

#include <cmath>
#include <string>

namespace studio::camps {
namespace {

// One row of a label table: the lower-case key it matches, its text for zh-Hans, and its text for
// every other locale.
struct Label {
  const char* key;
  const char* zh;
  const char* other;
};

// Both spellings of cancelled share labels; "unknown" is also the status summary_of uses when none
// is present, so such an order shows as Syncing.
constexpr Label kStatusLabels[] = {
    {"created", "已创建待支付", "Created"},
    {"creating", "创建中", "Creating"},
    {"pending", "待支付", "Pending Payment"},
    {"paid", "已支付", "Paid"},
    {"failed", "支付失败", "Failed"},
    {"cancelled", "已取消", "Cancelled"},
    {"canceled", "已取消", "Cancelled"},
    {"closed", "已关闭", "Closed"},
    {"expired", "已超时关闭", "Expired"},
    {"refunded", "已全额退款", "Refunded"},
    {"partially_refunded", "部分退款", "Partially Refunded"},
    {"unknown", "状态同步中", "Syncing"},
};

// Looked up by the lower-cased channel; an empty channel never reaches this table and gets the
// Official label directly.
constexpr Label kChannelLabels[] = {
    {"wechat", "微信支付", "WeChat Pay"},
    {"wechat_pay", "微信支付", "WeChat Pay"},
    {"alipay", "支付宝", "Alipay"},
    {"apple_iap", "Apple 应用内购", "Apple In-App Purchase"},
    {"stripe", "Stripe 国际支付", "Stripe"},
    {"paypal", "PayPal", "PayPal"},
    {"activation_code", "兑换码激活", "Activation Code"},
    {"mock", "测试通道", "Sandbox"},
    {"unknown", "官方渠道", "Official"},
};

constexpr Label kEntitlementLabels[] = {
    {"active", "权益生效中", "Entitlement Active"},
    {"not_started", "权益待开营", "Scheduled"},
    {"expired", "权益已到期", "Expired"},
    {"revoked", "权益已收回", "Revoked"},
    {"unknown", "权益同步中", "Syncing"},
};

// Linear scan: the first row whose key equals `key` exactly wins, and the result is null when none
// does.
template <std::size_t N>
const Label* find_label(const Label (&table)[N], std::string_view key) {
  for (const Label& l : table) {
    if (key == l.key) return &l;
  }
  return nullptr;
}

std::string pick(const Label& l, bool zh) { return zh ? l.zh : l.other; }

std::string key_of(std::string_view raw) { return text::ascii_lower(text::trim(raw)); }

bool is_refund_status(std::string_view s) { return s == "refunded" || s == "partially_refunded"; }

// A text member that is present and not blank.
std::optional<std::string> text_of(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  if (v == nullptr || !v->is_string() || text::is_blank(v->get<std::string>())) return std::nullopt;
  return std::string(text::trim(v->get<std::string>()));
}

// Ids come as texts or integers.
std::optional<std::string> id_of(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  // Integer ids are serialized with dump, so 42 becomes "42"; floats fall through to text_of and
  // give nothing.
  if (v != nullptr && v->is_number_integer()) return v->dump();
  return text_of(obj, key);
}

const Json* finite_number(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  // Rejects NaN and infinities so format_amount never sees them; integers pass too, read as
  // double.
  if (v == nullptr || !v->is_number() || !std::isfinite(v->get<double>())) return nullptr;
  return v;
}

std::string minor_units_display(double minor, std::string_view currency) {
  // Amounts are in hundredths, so 36800 with an empty currency is shown as 368 in CNY.
  return format_amount(minor / 100.0, currency.empty() ? "CNY" : currency);
}

Json amount_display(const Json& order) {
  const std::string currency(text::trim(string_or(order, "currency")));
  // The first finite number in this key order wins, so amountMinorUnits overrides amountFen; with
  // none of them present the dash is shown.
  for (const char* key : {"amountMinorUnits", "amountFen", "totalCents"}) {
    if (const Json* v = finite_number(order, key)) return minor_units_display(v->get<double>(), currency);
  }
  return "—";
}

std::string title_of(const Json& order) {
  for (const char* key : {"programTitle", "offeringTitle", "title"}) {
    if (auto t = text_of(order, key)) return *t;
  }
  // Without any non-blank title, skuType chooses between two fixed Chinese names in every locale.
  return key_of(string_or(order, "skuType")) == "membership_365" ? "365 成长会员" : "专项训练营";
}

Json summary_of(const Json& order, std::size_t position, bool zh, int timezone_offset) {
  const std::string status = text_of(order, "status").value_or("unknown");
  const std::string status_key = key_of(status);
  const Json& refund = object_or_empty(order, "refund");
  const std::string refund_key = key_of(string_or(refund, "status"));

  // A refund status other than none takes precedence over a refund-like order status; status paid
  // with refund partially_refunded gives refundStatus partially_refunded while the status label
  // stays Paid.
  Json refund_status = nullptr;
  if (!refund_key.empty() && refund_key != "none") {
    refund_status = refund_key;
  } else if (is_refund_status(status_key)) {
    refund_status = status_key;
  }
  const bool refunded = is_refund_status(status_key) || is_refund_status(refund_key);

  Json refund_amount = nullptr;
  if (const Json* v = finite_number(refund, "amountMinorUnits")) {
    refund_amount = minor_units_display(v->get<double>(), std::string(text::trim(string_or(order, "currency"))));
  }

  // The first non-blank of paymentSource, channel and source is kept; the raw text, not the
  // lower-case key, is returned as channel.
  const std::string channel = text_of(order, "paymentSource")
                                  .value_or(text_of(order, "channel").value_or(text_of(order, "source").value_or("")));
  const std::string channel_key = key_of(channel);

  // A missing, null or blank paidAt falls back to createdAt, which is then used as it is; when
  // createdAt is absent too, the field is empty.
  const Json* when = member(order, "paidAt");
  if (when == nullptr || when->is_null() || (when->is_string() && text::is_blank(when->get<std::string>()))) {
    when = member(order, "createdAt");
  }
  const std::string created = when != nullptr ? format_date_time(*when, timezone_offset) : "";

  const Json& entitlement = object_or_empty(order, "entitlement");
  const auto entitlement_status = text_of(entitlement, "status");

  // Labels.
  std::string status_label;
  if (const Label* l = find_label(kStatusLabels, status_key)) {
    status_label = pick(*l, zh);
  } else {
    // An unknown status shows its raw text outside zh-Hans but the fixed syncing text in Chinese.
    status_label = zh ? "状态同步中" : status;
  }
  std::string channel_label;
  if (channel_key.empty()) {
    channel_label = zh ? "官方渠道" : "Official";
  } else if (const Label* l = find_label(kChannelLabels, channel_key)) {
    channel_label = pick(*l, zh);
  } else {
    channel_label = zh ? "官方渠道" : channel;
  }
  Json refund_label = nullptr;
  if (refund_status == "partially_refunded") {
    refund_label = zh ? "部分退款" : "Partial Refund";
  } else if (refund_status == "refunded" || refunded) {
    refund_label = zh ? "已全额退款" : "Full Refund";
  }
  Json entitlement_label = nullptr;
  // An entitlement status outside the table leaves the label null while entitlementStatus still
  // carries the raw text.
  if (entitlement_status) {
    if (const Label* l = find_label(kEntitlementLabels, key_of(*entitlement_status))) entitlement_label = pick(*l, zh);
  }
  // paid is tested first, so a paid order with a refund record keeps the paid tone.
  const char* tone = status_key == "paid"                  ? "paid"
                     : refunded || is_refund_status(status_key) ? "refund"
                     : status_key == "failed"              ? "failed"
                                                           : "neutral";

  // The id falls back to orderNumber, then to the raw-list position as text, so every row has an
  // id; orderNo ends in an empty text instead.
  const std::string id =
      id_of(order, "id").value_or(id_of(order, "orderNumber").value_or(std::to_string(position)));
  const std::string order_no =
      id_of(order, "orderNumber").value_or(id_of(order, "orderNo").value_or(id_of(order, "id").value_or("")));

  return Json{{"id", id},
              {"orderNo", order_no},
              {"title", title_of(order)},
              {"status", status},
              {"amountDisplay", amount_display(order)},
              {"channel", channel},
              {"createdAt", created},
              {"refunded", refunded},
              {"refundStatus", refund_status},
              {"refundAmountDisplay", refund_amount},
              {"entitlementStatus", entitlement_status ? Json(*entitlement_status) : Json(nullptr)},
              {"statusLabel", status_label},
              {"statusTone", tone},
              {"channelLabel", channel_label},
              {"refundLabel", refund_label},
              {"entitlementLabel", entitlement_label}};
}

}  // namespace

// The empty array is a function-local static, so the returned reference stays valid; otherwise it
// points into `answer`, which must outlive its use.
const Json& raw_order_list(const Json& answer) {
  static const Json kEmpty = Json::array();
  if (answer.is_array()) return answer;
  for (const char* key : {"items", "orders"}) {
    const Json* list = member(answer, key);
    if (list != nullptr && list->is_array()) return *list;
  }
  return kEmpty;
}

Json order_summaries(const Json& answer, std::string_view locale, int timezone_offset) {
  Json out = Json::array();
  std::size_t position = 0;
  for (const Json& order : raw_order_list(answer)) {
    // Only the exact locale zh-Hans selects Chinese labels.
    if (order.is_object()) out.push_back(summary_of(order, position, locale == "zh-Hans", timezone_offset));
    ++position;
  }
  return out;
}

}  // namespace studio::camps
