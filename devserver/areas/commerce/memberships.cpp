/*
 * Keeps one membership row per account with its end time and credits, and changes it from three
 * directions: a paid pass extends it, a refunded pass takes a period back, and a credit redemption
 * spends one credit on a camp. Each change runs in a transaction; extend and withdraw read the
 * row, compute the new values and write them back, while redemption decrements with a conditional
 * UPDATE so its count is decided in the write. A membership is active while valid_until is later
 * than now_ms, and ending it also revokes camps granted with the "membership_credit" source.
 */
#include "areas/commerce/memberships.h"

#include "areas/camps/cohort_calendar.h"
#include "areas/commerce/pricing.h"
#include "server/reply.h"

#include <algorithm>

namespace studio::devserver::commerce {

// Reads the account's single membership row; no row means no membership, which callers treat like
// an inactive one.
std::optional<Membership> find_membership(SqlSession& sql, const std::string& account_id) {
  auto row = sql.query_one("SELECT valid_until, credits_remaining FROM memberships WHERE account_id = ?", {account_id});
  if (!row) return std::nullopt;
  return Membership{row->integer(0), row->integer(1)};
}

bool is_member(SqlSession& sql, const std::string& account_id, long long now_ms) {
  auto m = find_membership(sql, account_id);
  return m && m->active(now_ms);
}

// Example: with 10 days left and 2 credits, the new end is the old end plus one period and credits
// become 2 plus one period's credits; if the pass had lapsed, the period starts now and the old
// credits are dropped.
Membership extend_membership(SqlSession& sql, const std::string& account_id, long long now_ms) {
  Membership out;
  sql.transaction([&] {
    const auto current = find_membership(sql, account_id);
    const long long from = current ? std::max(current->valid_until, now_ms) : now_ms;
    // Credits of an expired period do not carry over.
    const long long kept = current && current->active(now_ms) ? current->credits_remaining : 0;
    // For a first pass kept is 0, so credits equal membership_credits(), which the tests expect to
    // be 4.
    out = Membership{from + membership_days() * camps::kDayMs, kept + membership_credits()};
    // The upsert creates the row on a first purchase and overwrites end, credits and timestamp on
    // later ones.
    sql.execute(
        "INSERT INTO memberships (account_id, valid_until, credits_remaining, updated_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (account_id) DO UPDATE SET valid_until = excluded.valid_until, "
        "credits_remaining = excluded.credits_remaining, updated_at = excluded.updated_at",
        {account_id, out.valid_until, out.credits_remaining, now_ms});
  });
  return out;
}

// With no membership row there is nothing to withdraw, and the call does nothing.
void withdraw_membership_period(SqlSession& sql, const std::string& account_id, long long now_ms) {
  sql.transaction([&] {
    const auto current = find_membership(sql, account_id);
    if (!current) return;
    // Moves the end back by exactly one period; a later end left means an earlier period still
    // runs.
    const long long valid_until = current->valid_until - membership_days() * camps::kDayMs;
    const bool ended = valid_until <= now_ms;
    // Example: 5 credits left and 4 per period leaves 1; if 3 were left the result would be
    // negative, so it is floored at 0.
    const long long credits = ended ? 0 : std::max(0LL, current->credits_remaining - membership_credits());
    sql.execute("UPDATE memberships SET valid_until = ?, credits_remaining = ?, updated_at = ? WHERE account_id = ?",
                {ended ? std::min(valid_until, now_ms) : valid_until, credits, now_ms, account_id});
    if (ended) camps::revoke_grant(sql, account_id, "membership_credit", "membership");
  });
}

// The camp is looked up before the transaction, so an unknown slug fails without touching storage.
Redemption redeem_credit(SqlSession& sql, const std::string& account_id, const std::string& slug, long long now_ms) {
  if (camps::find_program(slug) == nullptr) throw ApiError("CAMP_NOT_FOUND");
  Redemption out;
  sql.transaction([&] {
    const auto m = find_membership(sql, account_id);
    if (!m || !m->active(now_ms)) throw ApiError("MEMBERSHIP_INACTIVE", "365 会员已到期或尚未开通。");
    // An owned program whose entitlement is no longer effective can be redeemed again.
    if (auto owned = camps::entitlement_for_program(sql, account_id, slug); owned && owned->effective()) {
      throw ApiError("ALREADY_OWNED_PROGRAM");
    }
    // Counted inside the write, so two redemptions cannot spend the last credit twice.
    if (sql.execute("UPDATE memberships SET credits_remaining = credits_remaining - 1, updated_at = ? "
                    "WHERE account_id = ? AND credits_remaining > 0",
                    {now_ms, account_id}) == 0) {
      throw ApiError("NO_CREDITS_AVAILABLE");
    }
    out.entitlement = camps::grant_program(sql, account_id, slug, "membership_credit", "membership", now_ms).entitlement;
    // Re-reads the row after the decrement, inside the same transaction, to report the count
    // actually left.
    out.remaining_credits = find_membership(sql, account_id)->credits_remaining;
  });
  return out;
}

}  // namespace studio::devserver::commerce
