#include "engine/growth_rose.h"

#include "engine/discover_text.h"

#include <algorithm>
#include <cmath>

namespace studio::discover {
namespace {

constexpr double kSectorPadDeg = 2;
constexpr double kFeelInsetDeg = 1;
constexpr double kJudgmentInsetDeg = 2;
constexpr double kCellInner = 115;
constexpr double kCellOuter = 128;
constexpr double kCellOuterTouched = 130.5;
constexpr double kLabelRadius = 148;
constexpr double kMinCellDeg = 2;
// Feel above judgment by more than this draws the link orange.
constexpr double kLinkFeelMargin = 0.12;

constexpr Copy kCentreCaption = {"已探 · 测 ${count}", "Lit · ${count} chk"};
constexpr Copy kNotExplored = {"尚未探索 · 待测评", "Not explored yet"};
constexpr Copy kFeelNoted = {"已记录感受 · 待测评", "Feel noted · Not checked yet"};

Json radius_or_null(const std::optional<double>& v) { return v ? Json(rose_radius(*v)) : Json(nullptr); }

// Bar positions are percentages clamped to 4–96 so that markers stay on the track.
double bar_pct(double v) { return std::clamp(v * 100, 4.0, 96.0); }

std::string cell_tone(const MapNode& n) {
  if (n.judgmentScore) return "judged";
  if (n.feelScore) return *n.feelScore < 0.45 ? "felt_low" : "felt";
  if (n.confidenceTier != "unexplored") return "touched";
  return "untouched";
}

Json cells(const GrowthMap& map, const std::string& pillar_id, double start, double end) {
  std::vector<const MapNode*> shown, all;
  for (const auto& n : map.nodes) {
    if (n.pillarId != pillar_id) continue;
    all.push_back(&n);
    if (!n.isMuted) shown.push_back(&n);
  }
  if (shown.empty()) shown = all;
  Json out = Json::array();
  if (shown.empty()) return out;
  const double k = static_cast<double>(shown.size());
  const double gap = shown.size() > 6 ? 1.1 : 1.8;
  const double width = std::max(kMinCellDeg, (end - start - gap * (k - 1)) / k);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const MapNode& n = *shown[i];
    const double from = start + static_cast<double>(i) * (width + gap);
    const bool touched = n.confidenceTier != "unexplored";
    out.push_back(Json{{"nodeId", n.id},
                       {"title", n.title},
                       {"startDeg", from},
                       {"endDeg", from + width},
                       {"innerRadius", kCellInner},
                       {"outerRadius", touched ? kCellOuterTouched : kCellOuter},
                       {"tone", cell_tone(n)}});
  }
  return out;
}

}  // namespace

double rose_radius(double score) { return kRoseInner + kRoseBand * std::clamp(score, 0.14, 1.0); }

Json rose_layout(const GrowthMap& map, std::string_view locale) {
  Json sectors = Json::array();
  const double n = static_cast<double>(map.pillars.size());
  for (std::size_t i = 0; i < map.pillars.size(); ++i) {
    const MapPillar& p = map.pillars[i];
    const double start = static_cast<double>(i) * 360 / n + kSectorPadDeg;
    const double end = static_cast<double>(i + 1) * 360 / n - kSectorPadDeg;
    Json link = nullptr;
    if (p.feelScore && p.judgmentScore) link = *p.feelScore > *p.judgmentScore + kLinkFeelMargin ? "feel" : "judgment";
    sectors.push_back(Json{
        {"pillarId", p.id},
        {"startDeg", start},
        {"endDeg", end},
        {"midDeg", (start + end) / 2},
        {"feelInsetDeg", kFeelInsetDeg},
        {"judgmentInsetDeg", kJudgmentInsetDeg},
        {"label", truncate_chars(p.title, is_chinese(locale) ? 6 : 12)},
        {"labelRadius", kLabelRadius},
        {"feelRadius", radius_or_null(p.feelScore)},
        {"judgmentRadius", radius_or_null(p.judgmentScore)},
        {"linkTone", link},
        // The hollow dot: the comparison score while comparing, else the baseline.
        {"compareRadius", radius_or_null(p.compareJudgmentScore ? p.compareJudgmentScore : p.baselineJudgmentScore)},
        {"baselineRadius", radius_or_null(p.baselineJudgmentScore)},
        {"cells", cells(map, p.id, start, end)},
    });
  }
  const double outer = kRoseInner + kRoseBand;
  return Json{{"sectors", std::move(sectors)},
              {"innerRadius", kRoseInner},
              {"outerRadius", outer},
              {"guides", Json::array({kRoseInner + kRoseBand * 0.33, kRoseInner + kRoseBand * 0.66, outer})},
              {"centre",
               Json{{"value", std::to_string(map.illuminatedNodeCount) + "/" + std::to_string(map.totalActiveNodeCount)},
                    {"caption", pick_fill(locale, kCentreCaption, {{"count", std::to_string(map.calibratedNodeCount)}})}}}};
}

Json feel_judgment_bar(std::optional<double> feel, std::optional<double> judgment, std::optional<double> compare,
                       std::string_view locale) {
  Json span = nullptr;
  if (feel && judgment && std::abs(*feel - *judgment) * 100 >= 6 - 1e-9) {
    const double d = *feel - *judgment;
    const char* tone = d >= 0.14 - 1e-9 ? "feel" : -d >= 0.14 - 1e-9 ? "judgment" : "neutral";
    span = Json{{"fromPct", bar_pct(std::min(*feel, *judgment))},
                {"toPct", bar_pct(std::max(*feel, *judgment))},
                {"tone", tone}};
  }
  Json compare_span = nullptr;
  const bool show_compare = compare && judgment && std::abs(*compare - *judgment) >= 0.04 - 1e-9;
  if (show_compare) {
    compare_span = Json{{"fromPct", bar_pct(std::min(*compare, *judgment))},
                        {"toPct", bar_pct(std::max(*compare, *judgment))}};
  }
  Json caption = nullptr;
  if (!judgment) caption = std::string(pick(locale, feel ? kFeelNoted : kNotExplored));
  return Json{{"feelPct", feel ? Json(bar_pct(*feel)) : Json(nullptr)},
              {"judgmentPct", judgment ? Json(bar_pct(*judgment)) : Json(nullptr)},
              {"comparePct", show_compare ? Json(bar_pct(*compare)) : Json(nullptr)},
              {"span", std::move(span)},
              {"compareSpan", std::move(compare_span)},
              {"caption", std::move(caption)}};
}

}  // namespace studio::discover
