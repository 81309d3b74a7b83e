/*
 * Issues, resends and checks six-digit codes kept in verification_challenges, storing only a hash
 * of each code tied to its challenge id. start_challenge refuses while an unconsumed challenge for
 * the same purpose and target is still in its cooldown, then inserts a row and delivers the code
 * to the outbox. resend_challenge replaces the code and resets the tries and timers of an existing
 * row. verify_challenge consumes the row on a match and counts misses. Each reads and writes its
 * row inside one transaction, and delivery or the wrong-code error happens only after the
 * transaction has finished.
 */
#include "areas/accounts/challenges.h"

#include <cstdio>

namespace studio::devserver::accounts {
namespace {

std::string six_digits() {
  char text[8];
  // Zero-padding keeps six digits, so 42 becomes "000042"; the eight-byte buffer holds the six
  // digits and the terminator.
  std::snprintf(text, sizeof text, "%06u", random_below(1'000'000));
  return text;
}

std::string code_hash(const std::string& challenge_id, const std::string& code) {
  // Hashing the id with the code means the same code under another challenge gives a different
  // hash.
  return token_hash(challenge_id + ":" + code);
}

std::string message_text(const std::string& purpose, const std::string& code) {
  std::string what = "验证码";
  if (purpose == "register") what = "注册验证码";
  else if (purpose == "sms_login") what = "登录验证码";
  else if (purpose == "password_reset") what = "重置密码验证码";
  else if (purpose == "bind_identifier") what = "绑定验证码";
  else if (purpose == "close_account") what = "注销账户验证码";
  return "【语帆】你的" + what + "是 " + code + "，10 分钟内有效。请勿告诉他人。";
}

void deliver(Call& call, const std::string& purpose, const Identifier& target, const std::string& code) {
  OutboxMessage m;
  m.channel = target.kind == "email" ? "email" : "sms";
  m.to = target.value;
  m.purpose = purpose;
  m.code = code;
  m.text = message_text(purpose, code);
  m.created_at = call.now_ms();
  call.services().outbox.deliver(std::move(m));
}

ApiError cooldown_error(long long available_at) {
  ApiError e("RESEND_COOLDOWN_ACTIVE");
  e.details["resendAvailableAt"] = iso_time(available_at);
  return e;
}

}  // namespace

Json challenge_answer(const std::string& id, const Identifier& target, long long resend_available_at) {
  return Json{{"challengeId", id}, {"maskedTarget", mask_target(target)}, {"resendAvailableAt", iso_time(resend_available_at)}};
}

Json start_challenge(Call& call, const NewChallenge& c) {
  const long long now = call.now_ms();
  const std::string id = new_id("chl_");
  const std::string code = six_digits();
  call.sql().transaction([&] {
    auto recent = call.sql().query_one(
        "SELECT resend_available_at FROM verification_challenges "
        "WHERE purpose = ? AND target = ? AND consumed_at IS NULL AND resend_available_at > ? "
        "ORDER BY created_at DESC LIMIT 1",
        {c.purpose, c.target.value, now});
    // The error carries the earlier challenge's resend time, so a client learns when it may try
    // again.
    if (recent) throw cooldown_error(recent->integer(0));
    // When deliver is false, the stored hash comes from a fresh random id rather than the code, so
    // no six-digit code can match, yet the caller gets an ordinary answer.
    call.sql().execute(
        "INSERT INTO verification_challenges (id, purpose, channel, target, account_id, payload, code_hash, attempts, "
        "expires_at, resend_available_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)",
        {id, c.purpose, c.target.kind == "email" ? "email" : "sms", c.target.value,
         c.account_id.empty() ? SqlValue(nullptr) : SqlValue(c.account_id), dump_json(c.payload),
         code_hash(id, c.deliver ? code : new_id("never-")), now + kCodeLifetimeMs, now + kResendCooldownMs, now});
  });
  // Delivery comes after the transaction, so a cooldown error or a failed insert sends nothing.
  if (c.deliver) deliver(call, c.purpose, c.target, code);
  return challenge_answer(id, c.target, now + kResendCooldownMs);
}

Json resend_challenge(Call& call, const std::string& challenge_id) {
  const long long now = call.now_ms();
  const std::string code = six_digits();
  Identifier target;
  std::string purpose;
  bool deliverable = true;
  call.sql().transaction([&] {
    auto row = call.sql().query_one(
        "SELECT purpose, channel, target, resend_available_at, consumed_at, account_id FROM verification_challenges "
        "WHERE id = ?",
        {challenge_id});
    // A consumed challenge is reported as not found and cannot be resent.
    if (!row || !row->is_null(4)) throw ApiError("CHALLENGE_NOT_FOUND");
    if (row->integer(3) > now) throw cooldown_error(row->integer(3));
    purpose = row->text(0);
    target = Identifier{row->text(1) == "email" ? "email" : "phone", row->text(2)};
    // A forgotten-password challenge for an unknown account sends nothing, again.
    deliverable = !(purpose == "password_reset" && row->is_null(5));
    // Tries are reset to zero and both the expiry and the cooldown restart, so a resent code gets
    // a full set of tries.
    call.sql().execute(
        "UPDATE verification_challenges SET code_hash = ?, attempts = 0, expires_at = ?, resend_available_at = ? "
        "WHERE id = ?",
        {code_hash(challenge_id, deliverable ? code : new_id("never-")), now + kCodeLifetimeMs,
         now + kResendCooldownMs, challenge_id});
  });
  if (deliverable) deliver(call, purpose, target, code);
  return challenge_answer(challenge_id, target, now + kResendCooldownMs);
}

VerifiedChallenge verify_challenge(Call& call, const std::string& challenge_id, const std::string& code,
                                   std::string_view purpose, const std::string& account_id) {
  const long long now = call.now_ms();
  VerifiedChallenge out;
  bool wrong_code = false;
  call.sql().transaction([&] {
    auto row = call.sql().query_one(
        "SELECT purpose, channel, target, account_id, payload, code_hash, attempts, expires_at, consumed_at "
        "FROM verification_challenges WHERE id = ?",
        {challenge_id});
    // A wrong purpose or an already-consumed row gives the same error as a missing id, so a
    // challenge serves one flow only and only once.
    if (!row || row->text(0) != purpose || !row->is_null(8)) throw ApiError("CHALLENGE_NOT_FOUND");
    // When an account id is given, the challenge must belong to that account.
    if (!account_id.empty() && row->text(3) != account_id) throw ApiError("CHALLENGE_NOT_FOUND");
    // The attempt cap is checked before the code, so once it is reached even the right code
    // answers CHALLENGE_EXPIRED.
    if (row->integer(7) <= now || row->integer(6) >= kMaxCodeAttempts) throw ApiError("CHALLENGE_EXPIRED");
    if (row->text(5) != code_hash(challenge_id, code)) {
      call.sql().execute("UPDATE verification_challenges SET attempts = attempts + 1 WHERE id = ?", {challenge_id});
      wrong_code = true;
      // Returning instead of throwing lets the transaction commit the raised attempt count.
      return;
    }
    call.sql().execute("UPDATE verification_challenges SET consumed_at = ? WHERE id = ?", {now, challenge_id});
    out.id = challenge_id;
    out.purpose = row->text(0);
    out.target = Identifier{row->text(1) == "email" ? "email" : "phone", row->text(2)};
    out.account_id = row->text(3);
    // A payload that fails to parse becomes an empty object.
    auto payload = parse_json(row->text(4));
    out.payload = payload ? *payload : Json::object();
  });
  // Thrown after the commit, so the wrong try is counted.
  if (wrong_code) throw ApiError("CHALLENGE_CODE_INVALID");
  return out;
}

}  // namespace studio::devserver::accounts
