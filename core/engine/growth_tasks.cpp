/*
 * Builds the day's reading-and-writing task pair for a track axis as {planId, title, directionId,
 * reading, writing}, and cleans plan views and learner records by copying only known fields.
 * local_tasks picks the source: the communication track in zh-Hans draws a daily situation chosen
 * by day_index, and any other track or locale builds the pair from the axis's first scenario
 * check. backend_tasks builds the same shape from a plan view, which is meant to have passed
 * sanitize_plan_view first, since that keeps only reading and expression tasks and string texts.
 * Task minutes are clamped to 0–120.
 */
#include "engine/growth_tasks.h"

#include "engine/civil_date.h"
#include "engine/growth_copy.h"
#include "engine/learner_records.h"
#include "engine/localized_text.h"
#include "engine/track_view.h"

#include <algorithm>
#include <cctype>

namespace studio::growth {
namespace {

// Upper bound for a task's minutes; minutes_of clamps any given or default value to 0–120.
constexpr double kMaxTaskMinutes = 120;

// Texts the writing task carries itself. The communication track's daily
// situations are Chinese only; other tracks write in Chinese or English.
constexpr const char* kCommWritingHeading = "用自己的语气试着说一次";
constexpr const char* kCommWritingSuffix = "结合上面的日常处境，用你平时自然说得出口的语气，写下你会怎么回应对方。";

struct WritingCopy {
  const char* shortTitle;
  const char* heading;
};
constexpr WritingCopy kWritingZh{"换成你自己的话", "用自己的语气试着写一次"};
constexpr WritingCopy kWritingEn{"Put It in Your Own Words", "Draft Your Real-World Version"};

// Only zh-Hans gets the Chinese writing texts; every other locale gets English.
const WritingCopy& writing_copy(std::string_view locale) {
  return normalize_locale(locale) == "zh-Hans" ? kWritingZh : kWritingEn;
}

// Non-string entries are dropped; the options carry a null id because daily situations have none.
Json text_options(const Json& list) {
  Json out = Json::array();
  for (const auto& text : list) {
    if (text.is_string()) out.push_back(Json{{"id", nullptr}, {"text", text}});
  }
  return out;
}

Json communication_tasks(const AxisSummary& axis, std::string_view date_key) {
  const std::string code = axis.code;
  const Json& reading = reading_entry(code);
  const Json& situations = daily_situations(code);
  const long long count = situations.is_array() ? static_cast<long long>(situations.size()) : 0;
  // Picks the situation by day_index modulo the count: a key whose parts sum to 2040 with 6
  // situations picks 2040 % 6 = 0. With no situations the index is 0 and every text below is
  // empty.
  const long long index = count > 0 ? day_index(date_key) % count : 0;
  const Json& s = count > 0 ? situations[static_cast<std::size_t>(index)] : Json::object();
  const std::string plan_id = "comm." + code + "." + std::to_string(index);
  const std::string situation = string_or(s, "situation");
  const std::string subtitle = string_or(s, "subtitle");
  // reference is clamped at zero, so a negative or missing value selects the first option.
  const long long reference = std::max(0LL, saturated_integer(number_or(s, "reference", 0)));
  // The writing task uses the Chinese short title unconditionally because local_tasks takes this
  // path only for zh-Hans.
  return Json{
      {"planId", plan_id},
      {"title", string_or(reading, "title")},
      {"directionId", axis.id},
      {"reading",
       {{"id", plan_id + ".read"},
        {"kind", "reading"},
        {"shortTitle", subtitle},
        {"heading", subtitle},
        {"paragraphs", Json::array({string_or(reading, "paragraph")})},
        {"takeaway", string_or(reading, "takeaway")},
        {"prompt", situation},
        {"options", text_options(array_or_empty(s, "options"))},
        {"reference", reference},
        {"feedback", string_or(s, "feedback")},
        {"minutes", kReadingMinutes}}},
      {"writing",
       {{"id", plan_id + ".write"},
        {"kind", "expression"},
        {"shortTitle", kWritingZh.shortTitle},
        {"heading", kCommWritingHeading},
        {"prompt", situation + "\n\n" + kCommWritingSuffix},
        {"example", string_or(s, "example")},
        {"minutes", kWritingMinutes}}}};
}

// The first scenario check on the axis, else the track's first.
const Json* axis_question(const TrackBundle& bundle, const std::string& axis_id) {
  const Json* first = nullptr;
  for (const auto& q : bundle.quiz_questions()) {
    const std::string& kind = q["questionKind"].get_ref<const std::string&>();
    // Only single-choice, multi-choice and fill-in-blank questions count; other kinds are skipped
    // even when they belong to the axis.
    if (kind != "single_choice" && kind != "multi_choice" && kind != "fill_in_blank") continue;
    if (first == nullptr) first = &q;
    const Json* node = bundle.node(q["nodeId"].get_ref<const std::string&>());
    // Returns at the first eligible question whose node lies on the axis; first keeps the track's
    // first eligible one as the fallback, and stays null when there is none.
    if (node != nullptr && (*node)["pillarId"].get_ref<const std::string&>() == axis_id) return &q;
  }
  return first;
}

Json generic_tasks(const TrackBundle& bundle, const AxisSummary& axis, std::string_view locale) {
  const Json* question = axis_question(bundle, axis.id);
  const Json check = question != nullptr ? scenario_check(bundle, *question, locale) : Json::object();
  const Json& options = array_or_empty(check, "options");
  // The reference option is the first one scoring at least 0.99; if none does, it stays 0, so the
  // first option serves as reference and example.
  std::size_t reference = 0;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (number_or(options[i], "score", 0) >= 0.99) {
      reference = i;
      break;
    }
  }
  const Json* ref = reference < options.size() ? &options[reference] : nullptr;
  std::string takeaway = string_or(check, "takeaway");
  // Empty check texts fall back to the axis summary, as do the options below, so the reading
  // always has a takeaway, a prompt and at least one option.
  if (takeaway.empty()) takeaway = axis.summary;
  std::string prompt = string_or(check, "prompt");
  if (prompt.empty()) prompt = axis.summary;
  Json option_list = Json::array();
  for (const auto& o : options) option_list.push_back(Json{{"id", o["id"]}, {"text", o["label"]}});
  if (option_list.empty()) option_list.push_back(Json{{"id", nullptr}, {"text", axis.summary}});
  // Feedback comes from the reference option, else the takeaway, which may itself be the axis
  // summary.
  std::string feedback = ref != nullptr ? string_or(*ref, "feedback") : "";
  if (feedback.empty()) feedback = takeaway;

  const WritingCopy& copy = writing_copy(locale);
  // Unlike the communication plan, this id has no day part, so every day yields the same plan id
  // for a track and axis.
  const std::string plan_id = bundle.id() + "." + axis.id;
  return Json{{"planId", plan_id},
              {"title", axis.title},
              {"directionId", axis.id},
              {"reading",
               {{"id", plan_id + ".read"},
                {"kind", "reading"},
                {"shortTitle", axis.shortLabel},
                {"heading", axis.title},
                {"paragraphs", Json::array({axis.summary})},
                {"takeaway", takeaway},
                {"prompt", prompt},
                {"options", std::move(option_list)},
                {"reference", reference},
                {"feedback", feedback},
                {"minutes", kReadingMinutes}}},
              {"writing",
               {{"id", plan_id + ".write"},
                {"kind", "expression"},
                {"shortTitle", copy.shortTitle},
                {"heading", copy.heading},
                {"prompt", prompt},
                {"example", ref != nullptr ? string_or(*ref, "label") : ""},
                {"minutes", kWritingMinutes}}}};
}

// A non-array or missing list gives an empty array; non-string items are dropped.
Json text_list(const Json& list) {
  Json out = Json::array();
  if (!list.is_array()) return out;
  for (const auto& v : list) {
    if (v.is_string()) out.push_back(v);
  }
  return out;
}

// Minutes default to the given fallback and are clamped: 300 becomes 120, −5 becomes 0.
double minutes_of(const Json& task, double fallback) {
  return std::clamp(number_or(task, "minutes", fallback), 0.0, kMaxTaskMinutes);
}

// Copies the text members of a record; other types are dropped.
void copy_texts(const Json& from, Json& to, std::initializer_list<const char*> keys) {
  // A key is set only when the source has a string there, so missing or non-string members leave
  // the target without that key.
  for (const char* key : keys) {
    if (auto v = optional_string(from, key)) to[key] = *v;
  }
}

}  // namespace

// Sums the year, month and day of a parseable key; a key that does not parse gives 0.
long long day_index(std::string_view date_key) {
  auto d = parse_date_key(date_key);
  return d ? static_cast<long long>(d->year) + d->month + d->day : 0;
}

// Maps a single letter a–d in either case to 0–3: "C" gives 2; anything longer, shorter or outside
// a–d gives nothing.
std::optional<int> option_letter_index(std::string_view option_id) {
  if (option_id.size() != 1) return std::nullopt;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(option_id[0])));
  if (c < 'a' || c > 'd') return std::nullopt;
  return c - 'a';
}

Json local_tasks(const TrackBundle& bundle, const AxisSummary& axis, std::string_view date_key,
                 std::string_view locale) {
  // The daily-situation path needs both the communication track and zh-Hans; any other combination
  // builds from the bundle's questions.
  if (bundle.id() == "communication" && normalize_locale(locale) == "zh-Hans") {
    return communication_tasks(axis, date_key);
  }
  return generic_tasks(bundle, axis, locale);
}

std::optional<Json> sanitize_record(const Json& record) {
  if (!record.is_object()) return std::nullopt;
  const std::string kind = string_or(record, "kind");
  const std::string date = string_or(record, "planLocalDate");
  // A record must be one of the three kinds and carry a parseable plan date, otherwise it is
  // dropped whole.
  if ((kind != "reading" && kind != "expression" && kind != "discovery-note") || !parse_date_key(date)) {
    return std::nullopt;
  }
  Json out = Json::object();
  copy_texts(record, out, {"id"});
  out["kind"] = kind;
  // Reading and expression records need a non-empty taskId; discovery notes may have none.
  if (kind != "discovery-note") {
    const std::string task = string_or(record, "taskId");
    if (task.empty()) return std::nullopt;
    out["taskId"] = task;
  }
  out["planLocalDate"] = date;
  copy_texts(record, out, {"directionId", "optionId", "referenceOptionId", "explanation", "text", "title"});
  // Revision is clamped at zero, so missing or negative values become 0.
  out["revision"] = std::max(0LL, saturated_integer(number_or(record, "revision", 0)));
  copy_texts(record, out, {"updatedAt"});
  return out;
}

std::optional<Json> sanitize_plan_view(const Json& view) {
  const Json& plan = object_or_empty(view, "plan");
  const std::string id = string_or(plan, "id");
  const std::string date = string_or(plan, "localDate");
  // A view without a plan id or a parseable local date is rejected whole rather than partly
  // cleaned.
  if (id.empty() || !parse_date_key(date)) return std::nullopt;
  Json tasks = Json::array();
  for (const auto& t : array_or_empty(plan, "tasks")) {
    const std::string kind = string_or(t, "kind");
    const std::string task_id = string_or(t, "id");
    // Tasks of other kinds or without an id are skipped; the rest keep their order.
    if (task_id.empty() || (kind != "reading" && kind != "expression")) continue;
    Json task = Json{{"id", task_id}, {"kind", kind}};
    copy_texts(t, task, {"title", "heading"});
    if (kind == "reading") {
      task["paragraphs"] = text_list(member(t, "paragraphs") ? t["paragraphs"] : Json());
      copy_texts(t, task, {"takeaway"});
      const Json& judgment = object_or_empty(t, "judgment");
      Json options = Json::array();
      // An option is kept only when both its id and text are strings.
      for (const auto& o : array_or_empty(judgment, "options")) {
        auto oid = optional_string(o, "id");
        auto text = optional_string(o, "text");
        if (oid && text) options.push_back(Json{{"id", *oid}, {"text", *text}});
      }
      task["judgment"] = Json{{"prompt", string_or(judgment, "prompt")}, {"options", std::move(options)}};
    } else {
      copy_texts(t, task, {"prompt", "example"});
    }
    // Minutes default by kind and go through the same 0–120 clamp.
    task["minutes"] = minutes_of(t, kind == "reading" ? kReadingMinutes : kWritingMinutes);
    tasks.push_back(std::move(task));
  }
  Json records = Json::array();
  for (const auto& r : array_or_empty(view, "records")) {
    if (auto clean = sanitize_record(r)) records.push_back(std::move(*clean));
  }
  Json clean_plan = Json{{"id", id}, {"localDate", date}};
  copy_texts(plan, clean_plan, {"directionId", "title"});
  clean_plan["tasks"] = std::move(tasks);
  // progress is passed through only when it is an object, otherwise null.
  const Json* progress = member(view, "progress");
  return Json{{"plan", std::move(clean_plan)},
              {"records", std::move(records)},
              {"progress", progress != nullptr && progress->is_object() ? *progress : Json(nullptr)}};
}

std::optional<Json> backend_tasks(const Json& view) {
  const Json& plan = object_or_empty(view, "plan");
  const Json* reading = nullptr;
  const Json* writing = nullptr;
  for (const auto& t : array_or_empty(plan, "tasks")) {
    const std::string kind = string_or(t, "kind");
    // Only the first reading and the first expression task are used; a plan missing either yields
    // nothing.
    if (kind == "reading" && reading == nullptr) reading = &t;
    if (kind == "expression" && writing == nullptr) writing = &t;
  }
  if (reading == nullptr || writing == nullptr) return std::nullopt;

  const std::string reading_id = string_or(*reading, "id");
  const Json* recorded = nullptr;
  for (const auto& r : array_or_empty(view, "records")) {
    // No break, so when several records match the reading task, the last one in the list is used.
    if (string_or(r, "kind") == "reading" && string_or(r, "taskId") == reading_id) recorded = &r;
  }
  const Json& judgment = object_or_empty(*reading, "judgment");
  const Json& options = array_or_empty(judgment, "options");
  std::size_t reference = 0;
  // reference stays 0 unless a matching record names an option id found among the options.
  if (recorded != nullptr) {
    const std::string ref_id = string_or(*recorded, "referenceOptionId");
    for (std::size_t i = 0; i < options.size(); ++i) {
      if (!ref_id.empty() && string_or(options[i], "id") == ref_id) reference = i;
    }
  }
  // Feedback is the record's explanation when present, else the reading's takeaway.
  std::string feedback = recorded != nullptr ? string_or(*recorded, "explanation") : "";
  if (feedback.empty()) feedback = string_or(*reading, "takeaway");

  return Json{{"planId", string_or(plan, "id")},
              {"title", string_or(plan, "title")},
              {"directionId", string_or(plan, "directionId")},
              {"reading",
               {{"id", reading_id},
                {"kind", "reading"},
                {"shortTitle", string_or(*reading, "title")},
                {"heading", string_or(*reading, "heading")},
                {"paragraphs", text_list(member(*reading, "paragraphs") ? (*reading)["paragraphs"] : Json())},
                {"takeaway", string_or(*reading, "takeaway")},
                {"prompt", string_or(judgment, "prompt")},
                {"options", options},
                {"reference", reference},
                {"feedback", feedback},
                {"minutes", minutes_of(*reading, kReadingMinutes)}}},
              {"writing",
               {{"id", string_or(*writing, "id")},
                {"kind", "expression"},
                {"shortTitle", string_or(*writing, "title")},
                {"heading", string_or(*writing, "heading")},
                {"prompt", string_or(*writing, "prompt")},
                {"example", string_or(*writing, "example")},
                {"minutes", minutes_of(*writing, kWritingMinutes)}}}};
}

}  // namespace studio::growth
