// The days of an enrolled camp as the backend and the vault know them: day
// numbering (cohorts may count from 0), submission states and the done rule,
// the day to resume on, each day's progress stage, the syllabus rows and the
// merge of backend answers into local drafts.
//
// A `runtime` is the app root's `CampRuntime`: {campId, cohortId, programId,
// workspace, progress, day}, holding the backend documents as received.
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>

namespace studio::camps {

// "submitted", "under_review", "changes_requested", "reviewed": done.
bool in_submitted_set(std::string_view status);

// The backend documents of a runtime (tolerating a wrapping member of the
// same name, as the endpoints answer).
const Json& runtime_workspace(const Json& runtime);
const Json& runtime_progress(const Json& runtime);
const Json& runtime_day(const Json& runtime);
const Json& workspace_activities(const Json& runtime);

// Screen days count from 1. A cohort counts from 0 when some activity has day
// index 0 and none has the day count as its index.
bool zero_based(const Json& activities, long long day_count);
// Catalogue days, else the progress's `totalActivities`, else the number of
// activities, else `durationDays`, else 1.
long long camp_day_count(const Json& camp, const Json& runtime);
// The count used when loading a day: `totalActivities`, else activities, else 1.
long long loading_day_count(const Json& runtime);
bool runtime_zero_based(const Json& camp, const Json& runtime);
long long backend_day(long long screen_day, bool zero);
long long screen_day(long long backend_day, bool zero);

// The backend activity for a screen day; null when none.
const Json* activity_for_day(const Json& camp, const Json& runtime, long long day);
// The activity's submission status ("" when none).
std::string submission_status(const Json& activity);

// Day ids of every activity whose submission is in the submitted set.
Json completed_day_ids_from_workspace(const Json& camp, const Json& runtime);

// The day a camp opens on: next activity, else the first unlocked and unsubmitted
// activity, else the first catalogue day not done, else 1; clamped to 1..count.
long long resume_day(const Json& camp, const Json& runtime, const Json& completed_day_ids);

// 0 untouched, 1 writing, 2 submitted, 3 reviewed or followed up.
int day_stage(const Json* activity, bool locally_done, std::string_view draft, const Json& form_draft);

// The outline of a camp: {done, days, rows: [{dayIndex, dayId, title, state
// ("done"|"draft"|"locked"|"open"), doneKind, unread, stage, locked}]}.
// `vault` holds completedDayIds, campDrafts and campFormDrafts.
Json camp_syllabus(const Json& camp, const Json& runtime, const Json& vault);

// The texts to show after loading a day: {draft, formDraft, revision}, where
// local text wins unless `overwrite` (pulling the server version) and local
// form answers lie over the backend's field by field.
Json merge_loaded_day_drafts(const Json& fields, const Json& submission, const Json& local_draft,
                             const Json& local_form, bool overwrite);

// Whether a list of ids contains `id`.
bool list_contains(const Json& list, std::string_view id);

}  // namespace studio::camps
