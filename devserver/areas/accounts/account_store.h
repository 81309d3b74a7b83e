// Reads and writes of the accounts table shared by the account routes.
#pragma once

#include "areas/accounts/identifiers.h"
#include "server/call.h"

#include <optional>
#include <string>

namespace studio::devserver::accounts {

struct AccountRow {
  std::string id;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  std::optional<std::string> password_hash;
};

std::optional<AccountRow> find_account(Call& call, const Identifier& id);
std::optional<AccountRow> account_by_id(Call& call, const std::string& account_id);
// Makes an account holding one identifier; IDENTIFIER_ALREADY_EXISTS (or
// EMAIL_ALREADY_REGISTERED for e-mails) when it is taken.
std::string create_account(Call& call, const Identifier& id, const std::optional<std::string>& password_hash);

// The fields a request must carry, read with the client's input rules.
std::string required_password(Fields& f, std::string_view key);     // MISSING_PASSWORD
std::string new_password(Fields& f, std::string_view key);          // WEAK_PASSWORD
std::string six_digit_code(Fields& f, std::string_view key);        // INVALID_CODE
std::string device_name(Fields& f);

}  // namespace studio::devserver::accounts
