// The stored homework of one account in one cohort: one submission per day
// activity with its answers, its homework version and its write revision,
// and every submitted version kept.
#pragma once

#include "api/json.h"
#include "storage/database.h"

#include <map>
#include <optional>
#include <string>

namespace studio::devserver::workspace {

struct Submission {
  std::string id;
  std::string account_id;
  std::string cohort_id;
  long long activity_id = 0;
  std::string status;  // draft | submitted | under_review | changes_requested | reviewed
  long long version = 1;   // 1, one more per revision after submitting
  long long revision = 0;  // grows by one per write
  Json form_data = Json::object();
  bool is_private = true;
  std::optional<long long> submitted_at;
  std::optional<long long> first_submitted_at;
  long long created_at = 0;
  long long updated_at = 0;

  bool past_draft() const { return status != "draft"; }
};

// The caller's submission by id within a cohort (nullopt for another account's).
std::optional<Submission> find_submission(SqlSession& sql, const std::string& account_id,
                                          const std::string& cohort_id, const std::string& id);
std::optional<Submission> submission_for_activity(SqlSession& sql, const std::string& account_id,
                                                  long long activity_id);
// By activity id.
std::map<long long, Submission> submissions_in_cohort(SqlSession& sql, const std::string& account_id,
                                                      const std::string& cohort_id);

// A new draft or submission at revision 1.
Submission insert_submission(SqlSession& sql, Submission s);
// Writes status, version, answers and times, one revision up, when the stored
// revision is still `s.revision`; false when another write came first.
bool update_submission(SqlSession& sql, Submission& s, long long now_ms);
// Keeps a submitted version's answers.
void record_version(SqlSession& sql, const Submission& s);
// The answers of the first submitted version, if any.
std::optional<Json> first_version(SqlSession& sql, const std::string& submission_id);

}  // namespace studio::devserver::workspace
