#include "areas/accounts/member_name.h"

#include "client/session_rules.h"

namespace studio::devserver::accounts {

std::string member_name(const std::optional<std::string>& display_name, const std::optional<std::string>& email,
                        const std::optional<std::string>& phone) {
  // The community lives in the mainland edition only, hence its wording.
  const std::string identifier = email.value_or(phone.value_or(""));
  return profile_name(display_name.value_or(""), identifier, /*china_family=*/true);
}

}  // namespace studio::devserver::accounts
