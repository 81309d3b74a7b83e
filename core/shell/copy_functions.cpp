// Dispatcher entries of locales, the copy table and formatting.
//
// Formatting functions take `value` (epoch ms or ISO text), `timezoneOffset`
// (JavaScript's getTimezoneOffset() in minutes, 0 when absent) and, where a
// missing value means "today", `now` (epoch ms).
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "shell/formatting.h"
#include "shell/locales.h"

#include <algorithm>

namespace studio {
namespace {

const Json& value_arg(const Json& args) {
  static const Json none;
  const Json* v = member(args, "value");
  return v != nullptr ? *v : none;
}

int offset_arg(const Json& args) {
  // Real offsets lie within ±14 hours; anything else is treated as UTC.
  const long long offset = integer_or(args, "timezoneOffset", 0);
  return (offset >= -24 * 60 && offset <= 24 * 60) ? static_cast<int>(offset) : 0;
}

std::optional<std::int64_t> now_arg(const Json& args) {
  const Json* now = member(args, "now");
  if (now == nullptr || !now->is_number()) return std::nullopt;
  return read_time(*now, 0);
}

}  // namespace

void register_copy_functions(FunctionTable& table) {
  table.add("supportedLocales", [](const Json&) -> CoreResult { return locale_display_names(); });

  // {localePolicy, preferredLanguage?, systemLanguage?} → locale
  table.add("activeLocale", [](const Json& args) -> CoreResult {
    return active_locale(object_or_empty(args, "localePolicy"), member(args, "preferredLanguage"),
                         string_or(args, "systemLanguage"));
  });

  // {localePolicy} → [{locale, displayName}], empty under a locked policy
  table.add("localeOptions", [](const Json& args) -> CoreResult {
    return locale_options(object_or_empty(args, "localePolicy"));
  });

  // {locale, editionId?} → the copy record
  table.add("copyTable", [](const Json& args) -> CoreResult {
    return copy_for(string_or(args, "locale", "en"), string_or(args, "editionId"));
  });

  // {key, locale, editionId?} → one entry
  table.add("copyText", [](const Json& args) -> CoreResult {
    const std::string key = string_or(args, "key");
    Result<Json> copy = copy_for(string_or(args, "locale", "en"), string_or(args, "editionId"));
    if (!copy) return copy.error();
    const Json* entry = member(*copy, key);
    if (entry == nullptr) return Error{"Unknown copy key \"" + key + "\"."};
    return *entry;
  });

  table.add("pad2", [](const Json& args) -> CoreResult { return pad2(number_or(args, "value", 0)); });

  table.add("dateKey", [](const Json& args) -> CoreResult {
    auto now = now_arg(args);
    if (!now) return Error{"dateKey needs `now` in epoch milliseconds."};
    return date_key(value_arg(args), *now, offset_arg(args));
  });

  table.add("formatDate",
            [](const Json& args) -> CoreResult { return format_date(value_arg(args), offset_arg(args)); });

  table.add("formatTime", [](const Json& args) -> CoreResult {
    return format_time(value_arg(args), offset_arg(args), bool_or(args, "withSeconds", false));
  });

  table.add("formatDateTime", [](const Json& args) -> CoreResult {
    return format_date_time(value_arg(args), offset_arg(args));
  });

  table.add("datePlusDays", [](const Json& args) -> CoreResult {
    auto now = now_arg(args);
    if (!now) return Error{"datePlusDays needs `now` in epoch milliseconds."};
    // Beyond ±1 000 000 days (about 2 700 years) there is no meaningful date.
    const long long days = std::clamp(integer_or(args, "days", 0), -1'000'000LL, 1'000'000LL);
    return date_plus_days(value_arg(args), *now, days, offset_arg(args));
  });

  table.add("shortcutLabel", [](const Json& args) -> CoreResult {
    return shortcut_label(string_or(args, "key"), bool_or(args, "shift", false),
                          bool_or(args, "isMac", false));
  });

  table.add("formatAmount", [](const Json& args) -> CoreResult {
    return format_amount(number_or(args, "amount", 0), string_or(args, "currency"));
  });
}

}  // namespace studio
