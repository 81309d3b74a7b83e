/*
 * Derives the camp views outside the workbench from the catalogue, the vault document and the
 * per-camp runtimes. enrolled_catalogue_camps picks the camps each list starts from. Progress per
 * camp comes from its runtime when one exists, else from the vault's `completedDayIds`, through
 * helpers shared by the daily rows, the wall and the enrolled list. Every function reads const
 * inputs and returns new JSON.
 */
#include "camps/camp_progress.h"

#include "camps/camp_days.h"
#include "camps/camp_lookup.h"
#include "camps/camp_records.h"
#include "client/unicode_text.h"
#include "engine/iso_time.h"
#include "shell/formatting.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace studio::camps {
namespace {

// A missing or non-object runtime yields one shared empty object, so callers can always hold a
// reference, and done_days treats it as having no runtime.
const Json& runtime_of(const Json& runtimes, std::string_view camp_id) {
  static const Json kNone = Json::object();
  const Json* r = member(runtimes, camp_id);
  return (r != nullptr && r->is_object()) ? *r : kNone;
}

// An unreadable time gives the empty string, which never equals a real date key, so such entries
// never count as done on that day.
std::string local_date(const Json& time, int timezone_offset) {
  if (!read_time(time, timezone_offset)) return "";
  return date_key(time, 0, timezone_offset);
}

std::string folded(std::string_view s) { return text::ascii_lower(text::trim(s)); }

// The needle must already be folded; an empty query matches everything, and the haystack is
// lowered but not trimmed.
bool contains_folded(std::string_view haystack, const std::string& needle) {
  return needle.empty() || text::ascii_lower(haystack).find(needle) != std::string::npos;
}

// The runtime's boolean `allActivitiesSubmitted` wins when present; otherwise every catalogue day
// must be in the completed list.
bool all_completed(const Json& camp, const Json& runtime, const Json& completed) {
  const Json* flag = member(runtime_progress(runtime), "allActivitiesSubmitted");
  if (flag != nullptr && flag->is_boolean()) return flag->get<bool>();
  return all_camp_days_done(camp, completed);
}

int unread_letters(const Json& runtime) {
  int n = 0;
  for (const Json& f : array_or_empty(runtime_workspace(runtime), "recentFeedback")) {
    const Json* read = member(f, "readAt");
    // A letter counts as unread when `readAt` is absent or null; any other value, even an empty
    // string, counts as read.
    if (read == nullptr || read->is_null()) ++n;
  }
  return n;
}

long long done_days(const Json& camp, const Json& runtime, const Json& completed) {
  // Any non-empty runtime decides alone: its `submittedActivities`, floored at 0. Otherwise
  // completed catalogue days are counted, e.g. camp "c" with days 1–3 and completed ["c-d01",
  // "c-d03"] gives 2.
  if (!runtime.empty()) return std::max(0LL, integer_or(runtime_progress(runtime), "submittedActivities", 0));
  long long n = 0;
  const std::string id = string_or(camp, "id");
  for (const Json& d : array_or_empty(camp, "days")) {
    if (list_contains(completed, day_id(id, integer_or(d, "dayIndex", 0)))) ++n;
  }
  return n;
}

}  // namespace

Json enrolled_catalogue_camps(const Json& catalogue, const Json& vault, const Json& runtimes) {
  Json out = Json::array();
  if (!catalogue.is_array()) return out;
  const Json& enrolled = array_or_empty(vault, "enrolledCampIds");
  for (const Json& camp : catalogue) {
    const std::string id = string_or(camp, "id");
    // A camp counts as enrolled when listed in `enrolledCampIds` or when it has any entry in
    // `runtimes`, whatever that entry's type.
    if (list_contains(enrolled, id) || member(runtimes, id) != nullptr) out.push_back(camp);
  }
  return out;
}

bool camp_done_on(const Json& camp, const Json& runtime, const Json& artifacts, std::string_view date_key,
                  int timezone_offset) {
  // Backend submissions are checked first; only those with a status in the submitted set and a
  // `submittedAt` on the given local day count.
  for (const Json& a : workspace_activities(runtime)) {
    const Json& submission = object_or_empty(a, "submission");
    if (!in_submitted_set(string_or(submission, "status"))) continue;
    const Json* at = member(submission, "submittedAt");
    if (at != nullptr && local_date(*at, timezone_offset) == date_key) return true;
  }
  const std::string id = string_or(camp, "id");
  if (artifacts.is_array()) {
    for (const Json& a : artifacts) {
      // Local artifacts match by `campId` and by the local day their `updatedAt` falls on.
      if (string_or(a, "campId") != id) continue;
      const Json* at = member(a, "updatedAt");
      if (at != nullptr && local_date(*at, timezone_offset) == date_key) return true;
    }
  }
  return false;
}

Json daily_camp_rows(const Json& catalogue, const Json& vault, const Json& runtimes, std::string_view date_key,
                     int timezone_offset) {
  // The sort keys are kept beside each row's JSON, so the comparator does not read them back out
  // of it.
  struct Row {
    Json json;
    bool done;
    int unread;
    std::optional<std::int64_t> due;
    long long resume;
  };
  std::vector<Row> rows;
  const Json& completed = array_or_empty(vault, "completedDayIds");
  const Json& artifacts = array_or_empty(vault, "artifacts");
  for (const Json& camp : enrolled_catalogue_camps(catalogue, vault, runtimes)) {
    const std::string id = string_or(camp, "id");
    const Json& runtime = runtime_of(runtimes, id);
    const long long resume = resume_day(camp, runtime, completed);
    const Json* day = find_day(camp, resume);
    // Falls back to the camp's subtitle when the resume day is absent or has no title.
    std::string day_title = day != nullptr ? string_or(*day, "title") : "";
    if (day_title.empty()) day_title = string_or(camp, "subtitle");
    const bool done = camp_done_on(camp, runtime, artifacts, date_key, timezone_offset);
    const int unread = unread_letters(runtime);
    const Json* due_at = member(object_or_empty(runtime_day(runtime), "submissionPolicy"), "dueAt");
    // Only a text `dueAt` is echoed; anything else is sent as null.
    const Json due_json = (due_at != nullptr && due_at->is_string()) ? *due_at : Json(nullptr);
    Row row{Json{{"campId", id},
                 {"title", string_or(camp, "title")},
                 {"resumeDay", resume},
                 {"dayTitle", day_title},
                 {"doneToday", done},
                 {"allCompleted", all_completed(camp, runtime, completed)},
                 {"unread", unread},
                 {"dueAt", due_json}},
            done, unread, due_at != nullptr ? read_time(*due_at, timezone_offset) : std::nullopt, resume};
    rows.push_back(std::move(row));
  }
  // Unfinished rows come before those done today, then more unread letters, then rows with a
  // readable due time before those without, earlier due first, then lower resume day; stable sort
  // keeps catalogue order on full ties. E.g. two unfinished rows with 0 and 2 unread put the
  // 2-unread row first.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.done != b.done) return !a.done;
    if (a.unread != b.unread) return a.unread > b.unread;
    if (a.due.has_value() != b.due.has_value()) return a.due.has_value();
    if (a.due && b.due && *a.due != *b.due) return *a.due < *b.due;
    return a.resume < b.resume;
  });
  Json out = Json::array();
  for (auto& r : rows) out.push_back(std::move(r.json));
  return out;
}

Json post_camp_review_list(const Json& vault, std::string_view track_id, std::string_view today_key,
                           std::string_view chosen_id) {
  std::vector<Json> reviews;
  for (const Json& r : array_or_empty(vault, "postCampReviews")) {
    if (r.is_object() && string_or(r, "trackId") == track_id) reviews.push_back(r);
  }
  // Due keys compare as strings, which orders YYYY-MM-DD keys by date; a review without a key
  // sorts first, and stable sort keeps vault order on ties.
  std::stable_sort(reviews.begin(), reviews.end(), [](const Json& a, const Json& b) {
    return string_or(a, "dueDateKey") < string_or(b, "dueDateKey");
  });
  Json list = Json::array();
  std::string selected;
  std::string first_open;
  for (Json& r : reviews) {
    const bool done = is_text(member(r, "completedAt"));
    const std::string due = string_or(r, "dueDateKey");
    // A text `completedAt` makes a review done; otherwise a due key on or before today makes it
    // due; an empty due key stays scheduled.
    r["state"] = done ? "done" : (!due.empty() && due <= today_key) ? "due" : "scheduled";
    const std::string id = string_or(r, "id");
    if (id == chosen_id) selected = id;
    if (!done && first_open.empty()) first_open = id;
    list.push_back(std::move(r));
  }
  // The chosen id wins only when it exists among this track's reviews; otherwise the first open
  // review in due order, else the first review of any state, else null when the track has none.
  if (selected.empty()) selected = !first_open.empty() ? first_open : (list.empty() ? "" : string_or(list[0], "id"));
  return Json{{"reviews", std::move(list)}, {"selectedId", selected.empty() ? Json(nullptr) : Json(selected)}};
}

Json camp_wall(const Json& catalogue, const Json& vault, const Json& runtimes, std::string_view lead_program_slug) {
  Json cards = Json::array();
  std::vector<std::string> shown;
  const Json& completed = array_or_empty(vault, "completedDayIds");
  // Cards are unique by camp id, so an enrolled camp is never repeated later as a suggestion.
  auto add = [&](const Json& camp, bool enrolled) {
    const std::string id = string_or(camp, "id");
    if (std::find(shown.begin(), shown.end(), id) != shown.end()) return;
    shown.push_back(id);
    const Json& runtime = runtime_of(runtimes, id);
    // Suggested camps report 0 done days; enrolled ones use done_days.
    cards.push_back(Json{{"campId", id},
                         {"enrolled", enrolled},
                         {"done", enrolled ? done_days(camp, runtime, completed) : 0},
                         {"days", camp_day_count(camp, runtime)}});
  };
  for (const Json& camp : enrolled_catalogue_camps(catalogue, vault, runtimes)) add(camp, true);
  // Suggestions only fill the wall up to two cards. With one enrolled camp A and lead program B
  // the wall is [A, B]; with two or more enrolled camps, none are added; with none enrolled and no
  // lead, the first two catalogue camps are used.
  if (cards.size() < 2 && !lead_program_slug.empty()) {
    if (const Json* lead = find_camp(catalogue, lead_program_slug)) add(*lead, false);
  }
  if (catalogue.is_array()) {
    for (const Json& camp : catalogue) {
      if (cards.size() >= 2) break;
      add(camp, false);
    }
  }
  return cards;
}

Json enrolled_camp_list(const Json& catalogue, const Json& vault, const Json& runtimes) {
  Json out = Json::array();
  const Json& completed = array_or_empty(vault, "completedDayIds");
  for (const Json& camp : enrolled_catalogue_camps(catalogue, vault, runtimes)) {
    const std::string id = string_or(camp, "id");
    const Json& runtime = runtime_of(runtimes, id);
    out.push_back(Json{{"campId", id},
                       {"title", string_or(camp, "title")},
                       {"subtitle", string_or(camp, "subtitle")},
                       {"done", done_days(camp, runtime, completed)},
                       {"days", camp_day_count(camp, runtime)},
                       {"resumeDay", resume_day(camp, runtime, completed)}});
  }
  return out;
}

Json works_archive(const Json& works, const Json& artifacts, const Json& catalogue, std::string_view query) {
  const std::string needle = folded(query);
  const Json empty = Json::array();
  const Json& work_list = works.is_array() ? works : empty;

  Json shown_works = Json::array();
  for (const Json& w : work_list) {
    // Non-object works are dropped; a work is shown when its title, situation or camp program
    // title contains the query.
    if (!w.is_object()) continue;
    const std::string camp_title = string_or(object_or_empty(w, "camp"), "programTitle");
    if (contains_folded(string_or(w, "title"), needle) || contains_folded(string_or(w, "situation"), needle) ||
        contains_folded(camp_title, needle)) {
      shown_works.push_back(w);
    }
  }

  // An artifact duplicates a backend work when any work, not just those the query kept, has the
  // same folded title. It also does so when the artifact's camp is in the catalogue, both carry
  // numeric day indexes, the program titles match when folded, and the work's day equals the
  // artifact's or is one below it, e.g. artifact day 3 matches work day 3 or 2.
  auto listed_in_backend = [&](const Json& a) {
    const std::string title = folded(string_or(a, "title"));
    const Json* camp = find_camp(catalogue, string_or(a, "campId"));
    const std::string camp_title = camp != nullptr ? folded(string_or(*camp, "title")) : "";
    const Json* day = member(a, "dayIndex");
    for (const Json& w : work_list) {
      if (!title.empty() && folded(string_or(w, "title")) == title) return true;
      if (camp_title.empty() || day == nullptr || !day->is_number()) continue;
      const Json* work_day = member(object_or_empty(w, "activity"), "dayIndex");
      if (work_day == nullptr || !work_day->is_number()) continue;
      const long long d = integer_or(a, "dayIndex", 0);
      const long long wd = integer_or(object_or_empty(w, "activity"), "dayIndex", -99);
      if (folded(string_or(object_or_empty(w, "camp"), "programTitle")) == camp_title && (wd == d || wd == d - 1)) {
        return true;
      }
    }
    return false;
  };

  std::vector<Json> locals;
  if (artifacts.is_array()) {
    for (const Json& a : artifacts) {
      if (!a.is_object() || listed_in_backend(a)) continue;
      if (!contains_folded(string_or(a, "title"), needle) && !contains_folded(string_or(a, "content"), needle)) {
        continue;
      }
      Json shown = a;
      const std::string initial = string_or(a, "initialDraft");
      // The first draft is shown only when it is non-blank and differs from the content once both
      // are trimmed.
      shown["showInitialDraft"] = !text::is_blank(initial) && text::trim(initial) != text::trim(string_or(a, "content"));
      locals.push_back(std::move(shown));
    }
  }
  // Newest first; the vault keeps them so, this keeps it true for older data.
  std::stable_sort(locals.begin(), locals.end(), [](const Json& a, const Json& b) {
    // A missing or unreadable `updatedAt` reads as 0, so such artifacts sink to the end.
    const auto ta = parse_iso_ms(string_or(a, "updatedAt")).value_or(0);
    const auto tb = parse_iso_ms(string_or(b, "updatedAt")).value_or(0);
    return ta > tb;
  });
  Json shown_artifacts = Json::array();
  for (auto& a : locals) shown_artifacts.push_back(std::move(a));
  // `count` is the total shown after filtering, both lists together.
  const auto count = shown_artifacts.size() + shown_works.size();
  return Json{{"works", std::move(shown_works)}, {"artifacts", std::move(shown_artifacts)}, {"count", count}};
}

}  // namespace studio::camps
