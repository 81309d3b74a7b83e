/*
 * Reads and writes the camp_submissions and camp_submission_versions tables. Every read selects
 * the kColumns list and maps it by position in from_row, so that list and those indexes must
 * change together. Writes are guarded by the revision column. Inserts start at revision 1, and
 * update_submission succeeds only while the stored revision still equals the caller's, then raises
 * it by one in both the row and the caller's struct. Submitted versions are kept in their own
 * table, one row per submission and version.
 */
#include "areas/workspace/submissions.h"

#include "server/auth.h"
#include "server/reply.h"

namespace studio::devserver::workspace {
namespace {

constexpr const char* kColumns =
    "id, account_id, cohort_id, activity_id, status, version, revision, form_data, is_private, submitted_at, "
    "first_submitted_at, created_at, updated_at";

// Unparsable or non-object stored answers read back as an empty object instead of failing the
// request.
Json stored_json(const std::string& text) {
  auto parsed = parse_json(text);
  return parsed && parsed->is_object() ? *parsed : Json::object();
}

Submission from_row(const SqlRow& r) {
  Submission s;
  s.id = r.text(0);
  s.account_id = r.text(1);
  s.cohort_id = r.text(2);
  s.activity_id = r.integer(3);
  s.status = r.text(4);
  s.version = r.integer(5, 1);
  s.revision = r.integer(6);
  s.form_data = stored_json(r.text(7));
  s.is_private = r.integer(8, 1) != 0;
  s.submitted_at = r.optional_integer(9);
  s.first_submitted_at = r.optional_integer(10);
  s.created_at = r.integer(11);
  s.updated_at = r.integer(12);
  return s;
}

// An absent time is bound as SQL NULL.
SqlValue optional_value(const std::optional<long long>& v) { return v ? SqlValue(*v) : SqlValue(nullptr); }

}  // namespace

std::optional<Submission> find_submission(SqlSession& sql, const std::string& account_id,
                                          const std::string& cohort_id, const std::string& id) {
  // The account and cohort filters make another learner's id find nothing.
  auto row = sql.query_one(std::string("SELECT ") + kColumns +
                               " FROM camp_submissions WHERE id = ? AND account_id = ? AND cohort_id = ?",
                           {id, account_id, cohort_id});
  if (!row) return std::nullopt;
  return from_row(*row);
}

std::optional<Submission> submission_for_activity(SqlSession& sql, const std::string& account_id,
                                                  long long activity_id) {
  // There is no cohort filter here, so callers compare cohort_id themselves, as save_homework
  // does.
  auto row = sql.query_one(std::string("SELECT ") + kColumns +
                               " FROM camp_submissions WHERE account_id = ? AND activity_id = ?",
                           {account_id, activity_id});
  if (!row) return std::nullopt;
  return from_row(*row);
}

std::map<long long, Submission> submissions_in_cohort(SqlSession& sql, const std::string& account_id,
                                                      const std::string& cohort_id) {
  std::map<long long, Submission> out;
  for (const auto& row : sql.query(std::string("SELECT ") + kColumns +
                                       " FROM camp_submissions WHERE account_id = ? AND cohort_id = ?",
                                   {account_id, cohort_id})) {
    Submission s = from_row(row);
    // Keyed by activity id; if two rows share an activity, emplace keeps the first one read.
    out.emplace(s.activity_id, std::move(s));
  }
  return out;
}

Submission insert_submission(SqlSession& sql, Submission s) {
  // A fresh id and revision 1 replace whatever the caller passed; status, version and answers are
  // kept.
  s.id = new_id("sub_");
  s.revision = 1;
  sql.execute(
      "INSERT INTO camp_submissions (id, account_id, cohort_id, activity_id, status, version, revision, form_data, "
      "is_private, submitted_at, first_submitted_at, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {s.id, s.account_id, s.cohort_id, s.activity_id, s.status, s.version, s.revision, dump_json(s.form_data),
       static_cast<long long>(s.is_private), optional_value(s.submitted_at), optional_value(s.first_submitted_at),
       s.created_at, s.updated_at});
  return s;
}

bool update_submission(SqlSession& sql, Submission& s, long long now_ms) {
  // Matching on the old revision makes this a compare-and-set. With stored revision 4 and
  // s.revision 4, the row becomes 5 and so does s.revision. If another write already made it 5,
  // nothing changes and false returns with s untouched.
  const long long changed = sql.execute(
      "UPDATE camp_submissions SET status = ?, version = ?, revision = revision + 1, form_data = ?, is_private = ?, "
      "submitted_at = ?, first_submitted_at = ?, updated_at = ? WHERE id = ? AND revision = ?",
      {s.status, s.version, dump_json(s.form_data), static_cast<long long>(s.is_private),
       optional_value(s.submitted_at), optional_value(s.first_submitted_at), now_ms, s.id, s.revision});
  if (changed == 0) return false;
  s.revision += 1;
  s.updated_at = now_ms;
  return true;
}

void record_version(SqlSession& sql, const Submission& s) {
  // Upsert on (submission_id, version): writing the same version again replaces its answers
  // instead of failing. A missing submitted_at falls back to updated_at.
  sql.execute(
      "INSERT INTO camp_submission_versions (submission_id, version, form_data, submitted_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (submission_id, version) DO UPDATE SET form_data = excluded.form_data, "
      "submitted_at = excluded.submitted_at",
      {s.id, s.version, dump_json(s.form_data), s.submitted_at.value_or(s.updated_at)});
}

std::optional<Json> first_version(SqlSession& sql, const std::string& submission_id) {
  // Ordered by version, so this returns the lowest recorded version, or nullopt when none was
  // recorded.
  auto row = sql.query_one(
      "SELECT form_data FROM camp_submission_versions WHERE submission_id = ? ORDER BY version LIMIT 1",
      {submission_id});
  if (!row) return std::nullopt;
  return stored_json(row->text(0));
}

}  // namespace studio::devserver::workspace
