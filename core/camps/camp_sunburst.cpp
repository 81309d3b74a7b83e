/*
 * Computes the data for a radial day-progress figure. `sunburst_stage_sizes` decides how
 * consecutive days are grouped into stages. `camp_sunburst` builds one ray per day, with its
 * angles, length, fill and label, and records each day's stage as it goes. It then walks the stage
 * sizes to build one arc per group, tinted by how many of the group's days have reached stage 2 or
 * higher.
 */
#include "camps/camp_sunburst.h"

#include "client/unicode_text.h"

#include <algorithm>
#include <string>

namespace studio::camps {
namespace {

// Ray lengths by stage (0..3). The stage is clamped before indexing, so the index never leaves the
// array.
constexpr double kStageLength[] = {0.24, 0.52, 0.77, 1.0};
// Shorter than the stage 0 length, so a locked day that has not been started reads as less than
// not started.
constexpr double kLockedLength = 0.18;
constexpr const char* kStageFill[] = {"#E6E2DA", "#E9A84C", "#38A17A", "#1F7A5A"};
constexpr const char* kReviewedTip = "#6EE7B7";
constexpr const char* kPreviewFill = "#D9D6CF";

bool midpoint_title(const Json& day) {
  const std::string title = string_or(day, "title");
  return title.find("半程") != std::string::npos || text::ascii_lower(title).find("midpoint") != std::string::npos;
}

// Preview overrides every other state. "Locked" applies only while the stage is still 0; a locked
// day with progress is described by its stage.
const char* state_text(bool zh, bool preview, bool locked, int stage) {
  if (preview) return zh ? "预览" : "Preview";
  if (locked && stage == 0) return zh ? "待解锁" : "Locked";
  switch (stage) {
    case 3: return zh ? "已点评/已跟进" : "Reviewed / followed up";
    case 2: return zh ? "已提交" : "Submitted";
    case 1: return zh ? "正在写" : "Writing";
    default: return zh ? "未开始" : "Not started";
  }
}

}  // namespace

// `given` is used only when every element is a positive integer and the elements sum to `n`; a
// single bad element rejects the whole list. Otherwise the generic split is floor(n/3), then half
// of the rest, then the remainder, each at least 1. For example, n=10 gives {3,3,4}. For n=2 the
// split is {1,1,1}, which sums to more than n; `camp_sunburst` stops at the last day.
std::vector<long long> sunburst_stage_sizes(const Json& camp, long long n, const Json& given) {
  if (given.is_array() && !given.empty()) {
    std::vector<long long> sizes;
    long long sum = 0;
    bool valid = true;
    for (const Json& s : given) {
      if (!s.is_number_integer() || s.get<long long>() <= 0) valid = false;
      else {
        sizes.push_back(s.get<long long>());
        sum += sizes.back();
      }
    }
    if (valid && sum == n) return sizes;
  }
  if (n <= 0) return {};
  if (n == 7) return {2, 3, 2};
  if (n == 14) {
    const std::string id = string_or(camp, "id");
    if (id == "value-negotiation-14d" || id == "warm-partnership-14d") return {3, 4, 4, 3};
    if (id == "calm-parenting-14d" || id == "candid-feedback-14d" || id == "options-alignment-14d" ||
        id == "team-leadership-14d") {
      return {4, 4, 3, 3};
    }
    // Only the first day whose title carries a midpoint marker counts. If it is the seventh day
    // (index 6), the split is {3,4,4,3}; a marker anywhere else falls through to {4,4,3,3}.
    const Json& days = array_or_empty(camp, "days");
    for (std::size_t i = 0; i < days.size(); ++i) {
      if (!midpoint_title(days[i])) continue;
      if (i == 6) return {3, 4, 4, 3};
      break;
    }
    return {4, 4, 3, 3};
  }
  const long long u = std::max(1LL, n / 3);
  const long long m = std::max(1LL, (n - u) / 2);
  return {u, m, std::max(1LL, n - u - m)};
}

Json camp_sunburst(const Json& camp, const Json& days, bool preview, std::string_view locale, const Json& stage_sizes) {
  const bool zh = locale == "zh-Hans";
  const Json empty = Json::array();
  const Json& list = days.is_array() ? days : empty;
  const long long n = static_cast<long long>(list.size());
  // The gap between rays is in degrees and is narrower for 12 or more days. With n=7, step is
  // about 51.43°, so ray 0 spans 1.6° to about 49.83°.
  const double gap = n >= 12 ? 2.1 : 3.2;
  const double step = n > 0 ? 360.0 / static_cast<double>(n) : 0;
  const auto sizes = sunburst_stage_sizes(camp, n, stage_sizes);

  Json rays = Json::array();
  std::vector<int> stages;
  for (long long i = 0; i < n; ++i) {
    const Json& d = list[static_cast<std::size_t>(i)];
    const int stage = static_cast<int>(std::clamp(integer_or(d, "stage", 0), 0LL, 3LL));
    const bool locked = bool_or(d, "locked", false);
    const long long day = integer_or(d, "dayIndex", i + 1);
    // In preview every day counts as stage 0, so every arc tints as "none".
    stages.push_back(preview ? 0 : stage);
    Json ray = Json::object();
    ray["dayIndex"] = day;
    ray["startAngle"] = i * step + gap / 2;
    ray["endAngle"] = (i + 1) * step - gap / 2;
    ray["stage"] = preview ? 0 : stage;
    ray["locked"] = locked;
    const bool locked_empty = locked && stage == 0 && !preview;
    // In preview every ray uses the stage 0 length, and a ray is dashed only when it is locked,
    // not started and not in preview.
    ray["length"] = locked_empty ? kLockedLength : kStageLength[preview ? 0 : stage];
    ray["dashed"] = locked_empty;
    ray["fill"] = preview ? kPreviewFill : kStageFill[stage];
    ray["tip"] = (!preview && stage == 3) ? Json(kReviewedTip) : Json(nullptr);
    ray["label"] = "D" + std::to_string(day);
    // The state text receives the raw stage and lock flag, so a locked day in progress is labelled
    // by its stage.
    ray["title"] = "D" + std::to_string(day) + " · " + string_or(d, "title") + " (" +
                   state_text(zh, preview, locked, stage) + ")";
    rays.push_back(std::move(ray));
  }

  Json arcs = Json::array();
  long long first = 0;
  Json size_list = Json::array();
  for (long long size : sizes) {
    size_list.push_back(size);
    // Short camps have fewer days than the three-stage split has stages.
    if (first >= n) break;
    // The last group is cut at `n`, so arcs never run past the final day.
    const long long last = std::min(n, first + size);
    long long lit = 0;
    for (long long i = first; i < last; ++i) lit += stages[static_cast<std::size_t>(i)] >= 2 ? 1 : 0;
    Json arc = Json::object();
    arc["startAngle"] = first * step;
    arc["endAngle"] = last * step;
    arc["firstDay"] = first + 1;
    arc["lastDay"] = last;
    // The tint is "all" only when every day in the group has stage ≥ 2, "some" when at least one
    // does, and "none" otherwise. An empty group is "none".
    arc["tint"] = (lit == last - first && lit > 0) ? "all" : lit > 0 ? "some" : "none";
    arcs.push_back(std::move(arc));
    first = last;
  }
  return Json{{"dayCount", n}, {"gapDegrees", gap}, {"stageSizes", std::move(size_list)},
              {"preview", preview}, {"rays", std::move(rays)}, {"arcs", std::move(arcs)}};
}

}  // namespace studio::camps
