// The annual pass: an account's membership (valid until a time) and its
// camp credits, each worth one camp of the learner's choice.
#pragma once

#include "api/json.h"
#include "areas/camps/entitlements.h"
#include "storage/database.h"

#include <optional>
#include <string>

namespace studio::devserver::commerce {

struct Membership {
  long long valid_until = 0;
  long long credits_remaining = 0;

  bool active(long long now_ms) const { return valid_until > now_ms; }
};

std::optional<Membership> find_membership(SqlSession& sql, const std::string& account_id);
bool is_member(SqlSession& sql, const std::string& account_id, long long now_ms);

// One more membership period (from its end when still running, else from
// now) and the period's credits; run it in the transaction that paid for it.
Membership extend_membership(SqlSession& sql, const std::string& account_id, long long now_ms);

// Takes back one membership period and its credits (a refunded pass). When
// no period is left, the camps bought with credits are revoked as well.
void withdraw_membership_period(SqlSession& sql, const std::string& account_id, long long now_ms);

struct Redemption {
  camps::Entitlement entitlement;
  long long remaining_credits = 0;
};
// Spends one credit on a camp, in one transaction. ApiError CAMP_NOT_FOUND,
// MEMBERSHIP_INACTIVE, NO_CREDITS_AVAILABLE, ALREADY_OWNED_PROGRAM.
Redemption redeem_credit(SqlSession& sql, const std::string& account_id, const std::string& slug, long long now_ms);

}  // namespace studio::devserver::commerce
