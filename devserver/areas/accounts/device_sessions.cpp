/*
 * Issues, rotates and revokes device sessions kept in account_sessions, and builds the JSON a
 * sign-in returns. open_session and refresh_session give the caller plain tokens, but the row
 * keeps only their token_hash values, so the tokens must go out in the same answer. session_answer
 * uses user_json for the user object and reads the session's device name back from the row.
 */
#include "areas/accounts/device_sessions.h"

namespace studio::devserver::accounts {

IssuedTokens open_session(Call& call, const std::string& account_id, const std::string& device_name) {
  const long long now = call.now_ms();
  IssuedTokens t;
  t.session_id = new_id("ses_");
  t.access_token = random_token("at_");
  t.refresh_token = random_token("rt_");
  // With now = 1,000 the access token expires at 3,601,000 and the refresh token at 2,592,001,000.
  t.access_expires_at = now + kAccessTokenLifetimeMs;
  t.refresh_expires_at = now + kRefreshTokenLifetimeMs;
  call.sql().execute(
      "INSERT INTO account_sessions (id, account_id, device_name, access_hash, access_expires_at, refresh_hash, "
      "refresh_expires_at, created_at, last_seen_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {t.session_id, account_id, device_name, token_hash(t.access_token), t.access_expires_at,
       token_hash(t.refresh_token), t.refresh_expires_at, now, now});
  return t;
}

IssuedTokens refresh_session(Call& call, const std::string& refresh_token, std::string* account_id) {
  const long long now = call.now_ms();
  const std::string hash = token_hash(refresh_token);
  IssuedTokens t;
  bool reused = false;
  call.sql().transaction([&] {
    auto row = call.sql().query_one(
        "SELECT id, account_id, refresh_expires_at FROM account_sessions WHERE refresh_hash = ? AND revoked_at IS NULL",
        {hash});
    // No live session holds this hash. If a live session holds it as previous_refresh_hash, the
    // token was already rotated out, so that session is revoked and reused is set. Only the last
    // rotated-out token is recognised; older ones simply fail. The lambda returns instead of
    // throwing so the revocation is kept, and the error is raised after the transaction.
    if (!row) {
      // A rotated-out token presented again: someone else may hold it.
      reused = call.sql().execute(
                   "UPDATE account_sessions SET revoked_at = ? WHERE previous_refresh_hash = ? AND revoked_at IS NULL",
                   {now, hash}) > 0;
      return;
    }
    // Checked before any write, so an expired session keeps its tokens unchanged.
    if (row->integer(2) <= now) throw ApiError("SESSION_EXPIRED");
    t.session_id = row->text(0);
    *account_id = row->text(1);
    t.access_token = random_token("at_");
    t.refresh_token = random_token("rt_");
    t.access_expires_at = now + kAccessTokenLifetimeMs;
    t.refresh_expires_at = now + kRefreshTokenLifetimeMs;
    // Storing the presented hash as previous_refresh_hash is what lets a second use of it be
    // caught above.
    call.sql().execute(
        "UPDATE account_sessions SET access_hash = ?, access_expires_at = ?, refresh_hash = ?, refresh_expires_at = ?, "
        "previous_refresh_hash = ?, last_seen_at = ? WHERE id = ?",
        {token_hash(t.access_token), t.access_expires_at, token_hash(t.refresh_token), t.refresh_expires_at, hash, now,
         t.session_id});
  });
  // Empty only when no live session matched. The message is added only when a session was revoked
  // for reuse.
  if (t.session_id.empty()) {
    throw ApiError("UNAUTHORIZED", reused ? "该登录凭证已被使用，为保护账户安全已退出此设备，请重新登录。" : "");
  }
  return t;
}

// A session that is already revoked keeps its first revoked_at.
void revoke_session(Call& call, const std::string& session_id) {
  call.sql().execute("UPDATE account_sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL",
                     {call.now_ms(), session_id});
}

void revoke_all_sessions(Call& call, const std::string& account_id, const std::string& except_session_id) {
  call.sql().execute(
      "UPDATE account_sessions SET revoked_at = ? WHERE account_id = ? AND id <> ? AND revoked_at IS NULL",
      {call.now_ms(), account_id, except_session_id});
}

Json user_json(Call& call, const std::string& account_id) {
  auto row = call.sql().query_one(
      "SELECT email, phone, display_name, bio, avatar_preset FROM accounts WHERE id = ?", {account_id});
  if (!row) throw ApiError("UNAUTHORIZED");
  // NULL columns become JSON null, not empty strings. The e-mail is repeated under identifiers,
  // loginEmail and email, and the id under userId and id.
  auto text_or_null = [&](size_t i) { return row->is_null(i) ? Json(nullptr) : Json(row->text(i)); };
  Json user = Json::object();
  user["userId"] = account_id;
  user["id"] = account_id;
  user["identifiers"] = Json{{"email", text_or_null(0)}, {"phone", text_or_null(1)}};
  user["loginEmail"] = text_or_null(0);
  user["email"] = text_or_null(0);
  user["displayName"] = text_or_null(2);
  user["bio"] = text_or_null(3);
  user["avatarPreset"] = row->text(4, "pine");
  return user;
}

Json session_answer(Call& call, const std::string& account_id, const IssuedTokens& t) {
  auto device = call.sql().query_one("SELECT device_name FROM account_sessions WHERE id = ?", {t.session_id});
  Json out = Json::object();
  out["user"] = user_json(call, account_id);
  out["accessToken"] = t.access_token;
  out["refreshToken"] = t.refresh_token;
  out["accessTokenExpiresAt"] = iso_time(t.access_expires_at);
  out["refreshTokenExpiresAt"] = iso_time(t.refresh_expires_at);
  // A session row that cannot be found gives an empty device name instead of an error.
  out["session"] = Json{{"id", t.session_id}, {"deviceName", device ? device->text(0) : ""}};
  return out;
}

}  // namespace studio::devserver::accounts
