// The five UI locales, the active locale under a locale policy, and the shared
// copy table (content/copy/<locale>.json, compiled in).
#pragma once

#include "api/json.h"
#include "api/result.h"

#include <string>
#include <string_view>

namespace studio {

// [{locale, displayName}] in the selector's order: en, zh-Hans, ja, es, de.
const Json& locale_display_names();
bool is_supported_locale(std::string_view locale);

// The fixed locale under a locked policy; otherwise the stored preference when
// it is one of the policy's locales, else the default locale for the system
// language.
std::string active_locale(const Json& locale_policy, const Json* preferred_language,
                          std::string_view system_language);

// Selector options: none under a locked policy, else the policy's locales
// with their display names.
Json locale_options(const Json& locale_policy);

// The copy record of `locale` ("en" for any other locale), with the mainland
// overlay applied for the "wexo-cn" edition. An error only if the table was
// missing at build time.
Result<Json> copy_for(std::string_view locale, std::string_view edition_id);

}  // namespace studio
