// The follow-up practice the coach invites a learner to after a review
// that asked for changes: accepted or declined, then drafted and submitted
// once, and answered by the coach.
#pragma once

#include "api/json.h"
#include "areas/workspace/review.h"
#include "areas/workspace/submissions.h"
#include "storage/database.h"

#include <optional>
#include <string>

namespace studio::devserver::workspace {

struct Supplement {
  std::string id;
  std::string submission_id;
  std::string invitation_status;  // invited | accepted | declined
  std::string work_status;        // not_started | draft | submitted | reviewed
  std::string invite_reason;
  std::string invite_prompt;
  long long revision = 1;
  Json draft_form_data;      // null when none
  Json submitted_form_data;  // null when none
  std::optional<std::string> coach_reply;
  std::optional<long long> replied_at;
};

std::optional<Supplement> supplement_of(SqlSession& sql, const std::string& submission_id);
// Invites once per submission; a later review leaves an existing practice as it is.
void invite_supplement(SqlSession& sql, const Submission& s, const Invitation& invitation, long long now_ms);

struct SupplementAction {
  std::string action;  // accept | decline | save_draft | submit
  std::optional<Json> form_data;
  std::optional<long long> expected_revision;
};
// Applies one learner action inside the caller's transaction. ApiError
// SUPPLEMENT_NOT_FOUND, SUPPLEMENT_STATE_INVALID (an action the state does
// not allow), SUBMISSION_REVISION_CONFLICT (a stale expectedRevision).
Supplement apply_supplement_action(SqlSession& sql, const Submission& s, const SupplementAction& a, long long now_ms);

// {id, workStatus, invitationStatus, inviteReason, invitePrompt, expectedRevision,
//  submittedFormData, draftFormData, coachReply {text, repliedAt}}
Json supplement_json(const Supplement& p);

}  // namespace studio::devserver::workspace
