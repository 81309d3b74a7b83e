// The coach's review letters of a learner's submissions in a cohort.
#pragma once

#include "api/json.h"
#include "areas/workspace/review.h"
#include "areas/workspace/submissions.h"
#include "storage/database.h"

#include <optional>
#include <string>
#include <vector>

namespace studio::devserver::workspace {

struct Feedback {
  std::string id;
  std::string submission_id;
  long long version = 1;
  std::string observed_facts;
  std::string key_pattern;
  std::string rewrite;
  std::string next_action;
  std::string letter;
  long long published_at = 0;
  std::optional<long long> read_at;
};

// Stores the review of the submission's current version, published now.
Feedback publish_feedback(SqlSession& sql, const Submission& s, const Review& review, long long now_ms);
// The newest letter of a submission.
std::optional<Feedback> latest_feedback(SqlSession& sql, const std::string& submission_id);
// The learner's letters in a cohort, newest first.
std::vector<Feedback> recent_feedback(SqlSession& sql, const std::string& account_id, const std::string& cohort_id,
                                      int limit);
// Marks the caller's letter read (the first time counts); nullopt when the
// letter is not the caller's in that cohort. Returns the read time.
std::optional<long long> mark_feedback_read(SqlSession& sql, const std::string& account_id,
                                            const std::string& cohort_id, const std::string& id, long long now_ms);

// {id, readAt, publishedAt, observedFacts, keyPattern, rewrite, nextAction, learnerVisibleText}
Json feedback_json(const Feedback& f);
// {id, submissionId, readAt, publishedAt, preview}
Json feedback_summary_json(const Feedback& f);

}  // namespace studio::devserver::workspace
