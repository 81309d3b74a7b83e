/*
 * Builds the per-edition profile records and derives links and locales from them.
 * resolve_edition_profile maps an optional key to the China, global or a locked profile, and the
 * other public functions read fields of a profile, or of its locale policy, that has already been
 * built. The China addresses and footer come from edition_endpoints.h. The track and locale lists
 * are shared statics, so a track must be in global_track_list before a locked edition can use it.
 */
#include "client/edition_profile.h"

#include "api/clamp_and_trim.h"
#include "client/edition_endpoints.h"

#include <algorithm>
#include <cctype>

namespace studio {
namespace {

// ASCII lower-casing; the cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// substr clamps to the string's length, so a string shorter than the prefix compares unequal
// instead of throwing.
bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

Json china_commerce() {
  // Prices are ready-made display strings with the currency symbol included.
  return Json{{"currency", "CNY"},
              {"symbol", "¥"},
              {"sprint7dPrice", "¥99"},
              {"sprint7dVipPrice", "¥48"},
              {"mastery14dPrice", "¥199"},
              {"mastery14dVipPrice", "¥98"},
              {"annualPassPrice", "¥368/年"},
              {"annualPassSku", "com.mirathen.wexo.vip.yearly"},
              {"channels", Json::array({"wechat_qr", "alipay_qr"})},
              {"previewOnlyStorefront", false}};
}

Json global_commerce() {
  return Json{{"currency", "USD"},
              {"symbol", "$"},
              {"sprint7dPrice", "$29.99"},
              {"sprint7dVipPrice", "$14.99"},
              {"mastery14dPrice", "$49.99"},
              {"mastery14dVipPrice", "$24.99"},
              {"annualPassPrice", "$99.99/yr"},
              {"annualPassSku", "com.zentrovaai.app.vip.yearly"},
              {"channels", Json::array({"paypal"})},
              {"previewOnlyStorefront", true}};
}

Json multi_locale_policy() {
  // The locale policy shared by the global and locked profiles; only the China profile locks a
  // single locale.
  return Json{{"kind", "multi"}, {"supported", supported_locale_list()}};
}

Json china_profile() {
  // Only the China profile carries a legalFooter, filled from the footer constant in
  // edition_endpoints.h.
  const auto& f = editions::kChinaLegalFooter;
  return Json{
      {"editionId", "wexo-cn"},
      {"brandParam", "wexo"},
      {"productName", "语帆"},
      {"productSubtitle", "桌面实战工作台"},
      {"bundleIdentifier", "com.mirathen.wexo.desktop"},
      {"apiBaseUrl", editions::kChinaApiBaseUrl},
      {"webPortalUrl", editions::kChinaWebPortalUrl},
      {"trackMode", {{"kind", "locked"}, {"lockedTrack", "communication"}}},
      {"localePolicy", {{"kind", "locked"}, {"fixedLocale", "zh-Hans"}}},
      {"commerce", china_commerce()},
      {"legalFooter",
       {{"entityName", f.entity_name},
        {"creditCode", f.credit_code},
        {"icpNumber", f.icp_number},
        {"appBeianNumber", f.app_beian_number},
        {"supportEmail", f.support_email}}},
  };
}

Json global_profile() {
  return Json{
      {"editionId", "zentrova-global"},
      {"brandParam", "zentrova"},
      {"productName", "Zentrova AI"},
      {"productSubtitle", "Action Learning Studio"},
      {"bundleIdentifier", "com.zentrovaai.desktop"},
      {"apiBaseUrl", editions::kGlobalApiBaseUrl},
      {"webPortalUrl", editions::kGlobalWebPortalUrl},
      {"trackMode",
       {{"kind", "multi"}, {"enabledTracks", global_track_list()}, {"defaultTrack", "ai-workflows"}}},
      {"localePolicy", multi_locale_policy()},
      {"commerce", global_commerce()},
  };
}

Json locked_profile(const std::string& track) {
  // The track is built into the edition id, product name and bundle id, so "locked:solopreneur"
  // yields editionId "locked-solopreneur"; addresses and commerce are the global ones.
  return Json{
      {"editionId", "locked-" + track},
      {"brandParam", "zentrova"},
      {"productName", "Zentrova · " + track},
      {"productSubtitle", "Dedicated Skill Studio"},
      {"bundleIdentifier", "com.zentrovaai.desktop." + track},
      {"apiBaseUrl", editions::kGlobalApiBaseUrl},
      {"webPortalUrl", editions::kGlobalWebPortalUrl},
      {"trackMode", {{"kind", "locked"}, {"lockedTrack", track}}},
      {"localePolicy", multi_locale_policy()},
      {"commerce", global_commerce()},
  };
}

bool in_global_track_list(std::string_view id) {
  // Exact, case-sensitive match against the global track list.
  for (const auto& t : global_track_list()) {
    if (t.get<std::string>() == id) return true;
  }
  return false;
}

}  // namespace

const Json& global_track_list() {
  // A function-local static is built once, on the first call, and the returned reference stays
  // valid for the whole run.
  static const Json list = Json::array(
      {"ai-workflows", "ai-builder", "solopreneur", "mental-models", "communication-global"});
  return list;
}

const Json& supported_locale_list() {
  static const Json list = Json::array({"en", "zh-Hans", "ja", "es", "de"});
  return list;
}

Json resolve_edition_profile(std::optional<std::string_view> edition_key) {
  std::string key = trim_text(edition_key.value_or(""));
  if (key.empty()) key = "wexo-cn";  // an empty key counts as no key
  // "locked:communication" gives the China profile rather than a locked one; the global list holds
  // "communication-global", not "communication".
  if (key == "wexo-cn" || key == "locked:communication") return china_profile();
  constexpr std::string_view kLockedPrefix = "locked:";
  if (starts_with(key, kLockedPrefix)) {
    std::string track = key.substr(kLockedPrefix.size());
    // A locked key that names no global track falls back to ai-workflows, so "locked:foo" yields
    // editionId "locked-ai-workflows".
    if (!in_global_track_list(track)) track = "ai-workflows";
    return locked_profile(track);
  }
  // Any other key gives the global profile, and keys are matched case-sensitively.
  return global_profile();
}

std::string resolve_api_base_url(std::string_view default_url,
                                 std::optional<std::string_view> override_url) {
  if (!override_url) return std::string(default_url);
  const std::string candidate = trim_text(*override_url);
  constexpr std::string_view kLoopback = "http://127.0.0.1:";
  // The trimmed override must be the loopback prefix followed by one or more digits and nothing
  // else. A trailing slash, a path or any other host brings back the default.
  if (!starts_with(candidate, kLoopback)) return std::string(default_url);
  std::string_view port = std::string_view(candidate).substr(kLoopback.size());
  if (port.empty() || !std::all_of(port.begin(), port.end(),
                                   [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return std::string(default_url);
  }
  // The trimmed form is returned, not the raw override.
  return candidate;
}

Json edition_policy_links(const Json& profile) {
  std::string portal = string_or(profile, "webPortalUrl");
  // One trailing slash is dropped so that the joined paths don't contain a double slash.
  if (!portal.empty() && portal.back() == '/') portal.pop_back();
  // Only the China profile's editionId gets the membership link and the slash-terminated paths.
  if (string_or(profile, "editionId") == "wexo-cn") {
    return Json{{"privacyUrl", portal + "/mac/privacy/"},
                {"termsUrl", portal + "/mac/terms/"},
                {"membershipUrl", portal + "/mac/membership/"}};
  }
  return Json{{"privacyUrl", portal + "/privacy"}, {"termsUrl", portal + "/terms"}};
}

std::string initial_locale(const Json& locale_policy, std::string_view system_language) {
  if (string_or(locale_policy, "kind") == "locked") {
    // Locked policies ignore the system language, and a missing fixedLocale gives "zh-Hans".
    return string_or(locale_policy, "fixedLocale", "zh-Hans");
  }
  const std::string tag = lower(system_language);
  // This is a plain prefix match on the lowered tag. "ZH-Hant" becomes "zh-Hans" and "ja-JP"
  // becomes "ja"; anything else, "en-US" included, becomes "en".
  for (std::string_view lang : {"zh", "ja", "es", "de"}) {
    if (starts_with(tag, lang)) return lang == "zh" ? "zh-Hans" : std::string(lang);
  }
  return "en";
}

bool is_china_family_edition(std::optional<std::string_view> edition_id) {
  // An absent or empty id counts as China, matching resolve_edition_profile's default for an empty
  // key.
  return !edition_id || edition_id->empty() || starts_with(*edition_id, "wexo");
}

}  // namespace studio
