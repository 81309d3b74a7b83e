/*
 * Builds the command palette's item list from the caller's description of the frame, and filters
 * that list by a query. build_palette_items fetches the copy record for the locale, or an empty
 * object if there is none. It then appends sections in a fixed order: workspaces, actions,
 * open-camp days, tracks, camps, and finally map nodes or axes. Filtering keeps this order inside
 * each category group. Labels come either from copy keys or from inline Chinese and English pairs
 * picked by Words. Every item has the shape made by item(), and its id carries a per-section
 * prefix such as "track-" or "camp-".
 */
#include "shell/palette.h"

#include "api/text.h"
#include "shell/formatting.h"
#include "shell/locales.h"
#include "shell/unicode_case.h"

#include <string>
#include <vector>

namespace studio {
namespace {

// Chinese text is used only for "zh-Hans"; every other locale gets the English string, even when
// the copy record is in that locale.
struct Words {
  bool zh;
  const char* pick(const char* chinese, const char* english) const { return zh ? chinese : english; }
};

Json item(std::string id, std::string_view kind, std::string_view target, std::string label,
          std::string category, std::string hint) {
  return Json{{"id", std::move(id)},         {"kind", kind},
              {"target", target},            {"label", std::move(label)},
              {"category", std::move(category)}, {"hint", std::move(hint)}};
}

// Joins title and summary only when a summary exists, e.g. "Pitch — Open strong"; an empty summary
// gives the title alone.
std::string title_with_summary(const Json& record) {
  std::string title = string_or(record, "title");
  std::string summary = string_or(record, "summary");
  return summary.empty() ? title : title + " — " + summary;
}

void add_workspaces(Json& out, const Json& copy, bool is_mac) {
  // The four tabs in shortcut order: the n-th tab passes digit n to shortcut_label, so discover
  // gets 1 and vault gets 4.
  static constexpr std::pair<const char*, const char*> kTabs[] = {
      {"discover", "navDiscover"}, {"sprint", "navSprint"}, {"camps", "navCamps"}, {"vault", "navVault"}};
  const std::string category = string_or(copy, "cmdJumpHint");
  int n = 1;
  for (const auto& [tab, label_key] : kTabs) {
    out.push_back(item(std::string("ws-") + tab, "workspace", tab, string_or(copy, label_key), category,
                       shortcut_label(std::to_string(n++), false, is_mac)));
  }
}

void add_actions(Json& out, const Json& args, Words w) {
  const bool is_mac = bool_or(args, "isMac", false);
  const std::string category = w.pick("工作台操作", "Studio Actions");
  const Json& camp = object_or_empty(args, "openCamp");
  // The coach toggle is offered only while a camp with a non-empty id is open.
  if (!string_or(camp, "id").empty()) {
    out.push_back(item("action-toggle-coach", "action", "toggle-coach",
                       w.pick("切换课节 AI 教练侧栏", "Toggle AI Coach Drawer"), category,
                       shortcut_label("j", false, is_mac)));
  }
  const bool blurred = bool_or(args, "privacyBlurEnabled", false);
  // The label offers the opposite of the current state: with blur on, it offers to disable it.
  out.push_back(item("action-privacy-blur", "action", "privacy-blur",
                     blurred ? w.pick("关闭隐私雾化锁", "Disable Privacy Blur Lock")
                             : w.pick("开启隐私雾化锁", "Enable Privacy Blur Lock"),
                     category, shortcut_label("h", true, is_mac)));
  out.push_back(item("action-sync-cloud", "action", "sync-cloud",
                     w.pick("立即同步云端学习进度", "Sync Cloud Progress Now"), category, w.pick("云同步", "Sync")));
  out.push_back(item("action-preferences", "action", "preferences", w.pick("打开偏好设置", "Open Preferences"),
                     category, shortcut_label(",", false, is_mac)));
  if (bool_or(args, "offersUpdateCheck", false)) {
    out.push_back(item("action-check-update", "action", "check-update",
                       w.pick("检查桌面端软件更新", "Check for Desktop Updates"), category,
                       w.pick("版本检查", "Update")));
  }
}

void add_camp_days(Json& out, const Json& args, Words w) {
  const Json& camp = object_or_empty(args, "openCamp");
  const std::string camp_id = string_or(camp, "id");
  const Json& days = array_or_empty(camp, "days");
  if (camp_id.empty() || days.empty()) return;
  const std::string category =
      std::string(w.pick("当前训练营课节 · ", "Active Camp Days · ")) + string_or(camp, "title");
  // The active day defaults to 1 and a day without dayIndex gets 0, so with no activeDayIndex only
  // the day numbered 1 is marked current.
  const long long active = integer_or(camp, "activeDayIndex", 1);
  for (const auto& day : days) {
    const long long index = integer_or(day, "dayIndex", 0);
    // The item's target is the camp id; which day is meant travels in the extra dayIndex field
    // added below.
    Json entry = item("day-" + camp_id + "-" + std::to_string(index), "day", camp_id,
                      "Day " + std::to_string(index) + " · " + string_or(day, "title"), category,
                      index == active ? w.pick("当前", "Current") : "");
    entry["dayIndex"] = index;
    out.push_back(std::move(entry));
  }
}

void add_tracks(Json& out, const Json& args, const Json& copy) {
  // Track items appear only in multi-track frames; the active track's hint is a dot.
  if (!bool_or(args, "multiTrack", false)) return;
  const std::string category = string_or(copy, "switchTrackLabel");
  const std::string active = string_or(args, "activeTrackId");
  for (const auto& track : array_or_empty(args, "tracks")) {
    const std::string id = string_or(track, "id");
    if (id.empty()) continue;
    out.push_back(item("track-" + id, "track", id,
                       string_or(track, "title") + " (" + string_or(track, "shortTitle") + ")", category,
                       id == active ? "●" : ""));
  }
}

void add_camps(Json& out, const Json& args, const Json& copy, Words w) {
  const std::string category = string_or(copy, "navCamps");
  for (const auto& camp : array_or_empty(args, "camps")) {
    const std::string id = string_or(camp, "id");
    if (id.empty()) continue;
    // A missing durationDays gives 0, e.g. a camp titled "Pitch" with no duration is labelled
    // "Pitch (0d)" in English.
    const std::string days = std::to_string(integer_or(camp, "durationDays", 0));
    out.push_back(item("camp-" + id, "camp", id,
                       string_or(camp, "title") + " (" + days + w.pick("天", "d") + ")", category,
                       string_or(camp, "finalDeliverable")));
  }
}

void add_map(Json& out, const Json& args, const Json& copy, Words w) {
  const Json& nodes = array_or_empty(args, "nodes");
  const std::string calibrate = string_or(copy, "calibrateAxisBtn");
  // Nodes win: when the node list is non-empty, axes are ignored entirely, even if no node has an
  // id.
  if (!nodes.empty()) {
    const std::string category = w.pick("成长地图 40 个沟通场景", "Growth Map Scenario Nodes");
    for (const auto& node : nodes) {
      const std::string id = string_or(node, "id");
      if (id.empty()) continue;
      const std::string pillar = string_or(node, "pillarTitle");
      // A node without a pillar title takes the calibrate-axis copy as its hint.
      out.push_back(item("node-" + id, "node", id, title_with_summary(node), category,
                         pillar.empty() ? calibrate : pillar));
    }
    return;
  }
  for (const auto& axis : array_or_empty(args, "axes")) {
    const std::string id = string_or(axis, "id");
    if (id.empty()) continue;
    // Axes use the calibrate-axis copy as their category and have an empty hint.
    out.push_back(item("axis-" + id, "axis", id, title_with_summary(axis), calibrate, ""));
  }
}

}  // namespace

Json build_palette_items(const Json& args) {
  const std::string locale = string_or(args, "locale", "en");
  // A missing copy table yields an empty object, so labels taken from copy keys are read from
  // nothing instead of the build failing.
  const Json copy = copy_for(locale, string_or(args, "editionId")).value_or(Json::object());
  const Words words{locale == "zh-Hans"};
  Json out = Json::array();
  add_workspaces(out, copy, bool_or(args, "isMac", false));
  add_actions(out, args, words);
  add_camp_days(out, args, words);
  add_tracks(out, args, copy);
  add_camps(out, args, copy, words);
  add_map(out, args, copy, words);
  return out;
}

Json filter_palette_items(const Json& items, std::string_view query) {
  // The query is trimmed and lower-cased once; each item's fields are lower-cased and matched as
  // substrings.
  const std::string needle = to_lower_utf8(trim_js(query));
  auto matches = [&](const Json& entry) {
    if (needle.empty()) return true;
    for (const char* field : {"label", "category", "hint"}) {
      if (to_lower_utf8(string_or(entry, field)).find(needle) != std::string::npos) return true;
    }
    return false;
  };
  Json groups = Json::array();
  std::vector<std::string> order;
  long long count = 0;
  if (items.is_array()) {
    for (const auto& entry : items) {
      // Non-object entries are skipped and not counted; if items is not an array, the result is
      // zero groups.
      if (!entry.is_object() || !matches(entry)) continue;
      const std::string category = string_or(entry, "category");
      // A linear scan over the categories seen so far keeps groups in order of first appearance;
      // each item costs one pass over the distinct category names.
      size_t g = 0;
      while (g < order.size() && order[g] != category) ++g;
      if (g == order.size()) {
        order.push_back(category);
        groups.push_back(Json{{"category", category}, {"items", Json::array()}});
      }
      groups[g]["items"].push_back(entry);
      ++count;
    }
  }
  return Json{{"count", count}, {"groups", std::move(groups)}};
}

}  // namespace studio
