/*
 * Builds one summary per track pillar that pairs a feel score with an objective score and labels
 * the pair with an archetype, then picks a priority axis and resolves pillar names. axis_summaries
 * first gathers fallback means from the explore log and legacy quiz scores, then takes map pillar
 * values by id and fills any gaps from those means before archetype_of classifies the pair.
 * priority_axis orders summaries by archetype rank, then by score, and find_axis matches ids,
 * codes or the text after the last colon.
 */
#include "engine/growth_axis.h"

#include "engine/learner_records.h"
#include "engine/localized_text.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace studio::growth {
namespace {

// Smallest feel-minus-objective gap, in either direction, that can mark a blind spot or an
// underrated strength.
constexpr double kContrastGap = 0.16;

// Priority position of an archetype, lower first; an unknown label gets 6 and so ranks after every
// known one.
int archetype_rank(std::string_view a) {
  constexpr std::string_view kOrder[] = {"blind_spot", "leverage_edge", "uncalibrated",
                                         "unexplored", "underrated_strength", "verified_strength"};
  for (int i = 0; i < 6; ++i) {
    if (kOrder[i] == a) return i;
  }
  return 6;
}

// A contrast bridge from the map decides first; otherwise missing scores give unexplored or
// uncalibrated, and the thresholds apply only when an objective exists, with a missing feel read
// as 0.5. Example: feel 0.8, objective 0.6 gives a gap of 0.2 ≥ 0.16 with 0.6 < 0.68, so
// blind_spot; feel 0.5, objective 0.6 fails that and gives leverage_edge.
std::string archetype_of(std::string_view contrast, std::optional<double> feel, std::optional<double> objective) {
  if (contrast == "high_leverage_gap") return "blind_spot";
  if (contrast == "strength_above_feel") return "underrated_strength";
  if (!feel && !objective) return "unexplored";
  if (!objective) return "uncalibrated";
  const double f = feel.value_or(0.5);
  const double j = *objective;
  if (f - j >= kContrastGap && j < 0.68) return "blind_spot";
  if (f < 0.52 && j <= 0.65) return "leverage_edge";
  if (j - f >= kContrastGap && j >= 0.65) return "underrated_strength";
  return "verified_strength";
}

// A present number is clamped into [0, 1], so map scores outside that range cannot skew the
// archetype thresholds.
std::optional<double> unit_number(const Json& obj, std::string_view key) {
  auto v = optional_number(obj, key);
  if (!v) return std::nullopt;
  return std::clamp(*v, 0.0, 1.0);
}

// Clamps each sample into [0, 1]; value() stays empty until a sample is added, so an axis without
// data keeps no score instead of reading 0.
struct Mean {
  double sum = 0;
  int n = 0;
  void add(double v) {
    sum += std::clamp(v, 0.0, 1.0);
    ++n;
  }
  std::optional<double> value() const { return n > 0 ? std::optional<double>(sum / n) : std::nullopt; }
};

// Text after the last colon, or the whole text when there is none: "track:focus" gives "focus".
std::string after_colon(std::string_view s) {
  const auto colon = s.rfind(':');
  return std::string(colon == std::string_view::npos ? s : s.substr(colon + 1));
}

}  // namespace

std::vector<AxisSummary> axis_summaries(const AxisInput& in) {
  std::vector<AxisSummary> out;
  if (in.bundle == nullptr) return out;
  const TrackBundle& bundle = *in.bundle;
  const std::string& track_id = bundle.id();

  // Fallback measures: explore answers per pillar, legacy check scores per pillar.
  std::unordered_map<std::string, Mean> feel_by_axis, score_by_axis;
  // Entries without a numeric rawU, or from another track, are skipped; entries without an axisId
  // pool under the empty key.
  if (in.exploreLog != nullptr && in.exploreLog->is_array()) {
    for (const auto& entry : *in.exploreLog) {
      auto u = optional_number(entry, "rawU");
      if (!u || string_or(entry, "trackId") != track_id) continue;
      feel_by_axis[string_or(entry, "axisId")].add(*u);
    }
  }
  // Each answered question counts toward its node's pillar; a question whose node is unknown, or
  // whose pillar is empty, counts toward the first pillar by sort order.
  if (in.quizScores != nullptr && in.quizScores->is_object()) {
    const auto pillars = bundle.sorted_pillars();
    const std::string first_axis = pillars.empty() ? "" : (*pillars.front())["id"].get<std::string>();
    for (const auto& q : bundle.quiz_questions()) {
      auto score = optional_number(*in.quizScores, q["id"].get_ref<const std::string&>());
      if (!score) continue;
      const Json* node = bundle.node(q["nodeId"].get_ref<const std::string&>());
      std::string axis = node != nullptr ? (*node)["pillarId"].get<std::string>() : "";
      score_by_axis[axis.empty() ? first_axis : axis].add(*score);
    }
  }
  // When an id repeats, emplace keeps the first map pillar.
  std::unordered_map<std::string, const Json*> map_by_id;
  if (in.mapPillars != nullptr && in.mapPillars->is_array()) {
    for (const auto& p : *in.mapPillars) {
      if (auto id = optional_string(p, "id")) map_by_id.emplace(*id, &p);
    }
  }

  for (const Json* pillar : bundle.sorted_pillars()) {
    AxisSummary a;
    a.id = (*pillar)["id"].get<std::string>();
    a.code = (*pillar)["code"].get<std::string>();
    const Json* text = localized_text((*pillar)["i18n"], in.locale, bundle.default_locale());
    a.title = text != nullptr ? string_or(*text, "title") : "";
    if (a.title.empty()) a.title = a.code;
    a.shortLabel = text != nullptr ? string_or(*text, "shortTitle") : "";
    if (a.shortLabel.empty()) a.shortLabel = a.title;
    a.summary = text != nullptr ? string_or(*text, "summary") : "";

    std::string contrast;
    if (auto it = map_by_id.find(a.id); it != map_by_id.end()) {
      a.feel = unit_number(*it->second, "feelScore");
      a.objective = unit_number(*it->second, "judgmentScore");
      contrast = string_or(*it->second, "contrastBridge");
    }
    // Map values win; operator[] on an axis with no fallback data yields an empty Mean, so the
    // score stays unset.
    if (!a.feel) a.feel = feel_by_axis[a.id].value();
    if (!a.objective) a.objective = score_by_axis[a.id].value();
    a.archetype = archetype_of(contrast, a.feel, a.objective);
    out.push_back(std::move(a));
  }
  return out;
}

const AxisSummary* priority_axis(const std::vector<AxisSummary>& axes) {
  const AxisSummary* best = nullptr;
  // Pairs compare by rank, then score; the score falls back to feel, then 1, so an unscored axis
  // sorts last within its rank. Only a strictly smaller key replaces the current best, so ties
  // keep the earlier axis.
  auto key = [](const AxisSummary& a) {
    return std::make_pair(archetype_rank(a.archetype), a.objective.value_or(a.feel.value_or(1)));
  };
  for (const auto& a : axes) {
    if (best == nullptr || key(a) < key(*best)) best = &a;
  }
  return best;
}

// Exact id or code matches over all axes are tried before any tail match. Example:
// "track:boundary" with no exact match finds an axis whose code is "boundary" or whose id ends in
// ":boundary".
const AxisSummary* find_axis(const std::vector<AxisSummary>& axes, std::string_view name) {
  if (name.empty()) return nullptr;
  const std::string tail = after_colon(name);
  for (const auto& a : axes) {
    if (a.id == name || a.code == name) return &a;
  }
  for (const auto& a : axes) {
    if (a.code == tail || after_colon(a.id) == tail) return &a;
  }
  return nullptr;
}

Json to_json(const AxisSummary& a) {
  // An unset score is written as JSON null.
  auto opt = [](const std::optional<double>& v) { return v ? js_number(*v) : Json(nullptr); };
  return Json{{"id", a.id},         {"code", a.code},           {"title", a.title},
              {"shortLabel", a.shortLabel}, {"summary", a.summary}, {"feel", opt(a.feel)},
              {"objective", opt(a.objective)}, {"archetype", a.archetype}};
}

}  // namespace studio::growth
