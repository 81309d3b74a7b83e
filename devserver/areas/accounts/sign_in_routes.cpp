// Routes that start a session: password sign-in, e-mail registration, SMS
// sign-in, forgotten password, code resend and token refresh.
#include "areas/accounts/account_routes.h"
#include "areas/accounts/account_store.h"
#include "areas/accounts/challenges.h"
#include "areas/accounts/device_sessions.h"
#include "areas/accounts/passwords.h"

namespace studio::devserver::accounts {
namespace {

// A missing key and a value that parse_identifier rejects both give INVALID_IDENTIFIER.
Identifier required_identifier(Call& call, std::string_view key = "identifier") {
  const Json* raw = member(call.body(), key);
  auto id = raw != nullptr ? parse_identifier(*raw) : std::nullopt;
  if (!id) throw ApiError("INVALID_IDENTIFIER");
  return *id;
}

Reply login(Call& call) {
  Fields f = call.fields();
  // The identifier, password and device name are all checked before the account is looked up.
  const Identifier id = required_identifier(call);
  const std::string password = required_password(f, "password");
  const std::string device = device_name(f);
  auto account = find_account(call, id);
  // An unknown account still pays for one verification, so its answer takes about as long as a
  // wrong password and carries the same error.
  if (!account) {
    verify_nothing(password);
    throw ApiError("INVALID_CREDENTIALS");
  }
  // Accounts without a password hash, such as those sms_verify creates, get this distinct error
  // instead.
  if (!account->password_hash) throw ApiError("PASSWORD_LOGIN_REQUIRED");
  if (!verify_password(*account->password_hash, password)) throw ApiError("INVALID_CREDENTIALS");
  IssuedTokens t = open_session(call, account->id, device);
  return ok(session_answer(call, account->id, t));
}

Reply register_start(Call& call) {
  Fields f = call.fields();
  auto email = normalize_email(f.optional_text("email", 254).value_or(""));
  if (!email) throw ApiError("INVALID_EMAIL");
  const std::string password = new_password(f, "password");
  (void)device_name(f);
  const Identifier id{"email", *email};
  if (find_account(call, id)) throw ApiError("EMAIL_ALREADY_REGISTERED");
  NewChallenge c;
  c.purpose = "register";
  c.target = id;
  // Only the hash travels in the challenge payload. register_verify reads it back as passwordHash
  // once the code checks out.
  c.payload = Json{{"passwordHash", hash_password(password)}};
  return ok(start_challenge(call, c));
}

Reply register_verify(Call& call) {
  Fields f = call.fields();
  const std::string challenge_id = f.text("challengeId", 64);
  const std::string code = six_digit_code(f, "code");
  const std::string device = device_name(f);
  // Verified outside the transaction, so a wrong code's counted try is not rolled back. The
  // account and its first session are then created together or not at all.
  VerifiedChallenge v = verify_challenge(call, challenge_id, code, "register");
  std::string account_id;
  IssuedTokens t;
  call.sql().transaction([&] {
    account_id = create_account(call, v.target, string_or(v.payload, "passwordHash"));
    t = open_session(call, account_id, device);
  });
  return ok(session_answer(call, account_id, t), 201);
}

Reply resend(Call& call) {
  Fields f = call.fields();
  return ok(resend_challenge(call, f.text("challengeId", 64)));
}

Reply forgot_password(Call& call) {
  const Identifier id = required_identifier(call);
  auto account = find_account(call, id);
  NewChallenge c;
  c.purpose = "password_reset";
  c.target = id;
  // Unknown identifiers get a challenge that sends nothing, so the answer
  // does not tell who has an account.
  c.deliver = account && account->password_hash.has_value();
  // The account id is set even for an account without a password, whose challenge was not
  // delivered.
  if (account) c.account_id = account->id;
  return ok(start_challenge(call, c));
}

Reply reset_password(Call& call) {
  Fields f = call.fields();
  const std::string challenge_id = f.text("challengeId", 64);
  const std::string code = six_digit_code(f, "code");
  const std::string password = new_password(f, "newPassword");
  VerifiedChallenge v = verify_challenge(call, challenge_id, code, "password_reset");
  // A challenge started for an unknown identifier has no account and is answered like a wrong
  // code.
  if (v.account_id.empty()) throw ApiError("CHALLENGE_CODE_INVALID");
  // Hashed before the transaction, so the slow Argon2 run does not happen inside it.
  const std::string hash = hash_password(password);
  call.sql().transaction([&] {
    call.sql().execute("UPDATE accounts SET password_hash = ? WHERE id = ?", {hash, v.account_id});
    // A reset password signs out every device.
    revoke_all_sessions(call, v.account_id);
  });
  return ok();
}

Reply refresh(Call& call) {
  Fields f = call.fields();
  const std::string token = f.optional_text("refreshToken", 200).value_or("");
  // An absent or empty token is refused before any database lookup.
  if (token.empty()) throw ApiError("UNAUTHORIZED");
  std::string account_id;
  IssuedTokens t = refresh_session(call, token, &account_id);
  return ok(session_answer(call, account_id, t));
}

Reply sms_start(Call& call) {
  Fields f = call.fields();
  auto phone = normalize_mainland_phone(f.optional_text("phone", 32).value_or(""));
  // Only mainland numbers are accepted. The challenge carries no account id because sms_verify
  // looks the account up after verification.
  if (!phone) throw ApiError("INVALID_MAINLAND_PHONE");
  NewChallenge c;
  c.purpose = "sms_login";
  c.target = Identifier{"phone", *phone};
  return ok(start_challenge(call, c));
}

Reply sms_verify(Call& call) {
  Fields f = call.fields();
  const std::string challenge_id = f.text("challengeId", 64);
  const std::string code = six_digit_code(f, "code");
  const std::string device = device_name(f);
  VerifiedChallenge v = verify_challenge(call, challenge_id, code, "sms_login");
  std::string account_id;
  bool created = false;
  IssuedTokens t;
  call.sql().transaction([&] {
    // An unknown phone gets a new account without a password. created tells the client which case
    // happened.
    if (auto account = find_account(call, v.target)) {
      account_id = account->id;
    } else {
      account_id = create_account(call, v.target, std::nullopt);
      created = true;
    }
    t = open_session(call, account_id, device);
  });
  Json answer = session_answer(call, account_id, t);
  answer["created"] = created;
  return ok(std::move(answer));
}

}  // namespace

// All nine routes are POST and public. Sign-in rests on the body's password, code or refresh
// token.
void register_sign_in_routes(RouteTable& routes) {
  const std::string base = "/api/mobile/v1/account";
  routes.add("POST", base + "/login", Access::Public, login);
  routes.add("POST", base + "/register", Access::Public, register_start);
  routes.add("POST", base + "/register/verify", Access::Public, register_verify);
  routes.add("POST", base + "/verification/resend", Access::Public, resend);
  routes.add("POST", base + "/password/forgot", Access::Public, forgot_password);
  routes.add("POST", base + "/password/reset", Access::Public, reset_password);
  routes.add("POST", base + "/session/refresh", Access::Public, refresh);
  routes.add("POST", base + "/sms-login/start", Access::Public, sms_start);
  routes.add("POST", base + "/sms-login/verify", Access::Public, sms_verify);
}

}  // namespace studio::devserver::accounts
