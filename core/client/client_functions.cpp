// Dispatcher entries of the client core.
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "client/edition_profile.h"

namespace studio {

// Registers the five edition entries; each lambda reads its arguments from the JSON object and
// forwards them to the edition profile functions.
void register_client_functions(FunctionTable& table) {
  table.add("resolveEditionProfile", [](const Json& args) -> CoreResult {
    auto key = optional_string(args, "editionKey");
    // An absent or non-text key is passed on as nullopt, not as an empty view, so the callee can
    // tell "not given" from "given empty".
    return resolve_edition_profile(key ? std::optional<std::string_view>(*key) : std::nullopt);
  });
  table.add("resolveApiBaseUrl", [](const Json& args) -> CoreResult {
    auto fallback = optional_string(args, "defaultUrl");
    // `defaultUrl` is required, while `override` is optional and goes through the same nullopt
    // conversion.
    if (!fallback) return Error{"resolveApiBaseUrl needs a text `defaultUrl`."};
    auto override_url = optional_string(args, "override");
    return resolve_api_base_url(*fallback,
                                override_url ? std::optional<std::string_view>(*override_url) : std::nullopt);
  });
  table.add("editionPolicyLinks", [](const Json& args) -> CoreResult {
    const Json& profile = object_or_empty(args, "profile");
    // Both a missing `profile` and an empty object are rejected before edition_policy_links runs.
    if (profile.empty()) return Error{"editionPolicyLinks needs a `profile` object."};
    return edition_policy_links(profile);
  });
  table.add("initialLocale", [](const Json& args) -> CoreResult {
    // A missing `localePolicy` becomes an empty object and a missing `systemLanguage` becomes
    // string_or's default; neither case is an error.
    return initial_locale(object_or_empty(args, "localePolicy"), string_or(args, "systemLanguage"));
  });
  table.add("isChinaFamilyEdition", [](const Json& args) -> CoreResult {
    auto id = optional_string(args, "editionId");
    return is_china_family_edition(id ? std::optional<std::string_view>(*id) : std::nullopt);
  });
}

}  // namespace studio
