// Locale handling shared by every localized read of track content.
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>

namespace studio {

// The record of `i18n` (a map locale → record) for `locale`, else for
// `fallback_locale`, else "zh-Hans", else "en", else the first record; null
// when the map holds no record. Entries that are not objects are skipped.
const Json* localized_text(const Json& i18n, std::string_view locale,
                           std::string_view fallback_locale = "en");

// Lower-cases and trims a locale tag: "zh…" → "zh-Hans", "ja…", "es…", "de…"
// keep their language, anything else (and the empty tag) → "en".
std::string normalize_locale(std::string_view tag);

}  // namespace studio
