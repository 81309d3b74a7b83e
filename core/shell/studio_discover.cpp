/*
 * Builds the discover workspace's selector answers from the studio's vault and track bundles. Each
 * selector makes an ActiveTrack from the vault's active track id and its args. That gives the
 * bundle, the track state (a fresh one when the vault holds none), the person kernel, the locale
 * and `now`. The feed and lean-map answers are JSON text kept in the studio's per-version cache,
 * and camp catalogues and map content texts go to the lasting cache. The check selectors rebuild
 * the growth map on every call.
 */
#include "shell/studio_discover.h"

#include "camps/camp_catalogue.h"
#include "engine/check_overview.h"
#include "engine/check_questions.h"
#include "engine/check_review.h"
#include "engine/explore_act.h"
#include "engine/explore_feed.h"
#include "engine/growth_map.h"
#include "engine/learner_reducer.h"

#include <algorithm>

namespace studio {
namespace {

using namespace discover;

// Puts `now` through its JSON number form so the same time always gives the same cache key text.
std::string number_key(double v) { return js_number(v).dump(); }

// The active track's inputs of the discover rules, read from the studio.
class ActiveTrack {
 public:
  // The locale defaults to "zh-Hans" and `now` to 0; an empty or unknown track id leaves `bundle_`
  // null, which `ok()` reports.
  ActiveTrack(const Studio& s, const Json& args)
      : studio_(s),
        track_id_(s.vault().activeTrackId()),
        locale_(string_or(args, "locale", "zh-Hans")),
        now_(number_or(args, "now", 0)) {
    bundle_ = s.bundle(track_id_);
    state_ = s.vault().tracks().find(track_id_);
    // `state_` can point into `fresh_` inside this object, so every ActiveTrack here is a local
    // passed only by const reference.
    if (state_ == nullptr) {
      fresh_ = learner::fresh_track_state(track_id_);
      state_ = &*fresh_;
    }
    // The kernel is read only when the vault stores an object under `personKernel`; otherwise
    // `kernel()` gives null.
    if (s.vault().value("personKernel").is_object()) kernel_ = s.vault().kernel();
  }

  bool ok() const { return bundle_ != nullptr; }
  const TrackBundle& bundle() const { return *bundle_; }
  const TrackState& state() const { return *state_; }
  const PersonKernel* kernel() const { return kernel_ ? &*kernel_ : nullptr; }
  const std::string& track_id() const { return track_id_; }
  const std::string& locale() const { return locale_; }
  double now() const { return now_; }

  // The track's camps in the locale; bundles never change, so this is kept.
  const Json& bootcamps() const {
    // The key holds the track and locale, so each pair builds its catalogue once for the studio's
    // life, until a bundle is added.
    return studio_.select_lasting("bootcamps:" + track_id_ + ":" + locale_,
                                  [&] { return build_camp_catalogue(*bundle_, locale_); });
  }

  // Fills `enrolled` with the vault's ids, then the extra ids, skipping non-strings and repeats.
  // For example, vault ["a","b"] with extra ["b","c"] gives ["a","b","c"]. The caller owns
  // `enrolled` and keeps it alive while the inputs are used.
  GrowthMapInputs map_inputs(const Json& args, std::vector<std::string>& enrolled) const {
    for (const Json* list : {&studio_.vault().value("enrolledCampIds"), &array_or_empty(args, "extraEnrolledCampIds")}) {
      if (!list->is_array()) continue;
      for (const auto& id : *list) {
        if (id.is_string() && std::find(enrolled.begin(), enrolled.end(), id.get<std::string>()) == enrolled.end()) {
          enrolled.push_back(id.get<std::string>());
        }
      }
    }
    return GrowthMapInputs{*bundle_, bootcamps(), *state_, kernel(), studio_.vault().value("artifacts"),
                           enrolled, locale_, optional_string(args, "compareSnapshotId"), now_};
  }

 private:
  const Studio& studio_;
  std::string track_id_;
  std::string locale_;
  double now_;
  const TrackBundle* bundle_ = nullptr;
  const TrackState* state_ = nullptr;
  std::optional<TrackState> fresh_;
  std::optional<PersonKernel> kernel_;
};

// The track and vault contents stay out of the key because the per-version cache is cleared on
// every change. A missing snapshot id gets a marker unlike any empty id, and extra camp ids join
// in their given order.
std::string map_key(const Json& args) {
  std::string key = "growthMap:" + string_or(args, "locale", "zh-Hans") + ":" + number_key(number_or(args, "now", 0)) +
                    ":" + string_or(args, "compareSnapshotId", "\x01");
  for (const auto& id : array_or_empty(args, "extraEnrolledCampIds")) {
    if (id.is_string()) key += ":" + id.get<std::string>();
  }
  return key;
}

// Counts the swipe-log entries of this track; a log that is not an array counts 0.
long long explore_log_count(const Studio& s, const std::string& track_id) {
  long long n = 0;
  const Json& log = s.vault().value("swipes");
  if (!log.is_array()) return 0;
  for (const auto& entry : log) {
    if (string_or(entry, "trackId") == track_id) ++n;
  }
  return n;
}

// Counts explore cards that are neither "retired" nor "L0_audit"; `get_ref` throws when a card's
// tier or modality is not a string.
long long deck_size(const TrackBundle& bundle) {
  long long n = 0;
  for (const auto& card : bundle.explore_cards()) {
    const std::string& tier = card["poolTier"].get_ref<const std::string&>();
    if (is_explore(parse_modality(card["modality"].get_ref<const std::string&>())) && tier != "retired" &&
        tier != "L0_audit") {
      ++n;
    }
  }
  return n;
}

GrowthMap map_of(const ActiveTrack& t, const Json& args, std::vector<std::string>& enrolled) {
  return build_growth_map(t.map_inputs(args, enrolled));
}

}  // namespace

// With no bundle the cached answer is ""; the returned reference stays valid until the next change
// clears the cache.
const std::string& select_growth_map(const Studio& s, const Json& args) {
  return s.select(map_key(args), [&]() -> Json {
         ActiveTrack t(s, args);
         if (!t.ok()) return "";
         std::vector<std::string> enrolled;
         const GrowthMapInputs in = t.map_inputs(args, enrolled);
         return write_growth_map(build_growth_map(in), in, MapForm::kLean);
       }).get_ref<const std::string&>();
}

// A missing bundle answers a static empty string and caches nothing, so a later `add_bundle` is
// picked up.
const std::string& select_growth_map_content(const Studio& s, const Json& args) {
  ActiveTrack t(s, args);
  if (!t.ok()) {
    static const std::string kNone;
    return kNone;
  }
  return s.select_lasting("growthMapContent:" + t.track_id() + ":" + t.locale(), [&]() -> Json {
           return write_growth_map_content(t.bundle(), t.bootcamps(), t.locale());
         }).get_ref<const std::string&>();
}

// The key adds the actor to locale and `now`, because the feed is computed per actor.
const std::string& select_explore_feed(const Studio& s, const Json& args) {
  const std::string key = "exploreFeed:" + string_or(args, "locale", "zh-Hans") + ":" + string_or(args, "actor") +
                          ":" + number_key(number_or(args, "now", 0));
  return s.select(key, [&]() -> Json {
    ActiveTrack t(s, args);
    if (!t.ok()) return "";
    FeedInputs in{t.bundle(), t.state(), t.kernel(), t.locale(), string_or(args, "actor"), t.now()};
    const ExploreFeed feed = compute_explore_feed(in);
    Json out = feed_to_json(feed, in);

    const MapCounts counts = map_counts(t.bundle(), t.state(), t.kernel(), t.now());
    // The answered count takes the larger of seen card ids and swipe-log entries, so 12 seen and
    // 15 logged shows 15.
    const long long seen = static_cast<long long>(t.state().seenCardIds.size());
    out["header"] = Json{{"answeredCount", std::max(seen, explore_log_count(s, t.track_id()))},
                         {"deckSize", deck_size(t.bundle())},
                         {"litCount", counts.illuminated},
                         {"checkedCount", counts.calibrated},
                         {"activeCount", counts.active}};
    out["counter"] = act_counter(feed.actTargetCount, t.state().actCompletedCount, feed.mirrorReveal.has_value());
    out["actKey"] = act_key(t.track_id(), t.state().currentActIndex);
    // `currentActIndex` counts from 0; the screens show a number counting from 1.
    out["actNumber"] = t.state().currentActIndex + 1;
    return out.dump();
  }).get_ref<const std::string&>();
}

Json select_check_start(const Studio& s, const Json& args) {
  ActiveTrack t(s, args);
  // This default, a null node and no questions, is returned for a missing bundle and for an
  // unknown node.
  Json out = Json{{"nodeId", nullptr}, {"axisId", nullptr}, {"scene", "diagnostic"}, {"questionIds", Json::array()}};
  if (!t.ok()) return out;
  const std::string node_id = string_or(args, "nodeId");
  const Json* node = t.bundle().node(node_id);
  if (node == nullptr) return out;
  const NodeState* state = t.state().nodeStates.find(node_id);
  // A node counts as judged only with at least one quiz and a stored judgment score; that decides
  // the scene the request resolves to.
  const bool judged = state != nullptr && state->quizCount > 0 && state->judgmentScore.has_value();
  const std::string scene = resolve_check_scene(string_or(args, "scene", "diagnostic"), judged);
  Json ids = Json::array();
  for (const auto& id : check_question_ids(t.bundle(), t.state(), node_id, scene)) ids.push_back(id);
  out["nodeId"] = node_id;
  out["axisId"] = (*node)["pillarId"];
  out["scene"] = scene;
  out["questionIds"] = std::move(ids);
  return out;
}

Json select_calibration_target(const Studio& s, const Json& args) {
  ActiveTrack t(s, args);
  if (!t.ok()) return nullptr;
  std::vector<std::string> enrolled;
  // The map is built fresh here without caching, because only one target is read from it.
  const GrowthMap map = map_of(t, args, enrolled);
  auto target = calibration_target(map, string_or(args, "id"));
  if (!target) return nullptr;
  return Json{{"nodeId", target->nodeId}, {"axisId", target->axisId}, {"scene", target->scene}};
}

Json select_check_overview(const Studio& s, const Json& args) {
  ActiveTrack t(s, args);
  if (!t.ok()) return nullptr;
  std::vector<std::string> enrolled;
  const GrowthMap map = map_of(t, args, enrolled);
  return check_overview(map, string_or(args, "calibratingNodeId"), string_or(args, "calibratingAxisId"));
}

Json select_check_review(const Studio& s, const Json& args) {
  ActiveTrack t(s, args);
  if (!t.ok()) return Json::array();
  return check_review(t.bundle(), array_or_empty(args, "questionIds"), array_or_empty(args, "answers"), t.locale());
}

Json select_graduation_summary(const Studio& s, const Json& args) {
  ActiveTrack t(s, args);
  // Doesn't check `ok()`, since only the track state is read; a track the vault lacks gets its
  // fresh state.
  return graduation_summary(t.state(), string_or(args, "nodeId"));
}

}  // namespace studio
