/*
 * Answers locale questions from one fixed list of five locales and serves copy records loaded once
 * from embedded content. The copy table is built lazily from the display-name list, so only those
 * five locales can ever have a record. copy_for falls back to "en" and copies the record before
 * any edition overlay. active_locale and locale_options both read a policy with no supported list
 * as the full supported list.
 */
#include "shell/locales.h"

#include "api/embedded_content.h"
#include "client/edition_profile.h"

#include <map>

namespace studio {
namespace {

// Built once, on first call, as a function-local static. A locale whose embedded file is absent,
// fails to parse or is not an object is left out, so lookups for it fall through to "en" in
// copy_for.
const std::map<std::string, Json, std::less<>>& copy_records() {
  static const auto records = [] {
    std::map<std::string, Json, std::less<>> out;
    for (const auto& entry : locale_display_names()) {
      const std::string locale = entry["locale"].get<std::string>();
      auto text = embedded_content("copy/" + locale + ".json");
      if (!text) continue;
      auto doc = parse_json(*text);
      if (doc && doc->is_object()) out.emplace(locale, std::move(*doc));
    }
    return out;
  }();
  return records;
}

}  // namespace

const Json& locale_display_names() {
  static const Json names = Json::array({
      Json{{"locale", "en"}, {"displayName", "English"}},
      Json{{"locale", "zh-Hans"}, {"displayName", "简体中文"}},
      Json{{"locale", "ja"}, {"displayName", "日本語"}},
      Json{{"locale", "es"}, {"displayName", "Español"}},
      Json{{"locale", "de"}, {"displayName", "Deutsch"}},
  });
  return names;
}

bool is_supported_locale(std::string_view locale) {
  for (const auto& entry : locale_display_names()) {
    if (entry["locale"].get_ref<const std::string&>() == locale) return true;
  }
  return false;
}

std::string active_locale(const Json& locale_policy, const Json* preferred_language,
                          std::string_view system_language) {
  // A locked policy ignores both the preference and the system language; with no fixedLocale it
  // yields "zh-Hans".
  if (string_or(locale_policy, "kind") == "locked") {
    return string_or(locale_policy, "fixedLocale", "zh-Hans");
  }
  // The preference counts only when it is text and listed exactly (case-sensitive) in the policy's
  // list, or in the full list when the policy lists none.
  if (is_text(preferred_language)) {
    const std::string& wanted = preferred_language->get_ref<const std::string&>();
    const Json& supported = array_or_empty(locale_policy, "supported");
    for (const auto& locale : supported.empty() ? supported_locale_list() : supported) {
      if (locale.is_string() && locale.get_ref<const std::string&>() == wanted) return wanted;
    }
  }
  return initial_locale(locale_policy, system_language);
}

Json locale_options(const Json& locale_policy) {
  Json out = Json::array();
  if (string_or(locale_policy, "kind") == "locked") return out;
  const Json& supported = array_or_empty(locale_policy, "supported");
  // Options follow the policy's order, not the display-name order; a listed locale outside the
  // five gives no option.
  for (const auto& locale : supported.empty() ? supported_locale_list() : supported) {
    for (const auto& entry : locale_display_names()) {
      if (locale.is_string() && entry["locale"] == locale) out.push_back(entry);
    }
  }
  return out;
}

Result<Json> copy_for(std::string_view locale, std::string_view edition_id) {
  const auto& records = copy_records();
  auto it = records.find(locale);
  // An unknown locale gets the English record; only a missing English record gives the error.
  if (it == records.end()) it = records.find("en");
  if (it == records.end()) return Error{"The copy table is not built into this core."};
  // Copied, so the edition overlay below never alters the shared cached record.
  Json copy = it->second;
  if (edition_id == "wexo-cn") {
    copy["passBannerTitle"] = "语帆 · 365 成长会员";
    copy["checkoutQrHint"] =
        "支持微信支付 / 支付宝手机扫码即刻开通（零渠道溢价，iOS / Android / Web / "
        "电脑四端同号同步）。";
  }
  return copy;
}

}  // namespace studio
