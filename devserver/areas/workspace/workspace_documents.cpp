/*
 * Builds the read-only JSON documents of a learner's workspace: the cohort overview, the progress
 * summary and one day's page, plus the submission rendering used in replies and conflicts. Each is
 * assembled from the cohort's activities, the learner's submissions keyed by activity id, and any
 * follow-up practice per submission. Unlock and deadline states come from the cohort calendar at
 * the given now_ms. Every value comes from queries in the caller's session.
 */
#include "areas/workspace/workspace_documents.h"

#include "areas/camps/camp_programs.h"
#include "areas/camps/fill_template.h"
#include "areas/workspace/feedback.h"
#include "areas/workspace/homework.h"
#include "areas/workspace/supplements.h"
#include "server/clock.h"
#include "server/reply.h"

namespace studio::devserver::workspace {
namespace {

// The number of latest feedback letters listed in the overview.
constexpr int kRecentLetters = 10;

Json optional_time(const std::optional<long long>& ms) { return ms ? Json(iso_time(*ms)) : Json(nullptr); }

// Null when there is no submission or no practice for it.
Json practice_of(SqlSession& sql, const std::optional<Submission>& s) {
  if (!s) return nullptr;
  auto p = supplement_of(sql, s->id);
  return p ? supplement_json(*p) : Json(nullptr);
}

std::optional<Submission> submission_of(const std::map<long long, Submission>& all, long long activity_id) {
  auto it = all.find(activity_id);
  if (it == all.end()) return std::nullopt;
  return it->second;
}

// Inclusive comparison, matching CohortDay::unlocked.
Json unlock_state(const camps::Cohort& cohort, const camps::Activity& a, long long now_ms) {
  const long long at = cohort.calendar().unlock_ms(a.day_number);
  return Json{{"isUnlocked", now_ms >= at}, {"unlocksAt", iso_time(at)}};
}

Json welcome_letter(const camps::Cohort& cohort) {
  const Json& letter = object_or_empty(camps::program_content(), "welcomeLetter");
  const camps::Program& p = cohort.program();
  const TemplateValues values{{"welcomeNote", p.welcome_note},
                              {"cohortName", cohort.name},
                              {"startDate", cohort.start_date},
                              {"campTitle", p.title},
                              {"instructor", p.instructor}};
  return Json{{"title", fill_template(string_or(letter, "title"), values)},
              {"body", fill_template(string_or(letter, "body"), values)}};
}

Json program_version() {
  return Json{{"version", string_or(camps::program_content(), "programVersion")},
              {"reviewSlaHours", camps::content_integer("reviewSlaHours")}};
}

// A day is open when it is unlocked and the cohort has not closed.
Json policy(const CohortDay& day, const std::optional<Submission>& s, long long now_ms) {
  const camps::CohortCalendar cal = day.access.cohort.calendar();
  const long long due = cal.due_ms(day.activity.day_number);
  const bool open = day.unlocked(now_ms) && !day.closed(now_ms);
  const bool submitted = s && s->past_draft();
  // A submitted day is judged by its first submission, so a revision after the due time keeps an
  // on-time day on time. For example, due 1000, first submitted 900 and revised 1200 gives false.
  // An unsubmitted day turns late once now passes due.
  const bool late = submitted ? s->first_submitted_at.value_or(0) > due : now_ms > due;
  // canSubmit and canReviseAfterReview exclude each other: only the first before submitting, only
  // the second after, and neither on a locked or closed day.
  return Json{{"canSubmit", open && !submitted},
              {"canReviseAfterReview", open && submitted},
              {"deadlineState", day.closed(now_ms) ? "closed" : now_ms > due ? "late" : "open"},
              {"dueAt", iso_time(due)},
              {"closesAt", iso_time(cal.submissions_close_ms())},
              {"isLate", late},
              {"reviewSlaHours", camps::content_integer("reviewSlaHours")}};
}

}  // namespace

Json submission_json(const Submission& s, bool full) {
  // revision carries the homework version, and currentRevision the write revision that clients
  // send back as their expected revision.
  Json doc{{"id", s.id},
           {"status", s.status},
           {"revision", s.version},
           {"currentRevision", s.revision},
           {"submittedAt", optional_time(s.submitted_at)}};
  // The short form leaves out the answers and the update time.
  if (full) {
    doc["formData"] = s.form_data;
    doc["updatedAt"] = iso_time(s.updated_at);
  }
  return doc;
}

Json submission_json(SqlSession& sql, const Submission& s, bool full) {
  Json doc = submission_json(s, full);
  // Costs one more query per call, for the practice.
  doc["supplementPractice"] = practice_of(sql, s);
  return doc;
}

Json workspace_document(SqlSession& sql, const camps::CohortAccess& access, long long now_ms) {
  // Loaded once and looked up per activity instead of one query per day; practices are still
  // fetched per submission.
  const auto submitted = submissions_in_cohort(sql, access.entitlement.account_id, access.cohort.id);
  Json activities = Json::array();
  for (const auto& a : camps::cohort_activities(sql, access.cohort.id)) {
    const camps::ProgramDay* day = access.cohort.program().day(a.day_number);
    const auto s = submission_of(submitted, a.id);
    Json practice = practice_of(sql, s);
    Json sub = nullptr;
    if (s) {
      sub = submission_json(*s, false);
      // The practice appears both inside the submission and beside it on the activity.
      sub["supplementPractice"] = practice;
    }
    activities.push_back(Json{{"id", a.id},
                              {"dayIndex", access.cohort.day_index(a.day_number)},
                              {"title", day != nullptr ? day->title : ""},
                              {"unlockState", unlock_state(access.cohort, a, now_ms)},
                              {"submission", std::move(sub)},
                              {"supplementPractice", std::move(practice)}});
  }
  Json recent = Json::array();
  for (const auto& f : recent_feedback(sql, access.entitlement.account_id, access.cohort.id, kRecentLetters)) {
    recent.push_back(feedback_summary_json(f));
  }
  return Json{{"cohortId", access.cohort.id},
              {"programSlug", access.cohort.program_slug},
              {"activities", std::move(activities)},
              {"recentFeedback", std::move(recent)},
              {"welcomeLetter", welcome_letter(access.cohort)},
              {"programVersion", program_version()}};
}

Json progress_document(SqlSession& sql, const camps::CohortAccess& access, long long now_ms) {
  const auto submitted = submissions_in_cohort(sql, access.entitlement.account_id, access.cohort.id);
  const auto activities = camps::cohort_activities(sql, access.cohort.id);
  long long done = 0;
  Json next = nullptr;
  for (const auto& a : activities) {
    const auto s = submission_of(submitted, a.id);
    // Drafts do not count as done.
    if (s && s->past_draft()) {
      ++done;
    } else if (next.is_null() && now_ms >= access.cohort.calendar().unlock_ms(a.day_number)) {
      // The first open day not yet submitted is where the learner resumes.
      next = Json{{"id", a.id}, {"dayIndex", access.cohort.day_index(a.day_number)}};
    }
  }
  const long long total = static_cast<long long>(activities.size());
  return Json{{"totalActivities", total},
              {"submittedActivities", done},
              {"allActivitiesSubmitted", total > 0 && done == total},
              {"nextActivity", std::move(next)},
              {"enrollmentStatus", access.entitlement.enrollment_status},
              {"graduatedAt", optional_time(access.entitlement.graduated_at)}};
}

Json day_document(SqlSession& sql, const camps::CohortAccess& access, long long day_index, long long now_ms) {
  // Turns the shown day index into the program's day number: with first_day_index 0, dayIndex 0 is
  // day number 1.
  const long long number = day_index - access.cohort.first_day_index + 1;
  std::optional<camps::Activity> activity;
  for (const auto& a : camps::cohort_activities(sql, access.cohort.id)) {
    // Every activity is scanned; if two share the number, the last one wins.
    if (a.day_number == number) activity = a;
  }
  if (!activity) throw ApiError("ACTIVITY_NOT_FOUND");
  // cohort_day looks the activity up again by id and also fails when the program lacks the day.
  const CohortDay day = cohort_day(sql, access, activity->id);
  const bool unlocked = day.unlocked(now_ms);
  const auto s = submission_for_activity(sql, access.entitlement.account_id, activity->id);

  Json doc_activity{{"id", activity->id}, {"dayIndex", day_index}, {"title", day.day->title}};
  if (unlocked) {
    // A locked day shows its title only; its lesson and task open with it.
    const Json content = camps::day_content(access.cohort.program(), *day.day);
    // Each content key is copied over and replaces id, dayIndex or title if the content uses the
    // same key.
    for (auto it = content.begin(); it != content.end(); ++it) doc_activity[it.key()] = it.value();
  }
  Json feedback = nullptr;
  Json practice = nullptr;
  Json sub = nullptr;
  if (s) {
    // The day page shows only the latest feedback of the submission.
    if (auto f = latest_feedback(sql, s->id)) feedback = feedback_json(*f);
    practice = practice_of(sql, s);
    sub = submission_json(*s, true);
    sub["supplementPractice"] = practice;
  }
  return Json{{"activity", std::move(doc_activity)},
              {"allowed", unlocked},
              {"reason", unlocked ? Json(nullptr) : Json("ACTIVITY_LOCKED")},
              {"unlockState", unlock_state(access.cohort, *activity, now_ms)},
              {"submission", std::move(sub)},
              {"submissionPolicy", policy(day, s, now_ms)},
              {"feedback", std::move(feedback)},
              {"supplementPractice", std::move(practice)}};
}

}  // namespace studio::devserver::workspace
