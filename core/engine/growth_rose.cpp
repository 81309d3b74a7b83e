/*
 * Computes the geometry of the growth map's rose and of the feel-versus-judgment bars and writes
 * it as JSON, in the angle and radius units set out in the header. write_rose_layout lays out one
 * sector per pillar in map order, places each pillar's feel, judgment and comparison dots by
 * rose_radius, and fills the sector's outer ring with one cell per node through write_cells.
 * write_feel_judgment_bar turns up to three optional scores into clamped percentages, a span
 * between feel and judgment, and a caption for unjudged items. Both read only the map or the
 * scores passed in and keep no state between calls.
 */
#include "engine/growth_rose.h"

#include "engine/decimal_text.h"
#include "engine/discover_text.h"

#include <algorithm>
#include <cmath>

namespace studio::discover {
namespace {

// Each sector is trimmed by 2° at both ends, leaving 4° between neighbouring sectors.
constexpr double kSectorPadDeg = 2;
constexpr double kFeelInsetDeg = 1;
constexpr double kJudgmentInsetDeg = 2;
// Node cells sit in a ring outside the score band, which ends at 46 + 62 = 108: from 115 to 128,
// with touched cells reaching 130.5. Labels sit farther out at 148.
constexpr double kCellInner = 115;
constexpr double kCellOuter = 128;
constexpr double kCellOuterTouched = 130.5;
constexpr double kLabelRadius = 148;
constexpr double kMinCellDeg = 2;
// Feel above judgment by more than this draws the link orange.
constexpr double kLinkFeelMargin = 0.12;
// Differences of two decimals must reach their bound even when binary
// floating point lands a hair below it.
constexpr double kSlack = 1e-9;

// Chinese and English text pairs chosen by locale; ${count} is filled with the calibrated node
// count.
constexpr Copy kCentreCaption = {"已探 · 测 ${count}", "Lit · ${count} chk"};
constexpr Copy kNotExplored = {"尚未探索 · 待测评", "Not explored yet"};
constexpr Copy kFeelNoted = {"已记录感受 · 待测评", "Feel noted · Not checked yet"};

JsonWriter& dec(JsonWriter& w, std::string_view key, double v) { return w.key(key).raw(decimal_text(v)); }

void radius_field(JsonWriter& w, std::string_view key, const std::optional<double>& v) {
  w.key(key);
  if (v) {
    w.raw(decimal_text(rose_radius(*v)));
  } else {
    w.null();
  }
}

// Bar positions are percentages clamped to 4–96 so that markers stay on the track.
double bar_pct(double v) { return std::clamp(v * 100, 4.0, 96.0); }

// A hidden marker is written as null; a shown one as its clamped percentage, so 0.02 becomes 4.
void pct_field(JsonWriter& w, std::string_view key, bool shown, double v) {
  w.key(key);
  if (shown) {
    w.raw(decimal_text(bar_pct(v)));
  } else {
    w.null();
  }
}

const char* cell_tone(const MapNode& n) {
  if (n.judgmentScore) return "judged";
  if (n.feelScore) return *n.feelScore < 0.45 ? "felt_low" : "felt";
  if (n.confidenceTier != "unexplored") return "touched";
  return "untouched";
}

// One cell per non-muted node of the pillar (every node when all are muted).
void write_cells(JsonWriter& w, const GrowthMap& map, const std::string& pillar_id, double start, double end,
                 bool with_texts) {
  // all keeps every node of the pillar, so a pillar whose nodes are all muted still shows its
  // cells.
  std::vector<const MapNode*> shown, all;
  for (const auto& n : map.nodes) {
    if (n.pillarId != pillar_id) continue;
    all.push_back(&n);
    if (!n.isMuted) shown.push_back(&n);
  }
  if (shown.empty()) shown = all;
  w.begin_array();
  const double k = static_cast<double>(shown.size());
  // Worked case: a 56° sector with 4 cells uses a 1.8° gap, so width = (56 − 1.8·3)/4 = 12.65° and
  // cells start at 0, 14.45, 28.9 and 43.35° from the sector start. Width never drops below 2°.
  const double gap = shown.size() > 6 ? 1.1 : 1.8;
  const double width = k > 0 ? std::max(kMinCellDeg, (end - start - gap * (k - 1)) / k) : 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const MapNode& n = *shown[i];
    const double from = start + static_cast<double>(i) * (width + gap);
    const bool touched = n.confidenceTier != "unexplored";
    w.begin_object().field("nodeId", n.id);
    if (with_texts) w.field("title", n.title);
    dec(w, "startDeg", from);
    dec(w, "endDeg", from + width);
    dec(w, "innerRadius", kCellInner);
    dec(w, "outerRadius", touched ? kCellOuterTouched : kCellOuter);
    w.field("tone", cell_tone(n)).end_object();
  }
  w.end_array();
}

}  // namespace

// Scores below 0.14 are drawn at 0.14, so a zero score still sits off the inner circle: 0 gives 46
// + 8.68 = 54.68, 0.5 gives 77, 1 gives 108.
double rose_radius(double score) { return kRoseInner + kRoseBand * std::clamp(score, 0.14, 1.0); }

std::string rose_label(std::string_view title, std::string_view locale) {
  return truncate_chars(title, is_chinese(locale) ? 6 : 12);
}

void write_rose_layout(JsonWriter& w, const GrowthMap& map, std::string_view locale, bool with_texts) {
  w.begin_object().key("sectors").begin_array();
  const double n = static_cast<double>(map.pillars.size());
  for (std::size_t i = 0; i < map.pillars.size(); ++i) {
    const MapPillar& p = map.pillars[i];
    // With 6 pillars, sector 0 runs from 2° to 58° (mid 30°) and sector 1 from 62° to 118°. With
    // no pillars the loop never runs, so n = 0 is never divided by.
    const double start = static_cast<double>(i) * 360 / n + kSectorPadDeg;
    const double end = static_cast<double>(i + 1) * 360 / n - kSectorPadDeg;
    w.begin_object().field("pillarId", p.id);
    dec(w, "startDeg", start);
    dec(w, "endDeg", end);
    dec(w, "midDeg", (start + end) / 2);
    dec(w, "feelInsetDeg", kFeelInsetDeg);
    dec(w, "judgmentInsetDeg", kJudgmentInsetDeg);
    if (with_texts) w.field("label", rose_label(p.title, locale));
    dec(w, "labelRadius", kLabelRadius);
    radius_field(w, "feelRadius", p.feelScore);
    radius_field(w, "judgmentRadius", p.judgmentScore);
    w.key("linkTone");
    if (p.feelScore && p.judgmentScore) {
      // The link is orange-toned only when feel beats judgment by more than 0.12: feel 0.7 against
      // judgment 0.55 gives feel, since 0.7 > 0.67; 0.65 against 0.55 gives judgment.
      w.string(*p.feelScore > *p.judgmentScore + kLinkFeelMargin ? "feel" : "judgment");
    } else {
      w.null();
    }
    // The hollow dot: the comparison score while comparing, else the baseline.
    radius_field(w, "compareRadius", p.compareJudgmentScore ? p.compareJudgmentScore : p.baselineJudgmentScore);
    radius_field(w, "baselineRadius", p.baselineJudgmentScore);
    w.key("cells");
    write_cells(w, map, p.id, start, end, with_texts);
    w.end_object();
  }
  const double outer = kRoseInner + kRoseBand;
  w.end_array();
  dec(w, "innerRadius", kRoseInner);
  dec(w, "outerRadius", outer);
  // Guide circles at a third, two thirds and the full band: 66.46, 86.92 and 108.
  w.key("guides")
      .begin_array()
      .raw(decimal_text(kRoseInner + kRoseBand * 0.33))
      .raw(decimal_text(kRoseInner + kRoseBand * 0.66))
      .raw(decimal_text(outer))
      .end_array()
      .key("centre")
      .begin_object()
      .field("value", std::to_string(map.illuminatedNodeCount) + "/" + std::to_string(map.totalActiveNodeCount))
      .field("caption", pick_fill(locale, kCentreCaption, {{"count", std::to_string(map.calibratedNodeCount)}}))
      .end_object()
      .end_object();
}

void write_feel_judgment_bar(JsonWriter& w, std::optional<double> feel, std::optional<double> judgment,
                             std::optional<double> compare, std::string_view locale) {
  // The comparison marker appears only with a judgment score to compare against and when the two
  // differ by at least 0.04; kSlack lets 0.50 against 0.54 pass despite rounding.
  const bool show_compare = compare && judgment && std::abs(*compare - *judgment) >= 0.04 - kSlack;
  w.begin_object();
  pct_field(w, "feelPct", feel.has_value(), feel.value_or(0));
  pct_field(w, "judgmentPct", judgment.has_value(), judgment.value_or(0));
  pct_field(w, "comparePct", show_compare, compare.value_or(0));
  w.key("span");
  // The span needs feel and judgment at least 6 points apart. Feel 0.8 with judgment 0.6 gives d =
  // 0.2, tone feel, from 60 to 80; a gap between 0.06 and 0.14 either way is neutral.
  if (feel && judgment && std::abs(*feel - *judgment) * 100 >= 6 - kSlack) {
    const double d = *feel - *judgment;
    const char* tone = d >= 0.14 - kSlack ? "feel" : -d >= 0.14 - kSlack ? "judgment" : "neutral";
    w.begin_object();
    dec(w, "fromPct", bar_pct(std::min(*feel, *judgment)));
    dec(w, "toPct", bar_pct(std::max(*feel, *judgment)));
    w.field("tone", tone).end_object();
  } else {
    w.null();
  }
  w.key("compareSpan");
  if (show_compare) {
    w.begin_object();
    dec(w, "fromPct", bar_pct(std::min(*compare, *judgment)));
    dec(w, "toPct", bar_pct(std::max(*compare, *judgment)));
    w.end_object();
  } else {
    w.null();
  }
  w.key("caption");
  // A judged item has no caption; otherwise the caption tells whether a feel score has been noted.
  if (judgment) {
    w.null();
  } else {
    w.string(pick(locale, feel ? kFeelNoted : kNotExplored));
  }
  w.end_object();
}

}  // namespace studio::discover
