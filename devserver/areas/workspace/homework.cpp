/*
 * Turns a learner's homework write into stored state. cohort_day resolves the activity and its
 * program day; save_homework handles drafts and first submissions, and revise_homework adds later
 * versions. Both check the answers with checked_form_data and write the coach's review before
 * opening the transaction. Inside it they reread the stored submission, compare revisions and
 * write through insert_submission or update_submission. A submitting write then runs
 * after_submitting in the same transaction to record the version, publish feedback, maybe invite a
 * follow-up practice and possibly mark graduation. A revision mismatch, whether at the check or at
 * the conditional update, throws SUBMISSION_REVISION_CONFLICT carrying the stored submission.
 */
#include "areas/workspace/homework.h"

#include "areas/camps/camp_programs.h"
#include "areas/workspace/feedback.h"
#include "areas/workspace/form_data.h"
#include "areas/workspace/review.h"
#include "areas/workspace/submissions.h"
#include "areas/workspace/supplements.h"
#include "areas/workspace/workspace_documents.h"
#include "server/reply.h"

namespace studio::devserver::workspace {
namespace {

// Puts the stored submission in its full form under details.current, or null when none is stored,
// so the reply shows the client the state its write collided with.
[[noreturn]] void conflict(const std::optional<Submission>& current) {
  ApiError e("SUBMISSION_REVISION_CONFLICT");
  e.details["current"] = current ? submission_json(*current, true) : Json(nullptr);
  throw e;
}

// The review covers the main text of the answers against the day's title and core idea; version is
// the homework version the letter names.
Review review_of(TextWriter& writer, const CohortDay& day, const Json& form_data, long long version) {
  return write_review(writer, ReviewInput{day.day->title, day.day->core_idea,
                                          main_text(form_data, camps::day_form_fields(*day.day)), version});
}

// Stores the review of the submission's current version and, once every day
// of the cohort is submitted, marks the learner graduated.
void after_submitting(SqlSession& sql, const CohortDay& day, const Submission& s, const Review& review,
                      long long now_ms) {
  record_version(sql, s);
  publish_feedback(sql, s, review, now_ms);
  if (review.invitation) invite_supplement(sql, s, *review.invitation, now_ms);
  // These queries run after the write above in the same session, so the submission just written
  // already counts with its new status.
  const auto activities = camps::cohort_activities(sql, day.access.cohort.id);
  const auto submitted = submissions_in_cohort(sql, s.account_id, day.access.cohort.id);
  // Any activity without a non-draft submission returns early. With two days and only day 1
  // submitted, nothing is marked. An empty activity list skips the loop and reaches
  // mark_graduated.
  for (const auto& a : activities) {
    auto it = submitted.find(a.id);
    if (it == submitted.end() || !it->second.past_draft()) return;
  }
  camps::mark_graduated(sql, day.access.entitlement, now_ms);
}

}  // namespace

// The comparison is inclusive: at exactly the unlock millisecond the day is already open.
bool CohortDay::unlocked(long long now_ms) const {
  return now_ms >= access.cohort.calendar().unlock_ms(activity.day_number);
}

bool CohortDay::closed(long long now_ms) const { return now_ms >= access.cohort.calendar().submissions_close_ms(); }

// A foreign or unknown activity and a day number missing from the program both give
// ACTIVITY_NOT_FOUND.
CohortDay cohort_day(SqlSession& sql, const camps::CohortAccess& access, long long activity_id) {
  auto activity = camps::find_activity(sql, access.cohort.id, activity_id);
  if (!activity) throw ApiError("ACTIVITY_NOT_FOUND");
  const camps::ProgramDay* day = access.cohort.program().day(activity->day_number);
  if (day == nullptr) throw ApiError("ACTIVITY_NOT_FOUND");
  return CohortDay{access, *activity, day};
}

Submission save_homework(SqlSession& sql, TextWriter& writer, const CohortDay& day, const HomeworkWrite& write,
                         long long now_ms) {
  // A locked day refuses even drafts. The cohort close only refuses submitting, so drafts can
  // still be saved after it.
  if (!day.unlocked(now_ms)) throw ApiError("ACTIVITY_LOCKED");
  if (write.submit_now && day.closed(now_ms)) throw ApiError("SUBMISSION_DEADLINE_PASSED");
  // complete follows submit_now: a draft may leave required fields empty, a submission may not.
  const Json answers = checked_form_data(write.form_data, camps::day_form_fields(*day.day), write.submit_now);
  // The review is written before the transaction: a slow writer must not hold the database.
  std::optional<Review> review;
  // A draft gets no review. The empty optional is what later selects the draft status and skips
  // after_submitting.
  if (write.submit_now) review = review_of(writer, day, answers, 1);

  Submission out;
  sql.transaction([&] {
    auto existing = submission_for_activity(sql, day.access.entitlement.account_id, day.activity.id);
    // The lookup is by account and activity only, so a row from another cohort is treated as
    // absent.
    if (existing && existing->cohort_id != day.access.cohort.id) existing.reset();
    // With a stored row the client must send its current revision; without one it must send 0.
    // Stored revision 3 with expected 2 throws with the stored row; no row with expected 1 throws
    // with null.
    if (existing ? existing->revision != write.expected_revision : write.expected_revision != 0) conflict(existing);
    // A submitted day changes only through revise_homework.
    if (existing && existing->past_draft()) throw ApiError("SUBMISSION_STATE_INVALID", "这一天的作业已提交，请提交修改版本。");

    // Starting from the stored row keeps its id, revision and created time, which the conditional
    // update needs.
    Submission s = existing.value_or(Submission{});
    s.form_data = answers;
    s.is_private = write.is_private;
    // The verdict becomes the status directly, so a first submission is stored as reviewed or
    // changes_requested.
    s.status = review ? review->status : "draft";
    if (review) s.submitted_at = s.first_submitted_at = now_ms;
    if (existing) {
      // A write landing between the read and this update makes it match no row; the conflict then
      // reports the row as it now stands.
      if (!update_submission(sql, s, now_ms)) conflict(submission_for_activity(sql, s.account_id, s.activity_id));
    } else {
      s.account_id = day.access.entitlement.account_id;
      s.cohort_id = day.access.cohort.id;
      s.activity_id = day.activity.id;
      s.created_at = s.updated_at = now_ms;
      // insert_submission assigns the id and revision 1, which after_submitting needs for the
      // version and feedback rows.
      s = insert_submission(sql, s);
    }
    if (review) after_submitting(sql, day, s, *review, now_ms);
    out = s;
  });
  return out;
}

Submission revise_homework(SqlSession& sql, TextWriter& writer, const CohortDay& day, const Submission& submission,
                           const HomeworkWrite& write, long long now_ms) {
  // The day must already be submitted and the cohort still open, and the answers must be complete.
  // The review names the next version, for example 2 after the first submission.
  if (!submission.past_draft()) throw ApiError("SUBMISSION_STATE_INVALID", "这一天的作业还是草稿，请先提交。");
  if (day.closed(now_ms)) throw ApiError("SUBMISSION_DEADLINE_PASSED");
  const Json answers = checked_form_data(write.form_data, camps::day_form_fields(*day.day), true);
  const Review review = review_of(writer, day, answers, submission.version + 1);

  Submission out;
  sql.transaction([&] {
    // Reread inside the transaction so the version bump starts from stored state rather than the
    // caller's copy.
    auto current = submission_for_activity(sql, submission.account_id, submission.activity_id);
    if (!current) throw ApiError("SUBMISSION_NOT_FOUND");
    // A negative expected revision skips this check, but the conditional update below still
    // catches a concurrent write.
    if (write.expected_revision >= 0 && current->revision != write.expected_revision) conflict(current);
    Submission s = *current;
    s.form_data = answers;
    s.is_private = write.is_private;
    // first_submitted_at is left as stored, so lateness stays judged from the first submission.
    s.version += 1;
    s.status = review.status;
    s.submitted_at = now_ms;
    if (!update_submission(sql, s, now_ms)) conflict(submission_for_activity(sql, s.account_id, s.activity_id));
    after_submitting(sql, day, s, review, now_ms);
    out = s;
  });
  return out;
}

}  // namespace studio::devserver::workspace
