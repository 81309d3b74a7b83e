// Verification challenges: a six-digit code sent to an e-mail address or a
// phone (the outbox), valid for 10 minutes, resendable after 60 seconds,
// dead after 5 wrong tries. Only a hash of the code is stored.
#pragma once

#include "areas/accounts/identifiers.h"
#include "server/call.h"

#include <optional>
#include <string>

namespace studio::devserver::accounts {

inline constexpr long long kCodeLifetimeMs = 10 * 60'000;
inline constexpr long long kResendCooldownMs = 60'000;
inline constexpr int kMaxCodeAttempts = 5;

struct NewChallenge {
  std::string purpose;     // register | sms_login | password_reset | bind_identifier | close_account
  Identifier target;
  std::string account_id;  // empty when no account is known yet
  Json payload = Json::object();
  bool deliver = true;     // false: a challenge that answers like a real one but sends nothing
};

// Starts a challenge and sends its code. RESEND_COOLDOWN_ACTIVE when a code
// for the same purpose and target went out less than a minute ago.
Json start_challenge(Call& call, const NewChallenge& c);

// Sends a new code for an open challenge (RESEND_COOLDOWN_ACTIVE,
// CHALLENGE_NOT_FOUND, CHALLENGE_EXPIRED).
Json resend_challenge(Call& call, const std::string& challenge_id);

struct VerifiedChallenge {
  std::string id;
  std::string purpose;
  Identifier target;
  std::string account_id;
  Json payload;
};

// Checks a code for a challenge of `purpose` and consumes it. Throws
// CHALLENGE_NOT_FOUND, CHALLENGE_EXPIRED (also after too many tries) or
// CHALLENGE_CODE_INVALID; a wrong code counts as a try (call it outside a
// transaction, or the count is rolled back with the failure).
VerifiedChallenge verify_challenge(Call& call, const std::string& challenge_id, const std::string& code,
                                   std::string_view purpose, const std::string& account_id = {});

// `challengeId`, `maskedTarget`, `resendAvailableAt` of a stored challenge.
Json challenge_answer(const std::string& id, const Identifier& target, long long resend_available_at);

}  // namespace studio::devserver::accounts
