/*
 * Carries out a reader's reports and blocks and the staff's mutes, each scoped to a single cohort.
 * report looks up its target through find_post or find_comment with the reader's own visibility,
 * so content hidden from the reader cannot be reported and its author becomes known before the
 * self-check runs. Report, block and mute inserts use ON CONFLICT DO NOTHING, so repeating one
 * leaves the tables unchanged. Blocks are rows keyed by cohort, blocker and blocked account, which
 * unblock deletes and blocked_users lists with the blocked member's name from accounts.
 */
#include "areas/community/moderation.h"

#include "areas/accounts/member_name.h"
#include "server/auth.h"
#include "server/clock.h"
#include "server/reply.h"

namespace studio::devserver::community {
namespace {

// Only these five reason codes are accepted; the match is exact and case-sensitive.
bool known_reason(const std::string& code) {
  for (const char* c : {"spam", "harassment", "privacy", "unsafe", "other"}) {
    if (code == c) return true;
  }
  return false;
}

}  // namespace

void report(SqlSession& sql, const Reader& r, const std::string& target_type, const std::string& target_id,
            const std::string& reason_code, const std::string& note, long long now_ms) {
  if (!known_reason(reason_code)) throw ApiError("INVALID_BODY", "reasonCode 无效");
  // A post's author is optional, and an empty optional never equals the reader's id, so content
  // with no author passes the self-report check below.
  std::optional<std::string> author;
  if (target_type == "post") {
    auto p = find_post(sql, r, target_id);
    if (!p) throw ApiError("POST_NOT_FOUND");
    author = p->author_id;
  } else if (target_type == "comment") {
    auto c = find_comment(sql, r, target_id);
    if (!c) throw ApiError("COMMENT_NOT_FOUND");
    author = c->author_id;
  } else {
    throw ApiError("INVALID_BODY", "targetType 应为 post 或 comment");
  }
  // This runs after the lookup, so a missing target reports NOT_FOUND before the own-content rule
  // is considered.
  if (author == r.account_id) throw ApiError("INVALID_BODY", "不能举报自己发布的内容");
  sql.execute(
      "INSERT INTO community_reports (id, cohort_id, reporter_id, target_type, target_id, reason_code, note, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (reporter_id, target_type, target_id) DO NOTHING",
      {new_id("rpt_"), r.cohort_id, r.account_id, target_type, target_id, reason_code,
       note.empty() ? SqlValue(nullptr) : SqlValue(note), now_ms});
}

void block(SqlSession& sql, const Reader& r, const std::string& user_id, long long now_ms) {
  if (user_id == r.account_id) throw ApiError("CANNOT_BLOCK_SELF");
  // An entitlement to this cohort is the test for membership, so an unknown id and an account from
  // another cohort both give USER_NOT_FOUND.
  if (!sql.query_one("SELECT id FROM camp_entitlements WHERE account_id = ? AND cohort_id = ?", {user_id, r.cohort_id})) {
    throw ApiError("USER_NOT_FOUND");
  }
  sql.execute(
      "INSERT INTO community_blocks (id, cohort_id, blocker_id, blocked_id, created_at) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (cohort_id, blocker_id, blocked_id) DO NOTHING",
      {new_id("blk_"), r.cohort_id, r.account_id, user_id, now_ms});
}

void unblock(SqlSession& sql, const Reader& r, const std::string& user_id) {
  // execute returns the number of deleted rows; 0 means there was no such block, which also makes
  // a repeated unblock fail.
  if (sql.execute("DELETE FROM community_blocks WHERE cohort_id = ? AND blocker_id = ? AND blocked_id = ?",
                  {r.cohort_id, r.account_id, user_id}) == 0) {
    throw ApiError("BLOCK_NOT_FOUND");
  }
}

Json blocked_users(SqlSession& sql, const Reader& r, int limit) {
  Json items = Json::array();
  // The name columns follow the three block columns, so their values are read from index 3 onward;
  // b.id breaks ties between blocks made in the same millisecond.
  for (const auto& row : sql.query(
           "SELECT b.id, b.blocked_id, b.created_at, " + std::string(accounts::kMemberNameColumns) +
               " FROM community_blocks b "
           "JOIN accounts a ON a.id = b.blocked_id WHERE b.cohort_id = ? AND b.blocker_id = ? "
           "ORDER BY b.created_at DESC, b.id LIMIT ?",
           {r.cohort_id, r.account_id, static_cast<long long>(limit)})) {
    items.push_back(Json{{"id", row.text(0)},
                         {"userId", row.text(1)},
                         {"displayName", accounts::member_name(row.optional_text(3), row.optional_text(4),
                                                               row.optional_text(5))},
                         {"createdAt", iso_time(row.integer(2))}});
  }
  return items;
}

bool is_muted(SqlSession& sql, const Reader& r) {
  return sql.query_one("SELECT 1 FROM community_mutes WHERE cohort_id = ? AND account_id = ?",
                       {r.cohort_id, r.account_id})
      .has_value();
}

// Unlike the reader tools, mute takes the cohort and account directly and checks neither
// membership nor who is calling.
void mute(SqlSession& sql, const std::string& cohort_id, const std::string& account_id, long long now_ms) {
  sql.execute("INSERT INTO community_mutes (cohort_id, account_id, created_at) VALUES (?, ?, ?) "
              "ON CONFLICT (cohort_id, account_id) DO NOTHING",
              {cohort_id, account_id, now_ms});
}

}  // namespace studio::devserver::community
