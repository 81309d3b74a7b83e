/*
 * Stores the coach's review letters in the camp_feedback table, reads them back, and turns them
 * into JSON. Each reader selects kColumns and converts rows with from_row, so the two must list
 * the columns in the same order. publish_feedback inserts one row per call with a new "fb_" id and
 * no read time, and mark_feedback_read sets that time only once. feedback_json gives a full
 * letter, and feedback_summary_json gives a preview.
 */
#include "areas/workspace/feedback.h"

#include "server/auth.h"
#include "server/clock.h"

namespace studio::devserver::workspace {
namespace {

// The order here must match from_row's indexes 0 to 9.
constexpr const char* kColumns =
    "id, submission_id, version, observed_facts, key_pattern, rewrite, next_action, letter, published_at, read_at";

Feedback from_row(const SqlRow& r) {
  Feedback f;
  f.id = r.text(0);
  f.submission_id = r.text(1);
  // A null version reads as 1, and a null read_at stays nullopt.
  f.version = r.integer(2, 1);
  f.observed_facts = r.text(3);
  f.key_pattern = r.text(4);
  f.rewrite = r.text(5);
  f.next_action = r.text(6);
  f.letter = r.text(7);
  f.published_at = r.integer(8);
  f.read_at = r.optional_integer(9);
  return f;
}

// No read time gives JSON null; otherwise the time is given as ISO text.
Json optional_time(const std::optional<long long>& ms) { return ms ? Json(iso_time(*ms)) : Json(nullptr); }

}  // namespace

Feedback publish_feedback(SqlSession& sql, const Submission& s, const Review& review, long long now_ms) {
  // The account and cohort come from the submission, and the version is its current one. Each call
  // inserts a new row, so publishing twice for one version keeps both letters.
  Feedback f{new_id("fb_"), s.id, s.version, review.observed_facts, review.key_pattern, review.rewrite,
             review.next_action, review.letter, now_ms, std::nullopt};
  sql.execute(
      "INSERT INTO camp_feedback (id, submission_id, account_id, cohort_id, version, observed_facts, key_pattern, "
      "rewrite, next_action, letter, source, published_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {f.id, s.id, s.account_id, s.cohort_id, f.version, f.observed_facts, f.key_pattern, f.rewrite, f.next_action,
       f.letter, review.source, now_ms});
  return f;
}

// Newest by version first, then by publish time: a letter on version 2 wins over one published
// later on version 1.
std::optional<Feedback> latest_feedback(SqlSession& sql, const std::string& submission_id) {
  auto row = sql.query_one(std::string("SELECT ") + kColumns +
                               " FROM camp_feedback WHERE submission_id = ? ORDER BY version DESC, published_at DESC "
                               "LIMIT 1",
                           {submission_id});
  if (!row) return std::nullopt;
  return from_row(*row);
}

std::vector<Feedback> recent_feedback(SqlSession& sql, const std::string& account_id, const std::string& cohort_id,
                                      int limit) {
  std::vector<Feedback> out;
  // Letters published at the same time are ordered by id, so the order does not change between
  // calls.
  for (const auto& row : sql.query(std::string("SELECT ") + kColumns +
                                       " FROM camp_feedback WHERE account_id = ? AND cohort_id = ? "
                                       "ORDER BY published_at DESC, id LIMIT ?",
                                   {account_id, cohort_id, static_cast<long long>(limit)})) {
    out.push_back(from_row(row));
  }
  return out;
}

std::optional<long long> mark_feedback_read(SqlSession& sql, const std::string& account_id,
                                            const std::string& cohort_id, const std::string& id, long long now_ms) {
  std::optional<long long> read_at;
  // The update and the read run in one transaction. The update only fills read_at while it is
  // null, so a second call keeps the first time and returns it: read at 1000, then again at 2000,
  // both calls return 1000. A letter outside that account and cohort gives no row, so the result
  // is nullopt.
  sql.transaction([&] {
    sql.execute("UPDATE camp_feedback SET read_at = ? WHERE id = ? AND account_id = ? AND cohort_id = ? AND read_at IS NULL",
                {now_ms, id, account_id, cohort_id});
    auto row = sql.query_one("SELECT read_at FROM camp_feedback WHERE id = ? AND account_id = ? AND cohort_id = ?",
                             {id, account_id, cohort_id});
    if (row) read_at = row->integer(0);
  });
  return read_at;
}

Json feedback_json(const Feedback& f) {
  return Json{{"id", f.id},
              {"readAt", optional_time(f.read_at)},
              {"publishedAt", iso_time(f.published_at)},
              {"observedFacts", f.observed_facts},
              {"keyPattern", f.key_pattern},
              {"rewrite", f.rewrite},
              {"nextAction", f.next_action},
              {"learnerVisibleText", f.letter}};
}

Json feedback_summary_json(const Feedback& f) {
  return Json{{"id", f.id},
              {"submissionId", f.submission_id},
              {"readAt", optional_time(f.read_at)},
              {"publishedAt", iso_time(f.published_at)},
              {"preview", letter_preview(f.letter)}};
}

}  // namespace studio::devserver::workspace
