// Edition profiles: everything that differs between the China, global and
// locked editions, resolved once from an optional edition key.
#pragma once

#include "api/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio {

// The profile record, keys in their documented order.
Json resolve_edition_profile(std::optional<std::string_view> edition_key);

// The loopback override wins only when it is exactly http://127.0.0.1:<digits>.
std::string resolve_api_base_url(std::string_view default_url,
                                 std::optional<std::string_view> override_url);

// {privacyUrl, termsUrl[, membershipUrl]} for a profile record.
Json edition_policy_links(const Json& profile);

// First UI locale for a locale policy and the system language tag.
std::string initial_locale(const Json& locale_policy, std::string_view system_language);

bool is_china_family_edition(std::optional<std::string_view> edition_id);

// The ordered global track list and locale list.
const Json& global_track_list();
const Json& supported_locale_list();

}  // namespace studio
