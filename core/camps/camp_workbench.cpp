/*
 * Builds the workbench view of one camp day. It merges four sources: the catalogue day, the
 * backend day currently loaded (used only when its index maps to the requested day), the workspace
 * activity for that day, and the local `vault`. For each text, the backend activity's value wins
 * over the catalogue's. The submission status, unread letters and review SLA are derived from the
 * submission and workspace. Whether the day may be submitted is gated only for backend users,
 * checked in a fixed order. The helpers pick the first non-blank text, find the follow-up practice
 * and shape it into its own sub-view.
 */
#include "camps/camp_workbench.h"

#include "camps/camp_days.h"
#include "camps/camp_forms.h"
#include "camps/camp_lookup.h"
#include "client/coach_thread.h"
#include "client/unicode_text.h"

#include <algorithm>

namespace studio::camps {
namespace {

// Returns the first non-blank value, or an empty string when all are blank. Every candidate is
// built before the call, so fallbacks are always evaluated.
std::string first_text(std::initializer_list<std::string> values) {
  for (const auto& v : values) {
    if (!text::is_blank(v)) return v;
  }
  return "";
}

// Prefers the day's own practice and falls back to the one nested under its submission.
const Json& practice_of(const Json& day_doc) {
  const Json& own = object_or_empty(day_doc, "supplementPractice");
  if (!own.empty()) return own;
  return object_or_empty(object_or_empty(day_doc, "submission"), "supplementPractice");
}

// Copies the member as-is, including non-null values of any type. A missing key becomes JSON null
// rather than a default text.
Json nullable(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  return v != nullptr ? *v : Json(nullptr);
}

// {state, reason?, prompt, …} of the day's follow-up practice; null without one.
Json practice_view(const Json& day_doc) {
  // There is no practice view unless the day has both a practice and a submission.
  const Json& p = practice_of(day_doc);
  if (p.empty() || object_or_empty(day_doc, "submission").empty()) return nullptr;
  // The work status outranks the invitation status: reviewed becomes replied, then submitted, then
  // declined, then accepted becomes in_progress; anything else stays invited.
  const std::string work = string_or(p, "workStatus");
  const std::string invitation = string_or(p, "invitationStatus");
  std::string state = "invited";
  if (work == "reviewed") state = "replied";
  else if (work == "submitted") state = "submitted";
  else if (invitation == "declined") state = "declined";
  else if (invitation == "accepted") state = "in_progress";
  // The editor starts from the submitted, else the draft, answer.
  const Json& submitted = object_or_empty(p, "submittedFormData");
  const Json& source = submitted.empty() ? object_or_empty(p, "draftFormData") : submitted;
  // The response comes from "response", then "reflection", then the first string member found
  // while iterating the source object.
  std::string response = string_or(source, "response");
  if (response.empty()) response = string_or(source, "reflection");
  if (response.empty()) {
    for (auto it = source.begin(); it != source.end(); ++it) {
      if (it.value().is_string()) {
        response = it.value().get<std::string>();
        break;
      }
    }
  }
  const Json& reply = object_or_empty(p, "coachReply");
  return Json{{"id", nullable(p, "id")},
              {"state", state},
              {"reason", string_or(p, "inviteReason")},
              {"prompt", string_or(p, "invitePrompt")},
              {"expectedRevision", nullable(p, "expectedRevision")},
              {"response", response},
              {"hasSubmitted", !submitted.empty()},
              {"coachReply", string_or(reply, "text")},
              {"repliedAt", nullable(reply, "repliedAt")}};
}

}  // namespace

// The `add` helper trims both parts and drops a tip only when both are empty. The key is the
// title, or the body when there is no title; duplicate keys are kept. Plain strings become tips
// with a body only.
Json pre_submit_tips(const Json& activity, const Json& catalogue_day) {
  Json tips = Json::array();
  auto add = [&](std::string title, std::string body) {
    title = std::string(text::trim(title));
    body = std::string(text::trim(body));
    if (title.empty() && body.empty()) return;
    const std::string key = title.empty() ? body : title;
    tips.push_back(Json{{"key", key}, {"title", title}, {"body", body}});
  };
  for (const Json& e : array_or_empty(object_or_empty(activity, "formSchema"), "preSubmitChecklist")) {
    if (e.is_string()) add("", e.get<std::string>());
    else if (e.is_object()) {
      add(first_text({string_or(e, "title"), string_or(e, "label")}),
          first_text({string_or(e, "body"), string_or(e, "text")}));
    }
  }
  // Catalogue criteria are used only when the schema yields no tips, and only string criteria
  // count.
  if (!tips.empty()) return tips;
  for (const Json& e : array_or_empty(catalogue_day, "selfCheckCriteria")) {
    if (e.is_string()) add("", e.get<std::string>());
  }
  return tips;
}

Json workbench_day_view(const Json& camp, const Json& runtime, const Json& vault, long long day_index,
                        const WorkbenchContext& ctx) {
  // A static empty object, so the references taken below stay valid after the function returns.
  static const Json kNone = Json::object();
  const bool zh = ctx.locale == "zh-Hans";
  const std::string camp_id = string_or(camp, "id");
  const long long count = camp_day_count(camp, runtime);
  // The day is clamped to 1..count, and to 1 when the count is zero. For example, day_index 20 in
  // a 14-day camp shows day 14.
  const long long day = std::clamp(day_index, 1LL, std::max(1LL, count));
  const std::string id = day_id(camp_id, day);
  const Json* cat_ptr = find_day(camp, day);
  const Json& cat = cat_ptr != nullptr ? *cat_ptr : kNone;

  // The loaded backend day counts only when it is this day.
  const Json& loaded = runtime_day(runtime);
  const Json& loaded_activity = object_or_empty(loaded, "activity");
  const bool zero = runtime_zero_based(camp, runtime);
  const Json* loaded_index = member(loaded_activity, "dayIndex");
  // The loaded day matches only if its dayIndex is numeric and, converted with the camp's
  // zero-based flag, equals `day`. Otherwise both `day_doc` and `activity` stay empty.
  const bool day_loaded = loaded_index != nullptr && loaded_index->is_number() &&
                          screen_day(integer_or(loaded_activity, "dayIndex", 0), zero) == day;
  const Json& day_doc = day_loaded ? loaded : kNone;
  const Json& activity = day_loaded ? loaded_activity : kNone;
  const Json* ws_activity = activity_for_day(camp, runtime, day);

  const Json& fields = array_or_empty(object_or_empty(activity, "formSchema"), "fields");
  const Json* primary = primary_field(fields);
  const std::string label = primary != nullptr ? first_text({string_or(*primary, "label"), string_or(*primary, "name")})
                                               : "";
  // The placeholder is the field's own placeholder, else the catalogue placeholder, else a locale
  // default. The Chinese default embeds the field label or a generic phrase.
  const std::string placeholder =
      first_text({primary != nullptr ? string_or(*primary, "placeholder") : "", string_or(cat, "deliverablePlaceholder"),
                  zh ? "请围绕「" + (label.empty() ? std::string("写下你的真实表达") : label) + "」写下你会真实说出的话……"
                     : std::string("Write your response…")});

  const Json& breakdown = object_or_empty(object_or_empty(activity, "formSchema"), "taskBreakdown");
  Json brief = nullptr;
  // The brief stays null without a task breakdown. When there is one, all five keys are present,
  // missing ones as empty strings.
  if (!breakdown.empty()) {
    brief = Json::object();
    for (const char* k : {"context", "scenario", "targetQuote", "knownFacts", "taskPrompt"}) {
      brief[k] = string_or(breakdown, k);
    }
  }

  // Submission: the loaded day's, else the workspace activity's.
  const Json& submission = !object_or_empty(day_doc, "submission").empty()
                               ? object_or_empty(day_doc, "submission")
                               : (ws_activity != nullptr ? object_or_empty(*ws_activity, "submission") : kNone);
  const std::string status = string_or(submission, "status");
  const bool locally_done = list_contains(array_or_empty(vault, "completedDayIds"), id);
  // A day listed as completed in the vault counts as done even with an empty status. Its badge is
  // then "submitted", since only the three review statuses are shown as themselves.
  const bool done = in_submitted_set(status) || locally_done;
  std::string badge = "draft";
  if (done) {
    badge = status == "reviewed" || status == "under_review" || status == "changes_requested" ? status : "submitted";
  }

  // Unread letters of this day's submission.
  int unread = 0;
  const Json* sid = member(submission, "id");
  Json recent = Json::array();
  for (const Json& f : array_or_empty(runtime_workspace(runtime), "recentFeedback")) {
    const Json* read = member(f, "readAt");
    const Json* fsid = member(f, "submissionId");
    if ((read == nullptr || read->is_null()) && sid != nullptr && !sid->is_null() && fsid != nullptr && *fsid == *sid) {
      ++unread;
    }
    if (recent.size() < 3) recent.push_back(f);
  }

  const Json& policy = object_or_empty(day_doc, "submissionPolicy");
  const Json& ws = runtime_workspace(runtime);
  Json sla = nullable(policy, "reviewSlaHours");
  // If the program version has no number either, whatever that lookup returned is passed on.
  if (!sla.is_number()) sla = nullable(object_or_empty(ws, "programVersion"), "reviewSlaHours");

  // Whether the day may be submitted now, and why not.
  const bool unlocked = day_loaded ? bool_or(object_or_empty(day_doc, "unlockState"), "isUnlocked",
                                             ws_activity != nullptr &&
                                                 bool_or(object_or_empty(*ws_activity, "unlockState"), "isUnlocked", false))
                                   : (ws_activity == nullptr ||
                                      bool_or(object_or_empty(*ws_activity, "unlockState"), "isUnlocked", false));
  const bool allowed = bool_or(day_doc, "allowed", false);
  const bool can_submit_policy = bool_or(policy, "canSubmit", true);
  const bool can_revise = bool_or(policy, "canReviseAfterReview", false);
  // Only mainland users with access are gated. For everyone else `maySubmit` stays true and
  // `allowed` is reported as true.
  const bool backend = ctx.mainland && ctx.has_access;
  bool may_submit = true;
  Json blocked = nullptr;
  // The checks run in order, and the first failure sets the reason key: day still loading, then
  // not allowed or locked, then a policy that permits neither a new submission nor a revision.
  if (backend) {
    if (!day_loaded) {
      blocked = "campLoadingDay";
      may_submit = false;
    } else if (!allowed || !unlocked) {
      blocked = string_or(day_doc, "reason") == "ACTIVITY_LOCKED" ? "campDayLocked" : "campDayNotSubmittable";
      may_submit = false;
    } else if (!can_submit_policy && !can_revise) {
      blocked = string_or(policy, "deadlineState") == "closed" ? "campSubmissionClosed" : "campSubmissionArchived";
      may_submit = false;
    }
  }
  std::string submit_label = "markDayShippedBtn";
  // A day that is done offers "update" while submitting is still possible, else "archived".
  if (done) submit_label = may_submit ? "update" : "archived";

  const Json& workspace_letter = object_or_empty(ws, "welcomeLetter");
  Json letter = nullptr;
  const Json& feedback = object_or_empty(day_doc, "feedback");
  // The review letter is the loaded day's feedback object, or null when that object is empty.
  if (!feedback.empty()) letter = feedback;

  Json view = Json::object();
  view["dayIndex"] = day;
  view["dayId"] = id;
  view["dayCount"] = count;
  // With a zero count, day 1 is reported as the last day.
  view["isLastDay"] = day >= count;
  view["dayLoaded"] = day_loaded;
  view["backendDay"] = backend_day(day, zero);
  view["activityId"] = nullable(activity, "id");
  view["dayTitle"] = string_or(cat, "title");
  view["coreIdea"] = string_or(cat, "coreIdea");
  view["lessonTitle"] = first_text({string_or(activity, "title"), string_or(cat, "title")});
  view["lessonText"] = first_text({string_or(activity, "lessonSummary"), string_or(cat, "microLesson")});
  view["cardName"] = first_text({string_or(activity, "cardName"), string_or(cat, "deliverableTitle")});
  view["taskText"] = first_text({string_or(activity, "cardTask"), string_or(cat, "deliverablePrompt")});
  view["taskBreakdown"] = std::move(brief);
  view["fields"] = fields;
  view["primaryField"] = primary != nullptr ? Json(string_or(*primary, "name")) : Json(nullptr);
  view["editorLabel"] = label.empty() ? (zh ? "写下你的真实表达" : "Your Response") : label;
  view["placeholder"] = placeholder;
  Json tips = pre_submit_tips(activity, cat);
  // Each tip is marked checked when its key appears in the vault's checked list stored under this
  // day id.
  const Json& checked = array_or_empty(object_or_empty(vault, "checkedCriteria"), id);
  for (Json& t : tips) t["checked"] = list_contains(checked, string_or(t, "key"));
  view["tips"] = std::move(tips);
  view["capsules"] = coach_capsules(activity, cat, ctx.locale);
  view["submission"] = submission.empty() ? Json(nullptr) : submission;
  // Falls back from currentRevision to revision, then to 0, and never goes below 0.
  view["currentRevision"] =
      std::max(0LL, integer_or(submission, "currentRevision", integer_or(submission, "revision", 0)));
  view["hasSubmissionPastDraft"] = !status.empty() && status != "draft";
  view["done"] = done;
  view["statusBadge"] = badge;
  view["unread"] = unread;
  view["policy"] = Json{{"dueAt", nullable(policy, "dueAt")},
                        {"isLate", bool_or(policy, "isLate", false)},
                        {"reviewSlaHours", sla}};
  view["locked"] = !unlocked;
  view["allowed"] = backend ? allowed : true;
  view["maySubmit"] = may_submit;
  view["blockedReason"] = std::move(blocked);
  view["submitLabel"] = submit_label;
  view["letter"] = std::move(letter);
  view["recentFeedback"] = std::move(recent);
  view["practice"] = practice_view(day_doc);
  // The workspace welcome letter appears only on day 1.
  view["welcomeLetter"] = (day == 1 && !workspace_letter.empty()) ? workspace_letter : Json(nullptr);
  return view;
}

}  // namespace studio::camps
