/*
 * Builds vault updates for finished camp work. Each public function copies the vault keys it
 * needs, edits the copies and returns only the changed keys, leaving the vault argument untouched.
 * record_camp_deliverable files a shipped day, and once all_camp_days_done holds, it stamps
 * graduation and calls with_post_camp_reviews for the missing check-ins. apply_camp_graduations
 * does the same across a catalogue after a sync, and complete_post_camp_review closes one check-in
 * and files its reflection as an artifact.
 */
#include "camps/camp_records.h"

#include "camps/camp_days.h"
#include "camps/camp_lookup.h"
#include "client/unicode_text.h"
#include "engine/iso_time.h"
#include "shell/formatting.h"

namespace studio::camps {
namespace {

std::string iso(double ms) { return format_iso_ms(ms); }

std::string today(const Clock& c) {
  return date_key(Json(nullptr), static_cast<std::int64_t>(c.now_ms), c.timezone_offset);
}

Json list_or_empty(const Json& vault, std::string_view key) {
  const Json* v = member(vault, key);
  // Returns a copy, or a fresh empty list when the key is missing or not a list, so callers may
  // edit the result freely.
  return (v != nullptr && v->is_array()) ? *v : Json::array();
}

Json map_or_empty(const Json& vault, std::string_view key) {
  const Json* v = member(vault, key);
  return (v != nullptr && v->is_object()) ? *v : Json::object();
}

const Json* by_id(const Json& list, std::string_view id) {
  for (const Json& e : list) {
    if (string_or(e, "id") == id) return &e;
  }
  return nullptr;
}

std::string review_prompt(std::string_view locale, int milestone, const std::string& title) {
  const bool zh = locale == "zh-Hans";
  switch (milestone) {
    case 14:
      return zh ? "结营第 14 天实战回访：这两周在真实场景里用过「" + title + "」的方法吗？写下 1 次最具体的应用或微调。"
                : "Day 14 Transfer Check (" + title +
                      "): Capture 1 real-world moment from the last two weeks where you applied this move.";
    case 35:
      return zh ? "结营第 35 天巩固检验：一个月过去，「" + title + "」里哪 1 个核心动作已成直觉？哪 1 个场景仍需留心？"
                : "Day 35 Retention Check (" + title +
                      "): Which move now feels automatic, and where do old habits still surface?";
    // Any milestone other than 14 or 35 gets the day-78 text; every locale other than zh-Hans gets
    // English.
    default:
      return zh ? "结营第 78 天迁移内化：如果现在向伙伴用三句话讲清「" + title + "」最管用的支点，你会怎么说？"
                : "Day 78 Mastery Transfer (" + title +
                      "): Summarize the sharpest reusable principle you still rely on in 3 sentences.";
  }
}

}  // namespace

void add_unique(Json& list, std::string_view id) {
  // A non-array list is replaced by an empty one first, so the id always lands in an array.
  if (!list.is_array()) list = Json::array();
  if (!list_contains(list, id)) list.push_back(std::string(id));
}

bool all_camp_days_done(const Json& camp, const Json& completed_day_ids) {
  const Json& days = array_or_empty(camp, "days");
  // A camp with no catalogue days is never complete, so it never graduates; days lacking
  // `dayIndex` are checked as day 0.
  if (days.empty()) return false;
  const std::string camp_id = string_or(camp, "id");
  for (const Json& d : days) {
    if (!list_contains(completed_day_ids, day_id(camp_id, integer_or(d, "dayIndex", 0)))) return false;
  }
  return true;
}

Json with_post_camp_reviews(const Json& reviews, const Json& camp, const Json& graduated_at, const Clock& clock) {
  Json out = reviews.is_array() ? reviews : Json::array();
  const std::string camp_id = string_or(camp, "id");
  const std::string title = string_or(camp, "title");
  // A stored time that is not text or does not parse leaves grad_ms at now, so the check-in dates
  // count from the current time.
  const auto at = graduated_at.is_string() ? parse_iso_ms(graduated_at.get<std::string>()) : std::nullopt;
  const double grad_ms = at.value_or(clock.now_ms);
  for (int n : kReviewMilestones) {
    // Ids are "{campId}:d{n}", e.g. "c:d14"; existing ids are skipped, so repeat calls only append
    // what is missing and never alter existing check-ins.
    const std::string id = camp_id + ":d" + std::to_string(n);
    if (by_id(out, id) != nullptr) continue;
    Json review = Json::object();
    review["id"] = id;
    review["campId"] = camp_id;
    review["campTitle"] = title;
    review["trackId"] = string_or(camp, "trackID");
    review["axisId"] = string_or(camp, "targetAxisID");
    review["nodeId"] = string_or(camp, "primaryNodeId");
    review["milestoneDay"] = n;
    review["dueDateKey"] =
        date_plus_days(Json(grad_ms), static_cast<std::int64_t>(clock.now_ms), n, clock.timezone_offset);
    // A readable stored time is kept as given; otherwise the formatted fallback time is stored.
    review["graduatedAt"] = at ? graduated_at.get<std::string>() : iso(grad_ms);
    review["prompt"] = review_prompt(clock.locale, n, title);
    out.push_back(std::move(review));
  }
  return out;
}

Json record_camp_deliverable(const Json& vault, const Json& camp, long long day_index, std::string_view content,
                             std::string_view coach_letter, const Clock& clock) {
  const std::string camp_id = string_or(camp, "id");
  const Json* day = day_or_first(camp, day_index);
  // An index absent from the camp falls back to the first day's index, so the artifact and the
  // completed id follow the day actually found; with no days, the requested index is used.
  const long long index = day != nullptr ? integer_or(*day, "dayIndex", day_index) : day_index;
  const std::string id = day_id(camp_id, index);

  Json artifacts = list_or_empty(vault, "artifacts");
  const Json* earlier = by_id(artifacts, "camp-" + id);
  // The first draft persists: the earlier artifact's `initialDraft`, else the vault's
  // `campInitialDrafts` entry for this day id, else this content.
  std::string initial = earlier != nullptr ? string_or(*earlier, "initialDraft") : "";
  if (initial.empty()) initial = string_or(object_or_empty(vault, "campInitialDrafts"), id);
  if (initial.empty()) initial = std::string(content);
  // A blank coach letter keeps the earlier artifact's letter; with neither, the key is left out.
  std::string letter(text::trim(coach_letter));
  if (letter.empty() && earlier != nullptr) letter = string_or(*earlier, "coachLetter");

  Json artifact = Json::object();
  artifact["id"] = "camp-" + id;
  artifact["trackId"] = string_or(camp, "trackID");
  artifact["axisId"] = string_or(camp, "targetAxisID");
  artifact["nodeId"] = string_or(camp, "primaryNodeId");
  artifact["campId"] = camp_id;
  artifact["dayIndex"] = index;
  artifact["title"] = string_or(camp, "title") + " · " + (day != nullptr ? string_or(*day, "deliverableTitle") : "");
  artifact["initialDraft"] = initial;
  artifact["content"] = std::string(content);
  if (!letter.empty()) artifact["coachLetter"] = letter;
  artifact["kind"] = "camp_deliverable";
  artifact["updatedAt"] = iso(clock.now_ms);

  // The new artifact goes first, and any older artifact with the same id is dropped, keeping one
  // record per day with the newest at the front.
  Json next_artifacts = Json::array({std::move(artifact)});
  for (Json& a : artifacts) {
    if (string_or(a, "id") != "camp-" + id) next_artifacts.push_back(std::move(a));
  }

  Json completed = list_or_empty(vault, "completedDayIds");
  // The day is added before the graduation check, so this submission can complete the camp.
  add_unique(completed, id);
  Json sprint_dates = list_or_empty(vault, "completedSprintDates");
  add_unique(sprint_dates, today(clock));

  Json changes = Json::object();
  changes["artifacts"] = std::move(next_artifacts);
  changes["completedDayIds"] = completed;
  changes["completedSprintDates"] = std::move(sprint_dates);
  if (all_camp_days_done(camp, completed)) {
    Json graduated = map_or_empty(vault, "graduatedCampDates");
    // The graduation time is written once; an already graduated camp keeps its stored time, and
    // that key is not reported as changed.
    if (!graduated.contains(camp_id)) {
      graduated[camp_id] = iso(clock.now_ms);
      changes["graduatedCampDates"] = graduated;
    }
    // Check-ins are rebuilt on every submission once all days are done; only missing ones are
    // appended, dated from the stored or new graduation time.
    changes["postCampReviews"] =
        with_post_camp_reviews(list_or_empty(vault, "postCampReviews"), camp, graduated[camp_id], clock);
  }
  return changes;
}

Json apply_camp_graduations(const Json& vault, const Json& catalogue, const Json& last_submitted_at,
                            const Clock& clock) {
  Json graduated = map_or_empty(vault, "graduatedCampDates");
  Json reviews = list_or_empty(vault, "postCampReviews");
  const Json completed = list_or_empty(vault, "completedDayIds");
  bool graduated_changed = false;
  bool reviews_changed = false;
  if (catalogue.is_array()) {
    for (const Json& camp : catalogue) {
      const std::string camp_id = string_or(camp, "id");
      if (camp_id.empty()) continue;
      // A completed, ungraduated camp graduates at its last submission time when that is readable
      // ISO text, else now.
      if (!graduated.contains(camp_id) && all_camp_days_done(camp, completed)) {
        const Json* at = member(last_submitted_at, camp_id);
        const bool readable = is_text(at) && parse_iso_ms(at->get<std::string>()).has_value();
        graduated[camp_id] = readable ? *at : Json(iso(clock.now_ms));
        graduated_changed = true;
      }
      // This also adds missing check-ins for camps that graduated earlier.
      if (graduated.contains(camp_id) && all_camp_days_done(camp, completed)) {
        Json next = with_post_camp_reviews(reviews, camp, graduated[camp_id], clock);
        // with_post_camp_reviews only appends, so a size change means check-ins were added; an
        // empty result object means nothing changed.
        if (next.size() != reviews.size()) {
          reviews = std::move(next);
          reviews_changed = true;
        }
      }
    }
  }
  Json changes = Json::object();
  if (graduated_changed) changes["graduatedCampDates"] = std::move(graduated);
  if (reviews_changed) changes["postCampReviews"] = std::move(reviews);
  return changes;
}

Json complete_post_camp_review(const Json& vault, std::string_view review_id, std::string_view reflection,
                               const Clock& clock) {
  const bool zh = clock.locale == "zh-Hans";
  const std::string text(text::trim(reflection));
  // Whitespace-only reflections are rejected before any lookup, with the message in the clock's
  // locale.
  if (text.empty()) {
    return Json{{"ok", false}, {"error", zh ? "请先写下你的复盘体会。" : "Please write your reflection first."}};
  }
  Json reviews = list_or_empty(vault, "postCampReviews");
  Json* review = nullptr;
  for (Json& r : reviews) {
    // There is no break, so if ids repeat, the last matching review is the one completed.
    if (string_or(r, "id") == review_id) review = &r;
  }
  if (review == nullptr) {
    return Json{{"ok", false}, {"error", zh ? "未找到对应的结营巩固卡片。" : "Review card not found."}};
  }
  (*review)["completedAt"] = iso(clock.now_ms);
  (*review)["reflection"] = text;

  Json artifact = Json::object();
  artifact["id"] = "review-" + std::string(review_id);
  artifact["trackId"] = string_or(*review, "trackId");
  artifact["axisId"] = string_or(*review, "axisId");
  artifact["nodeId"] = string_or(*review, "nodeId");
  artifact["campId"] = string_or(*review, "campId");
  // The title is the camp title plus the milestone, e.g. "Camp · D14"; the fixed id "review-{id}"
  // makes a resubmission replace the earlier artifact.
  artifact["title"] = string_or(*review, "campTitle") + " · D" + std::to_string(integer_or(*review, "milestoneDay", 0));
  artifact["content"] = text;
  artifact["kind"] = "post_camp_review";
  artifact["updatedAt"] = iso(clock.now_ms);
  Json artifacts = Json::array({artifact});
  for (Json& a : list_or_empty(vault, "artifacts")) {
    if (string_or(a, "id") != string_or(artifact, "id")) artifacts.push_back(std::move(a));
  }
  Json sprint_dates = list_or_empty(vault, "completedSprintDates");
  add_unique(sprint_dates, today(clock));

  // The review is copied before `reviews` is moved into `changes`, since `review` points into that
  // list.
  Json done_review = *review;
  Json changes = Json{{"postCampReviews", std::move(reviews)},
                      {"artifacts", std::move(artifacts)},
                      {"completedSprintDates", std::move(sprint_dates)}};
  return Json{{"ok", true}, {"changes", std::move(changes)}, {"review", std::move(done_review)}};
}

}  // namespace studio::camps
