// The name other learners see for an account: the one the learner chose,
// else the same fallback the studio shows them as their own name (the
// e-mail's part before "@", or "学员 " and the phone's last four digits).
// Never a whole e-mail or phone number.
#pragma once

#include <optional>
#include <string>

namespace studio::devserver::accounts {

// The account columns a query selects to name a member, in this order.
inline constexpr const char* kMemberNameColumns = "a.display_name, a.email, a.phone";

std::string member_name(const std::optional<std::string>& display_name, const std::optional<std::string>& email,
                        const std::optional<std::string>& phone);

}  // namespace studio::devserver::accounts
