/*
 * Builds the per-question review of a finished check and the before/after summary of a camp
 * retest. check_review looks up each listed question and rescores the learner's chosen options
 * with the learner scoring model. It also reads each localized option's entry score from the
 * scoring spec to tell key moves from traps, listing only options that were hit, missed or chosen
 * as traps. graduation_summary compares the judgment in the pre-camp snapshot with the node's
 * current judgment.
 */
#include "engine/check_review.h"

#include "engine/discover_text.h"
#include "engine/learner_math.h"
#include "engine/localized_text.h"

#include <algorithm>
#include <cmath>

namespace studio::discover {
namespace {

constexpr Copy kMultiLabel = {"多选拆解", "Multi-Select"};
constexpr Copy kSingleLabel = {"单选拆解", "Single Choice"};
constexpr Copy kStrong = {"稳准抓住关键步", "Strong Judgment"};
constexpr Copy kPartial = {"抓对一半 · 仍有漏步", "Partial Hit"};
constexpr Copy kEdge = {"值得留意的习惯误区", "Key Learning Edge"};
constexpr Copy kHit = {"✓ 抓准核心动作", "✓ Core Action Hit"};
constexpr Copy kMissed = {"◌ 易遗漏关键步", "◌ Missed Key Step"};
constexpr Copy kTrap = {"△ 隐蔽高危陷阱", "△ Subtle Trap"};

// An option is a key move at this entry score.
constexpr double kMultiKeyMove = 0.15;
constexpr double kSingleKeyMove = 0.7;

const Json* find_question(const TrackBundle& bundle, std::string_view id) {
  for (const auto& q : bundle.quiz_questions()) {
    if (q["id"].get_ref<const std::string&>() == id) return &q;
  }
  return nullptr;
}

// The option's entry score as the track view gives it.
double option_score(const Json& spec, bool multi, const std::string& id) {
  // Multi-choice specs give positive weights for correct options and penalties for distractors,
  // which are returned negated; the correct weight is checked first. Single-choice specs give
  // credits, and an option named in neither table reads 0.
  const Json& scoring = object_or_empty(spec, multi ? "multiChoice" : "singleChoice");
  if (multi) {
    if (auto w = member(object_or_empty(scoring, "correctWeights"), id); w != nullptr && w->is_number()) return w->get<double>();
    if (auto p = member(object_or_empty(scoring, "distractorPenalties"), id); p != nullptr && p->is_number()) {
      return -p->get<double>();
    }
    return 0;
  }
  auto c = member(object_or_empty(scoring, "credits"), id);
  return c != nullptr && c->is_number() ? c->get<double>() : 0;
}

std::vector<std::string> selected_of(const Json& answers, std::string_view question_id) {
  std::vector<std::string> out;
  if (!answers.is_array()) return out;
  for (const auto& a : answers) {
    // When several answers name the question, the last one wins, since out is cleared at each
    // match.
    if (string_or(a, "questionId") != question_id) continue;
    out.clear();
    for (const auto& id : array_or_empty(a, "selectedOptionIds")) {
      if (id.is_string()) out.push_back(id.get<std::string>());
    }
  }
  return out;
}

Json takeaway_of(const std::vector<std::pair<double, std::string>>& options) {
  for (const auto& [score, feedback] : options) {
    // The takeaway is the feedback of the first option scoring at least 0.3, else the first
    // option's feedback, else an empty string.
    if (score >= 0.3) return feedback;
  }
  return options.empty() ? std::string() : options.front().second;
}

std::string percent_text(long long v) { return std::to_string(v) + "%"; }

}  // namespace

Json check_review(const TrackBundle& bundle, const Json& question_ids, const Json& answers, std::string_view locale) {
  Json out = Json::array();
  if (!question_ids.is_array()) return out;
  long long number = 0;
  for (const auto& qid : question_ids) {
    if (!qid.is_string()) continue;
    const Json* q = find_question(bundle, qid.get_ref<const std::string&>());
    if (q == nullptr) continue;
    // number counts only questions found in the bundle, so it stays consecutive when ids are
    // skipped.
    ++number;
    const std::string& kind = (*q)["questionKind"].get_ref<const std::string&>();
    const bool multi = kind == "multi_choice";
    const std::vector<std::string> chosen = selected_of(answers, qid.get_ref<const std::string&>());
    const auto scored = learner::score_answer(parse_question_kind(kind), learner::scoring_spec_from_json((*q)["scoringSpec"]), chosen);
    // text may be null when no locale entry exists; then no options are listed and the prompt is
    // empty.
    const Json* text = localized_text((*q)["i18n"], locale, bundle.default_locale());

    Json options = Json::array();
    std::vector<std::pair<double, std::string>> feedbacks;
    static const Json kNoOptions = Json::array();
    const Json& listed = text != nullptr ? array_or_empty(*text, "options") : kNoOptions;
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const Json& o = listed[i];
      if (!o.is_object()) continue;
      const std::string id = string_or(o, "id");
      const double score = option_score((*q)["scoringSpec"], multi, id);
      const std::string feedback = string_or(o, "taskFeedback");
      feedbacks.emplace_back(score, feedback);
      // Example: in a single choice an option with credit 0.7 is a key move and one with 0.5 is
      // not. In a multi choice a weight of 0.15 already counts.
      const bool key = score >= (multi ? kMultiKeyMove : kSingleKeyMove);
      const bool picked = std::find(chosen.begin(), chosen.end(), id) != chosen.end();
      // Unpicked options that are not key moves get no status and are left out of the list.
      const char* status = key ? (picked ? "hit" : "missed") : (picked ? "trap" : nullptr);
      if (status == nullptr) continue;
      const Copy& label = key ? (picked ? kHit : kMissed) : kTrap;
      // Letters follow the option's position in the localized list, counting skipped non-object
      // entries, and stop at 'Z'.
      options.push_back(Json{{"id", id},
                             {"letter", std::string(1, static_cast<char>('A' + std::min<std::size_t>(i, 25)))},
                             {"label", string_or(o, "text")},
                             {"status", status},
                             {"statusText", std::string(pick(locale, label))},
                             {"feedback", feedback}});
    }
    const double score = scored.score;
    // Tone bands: a score of 0.85 and up is strong, 0.45 up to 0.85 is partial, and anything lower
    // is edge; e.g. 0.6 gives partial.
    const char* tone = score >= 0.85 ? "strong" : score >= 0.45 ? "partial" : "edge";
    const Copy& badge = score >= 0.85 ? kStrong : score >= 0.45 ? kPartial : kEdge;
    out.push_back(Json{{"questionId", qid},
                       {"number", number},
                       {"kindLabel", std::string(pick(locale, multi ? kMultiLabel : kSingleLabel))},
                       {"prompt", text != nullptr ? string_or(*text, "stem") : std::string()},
                       {"score", score},
                       {"badge", Json{{"tone", tone}, {"text", std::string(pick(locale, badge))}}},
                       {"options", std::move(options)},
                       {"takeaway", takeaway_of(feedbacks)}});
  }
  return out;
}

Json graduation_summary(const TrackState& track, std::string_view node_id) {
  std::optional<double> before;
  // Only the first snapshot whose label mentions pre-camp, in Chinese or case-insensitively in
  // English, is read. The loop stops there even if that snapshot lacks the node's score.
  for (const Json& snap : track.snapshots) {
    std::string label = string_or(snap, "label");
    std::string lower = label;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (label.find("入营前") == std::string::npos && lower.find("pre-camp") == std::string::npos) continue;
    const Json* node = member(object_or_empty(snap, "nodes"), node_id);
    const Json* j = node != nullptr ? member(*node, "judgmentScore") : nullptr;
    if (j != nullptr && j->is_number()) before = j->get<double>();
    break;
  }
  std::optional<double> after;
  // After is set only when the node has at least one quiz.
  if (const NodeState* s = track.nodeStates.find(node_id); s != nullptr && s->quizCount > 0) after = s->judgmentScore;
  auto pct = [](std::optional<double> v) -> std::optional<long long> {
    if (!v || !std::isfinite(*v)) return std::nullopt;
    // Rounds to a whole percent: 0.456 becomes 46.
    return std::llround(*v * 100);
  };
  const auto b = pct(before), a = pct(after);
  Json delta = nullptr;
  // Example: before 40 and after 55 give "(+15%)"; before 55 and after 40 give "(-15%)", since
  // to_string supplies the minus sign. Equal values give null.
  if (a && b && *a != *b) delta = "(" + std::string(*a > *b ? "+" : "") + std::to_string(*a - *b) + "%)";
  return Json{{"beforePct", b ? Json(*b) : Json(nullptr)},
              {"afterPct", a ? Json(*a) : Json(nullptr)},
              {"beforeText", b ? Json(percent_text(*b)) : Json(nullptr)},
              {"afterText", a ? Json(percent_text(*a)) : Json(nullptr)},
              {"deltaText", std::move(delta)}};
}

}  // namespace studio::discover
