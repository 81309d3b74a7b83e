/*
 * Produces the growth map's localized texts: evidence lines, next-step reasons, camp reason tags,
 * the status line, and pillar and overview card copy. The short texts come from the paired `Copy`
 * constants below, whose `${name}` placeholders `pick_fill` replaces with the given values. The
 * card copy comes from embedded JSON tables that are parsed once and kept in a static map. The two
 * `_text` functions add a second cache on top, holding the dumped JSON string per key, so repeated
 * requests return the same stored string without refilling any templates.
 */
#include "engine/growth_map_copy.h"

#include "api/embedded_content.h"
#include "engine/discover_text.h"
#include "engine/localized_text.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace studio::discover {
namespace {

constexpr Copy kNoEvidence = {
    "尚未采集该场景的个人信号；滑卡或完成 3 题情境小测后，这里会透明展示全部判断依据。",
    "No signals captured on this scenario yet. Swipe scenario cards or run a 3-question check to populate evidence."};
constexpr Copy kEvidence = {
    "判断依据：累计 ${n} 条探索感受信号 + ${q} 道情境测评题${artifacts}。若近期换了工作角色或刚才没看清题，可随时一键校准。",
    "Evidence basis: ${n} exploration signals + ${q} scenario check questions${artifacts}. You can override context or "
    "re-check anytime."};
constexpr Copy kEvidenceArtifacts = {" + ${a} 份实战作品", " + ${a} shipped artifacts"};

constexpr Copy kReasonGap = {"日常感觉顺手，但在真实情境里还有很值得优先打磨的空间",
                             "Feels smooth day-to-day, with a clear opportunity to sharpen in real situations"};
constexpr Copy kReasonUnchecked = {"花 60 秒完成 3 道情境题，点亮第一项情境测评",
                                   "Run a 60s 3-question check to anchor your real-world baseline"};
constexpr Copy kReasonReturn = {"当前投入产出比最高的实战突破课题", "Highest-return topic node to refine next"};

constexpr Copy kCampShield = {"认知很清晰 · 建议进实战营检验临场表达",
                              "Clear intuition · Test under live pressure in Bootcamp"};
constexpr Copy kCampGap = {"建议先从这里开始：${title}", "Recommended focus: ${title}"};
constexpr Copy kCampMatch = {"匹配重点课题：${title}", "Matched to focus node: ${title}"};

constexpr Copy kStatusEmpty = {"轻滑 5 张情境卡，90 秒点亮你的圆形成长地图",
                               "Swipe 5 scenario cards to illuminate your circular growth map"};
constexpr Copy kStatusContrast = {"已点亮 ${lit}/${total} 个场景：「${low}」偏吃力，「${high}」更有把握",
                                  "Lit ${lit}/${total}: \"${low}\" feels tougher, \"${high}\" feels steadier"};
constexpr Copy kStatusCounts = {"已点亮 ${lit}/${total} 个场景 · 已测评 ${checked} 项",
                                "Lit ${lit}/${total} scenarios · ${checked} checked"};

// An embedded content table, parsed once.
const Json& embedded_table(const char* path) {
  // A missing or unparseable table is cached as an empty object, so later calls do not retry it.
  static std::unordered_map<std::string, Json> tables;
  auto it = tables.find(path);
  if (it != tables.end()) return it->second;
  Json parsed = Json::object();
  if (auto text = embedded_content(path)) {
    if (auto doc = parse_json(*text); doc && doc->is_object()) parsed = std::move(*doc);
  }
  // Returning a reference into the map works because `unordered_map` elements keep their address
  // when later tables are inserted.
  return tables.emplace(path, std::move(parsed)).first->second;
}

// Fills every text of a copy record (nested objects and lists included).
Json fill_all(const Json& record, Fill values) {
  // Recurses through arrays and objects; numbers, booleans and nulls come back unchanged.
  if (record.is_string()) return fill(record.get_ref<const std::string&>(), values);
  if (record.is_array()) {
    Json out = Json::array();
    for (const auto& v : record) out.push_back(fill_all(v, values));
    return out;
  }
  if (record.is_object()) {
    Json out = Json::object();
    for (auto it = record.begin(); it != record.end(); ++it) out[it.key()] = fill_all(it.value(), values);
    return out;
  }
  return record;
}

}  // namespace

std::string evidence_text(std::string_view locale, double signal_weight, long long quiz_count,
                          std::size_t artifact_count) {
  // Rounds to the nearest whole signal and clamps negatives to 0. For example, a weight of 0.4
  // rounds to 0, and with no quizzes this gives the no-evidence text. With 2 quizzes the line
  // shows 1 signal, because of the `max(1, n)` below.
  const long long n = std::llround(std::max(0.0, signal_weight));
  if (n == 0 && quiz_count == 0) return std::string(pick(locale, kNoEvidence));
  const std::string a = std::to_string(artifact_count);
  // The artifacts suffix is filled only for a positive count; otherwise `${artifacts}` becomes
  // empty.
  const std::string artifacts = artifact_count > 0 ? pick_fill(locale, kEvidenceArtifacts, {{"a", a}}) : "";
  return pick_fill(locale, kEvidence,
                   {{"n", std::to_string(std::max<long long>(1, n))},
                    {"q", std::to_string(quiz_count)},
                    {"artifacts", artifacts}});
}

std::string lead_reason(std::string_view locale, std::string_view contrast, bool has_judgment) {
  // A high-leverage gap takes precedence over a missing judgment.
  if (contrast == "high_leverage_gap") return std::string(pick(locale, kReasonGap));
  if (!has_judgment) return std::string(pick(locale, kReasonUnchecked));
  return std::string(pick(locale, kReasonReturn));
}

std::string camp_reason_tag(std::string_view locale, bool shield, bool primary_is_gap, std::string_view title) {
  if (shield) return std::string(pick(locale, kCampShield));
  return pick_fill(locale, primary_is_gap ? kCampGap : kCampMatch, {{"title", title}});
}

std::string map_status_line(std::string_view locale, const GrowthMap& map) {
  const std::string lit = std::to_string(map.illuminatedNodeCount);
  const std::string total = std::to_string(map.totalActiveNodeCount);
  // An empty map skips the pillar scan and shows the starter line.
  if (map.illuminatedNodeCount == 0) return std::string(pick(locale, kStatusEmpty));
  const MapPillar* low = nullptr;
  const MapPillar* high = nullptr;
  // Finds the lowest and highest feel among pillars that have one; the strict comparisons keep the
  // first pillar on ties.
  for (const auto& p : map.pillars) {
    if (!p.feelScore) continue;
    if (low == nullptr || *p.feelScore < *low->feelScore) low = &p;
    if (high == nullptr || *p.feelScore > *high->feelScore) high = &p;
  }
  // Contrast needs two different pillars on either side of 0.55. With low 0.4 and high 0.7 it
  // shows the contrast line, while low 0.6 or a single felt pillar (low equals high) falls to the
  // counts line.
  if (low != nullptr && low != high && *low->feelScore < 0.55 && *high->feelScore >= 0.55) {
    return pick_fill(locale, kStatusContrast,
                     {{"lit", lit}, {"total", total}, {"low", low->title}, {"high", high->title}});
  }
  return pick_fill(locale, kStatusCounts,
                   {{"lit", lit}, {"total", total}, {"checked", std::to_string(map.calibratedNodeCount)}});
}

Json pillar_copy(std::string_view track_id, std::string_view locale, const MapPillar& pillar) {
  // Only the communication track in a Chinese locale has hand-written rows per pillar; a missing
  // row falls through to the filled template.
  if (track_id == "communication" && is_chinese(locale)) {
    const Json* row = member(embedded_table("growth/pillar-copy.json"), pillar.id);
    if (row != nullptr && row->is_object()) return *row;
  }
  // The template is looked up for the locale with "en" passed as the fallback, then filled with
  // the pillar's title and summary.
  const Json* tmpl = localized_text(embedded_table("growth/pillar-copy-templates.json"), locale, "en");
  if (tmpl == nullptr) return Json::object();
  return fill_all(*tmpl, {{"title", pillar.title}, {"summary", pillar.summary}});
}

Json overview_card_copy(std::string_view track_id, std::string_view locale, bool any_signal) {
  const Json& table = embedded_table("growth/overview-card.json");
  // For Chinese locales, the track's zh-Hans variant supplies the phase chosen by `any_signal`;
  // otherwise, or when that phase is absent, the default card is used, and an empty object when
  // none exists.
  if (is_chinese(locale)) {
    const Json* variant = member(object_or_empty(table, std::string(track_id)), "zh-Hans");
    const Json* phase = variant != nullptr ? member(*variant, any_signal ? "afterFirstSignal" : "beforeFirstSignal")
                                           : nullptr;
    if (phase != nullptr && phase->is_object()) return *phase;
  }
  const Json* card = localized_text(object_or_empty(table, "default"), locale, "en");
  return card != nullptr ? *card : Json::object();
}

const std::string& pillar_copy_text(std::string_view track_id, std::string_view locale, const MapPillar& pillar) {
  static std::unordered_map<std::string, std::string> texts;
  // The key includes title and summary because the template output depends on them; the parts are
  // joined with a separator byte so that adjacent fields cannot run together.
  std::string key = std::string(track_id) + '\x1f' + std::string(locale) + '\x1f' + pillar.id + '\x1f' + pillar.title +
                    '\x1f' + pillar.summary;
  auto it = texts.find(key);
  if (it != texts.end()) return it->second;
  return texts.emplace(std::move(key), pillar_copy(track_id, locale, pillar).dump()).first->second;
}

const std::string& overview_card_text(std::string_view track_id, std::string_view locale, bool any_signal) {
  static std::unordered_map<std::string, std::string> texts;
  // The overview card depends only on track, locale and the signal flag, so these three form the
  // key.
  std::string key = std::string(track_id) + '\x1f' + std::string(locale) + '\x1f' + (any_signal ? '1' : '0');
  auto it = texts.find(key);
  if (it != texts.end()) return it->second;
  return texts.emplace(std::move(key), overview_card_copy(track_id, locale, any_signal).dump()).first->second;
}

}  // namespace studio::discover
