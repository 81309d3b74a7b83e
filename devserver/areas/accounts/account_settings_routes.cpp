// Routes of a signed-in account: profile, identifier binding, password
// change, device sessions, sign-out and closing the account.
#include "areas/accounts/account_routes.h"
#include "areas/accounts/account_store.h"
#include "areas/accounts/challenges.h"
#include "areas/accounts/device_sessions.h"
#include "areas/accounts/passwords.h"
#include "server/route_modules.h"

namespace studio::devserver::accounts {
namespace {

// Loads the signed-in account; when its row is gone, the call is answered with UNAUTHORIZED.
AccountRow current_account(Call& call) {
  auto account = account_by_id(call, call.account_id());
  if (!account) throw ApiError("UNAUTHORIZED");
  return *account;
}

void check_current_password(const AccountRow& account, const std::string& password) {
  // An account without a password hash cannot confirm with a password, so such a request fails
  // before any comparison.
  if (!account.password_hash) throw ApiError("PASSWORD_LOGIN_REQUIRED");
  if (!verify_password(*account.password_hash, password)) throw ApiError("CURRENT_PASSWORD_INVALID");
}

// The key must be non-empty and use only lower-case ASCII letters, digits, '-' and '_': "calm-1"
// passes, while "Calm" and "" fail.
bool valid_avatar_key(const std::string& key) {
  return !key.empty() && key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") == std::string::npos;
}

Reply update_profile(Call& call) {
  Fields f = call.fields();
  // Strips only leading and trailing spaces and newlines; tabs and other whitespace stay.
  auto trimmed = [](std::optional<std::string> s) -> std::optional<std::string> {
    if (!s) return s;
    while (!s->empty() && (s->front() == ' ' || s->front() == '\n')) s->erase(0, 1);
    while (!s->empty() && (s->back() == ' ' || s->back() == '\n')) s->pop_back();
    return s;
  };
  // The numbers are the limits handed to optional_text for each field.
  const auto name = trimmed(f.optional_text("displayName", 40));
  const auto bio = trimmed(f.optional_text("bio", 120));
  const auto avatar = f.optional_text("avatarPreset", 40);
  // The avatar is checked before the transaction, so a bad key leaves every field unchanged.
  if (avatar && !valid_avatar_key(*avatar)) throw ApiError("INVALID_BODY", "字段 avatarPreset 无效。");
  const Json& body = call.body();
  call.sql().transaction([&] {
    // Presence in the raw body decides: an absent displayName is left alone, while one that trims
    // to empty, such as "  ", stores NULL.
    if (member(body, "displayName") != nullptr) {
      call.sql().execute("UPDATE accounts SET display_name = ? WHERE id = ?",
                         {name && !name->empty() ? SqlValue(*name) : SqlValue(nullptr), call.account_id()});
    }
    if (member(body, "bio") != nullptr) {
      call.sql().execute("UPDATE accounts SET bio = ? WHERE id = ?",
                         {bio && !bio->empty() ? SqlValue(*bio) : SqlValue(nullptr), call.account_id()});
    }
    // Unlike the name and bio, the avatar is written only when a value is given, so this route
    // cannot clear it.
    if (avatar) call.sql().execute("UPDATE accounts SET avatar_preset = ? WHERE id = ?", {*avatar, call.account_id()});
  });
  // The reply is read back from the stored row after the transaction.
  Json user = user_json(call, call.account_id());
  return ok({{"displayName", user["displayName"]}, {"bio", user["bio"]}, {"avatarPreset", user["avatarPreset"]}});
}

Reply bind_start(Call& call) {
  Fields f = call.fields();
  const Json* raw = member(call.body(), "identifier");
  // A missing or unparsable identifier fails with INVALID_IDENTIFIER before the password is looked
  // at.
  auto id = raw != nullptr ? parse_identifier(*raw) : std::nullopt;
  if (!id) throw ApiError("INVALID_IDENTIFIER");
  const std::string password = required_password(f, "currentPassword");
  const AccountRow account = current_account(call);
  check_current_password(account, password);
  // Rebinding an identifier already held by this same account is allowed; one held by any other
  // account is refused.
  if (auto holder = find_account(call, *id)) {
    if (holder->id != account.id) throw ApiError("IDENTIFIER_ALREADY_EXISTS");
  }
  NewChallenge c;
  c.purpose = "bind_identifier";
  c.target = *id;
  c.account_id = account.id;
  c.payload = Json{{"kind", id->kind}, {"value", id->value}};
  // The challenge carries the target and this account's id; bind_verify later requires the purpose
  // bind_identifier and the same account.
  return ok(start_challenge(call, c));
}

Reply bind_verify(Call& call) {
  Fields f = call.fields();
  const std::string challenge_id = f.text("challengeId", 64);
  const std::string code = six_digit_code(f, "code");
  VerifiedChallenge v = verify_challenge(call, challenge_id, code, "bind_identifier", call.account_id());
  call.sql().transaction([&] {
    // Checked again inside the transaction, because another account may have taken the identifier
    // between start and verify.
    if (auto holder = find_account(call, v.target); holder && holder->id != call.account_id()) {
      throw ApiError("IDENTIFIER_ALREADY_EXISTS");
    }
    // Any kind other than email writes the phone column.
    call.sql().execute(v.target.kind == "email" ? "UPDATE accounts SET email = ? WHERE id = ?"
                                                : "UPDATE accounts SET phone = ? WHERE id = ?",
                       {v.target.value, call.account_id()});
  });
  Json user = user_json(call, call.account_id());
  return ok({{"identifiers", user["identifiers"]},
             {"loginEmail", user["loginEmail"]},
             {"email", user["email"]},
             {"displayName", user["displayName"]}});
}

Reply change_password(Call& call) {
  Fields f = call.fields();
  const std::string current = required_password(f, "currentPassword");
  const std::string next = new_password(f, "newPassword");
  // The current password is checked before the new one is hashed, so a wrong password costs no
  // hashing.
  check_current_password(current_account(call), current);
  const std::string hash = hash_password(next);
  // The hash update and the revocation of the other sessions commit together or not at all.
  call.sql().transaction([&] {
    call.sql().execute("UPDATE accounts SET password_hash = ? WHERE id = ?", {hash, call.account_id()});
    // Other devices sign in again with the new password.
    revoke_all_sessions(call, call.account_id(), call.principal().session_id);
  });
  return ok();
}

Reply list_sessions(Call& call) {
  Json rows = Json::array();
  // Lists only live sessions, meaning not revoked and with a refresh expiry after now, with the
  // most recently seen first.
  for (const auto& row : call.sql().query(
           "SELECT id, device_name, last_seen_at, created_at FROM account_sessions "
           "WHERE account_id = ? AND revoked_at IS NULL AND refresh_expires_at > ? ORDER BY last_seen_at DESC",
           {call.account_id(), call.now_ms()})) {
    // current marks the session that made this request.
    rows.push_back(Json{{"id", row.text(0)},
                        {"deviceName", row.text(1)},
                        {"current", row.text(0) == call.principal().session_id},
                        {"lastSeenAt", iso_time(row.integer(2))},
                        {"createdAt", iso_time(row.integer(3))}});
  }
  return ok({{"sessions", std::move(rows)}});
}

Reply revoke_device(Call& call) {
  // Matching on account_id as well keeps one account from revoking another's session; an unknown
  // id, another account's id and an already revoked session all change 0 rows.
  const long long changed = call.sql().execute(
      "UPDATE account_sessions SET revoked_at = ? WHERE id = ? AND account_id = ? AND revoked_at IS NULL",
      {call.now_ms(), call.param("id"), call.account_id()});
  if (changed == 0) throw ApiError("SESSION_NOT_FOUND");
  return ok();
}

Reply logout_all(Call& call) {
  // No session is spared here, the caller's own included.
  revoke_all_sessions(call, call.account_id());
  return ok();
}

Reply logout(Call& call) {
  // Only the session that made this request is revoked.
  revoke_session(call, call.principal().session_id);
  return ok();
}

Reply close_challenge(Call& call) {
  Fields f = call.fields();
  // kind is optional: when empty, email is tried first and then phone; "email" or "phone" tries
  // only that one.
  const std::string kind = f.optional_text("kind", 10).value_or("");
  if (!kind.empty() && kind != "email" && kind != "phone") throw ApiError("INVALID_BODY", "字段 kind 应为 phone 或 email。");
  const AccountRow account = current_account(call);
  std::optional<Identifier> target;
  // With kind "email" on an account that has only a phone, target stays empty, because the phone
  // branch needs kind to be empty or "phone".
  if ((kind.empty() || kind == "email") && account.email) target = Identifier{"email", *account.email};
  else if ((kind.empty() || kind == "phone") && account.phone) target = Identifier{"phone", *account.phone};
  if (!target) throw ApiError("INVALID_IDENTIFIER", "该账户未绑定所选的验证方式。");
  NewChallenge c;
  c.purpose = "close_account";
  c.target = *target;
  c.account_id = account.id;
  return ok(start_challenge(call, c));
}

Reply close_account(Call& call) {
  Fields f = call.fields();
  const auto password = f.optional_text("currentPassword", kMaxPasswordChars);
  const AccountRow account = current_account(call);
  // A non-empty password takes precedence; only without one are a challenge id and a code
  // required.
  if (password && !password->empty()) {
    check_current_password(account, *password);
  } else {
    const std::string challenge_id = f.optional_text("challengeId", 64).value_or("");
    if (challenge_id.empty()) throw ApiError("MISSING_PASSWORD", "请输入当前登录密码，或使用验证码确认注销。");
    // The challenge must have the purpose close_account and belong to this account.
    verify_challenge(call, challenge_id, six_digit_code(f, "code"), "close_account", account.id);
  }
  call.sql().transaction([&] {
    // Per-account rows go with the account (ON DELETE CASCADE).
    call.sql().execute("DELETE FROM idempotency_keys WHERE scope = ?", {"user:" + account.id});
    call.sql().execute("DELETE FROM accounts WHERE id = ?", {account.id});
  });
  return ok();
}

}  // namespace

void register_account_settings_routes(RouteTable& routes) {
  // Every route here requires a signed-in account; the two under /me sit outside this base path.
  const std::string base = "/api/mobile/v1/account";
  routes.add("PATCH", base + "/profile", Access::Account, update_profile);
  routes.add("POST", base + "/identifiers", Access::Account, bind_start);
  routes.add("POST", base + "/identifiers/verify", Access::Account, bind_verify);
  routes.add("POST", base + "/password/change", Access::Account, change_password);
  routes.add("GET", base + "/sessions", Access::Account, list_sessions);
  routes.add("DELETE", base + "/sessions/{id}", Access::Account, revoke_device);
  routes.add("POST", base + "/logout-all", Access::Account, logout_all);
  routes.add("POST", base + "/logout", Access::Account, logout);
  routes.add("POST", "/api/mobile/v1/me/close-challenge", Access::Account, close_challenge);
  routes.add("DELETE", "/api/mobile/v1/me", Access::Account, close_account);
}

}  // namespace studio::devserver::accounts

namespace studio::devserver {

// Sign-in routes are registered before settings routes, into the same table.
void register_account_routes(RouteTable& routes, Services&) {
  accounts::register_sign_in_routes(routes);
  accounts::register_account_settings_routes(routes);
}

}  // namespace studio::devserver
