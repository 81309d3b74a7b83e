/*
 * Derives the day-by-day view of an enrolled camp from a catalogue camp object and a runtime that
 * holds the backend's workspace, progress and day documents. Most functions first decide the
 * cohort's numbering through runtime_zero_based, which depends on camp_day_count. They then map
 * each activity's backend dayIndex to a 1-based screen day before comparing it or emitting it. A
 * day counts as done when its submission status is in the submitted set if activities exist, and
 * when it appears in the vault's completedDayIds otherwise. camp_syllabus combines these results
 * with local drafts and unread feedback into rows.
 */
#include "camps/camp_days.h"

#include "camps/camp_forms.h"
#include "camps/camp_lookup.h"
#include "client/unicode_text.h"

#include <algorithm>

namespace studio::camps {
namespace {

// The inner runtime[key][key] object is used only when it is non-empty, so an empty inner wrapper
// falls back to the outer runtime[key].
const Json& document(const Json& runtime, std::string_view key) {
  const Json& doc = object_or_empty(runtime, key);
  const Json& inner = object_or_empty(doc, key);
  return inner.empty() ? doc : inner;
}

long long positive_or(long long v, long long fallback) { return v > 0 ? v : fallback; }

const Json& practice_of(const Json& activity) {
  const Json& own = object_or_empty(activity, "supplementPractice");
  if (!own.empty()) return own;
  return object_or_empty(object_or_empty(activity, "submission"), "supplementPractice");
}

bool unlocked(const Json& activity) {
  return bool_or(object_or_empty(activity, "unlockState"), "isUnlocked", false);
}

}  // namespace

bool in_submitted_set(std::string_view status) {
  return status == "submitted" || status == "under_review" || status == "changes_requested" || status == "reviewed";
}

const Json& runtime_workspace(const Json& runtime) { return document(runtime, "workspace"); }
const Json& runtime_progress(const Json& runtime) { return document(runtime, "progress"); }
const Json& runtime_day(const Json& runtime) { return document(runtime, "day"); }
const Json& workspace_activities(const Json& runtime) { return array_or_empty(runtime_workspace(runtime), "activities"); }

// Only string entries are compared, so numbers or objects in the list never match, and a non-array
// list contains nothing.
bool list_contains(const Json& list, std::string_view id) {
  if (!list.is_array()) return false;
  for (const Json& e : list) {
    if (e.is_string() && e.get_ref<const std::string&>() == id) return true;
  }
  return false;
}

// Example: dayIndex values 0..6 with a count of 7 include 0 but not 7, so the cohort is
// zero-based. Values 1..7 have no 0, and 0..7 have both, so neither of those is zero-based.
// Activities without a dayIndex read as -1 and affect neither flag.
bool zero_based(const Json& activities, long long day_count) {
  bool has_zero = false;
  bool has_count = false;
  if (!activities.is_array()) return false;
  for (const Json& a : activities) {
    const long long d = integer_or(a, "dayIndex", -1);
    has_zero = has_zero || d == 0;
    has_count = has_count || d == day_count;
  }
  return has_zero && !has_count;
}

// Each source is used only when it is positive, so a catalogue without days or a progress
// reporting 0 activities falls through to the next source.
long long camp_day_count(const Json& camp, const Json& runtime) {
  if (long long n = catalogue_day_count(camp); n > 0) return n;
  if (long long n = integer_or(runtime_progress(runtime), "totalActivities", 0); n > 0) return n;
  if (long long n = static_cast<long long>(workspace_activities(runtime).size()); n > 0) return n;
  return positive_or(integer_or(camp, "durationDays", 0), 1);
}

long long loading_day_count(const Json& runtime) {
  if (long long n = integer_or(runtime_progress(runtime), "totalActivities", 0); n > 0) return n;
  return positive_or(static_cast<long long>(workspace_activities(runtime).size()), 1);
}

bool runtime_zero_based(const Json& camp, const Json& runtime) {
  return zero_based(workspace_activities(runtime), camp_day_count(camp, runtime));
}

long long backend_day(long long screen_day, bool zero) { return zero ? screen_day - 1 : screen_day; }
// The result is floored at 1, so a stray backend day 0 in a one-based cohort still maps to screen
// day 1.
long long screen_day(long long backend_day, bool zero) { return std::max(1LL, zero ? backend_day + 1 : backend_day); }

// The numbering is recomputed on every call, and only activities with a numeric dayIndex are
// considered. The first match wins, so a later duplicate for the same screen day is never
// returned.
const Json* activity_for_day(const Json& camp, const Json& runtime, long long day) {
  const bool zero = runtime_zero_based(camp, runtime);
  for (const Json& a : workspace_activities(runtime)) {
    const Json* d = member(a, "dayIndex");
    if (d != nullptr && d->is_number() && screen_day(integer_or(a, "dayIndex", 0), zero) == day) return &a;
  }
  return nullptr;
}

std::string submission_status(const Json& activity) {
  return string_or(object_or_empty(activity, "submission"), "status");
}

// When the catalogue camp has no id, the runtime's campId is used instead. Ids are deduplicated,
// so two submitted activities on one screen day yield a single id.
Json completed_day_ids_from_workspace(const Json& camp, const Json& runtime) {
  Json out = Json::array();
  const std::string camp_id = string_or(camp, "id", string_or(runtime, "campId"));
  const bool zero = runtime_zero_based(camp, runtime);
  for (const Json& a : workspace_activities(runtime)) {
    if (!in_submitted_set(submission_status(a)) || !member(a, "dayIndex")) continue;
    const std::string id = day_id(camp_id, screen_day(integer_or(a, "dayIndex", 0), zero));
    if (!list_contains(out, id)) out.push_back(id);
  }
  return out;
}

long long resume_day(const Json& camp, const Json& runtime, const Json& completed_day_ids) {
  const long long count = camp_day_count(camp, runtime);
  const bool zero = runtime_zero_based(camp, runtime);
  // A count of 0 is treated as 1 to keep the clamp range valid. For example, with a count of 5, a
  // next activity at day 9 in a one-based cohort resumes on day 5.
  auto clamp = [&](long long d) { return std::clamp(d, 1LL, std::max(1LL, count)); };
  const Json& next = object_or_empty(runtime_progress(runtime), "nextActivity");
  if (const Json* d = member(next, "dayIndex"); d != nullptr && d->is_number()) {
    return clamp(screen_day(integer_or(next, "dayIndex", 1), zero));
  }
  for (const Json& a : workspace_activities(runtime)) {
    if (member(a, "dayIndex") != nullptr && unlocked(a) && !in_submitted_set(submission_status(a))) {
      return clamp(screen_day(integer_or(a, "dayIndex", 1), zero));
    }
  }
  // This fallback uses only the camp's own id, not the runtime campId, and skips days with missing
  // or non-positive indices.
  const std::string camp_id = string_or(camp, "id");
  for (const Json& day : array_or_empty(camp, "days")) {
    const long long n = integer_or(day, "dayIndex", 0);
    if (n > 0 && !list_contains(completed_day_ids, day_id(camp_id, n))) return clamp(n);
  }
  return 1;
}

// Review evidence outranks the status field: a revision of 2 or more, or a practice workStatus of
// submitted or reviewed, yields stage 3 even while the status is draft. An empty submission, or
// one with an unknown status, falls through to the local signals.
int day_stage(const Json* activity, bool locally_done, std::string_view draft, const Json& form_draft) {
  if (activity != nullptr) {
    const Json& submission = object_or_empty(*activity, "submission");
    if (!submission.empty()) {
      const std::string work = string_or(practice_of(*activity), "workStatus");
      if (integer_or(submission, "revision", 1) >= 2 || work == "submitted" || work == "reviewed") return 3;
      const std::string status = string_or(submission, "status");
      if (in_submitted_set(status)) return 2;
      if (status == "draft") return 1;
    }
  }
  if (locally_done) return 2;
  return day_draft_started(draft, form_draft) ? 1 : 0;
}

Json camp_syllabus(const Json& camp, const Json& runtime, const Json& vault) {
  const std::string camp_id = string_or(camp, "id");
  const Json& completed = array_or_empty(vault, "completedDayIds");
  const Json& drafts = object_or_empty(vault, "campDrafts");
  const Json& form_drafts = object_or_empty(vault, "campFormDrafts");
  const Json& activities = workspace_activities(runtime);
  const bool has_runtime = runtime.is_object() && !runtime.empty();
  const bool zero = runtime_zero_based(camp, runtime);
  const Json& feedback = array_or_empty(runtime_workspace(runtime), "recentFeedback");

  // Counts feedback entries whose readAt is missing or null and whose submissionId equals the
  // submission's id. A submission without an id never has unread feedback.
  auto unread_for = [&](const Json& submission) {
    int n = 0;
    const Json* sid = member(submission, "id");
    if (sid == nullptr || sid->is_null()) return 0;
    for (const Json& f : feedback) {
      const Json* read = member(f, "readAt");
      const Json* fsid = member(f, "submissionId");
      if ((read == nullptr || read->is_null()) && fsid != nullptr && *fsid == *sid) ++n;
    }
    return n;
  };

  Json rows = Json::array();
  auto add_row = [&](long long day, std::string title, const Json* activity, bool is_unlocked) {
    const std::string id = day_id(camp_id, day);
    const std::string draft = string_or(drafts, id);
    const Json& form = object_or_empty(form_drafts, id);
    const std::string status = activity != nullptr ? submission_status(*activity) : "";
    const bool done = activity != nullptr ? in_submitted_set(status) : list_contains(completed, id);
    Json row = Json::object();
    row["dayIndex"] = day;
    row["dayId"] = id;
    row["title"] = std::move(title);
    // States take precedence in the order done, locked, draft, open, so a submitted day on a
    // locked activity still shows as done.
    std::string state = "open";
    if (done) state = "done";
    else if (!is_unlocked) state = "locked";
    else if (status == "draft" || day_draft_started(draft, form)) state = "draft";
    row["state"] = state;
    // A done row keeps the status reviewed, under_review or changes_requested. Any other done row
    // reports submitted, including a catalogue row that is done only through completedDayIds and
    // has an empty status.
    row["doneKind"] = done ? Json(status == "reviewed" || status == "under_review" || status == "changes_requested"
                                      ? status
                                      : std::string("submitted"))
                           : Json(nullptr);
    row["unread"] = activity != nullptr ? unread_for(object_or_empty(*activity, "submission")) : 0;
    // The stage receives the vault's completed flag even when an activity exists. day_stage
    // consults that flag only when the submission itself does not decide the stage.
    row["stage"] = day_stage(activity, list_contains(completed, id), draft, form);
    row["locked"] = !is_unlocked;
    rows.push_back(std::move(row));
  };

  // When activities exist, each one with a dayIndex becomes a row, stable-sorted by screen day so
  // that equal days keep backend order, and a missing title is taken from the catalogue day.
  // Otherwise every catalogue day with a positive index becomes an unlocked row.
  if (!activities.empty()) {
    std::vector<std::pair<long long, const Json*>> ordered;
    for (const Json& a : activities) {
      if (member(a, "dayIndex") == nullptr) continue;
      ordered.emplace_back(screen_day(integer_or(a, "dayIndex", 0), zero), &a);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [day, a] : ordered) {
      std::string title = string_or(*a, "title");
      if (title.empty()) {
        const Json* cat = find_day(camp, day);
        title = cat != nullptr ? string_or(*cat, "title") : "";
      }
      add_row(day, std::move(title), a, unlocked(*a));
    }
  } else {
    for (const Json& d : array_or_empty(camp, "days")) {
      const long long n = integer_or(d, "dayIndex", 0);
      if (n > 0) add_row(n, string_or(d, "title"), nullptr, true);
    }
  }

  long long done = 0;
  // With a runtime, the backend's submittedActivities is used, floored at 0, even when the rows
  // came from the catalogue.
  if (has_runtime) {
    done = std::max(0LL, integer_or(runtime_progress(runtime), "submittedActivities", 0));
  } else {
    for (const Json& d : array_or_empty(camp, "days")) {
      if (list_contains(completed, day_id(camp_id, integer_or(d, "dayIndex", 0)))) ++done;
    }
  }
  return Json{{"done", done}, {"days", camp_day_count(camp, runtime)}, {"rows", std::move(rows)}};
}

// Example with overwrite false: local form {a:"x"} and backend formData {a:"y", b:"z"} give
// {a:"x", b:"z"}. With overwrite true the result is the backend's form alone. An empty backend
// formData keeps the local form in both cases.
Json merge_loaded_day_drafts(const Json& fields, const Json& submission, const Json& local_draft,
                             const Json& local_form, bool overwrite) {
  const Json& form_data = object_or_empty(submission, "formData");
  const auto backend_text = extract_form_text(fields, form_data);
  const std::string local = local_draft.is_string() ? local_draft.get<std::string>() : "";
  std::string draft = local;
  // Local text survives unless overwriting or blank, and it always survives when no backend text
  // can be extracted.
  if (backend_text) {
    if (overwrite || text::is_blank(local)) draft = *backend_text;
  }
  Json form = local_form.is_object() ? local_form : Json::object();
  if (!form_data.empty()) {
    Json merged = form_data;
    if (!overwrite) {
      for (auto it = form.begin(); it != form.end(); ++it) merged[it.key()] = it.value();
    }
    form = std::move(merged);
  }
  // currentRevision is preferred over revision, a missing pair gives 0, and negative values are
  // raised to 0.
  long long revision = integer_or(submission, "currentRevision", integer_or(submission, "revision", 0));
  return Json{{"draft", std::move(draft)}, {"formDraft", std::move(form)}, {"revision", std::max(0LL, revision)}};
}

}  // namespace studio::camps
