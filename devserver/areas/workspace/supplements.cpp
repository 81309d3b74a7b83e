/*
 * Stores the follow-up practice tied to a submission in camp_supplements, with one row per
 * submission. invite_supplement creates it as invited and not_started. apply_supplement_action
 * moves it through accept or decline, then draft and submit, and supplement_json renders it. Each
 * write is guarded by the revision column: it is checked against the client's optional expectation
 * and again by the conditional UPDATE.
 */
#include "areas/workspace/supplements.h"

#include "server/auth.h"
#include "server/clock.h"
#include "server/reply.h"

namespace studio::devserver::workspace {
namespace {

constexpr const char* kColumns =
    "id, submission_id, invitation_status, work_status, invite_reason, invite_prompt, revision, draft_form_data, "
    "submitted_form_data, coach_reply, replied_at";

// A NULL column and unparsable text both read as JSON null, unlike the submissions reader, which
// falls back to an empty object.
Json stored_json(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  auto parsed = parse_json(*text);
  return parsed ? *parsed : Json(nullptr);
}

Supplement from_row(const SqlRow& r) {
  Supplement p;
  p.id = r.text(0);
  p.submission_id = r.text(1);
  p.invitation_status = r.text(2);
  p.work_status = r.text(3);
  p.invite_reason = r.text(4);
  p.invite_prompt = r.text(5);
  p.revision = r.integer(6, 1);
  p.draft_form_data = stored_json(r.optional_text(7));
  p.submitted_form_data = stored_json(r.optional_text(8));
  p.coach_reply = r.optional_text(9);
  p.replied_at = r.optional_integer(10);
  return p;
}

// Null answers are written as SQL NULL, so a practice never drafted reads back as null.
SqlValue json_value(const Json& v) { return v.is_null() ? SqlValue(nullptr) : SqlValue(dump_json(v)); }

}  // namespace

std::optional<Supplement> supplement_of(SqlSession& sql, const std::string& submission_id) {
  auto row = sql.query_one(std::string("SELECT ") + kColumns + " FROM camp_supplements WHERE submission_id = ?",
                           {submission_id});
  if (!row) return std::nullopt;
  return from_row(*row);
}

void invite_supplement(SqlSession& sql, const Submission& s, const Invitation& invitation, long long now_ms) {
  // ON CONFLICT on submission_id makes a repeated invitation a silent no-op rather than an error,
  // so the caller's transaction goes on.
  sql.execute(
      "INSERT INTO camp_supplements (id, submission_id, account_id, invitation_status, work_status, invite_reason, "
      "invite_prompt, revision, created_at, updated_at) VALUES (?, ?, ?, 'invited', 'not_started', ?, ?, 1, ?, ?) "
      "ON CONFLICT (submission_id) DO NOTHING",
      {new_id("sup_"), s.id, s.account_id, invitation.reason, invitation.prompt, now_ms, now_ms});
}

Supplement apply_supplement_action(SqlSession& sql, const Submission& s, const SupplementAction& a, long long now_ms) {
  auto found = supplement_of(sql, s.id);
  if (!found) throw ApiError("SUPPLEMENT_NOT_FOUND");
  Supplement p = *found;
  // Checked only when the client sent a revision; the conditional UPDATE below guards in every
  // case.
  if (a.expected_revision && *a.expected_revision != p.revision) {
    ApiError conflict("SUBMISSION_REVISION_CONFLICT");
    conflict.details["current"] = supplement_json(p);
    throw conflict;
  }
  // Once submitted or reviewed, the practice refuses further save_draft and submit.
  const bool done = p.work_status == "submitted" || p.work_status == "reviewed";
  if (a.action == "accept") {
    if (p.invitation_status == "accepted") return p;  // accepting twice changes nothing
    if (p.invitation_status != "invited") throw ApiError("SUPPLEMENT_STATE_INVALID");
    p.invitation_status = "accepted";
  } else if (a.action == "decline") {
    // Declining twice, like accepting twice, returns without writing, so the revision does not
    // move.
    if (p.invitation_status == "declined") return p;
    if (p.invitation_status != "invited") throw ApiError("SUPPLEMENT_STATE_INVALID");
    p.invitation_status = "declined";
  } else if (a.action == "save_draft") {
    // Drafting needs an accepted invitation; a practice that is still invited or was declined
    // refuses it.
    if (p.invitation_status != "accepted" || done) throw ApiError("SUPPLEMENT_STATE_INVALID");
    if (!a.form_data) throw ApiError("INVALID_BODY", "缺少 formData");
    p.draft_form_data = *a.form_data;
    p.work_status = "draft";
  } else {  // submit
    if (p.invitation_status != "accepted" || done) throw ApiError("SUPPLEMENT_STATE_INVALID");
    if (!a.form_data) throw ApiError("INVALID_BODY", "缺少 formData");
    // draft_form_data is left as it was, so the last draft stays beside the submitted answers.
    p.submitted_form_data = *a.form_data;
    // The coach answers a follow-up practice at once.
    p.work_status = "reviewed";
    p.coach_reply = supplement_reply();
    p.replied_at = now_ms;
  }
  // Every column is written back from p, so fields the action did not touch keep the values just
  // read.
  const long long changed = sql.execute(
      "UPDATE camp_supplements SET invitation_status = ?, work_status = ?, draft_form_data = ?, "
      "submitted_form_data = ?, coach_reply = ?, replied_at = ?, revision = revision + 1, updated_at = ? "
      "WHERE id = ? AND revision = ?",
      {p.invitation_status, p.work_status, json_value(p.draft_form_data), json_value(p.submitted_form_data),
       p.coach_reply ? SqlValue(*p.coach_reply) : SqlValue(nullptr),
       p.replied_at ? SqlValue(*p.replied_at) : SqlValue(nullptr), now_ms, p.id, p.revision});
  // No row changed because another write came first. details.current carries the row as it is now,
  // and is left out if the row is gone.
  if (changed == 0) {
    ApiError conflict("SUBMISSION_REVISION_CONFLICT");
    if (auto current = supplement_of(sql, s.id)) conflict.details["current"] = supplement_json(*current);
    throw conflict;
  }
  // Mirrors the revision + 1 of the UPDATE, so the returned expectedRevision matches the stored
  // row.
  p.revision += 1;
  return p;
}

Json supplement_json(const Supplement& p) {
  // coachReply stays null until the coach has replied; repliedAt inside it is an ISO time or null.
  Json reply = nullptr;
  if (p.coach_reply) {
    reply = Json{{"text", *p.coach_reply}, {"repliedAt", p.replied_at ? Json(iso_time(*p.replied_at)) : Json(nullptr)}};
  }
  return Json{{"id", p.id},
              {"workStatus", p.work_status},
              {"invitationStatus", p.invitation_status},
              {"inviteReason", p.invite_reason},
              {"invitePrompt", p.invite_prompt},
              {"expectedRevision", p.revision},
              {"submittedFormData", p.submitted_form_data},
              {"draftFormData", p.draft_form_data},
              {"coachReply", reply}};
}

}  // namespace studio::devserver::workspace
