// Activation codes: a camp study card (one camp) or a membership card (one
// annual pass period), redeemed once by one account. Only a hash of each
// code is stored; the code itself is shown once, when it is made.
#pragma once

#include "api/json.h"
#include "storage/database.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::devserver::commerce {

struct NewCodes {
  std::string kind;          // camp | membership
  std::string program_slug;  // for camp codes
  std::optional<long long> expires_at;
  int count = 1;
};

// The codes made, e.g. "WXC-7K3M-Q9PZ-4TDX-HB2R" (readable groups of an
// unambiguous alphabet; 80 random bits).
std::vector<std::string> create_codes(SqlSession& sql, const NewCodes& spec, long long now_ms);

// Redeems a code for the account, in one transaction: the camp's
// entitlement or a membership period. Case, spaces and dashes do not
// matter. ApiError ACTIVATION_CODE_NOT_FOUND, CODE_REVOKED, CODE_EXPIRED,
// ACTIVATION_CODE_ALREADY_REDEEMED, PROGRAM_ALREADY_ENTITLED (the code stays
// unused). Returns the redemption document.
Json redeem_code(SqlSession& sql, const std::string& account_id, const std::string& code, long long now_ms);

// Withdraws an unused or used code (staff); redeeming it is CODE_REVOKED from
// then on. False for a code that does not exist.
bool revoke_code(SqlSession& sql, const std::string& code);

// The code's canonical form: upper case without separators.
std::string canonical_code(const std::string& code);

}  // namespace studio::devserver::commerce
