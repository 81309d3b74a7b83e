// A learner's cohort workspace: the workspace, progress and day documents,
// homework drafts, submissions and revisions, the follow-up practice and
// the review letters' read marks. Every route checks that the caller is
// enrolled in the cohort and reaches only their own submissions and letters.
#include "areas/camps/entitlements.h"
#include "areas/workspace/feedback.h"
#include "areas/workspace/form_data.h"
#include "areas/workspace/homework.h"
#include "areas/workspace/supplements.h"
#include "areas/workspace/workspace_documents.h"
#include "server/call.h"
#include "server/clock.h"
#include "server/route_modules.h"

#include <charconv>

namespace studio::devserver {
namespace {

using namespace workspace;

// Resolves the cohortId path parameter for the signed-in account; the tests show an unknown cohort
// answering COHORT_NOT_FOUND and a cohort the caller isn't enrolled in answering
// CAMP_NOT_ENTITLED. Every handler below calls this before it reads or writes homework, so an
// unenrolled caller gets the entitlement error first.
camps::CohortAccess cohort_access(Call& call) {
  return camps::require_cohort_access(call.sql(), call.account_id(), call.param("cohortId"));
}

// The lookup is keyed by account and cohort as well as id, so another learner's submission id
// gives SUBMISSION_NOT_FOUND just like an unknown one. Ids over 64 characters skip the query and
// get the same error.
Submission callers_submission(Call& call, const camps::CohortAccess& access) {
  const std::string& id = call.param("submissionId");
  auto s = id.size() <= 64 ? find_submission(call.sql(), call.account_id(), access.cohort.id, id) : std::nullopt;
  if (!s) throw ApiError("SUBMISSION_NOT_FOUND");
  return *s;
}

Reply get_workspace(Call& call) {
  return ok({{"workspace", workspace_document(call.sql(), cohort_access(call), call.now_ms())}});
}

Reply get_progress(Call& call) {
  return ok({{"progress", progress_document(call.sql(), cohort_access(call), call.now_ms())}});
}

// Access is checked before the day index is parsed, so a caller outside the cohort sees the
// entitlement error and never a parse error.
Reply get_day(Call& call) {
  const auto access = cohort_access(call);
  const std::string& text = call.param("dayIndex");
  long long day_index = -1;
  // from_chars must consume the whole text. "abc" fails outright, "99999999999999999999" fails
  // with an out-of-range error, and anything over three characters is refused. "-1" does parse,
  // and the tests show day_document then answers ACTIVITY_NOT_FOUND for it.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), day_index);
  if (error != std::errc{} || end != text.data() + text.size() || text.size() > 3) throw ApiError("ACTIVITY_NOT_FOUND");
  return ok({{"day", day_document(call.sql(), access, day_index, call.now_ms())}});
}

// The body is validated before the cohort is checked. activityId must be a JSON integer from 1 to
// 2^53, so the string "1" is INVALID_BODY. A missing expectedRevision is taken as 0, meaning no
// earlier write: the first draft then comes back as revision 1. isPrivate defaults to true.
Reply post_submission(Call& call) {
  Fields f = call.fields();
  const long long activity_id = f.integer("activityId", 1, (1LL << 53));
  HomeworkWrite write;
  write.expected_revision = f.optional_integer("expectedRevision", 0, 1LL << 40).value_or(0);
  write.submit_now = f.optional_boolean("submitNow").value_or(false);
  write.is_private = f.optional_boolean("isPrivate").value_or(true);
  write.form_data = member(f.json(), "formData");
  const auto access = cohort_access(call);
  const CohortDay day = cohort_day(call.sql(), access, activity_id);
  const Submission s = save_homework(call.sql(), call.services().writer, day, write, call.now_ms());
  return ok({{"submissionId", s.id}, {"status", s.status}, {"revision", s.revision}, {"version", s.version}});
}

// The day is taken from the stored submission's activity, not from the body. A missing
// expectedRevision becomes -1, a value outside the 0..2^40 range a body may send, so
// revise_homework receives it as distinct from any real revision.
Reply post_revision(Call& call) {
  Fields f = call.fields();
  HomeworkWrite write;
  write.expected_revision = f.optional_integer("expectedRevision", 0, 1LL << 40).value_or(-1);
  write.is_private = f.optional_boolean("isPrivate").value_or(true);
  write.form_data = member(f.json(), "formData");
  const auto access = cohort_access(call);
  const Submission current = callers_submission(call, access);
  const CohortDay day = cohort_day(call.sql(), access, current.activity_id);
  const Submission s = revise_homework(call.sql(), call.services().writer, day, current, write, call.now_ms());
  return ok({{"submissionId", s.id}, {"status", s.status}, {"revision", s.revision}, {"version", s.version}});
}

// The action is checked before the cohort or submission, so {"action":"explode"} on an unknown
// submission still answers INVALID_BODY. expectedRevision stays optional rather than defaulting.
// The non-empty response rule for "submit" is applied only when formData is present and not null.
Reply post_supplement(Call& call) {
  Fields f = call.fields();
  SupplementAction a;
  a.action = f.text("action", 20);
  if (a.action != "accept" && a.action != "decline" && a.action != "save_draft" && a.action != "submit") {
    throw ApiError("INVALID_BODY", "action 应为 accept、decline、save_draft 或 submit");
  }
  a.expected_revision = f.optional_integer("expectedRevision", 0, 1LL << 40);
  const auto access = cohort_access(call);
  const Submission s = callers_submission(call, access);
  if (const Json* form = member(f.json(), "formData"); form != nullptr && !form->is_null()) {
    a.form_data = checked_form_data(form, Json::array(), false);
    if (a.action == "submit" && main_text(*a.form_data, Json::array()).empty()) {
      throw ApiError("INVALID_BODY", "formData.response 为必填项");
    }
  }
  Supplement p;
  // The supplement change runs inside one SQL transaction, so its writes commit together or not at
  // all.
  call.sql().transaction([&] { p = apply_supplement_action(call.sql(), s, a, call.now_ms()); });
  return ok({{"supplementPractice", supplement_json(p)}});
}

// Marking is scoped to the caller's account and this cohort, so another learner's letter id
// answers FEEDBACK_NOT_FOUND. The tests show that a repeat PUT returns the first readAt unchanged.
Reply put_feedback_read(Call& call) {
  const auto access = cohort_access(call);
  const std::string& id = call.param("feedbackId");
  auto read_at = id.size() <= 64 ? mark_feedback_read(call.sql(), call.account_id(), access.cohort.id, id, call.now_ms())
                                 : std::nullopt;
  if (!read_at) throw ApiError("FEEDBACK_NOT_FOUND");
  return ok({{"feedbackId", id}, {"readAt", iso_time(*read_at)}});
}

}  // namespace

// All routes hang under the per-cohort base and require a signed-in account. The three POSTs are
// idempotent: the tests show a repeated key with the same body replaying the recorded answer,
// while a different body under that key gets IDEMPOTENCY_KEY_REUSED.
void register_workspace_routes(RouteTable& routes, Services&) {
  const std::string base = "/api/mobile/v1/me/camps/{cohortId}";
  routes.add("GET", base + "/workspace", Access::Account, get_workspace);
  routes.add("GET", base + "/progress", Access::Account, get_progress);
  routes.add("GET", base + "/days/{dayIndex}", Access::Account, get_day);
  routes.add("POST", base + "/submissions", Access::Account, post_submission, {.idempotent = true});
  routes.add("POST", base + "/submissions/{submissionId}/revisions", Access::Account, post_revision,
             {.idempotent = true});
  routes.add("POST", base + "/submissions/{submissionId}/supplement", Access::Account, post_supplement,
             {.idempotent = true});
  routes.add("PUT", base + "/feedback/{feedbackId}/read", Access::Account, put_feedback_read);
}

}  // namespace studio::devserver
