// Writing homework: draft saves and submissions of a day, revisions after
// submitting, each submitted version reviewed by the coach, graduation once
// every day is submitted.
#pragma once

#include "areas/camps/entitlements.h"
#include "areas/workspace/submissions.h"
#include "text/text_writer.h"

namespace studio::devserver::workspace {

// One day of the caller's cohort.
struct CohortDay {
  camps::CohortAccess access;
  camps::Activity activity;
  const camps::ProgramDay* day = nullptr;

  bool unlocked(long long now_ms) const;
  bool closed(long long now_ms) const;  // past the cohort's last submission time
};

CohortDay cohort_day(SqlSession& sql, const camps::CohortAccess& access, long long activity_id);

struct HomeworkWrite {
  long long expected_revision = 0;  // the write revision the client saw, 0 for none
  const Json* form_data = nullptr;
  bool submit_now = false;
  bool is_private = true;
};

// The day's first submission or a draft save. ApiError ACTIVITY_LOCKED,
// SUBMISSION_DEADLINE_PASSED (submitting after the cohort closed),
// SUBMISSION_REVISION_CONFLICT (409, `error.current`), SUBMISSION_STATE_INVALID
// (already submitted: post a revision), INVALID_BODY.
Submission save_homework(SqlSession& sql, TextWriter& writer, const CohortDay& day, const HomeworkWrite& write,
                         long long now_ms);

// A new version of an already submitted homework, reviewed again.
// `write.expected_revision` < 0: not checked.
Submission revise_homework(SqlSession& sql, TextWriter& writer, const CohortDay& day, const Submission& submission,
                           const HomeworkWrite& write, long long now_ms);

}  // namespace studio::devserver::workspace
