// The learner's works archive: every camp homework they submitted, newest
// first, and one work's submitted versions with the coach's letters. Only
// the caller's own works are listed or opened.
#include "areas/camps/cohorts.h"
#include "areas/workspace/feedback.h"
#include "areas/workspace/form_data.h"
#include "server/call.h"
#include "server/clock.h"
#include "server/page_cursor.h"
#include "server/route_modules.h"

#include <algorithm>
#include <charconv>

namespace studio::devserver {
namespace {

// The recordKind of every listed item; detail accepts no other kind.
constexpr const char* kCampWork = "online-camp-submission";
// Situation previews are cut to this many code points.
constexpr size_t kSituationChars = 120;

// One submitted homework row. version is 1 when the column is null, and form_data is always a JSON
// object.
struct WorkRow {
  std::string submission_id;
  std::string cohort_id;
  long long activity_id = 0;
  std::string status;
  long long version = 1;
  Json form_data;
  long long submitted_at = 0;
};

// The column indexes follow kSelect's order, from 0 (id) to 6 (submitted_at). A form that fails to
// parse, or is not an object, becomes {}.
WorkRow row_of(const SqlRow& r) {
  auto form = parse_json(r.text(5));
  return WorkRow{r.text(0), r.text(1), r.integer(2), r.text(3), r.integer(4, 1),
                 form && form->is_object() ? *form : Json::object(), r.integer(6)};
}

// The shared base query: the caller's account binds first, and drafts and rows never submitted are
// left out. Callers append conditions, then the order and limit.
constexpr const char* kSelect =
    "SELECT id, cohort_id, activity_id, status, version, form_data, submitted_at FROM camp_submissions "
    "WHERE account_id = ? AND status <> 'draft' AND submitted_at IS NOT NULL";

// Builds one archive item. It returns null when the cohort, the activity or the program day can no
// longer be found; list drops such items and detail answers not found.
Json work_json(SqlSession& sql, const WorkRow& w) {
  auto cohort = camps::find_cohort(sql, w.cohort_id);
  auto activity = cohort ? camps::find_activity(sql, w.cohort_id, w.activity_id) : std::nullopt;
  if (!cohort || !activity) return nullptr;
  const camps::Program& program = cohort->program();
  const camps::ProgramDay* day = program.day(activity->day_number);
  if (day == nullptr) return nullptr;
  const Json& fields = camps::day_form_fields(*day);
  std::string situation = string_or(w.form_data, "situation");
  // When no "situation" answer is given, the preview uses the form's main text.
  if (situation.empty()) situation = workspace::main_text(w.form_data, fields);
  Json latest = nullptr;
  // latestFeedback stays null until a letter exists.
  if (auto f = workspace::latest_feedback(sql, w.submission_id)) {
    latest = Json{{"feedbackId", f->id},
                  {"preview", workspace::letter_preview(f->letter)},
                  {"publishedAt", iso_time(f->published_at)}};
  }
  return Json{{"recordKind", kCampWork},
              {"recordId", w.submission_id},
              {"title", program.title + " · " + day->deliverable_title},
              {"situation", first_code_points(situation, kSituationChars)},
              {"updatedAt", iso_time(w.submitted_at)},
              {"camp", Json{{"programSlug", program.slug}, {"programTitle", program.title}, {"cohortId", cohort->id}}},
              {"activity", Json{{"id", activity->id},
                                {"dayIndex", cohort->day_index(activity->day_number)},
                                {"title", day->title}}},
              {"submission", Json{{"id", w.submission_id}, {"status", w.status}, {"revision", w.version}}},
              {"latestFeedback", std::move(latest)}};
}

Reply list(Call& call) {
  long long limit = 30;
  // The limit is 30 unless given. The whole text must parse as an integer: "all", "30x" and values
  // too large for a long long answer INVALID_BODY. Values are clamped, so 500 becomes 50 and 0
  // becomes 1.
  if (auto q = call.query("limit"); q && !q->empty()) {
    const auto [end, error] = std::from_chars(q->data(), q->data() + q->size(), limit);
    if (error != std::errc{} || end != q->data() + q->size()) throw ApiError("INVALID_BODY", "limit 应为整数");
    limit = std::clamp(limit, 1LL, 50LL);
  }
  std::string where;
  SqlParams params{call.account_id()};
  if (auto cursor = call.query("cursor"); cursor && !cursor->empty()) {
    // The cursor holds the last item's submitted_at and id. The condition keeps only rows after it
    // in the (submitted_at DESC, id DESC) order, so works submitted at the same instant are split
    // by id and no row repeats.
    const auto [at, id] = read_page_cursor(*cursor);
    where = " AND (submitted_at < ? OR (submitted_at = ? AND id < ?))";
    params.insert(params.end(), {at, at, id});
  }
  // One extra row is asked for to learn whether another page exists: with limit 3, four rows are
  // fetched, and a fourth row means a next cursor.
  params.push_back(limit + 1);
  std::vector<WorkRow> rows;
  for (const auto& r : call.sql().query(std::string(kSelect) + where + " ORDER BY submitted_at DESC, id DESC LIMIT ?",
                                        params)) {
    rows.push_back(row_of(r));
  }
  Json next = nullptr;
  if (static_cast<long long>(rows.size()) > limit) {
    rows.pop_back();
    // The cursor is made from the last row kept, not the one dropped, so the next page starts
    // right after it.
    next = page_cursor(rows.back().submitted_at, rows.back().submission_id);
  }
  Json items = Json::array();
  for (const auto& w : rows) {
    // Items whose camp data is gone are skipped, so a page can hold fewer than limit items even
    // when nextCursor is set.
    Json doc = work_json(call.sql(), w);
    if (!doc.is_null()) items.push_back(std::move(doc));
  }
  return ok({{"items", std::move(items)}, {"nextCursor", std::move(next)}});
}

Reply detail(Call& call) {
  const std::string& id = call.param("recordId");
  // A different kind, or an id longer than 64 bytes, gets the same WORK_NOT_FOUND as a missing
  // work, without a database query.
  if (call.param("recordKind") != kCampWork || id.size() > 64) throw ApiError("WORK_NOT_FOUND");
  // Binding the caller's account makes another learner's work look absent.
  auto row = call.sql().query_one(std::string(kSelect) + " AND id = ?", {call.account_id(), id});
  if (!row) throw ApiError("WORK_NOT_FOUND");
  const WorkRow w = row_of(*row);
  Json revisions = Json::array();
  // Revisions come oldest first, each with the id "<submission>:<version>", for example "sub_1:2".
  for (const auto& r : call.sql().query(
           "SELECT version, form_data, submitted_at FROM camp_submission_versions WHERE submission_id = ? "
           "ORDER BY version",
           {w.submission_id})) {
    auto form = parse_json(r.text(1));
    revisions.push_back(Json{{"revisionId", w.submission_id + ":" + std::to_string(r.integer(0))},
                             {"revisionNumber", r.integer(0)},
                             {"createdAt", iso_time(r.integer(2))},
                             {"formData", form && form->is_object() ? *form : Json::object()}});
  }
  Json feedback = Json::array();
  // Letters are ordered by the version they review, then by publish time.
  for (const auto& f : call.sql().query(
           "SELECT id, version, letter, published_at FROM camp_feedback WHERE submission_id = ? "
           "ORDER BY version, published_at",
           {w.submission_id})) {
    feedback.push_back(Json{{"feedbackId", f.text(0)},
                            {"revisionNumber", f.integer(1)},
                            {"learnerVisibleText", f.text(2)},
                            {"publishedAt", iso_time(f.integer(3))}});
  }
  Json work = work_json(call.sql(), w);
  // A work whose camp data is gone is not found even though its rows were read.
  if (work.is_null()) throw ApiError("WORK_NOT_FOUND");
  return ok({{"work", std::move(work)}, {"revisions", std::move(revisions)}, {"feedback", std::move(feedback)}});
}

}  // namespace

void register_works_routes(RouteTable& routes, Services&) {
  routes.add("GET", "/api/mobile/v1/me/works", Access::Account, list);
  routes.add("GET", "/api/mobile/v1/me/works/{recordKind}/{recordId}", Access::Account, detail);
}

}  // namespace studio::devserver
