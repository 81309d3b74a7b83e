#include "engine/track_view.h"

#include "camps/camp_catalogue.h"
#include "engine/localized_text.h"

#include <unordered_map>

namespace studio {
namespace {

std::string text_of(const Json* rec, std::string_view key) {
  return rec != nullptr ? string_or(*rec, key) : std::string();
}

bool is_explore_modality(const std::string& m) {
  return m == "binary_swipe" || m == "spectrum_slider" || m == "pairwise_duel";
}

bool is_check_kind(const std::string& k) {
  return k == "single_choice" || k == "multi_choice" || k == "fill_in_blank";
}

// Per-node facts the deck and the checks repeat on every entry.
struct NodeFacts {
  std::string axis_id;
  std::string title;  // localized title, else code
};

class ViewBuilder {
 public:
  ViewBuilder(const TrackBundle& bundle, std::string_view locale)
      : bundle_(bundle), locale_(locale), fallback_(bundle.default_locale()) {
    auto pillars = bundle.sorted_pillars();
    first_axis_ = pillars.empty() ? std::string() : string_or(*pillars.front(), "id");
    for (const auto& node : bundle.nodes()) {
      const std::string& id = node["id"].get_ref<const std::string&>();
      if (facts_.count(id) != 0) continue;
      std::string axis = node["pillarId"].get<std::string>();
      if (axis.empty()) axis = first_axis_;
      std::string title = text_of(localized_text(node["i18n"], locale_, fallback_), "title");
      if (title.empty()) title = node["code"].get<std::string>();
      facts_.emplace(id, NodeFacts{std::move(axis), std::move(title)});
    }
  }

  Json axes() const {
    Json out = Json::array();
    for (const Json* p : bundle_.sorted_pillars()) {
      const Json* text = localized_text((*p)["i18n"], locale_, fallback_);
      const std::string code = (*p)["code"].get<std::string>();
      std::string title = text_of(text, "title");
      std::string short_label = text_of(text, "shortTitle");
      if (short_label.empty()) short_label = title;
      if (title.empty()) title = code;
      if (short_label.empty()) short_label = code;
      out.push_back(Json{{"id", (*p)["id"]},
                         {"code", code},
                         {"title", title},
                         {"shortLabel", short_label},
                         {"summary", text_of(text, "summary")}});
    }
    return out;
  }

  Json swipe_deck() const {
    Json out = Json::array();
    for (const auto& card : bundle_.explore_cards()) {
      const std::string& modality = card["modality"].get_ref<const std::string&>();
      const std::string& tier = card["poolTier"].get_ref<const std::string&>();
      if (!is_explore_modality(modality) || tier == "retired" || tier == "L0_audit") continue;
      const NodeFacts* facts = facts_for(card["nodeId"].get_ref<const std::string&>());
      const Json* text = localized_text(card["i18n"], locale_, fallback_);
      Json entry = {
          {"id", card["id"]},
          {"trackID", bundle_.id()},
          {"axisID", facts != nullptr ? facts->axis_id : first_axis_},
          {"nodeId", card["nodeId"]},
          {"signalType", card["signalType"]},
          {"modality", modality},
          {"polarity", card["polarity"]},
          {"difficultyTier", card["difficultyTier"]},
          {"isFirstActEligible", card["isFirstActEligible"]},
          {"styleDimensionId", card["styleDimensionId"]},
          {"beliefTag", card["beliefTag"]},
          {"optionABeliefTag", card.value("optionABeliefTag", Json(nullptr))},
          {"optionBBeliefTag", card.value("optionBBeliefTag", Json(nullptr))},
          {"contextTag", facts != nullptr ? facts->title : std::string()},
          {"situation", text_of(text, "scenarioLine")},
          {"question", text_of(text, "promptLine")},
          {"leftLabel", text_of(text, "leftLabel")},
          {"rightLabel", text_of(text, "rightLabel")},
      };
      if (modality == "spectrum_slider") {
        Json stops = Json::array();
        if (text != nullptr) {
          for (const auto& s : array_or_empty(*text, "sliderStops")) {
            if (s.is_string()) stops.push_back(s);
          }
        }
        entry["sliderStops"] = std::move(stops);
      } else if (modality == "pairwise_duel") {
        const Json& duel = text != nullptr ? object_or_empty(*text, "duelOptions") : Json::object();
        auto side = [&](std::string_view key) {
          const Json& option = object_or_empty(duel, key);
          return Json{{"cue", string_or(option, "cue")}, {"line", string_or(option, "line")}};
        };
        entry["duelOptions"] = Json{{"optionA", side("optionA")}, {"optionB", side("optionB")}};
      }
      out.push_back(std::move(entry));
    }
    return out;
  }

  Json scenario_checks() const {
    Json out = Json::array();
    for (const auto& q : bundle_.quiz_questions()) {
      const std::string& kind = q["questionKind"].get_ref<const std::string&>();
      if (!is_check_kind(kind)) continue;
      const NodeFacts* facts = facts_for(q["nodeId"].get_ref<const std::string&>());
      const Json* text = localized_text(q["i18n"], locale_, fallback_);
      Json options = check_options(kind, q["scoringSpec"], text);
      // The first option worth at least 0.3 carries the lesson, else the first.
      std::string takeaway;
      const Json* source = options.empty() ? nullptr : &options.front();
      for (const auto& o : options) {
        if (o["score"].get<double>() >= 0.3) {
          source = &o;
          break;
        }
      }
      if (source != nullptr) takeaway = (*source)["feedback"].get<std::string>();
      out.push_back(Json{
          {"id", q["id"]},
          {"trackID", bundle_.id()},
          {"axisID", facts != nullptr ? facts->axis_id : first_axis_},
          {"nodeId", q["nodeId"]},
          {"questionKind", kind},
          {"difficultyIrtB", q["difficultyIrtB"]},
          {"discriminationIrtA", q["discriminationIrtA"]},
          {"isRetestReserved", q["isRetestReserved"]},
          {"scenario", facts != nullptr ? facts->title : std::string()},
          {"prompt", text_of(text, "stem")},
          {"options", std::move(options)},
          {"scoringSpec", q["scoringSpec"]},
          {"takeaway", std::move(takeaway)},
      });
    }
    return out;
  }

 private:
  const NodeFacts* facts_for(const std::string& node_id) const {
    auto it = facts_.find(node_id);
    return it == facts_.end() ? nullptr : &it->second;
  }

  // Option scores: multi choice → the correct weight, else minus the distractor
  // penalty, else 0; every other kind → the single-choice credit, else 0.
  static Json check_options(const std::string& kind, const Json& spec, const Json* text) {
    const bool multi = kind == "multi_choice";
    const Json& scoring = object_or_empty(spec, multi ? "multiChoice" : "singleChoice");
    const Json& weights = object_or_empty(scoring, multi ? "correctWeights" : "credits");
    const Json& penalties = object_or_empty(scoring, "distractorPenalties");
    Json out = Json::array();
    if (text == nullptr) return out;
    for (const auto& option : array_or_empty(*text, "options")) {
      if (!option.is_object()) continue;
      const std::string id = string_or(option, "id");
      double score = 0;
      if (const Json* w = member(weights, id); w != nullptr && w->is_number()) {
        score = w->get<double>();
      } else if (const Json* p = member(penalties, id); multi && p != nullptr && p->is_number()) {
        score = -p->get<double>();
      }
      out.push_back(Json{{"id", id},
                         {"label", string_or(option, "text")},
                         {"score", score},
                         {"feedback", string_or(option, "taskFeedback")}});
    }
    return out;
  }

  const TrackBundle& bundle_;
  std::string locale_;
  std::string fallback_;
  std::string first_axis_;
  std::unordered_map<std::string, NodeFacts> facts_;
};

}  // namespace

Json build_track_view(const TrackBundle& bundle, std::string_view locale, TrackViewOptions options) {
  const Json* text = localized_text(bundle.track()["i18n"], locale, bundle.default_locale());
  std::string title = text_of(text, "title");
  if (title.empty()) title = bundle.id();
  std::string tagline = text_of(text, "tagline");
  if (tagline.empty()) tagline = text_of(text, "subtitle");
  const TrackBadge badge = track_badge(bundle.id());
  ViewBuilder builder(bundle, locale);

  Json view = {
      {"id", bundle.id()},
      {"title", title},
      {"shortTitle", title},
      {"tagline", tagline},
      {"badgeSymbol", badge.badge_symbol},
      {"accentHex", badge.accent_hex},
      {"metaDomain", bundle.track()["metaDomain"]},
  };
  if (options.include_bundle) view["bundle"] = bundle.doc;
  view["axes"] = builder.axes();
  view["swipeDeck"] = builder.swipe_deck();
  view["scenarioChecks"] = builder.scenario_checks();
  view["bootcamps"] = build_camp_catalogue(bundle, locale);
  return view;
}

EditionTracks tracks_for_edition(const Json& profile, std::string_view ui_locale,
                                 std::string_view stored_active_track_id,
                                 const TrackRegistry& registry) {
  EditionTracks out;
  const Json& mode = object_or_empty(profile, "trackMode");
  const bool locked = string_or(mode, "kind") == "locked";
  const std::string locked_track = string_or(mode, "lockedTrack");

  if (string_or(profile, "brandParam") == "wexo") {
    // The mainland edition always views its one track in Chinese.
    if (const TrackBundle* b = registry.find("communication")) out.tracks.emplace_back(b, "zh-Hans");
  } else if (locked) {
    const TrackBundle* b = registry.find(locked_track);
    if (b == nullptr) b = registry.find("ai-workflows");
    if (b != nullptr) out.tracks.emplace_back(b, std::string(ui_locale));
  } else {
    for (const auto& id : array_or_empty(mode, "enabledTracks")) {
      if (!id.is_string()) continue;
      if (const TrackBundle* b = registry.find(id.get<std::string>())) {
        out.tracks.emplace_back(b, std::string(ui_locale));
      }
    }
  }
  if (out.tracks.empty()) return out;

  const std::string wanted = locked ? locked_track : std::string(stored_active_track_id);
  out.active_track_id = out.tracks.front().first->id();
  for (const auto& [bundle, locale] : out.tracks) {
    if (bundle->id() == wanted) out.active_track_id = wanted;
  }
  return out;
}

bool brand_scope_admits(std::string_view scope, std::string_view bundle_scope) {
  if (bundle_scope == "both") return true;
  return scope == "wexo" ? bundle_scope == "wexo" : bundle_scope == "zentrova";
}

BrandScope resolve_brand_scope(std::string_view primary_track_id,
                               const std::vector<std::string>& candidate_ids,
                               const TrackRegistry& registry) {
  BrandScope out{"zentrova", {}};
  const TrackBundle* primary = registry.find(primary_track_id);
  for (const auto& id : candidate_ids) {
    if (primary != nullptr) break;
    primary = registry.find(id);
  }
  if (primary != nullptr) out.scope = primary->track()["brandScope"].get<std::string>();
  for (const auto& id : candidate_ids) {
    const TrackBundle* b = registry.find(id);
    if (b != nullptr && brand_scope_admits(out.scope, b->track()["brandScope"].get<std::string>())) {
      out.admitted_track_ids.push_back(id);
    }
  }
  return out;
}

Json node_copy(const TrackBundle& bundle, std::string_view node_id, std::string_view locale) {
  const Json* node = bundle.node(node_id);
  if (node == nullptr) {
    return Json{{"title", node_id},
                {"summary", ""},
                {"preBattleChecklist", Json::array()},
                {"coachingTip", nullptr}};
  }
  const Json* text = localized_text((*node)["i18n"], locale, bundle.default_locale());
  std::string title = text_of(text, "title");
  if (title.empty()) title = (*node)["code"].get<std::string>();
  Json checklist = Json::array();
  if (text != nullptr) {
    for (const auto& line : array_or_empty(*text, "preBattleChecklist")) {
      if (line.is_string()) checklist.push_back(line);
    }
  }
  Json tip = nullptr;
  const Json& traps = (*node)["trapCatalog"];
  if (!traps.empty()) {
    const Json* trap_text = localized_text(traps.front()["i18n"], locale, bundle.default_locale());
    if (trap_text != nullptr) {
      if (const Json* t = member(*trap_text, "coachingTip"); is_text(t)) tip = *t;
    }
  }
  return Json{{"title", title},
              {"summary", text_of(text, "summary")},
              {"preBattleChecklist", std::move(checklist)},
              {"coachingTip", std::move(tip)}};
}

}  // namespace studio
