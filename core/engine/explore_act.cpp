/*
 * Builds the explore screen's per-act pieces from JSON inputs: answer records with their choice
 * labels, the act key, the rule for requesting an act insight, the act-complete card and the
 * counter text. Each user-facing text is a pair of strings chosen by locale through pick or
 * pick_fill, with ${name} fill-ins. should_request_act_insight and act_complete_card read the same
 * activeDwellMs and rawU fields that answer_record writes.
 */
#include "engine/explore_act.h"

#include "engine/discover_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace studio::discover {
namespace {

constexpr Copy kDepends = {"视情况而定", "Depends"};
constexpr Copy kFirstBadge = {"本组已完成", "Set Complete"};
constexpr Copy kActBadge = {"第 ${n} 组已完成", "Set ${n} Complete"};
constexpr Copy kHeadingComm = {"已点亮 ${count} 个沟通场景", "${count} scenarios illuminated"};
constexpr Copy kHeading = {"已点亮 ${count} 个场景", "${count} scenarios illuminated"};
constexpr Copy kFirstInsight = {"已同步到成长地图，可以去看看或做 1 分钟小测。",
                                "Synced to your Growth Map — take a look or try a 1-min check."};
constexpr Copy kSplitInsight = {"这组里有 ${k} 个较顺手、${rest} 个值得多练，已更新到成长地图。",
                                "${k} felt natural and ${rest} are worth practicing — Growth Map updated."};
constexpr Copy kEmptyInsight = {"本组探索结果已同步到成长地图，可随时查看或小测。", "This set is now synced to your Growth Map."};
constexpr Copy kRolePromptComm = {"选出你常遇到的沟通关系，后续优先为你呈现",
                                  "Pick the relationships you navigate most to tailor upcoming cards"};
constexpr Copy kRolePromptWork = {"选出你常面对的工作场景，后续优先为你呈现",
                                  "Pick the work contexts you navigate most to tailor upcoming cards"};

// A value strictly between these bounds counts as neither side. For example, u = 0.5 reads as
// "Depends", while 0.45 and 0.55 pick the left and right labels.
constexpr double kLeftMax = 0.45;
constexpr double kRightMin = 0.55;
constexpr long long kInsightAtRecords = 9;
constexpr long long kInsightMinLooked = 7;
constexpr double kLookedMs = 450;
constexpr std::size_t kPillCount = 3;

// A non-finite input becomes 0.5, the middle, which labels as "Depends" and counts outside the
// left-side tally.
double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.5; }

bool communication_track(std::string_view id) { return id == "communication" || id == "communication-global"; }

}  // namespace

std::string choice_label(const Json& card, double u, std::string_view locale) {
  u = clamp01(u);
  if (string_or(card, "modality") == "pairwise_duel") {
    const Json& options = object_or_empty(card, "duelOptions");
    // Duels ignore the 0.45 to 0.55 band. Any u below 0.5 picks optionA, and 0.5 itself picks
    // optionB.
    return string_or(object_or_empty(options, u < 0.5 ? "optionA" : "optionB"), "cue");
  }
  if (u <= kLeftMax) return string_or(card, "leftLabel");
  if (u >= kRightMin) return string_or(card, "rightLabel");
  return std::string(pick(locale, kDepends));
}

Json answer_record(const Json& card, std::string_view direction_label, double u, double active_dwell_ms,
                   std::string_view locale) {
  // rawU is stored clamped to [0, 1]. A dwell that is negative or non-finite is stored as 0.
  return Json{{"cardId", string_or(card, "id")},
              {"directionLabel", direction_label},
              {"promptLine", string_or(card, "question")},
              {"choiceLabel", choice_label(card, u, locale)},
              {"rawU", clamp01(u)},
              {"activeDwellMs", std::isfinite(active_dwell_ms) ? std::max(0.0, active_dwell_ms) : 0.0},
              {"modality", string_or(card, "modality")}};
}

std::string act_key(std::string_view track_id, long long current_act_index) {
  // The stored index is zero-based. For example, track "communication" with index 2 gives
  // "communication:act-3".
  return std::string(track_id) + ":act-" + std::to_string(current_act_index + 1);
}

bool should_request_act_insight(long long act_target, const Json& records, bool already_requested) {
  // Only ten-card acts qualify, and only at exactly nine records. A tenth record, or a repeated
  // request, returns false.
  if (act_target != 10 || already_requested || !records.is_array()) return false;
  if (static_cast<long long>(records.size()) != kInsightAtRecords) return false;
  long long looked = 0;
  for (const auto& r : records) {
    // A record without activeDwellMs counts as 0 and so as not looked at.
    if (number_or(r, "activeDwellMs", 0) >= kLookedMs) ++looked;
  }
  return looked >= kInsightMinLooked;
}

Json read_act_insight(const Json& data) {
  const std::string insight = string_or(data, "insight");
  bool blank = true;
  // An empty or whitespace-only insight leaves blank true and yields null. An empty string takes
  // this path because the loop never runs.
  for (char c : insight) blank = blank && std::isspace(static_cast<unsigned char>(c));
  if (blank) return nullptr;
  return Json{{"insight", insight}, {"source", string_or(data, "source")}, {"aiContentLabel", string_or(data, "aiContentLabel")}};
}

Json act_complete_card(const Json& in) {
  const std::string locale = string_or(in, "locale", "zh-Hans");
  const std::string kind = string_or(in, "actKind");
  // The first act always gets its fixed badge and insight text and never uses a stored backend
  // insight.
  const bool first = kind == "first_act_5";
  const std::string n = std::to_string(integer_or(in, "actNumber", 1));
  const std::string count = std::to_string(integer_or(in, "illuminatedCount", 0));
  const std::string track = string_or(in, "trackId");

  Json out = Json::object();
  out["badge"] = first ? std::string(pick(locale, kFirstBadge)) : pick_fill(locale, kActBadge, {{"n", n}});
  out["heading"] = pick_fill(locale, track == "communication" ? kHeadingComm : kHeading, {{"count", count}});

  Json insight = Json{{"text", ""}, {"aiContentLabel", nullptr}};
  const Json& kept = object_or_empty(in, "insight");
  // A stored insight is used only when its actKey matches this act's, its source is "llm" and its
  // text is non-empty. An insight left over from another act falls through to the local text.
  const bool llm = !first && !kept.empty() && string_or(kept, "actKey") == string_or(in, "actKey") &&
                   string_or(kept, "source") == "llm" && !string_or(kept, "insight").empty();
  if (llm) {
    insight["text"] = string_or(kept, "insight");
    insight["aiContentLabel"] = string_or(kept, "aiContentLabel");
  } else if (first) {
    insight["text"] = std::string(pick(locale, kFirstInsight));
  } else {
    const Json& records = array_or_empty(in, "records");
    if (records.empty()) {
      insight["text"] = std::string(pick(locale, kEmptyInsight));
    } else {
      long long k = 0;
      for (const auto& r : records) {
        // k counts left-side answers (rawU ≤ 0.45), and a record without rawU counts as 0.5, on
        // the rest side. For example, nine records with four at or below 0.45 give k 4 and rest 5.
        if (number_or(r, "rawU", 0.5) <= kLeftMax) ++k;
      }
      const auto r = static_cast<long long>(records.size());
      insight["text"] = pick_fill(locale, kSplitInsight, {{"k", std::to_string(k)}, {"rest", std::to_string(r - k)}});
    }
  }
  out["insight"] = std::move(insight);

  Json pills = Json::array();
  for (const auto& title : array_or_empty(in, "litNodeTitles")) {
    // At most three pills are shown. Non-text titles are skipped and do not use up a place.
    if (pills.size() == kPillCount) break;
    if (title.is_string()) pills.push_back(title);
  }
  out["pills"] = std::move(pills);
  // The picker shows when roles are unconfirmed or the capsule is required, unless the learner
  // skipped it. Missing flags read as false.
  const bool needs_roles = !bool_or(in, "rolesConfirmed", false) || bool_or(in, "requiresRoleCapsule", false);
  out["showRolePicker"] = needs_roles && !bool_or(in, "rolePickerSkipped", false);
  // The prompt also counts "communication-global" as a communication track, while the heading
  // above uses the communication text only for "communication" exactly.
  out["rolePrompt"] = std::string(pick(locale, communication_track(track) ? kRolePromptComm : kRolePromptWork));
  return out;
}

std::string act_counter(long long target, long long count, bool complete) {
  // Clamping the target to 99 keeps each number to two digits, so the text always fits buf. For
  // example, target 10 and count 2 give "03/10", count 12 gives "10/10", and a negative count
  // gives "01/10".
  target = std::clamp<long long>(target, 0, 99);
  const long long first = complete ? target : std::min(target, std::max<long long>(0, count) + 1);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02lld/%02lld", first, target);
  return buf;
}

}  // namespace studio::discover
