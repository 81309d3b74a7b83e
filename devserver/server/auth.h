// Who is calling: the Bearer check against live device sessions, the
// anonymous session id of guests, and the random ids and tokens the server
// hands out. Tokens are stored only as hashes.
#pragma once

#include "server/routes.h"
#include "storage/database.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio::devserver {

struct Principal {
  std::string account_id;  // empty unless a live access token was sent
  std::string session_id;  // the device session of that token
  std::string guest_id;    // "X-Anonymous-Session-Id", when sent

  bool is_account() const { return !account_id.empty(); }
  // Owner of evidence and idempotency records: "user:<id>", "guest:<id>" or "public".
  std::string scope() const;
};

inline constexpr size_t kMaxAnonymousIdLength = 128;

// Checks the credentials a route needs. Throws ApiError: UNAUTHORIZED (no,
// malformed or unknown token, revoked session), SESSION_EXPIRED (expired
// access token), ANONYMOUS_SESSION_REQUIRED (a guest route without either).
Principal authenticate(SqlSession& sql, Access access, const std::optional<std::string>& authorization,
                       const std::optional<std::string>& anonymous_id, long long now_ms);

// Hex BLAKE2b-256 of a token, as stored.
std::string token_hash(std::string_view token);
// A fresh random token: prefix + 43 URL-safe base64 characters (256 bits).
std::string random_token(std::string_view prefix);
// A fresh random id: prefix + 20 hex digits.
std::string new_id(std::string_view prefix);
// A random integer in [0, bound).
unsigned random_below(unsigned bound);

}  // namespace studio::devserver
