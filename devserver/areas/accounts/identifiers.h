// Account identifiers as the backend stores them: a lower-case e-mail, or a
// phone in international form ("+86" and eleven digits for the mainland).
#pragma once

#include "api/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio::devserver::accounts {

struct Identifier {
  std::string kind;   // "email" or "phone"
  std::string value;  // "name@example.com" or "+8613800138000"
};

// A typed text or an {kind, value} object, normalised like the client does;
// nullopt when it is neither a plausible e-mail nor a phone number.
std::optional<Identifier> parse_identifier(const Json& value);
std::optional<std::string> normalize_email(std::string_view text);
// "13800138000", "+86 138-0013-8000" or "8613800138000" → "+8613800138000".
std::optional<std::string> normalize_mainland_phone(std::string_view text);

// "a***@example.com", "138****8000".
std::string mask_target(const Identifier& id);

}  // namespace studio::devserver::accounts
