// Device sessions: the access and refresh tokens a sign-in hands out, their
// rotation on refresh, and the session answer every sign-in returns.
#pragma once

#include "server/call.h"

#include <string>

namespace studio::devserver::accounts {

inline constexpr long long kAccessTokenLifetimeMs = 60 * 60'000;         // 1 hour
inline constexpr long long kRefreshTokenLifetimeMs = 30LL * 86'400'000;  // 30 days
inline constexpr size_t kMaxDeviceNameChars = 80;

struct IssuedTokens {
  std::string session_id;
  std::string access_token;
  std::string refresh_token;
  long long access_expires_at = 0;
  long long refresh_expires_at = 0;
};

// A new device session for the account.
IssuedTokens open_session(Call& call, const std::string& account_id, const std::string& device_name);

// Rotates the tokens of the session holding `refresh_token`. A refresh token
// that was already rotated out revokes its session. Throws UNAUTHORIZED
// (unknown, reused or revoked) or SESSION_EXPIRED.
IssuedTokens refresh_session(Call& call, const std::string& refresh_token, std::string* account_id);

// Revokes sessions of an account: one, all, or all but one.
void revoke_session(Call& call, const std::string& session_id);
void revoke_all_sessions(Call& call, const std::string& account_id, const std::string& except_session_id = {});

// The `user` object of an account (identifiers, profile).
Json user_json(Call& call, const std::string& account_id);
// {user, accessToken, refreshToken, accessTokenExpiresAt, refreshTokenExpiresAt, session}.
Json session_answer(Call& call, const std::string& account_id, const IssuedTokens& tokens);

}  // namespace studio::devserver::accounts
