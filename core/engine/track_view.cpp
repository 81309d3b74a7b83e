/*
 * Builds the per-locale JSON view of a track bundle and answers smaller lookups on the same data.
 * ViewWriter first maps each node id to its axis and localized title in its constructor.
 * write_track_view then writes the header fields, optionally the raw bundle, and the axes,
 * swipeDeck, scenarioChecks and bootcamps arrays, in that order, into one JsonWriter.
 * build_track_view parses that text back into a Json tree. check_options and check_takeaway are
 * shared by the full view and by scenario_check, so a single check scores the same as its entry in
 * the view. The rest picks an edition's tracks and brand scope.
 */
#include "engine/track_view.h"

#include "camps/camp_catalogue.h"
#include "api/json_writer.h"
#include "engine/learner_kinds.h"
#include "engine/localized_text.h"

#include <unordered_map>

namespace studio {
namespace {

// A text member of a localized record, viewed in place ("" when missing).
std::string_view text_in(const Json* rec, std::string_view key) {
  // A null record gives no member, and any non-text member gives an empty view.
  const Json* v = rec != nullptr ? member(*rec, key) : nullptr;
  // The view points into the record's own string, so it is only valid while the bundle that holds
  // the record lives.
  return is_text(v) ? std::string_view(v->get_ref<const std::string&>()) : std::string_view();
}

// Owning copy for values that outlive the bundle or go into a Json tree.
std::string text_of(const Json* rec, std::string_view key) { return std::string(text_in(rec, key)); }

// Only questions whose kind parses to something other than Other become scenario checks.
bool is_check_kind(const std::string& k) { return parse_question_kind(k) != QuestionKind::Other; }

// Per-node facts the deck and the checks repeat on every entry.
struct NodeFacts {
  std::string axis_id;
  std::string title;  // localized title, else code
};

struct CheckOption {
  std::string_view id, label, feedback;
  double score;
};

// Option scores: multi choice → the correct weight, else minus the distractor
// penalty, else 0; every other kind → the single-choice credit, else 0.
void check_options(const std::string& kind, const Json& spec, const Json* text,
                   std::vector<CheckOption>& out) {
  // Cleared first because scenario_checks reuses one vector for every question.
  out.clear();
  // Without localized text there are no options, and the takeaway becomes empty.
  if (text == nullptr) return;
  const bool multi = kind == "multi_choice";
  // Missing scoring objects come back as empty objects, so the lookups below simply find nothing
  // and the score stays 0.
  const Json& scoring = object_or_empty(spec, multi ? "multiChoice" : "singleChoice");
  const Json& weights = object_or_empty(scoring, multi ? "correctWeights" : "credits");
  const Json& penalties = object_or_empty(scoring, "distractorPenalties");
  // Options keep their authored order, and non-object entries are skipped.
  for (const auto& option : array_or_empty(*text, "options")) {
    if (!option.is_object()) continue;
    const std::string_view id = text_in(&option, "id");
    double score = 0;
    // A weight or credit wins over a penalty, and penalties count only for multi_choice. For
    // example, a multi-choice option with no weight and penalty 0.55 scores -0.55, while the same
    // option in a single-choice question scores 0.
    if (const Json* wt = member(weights, id); wt != nullptr && wt->is_number()) {
      score = wt->get<double>();
    } else if (const Json* p = member(penalties, id); multi && p != nullptr && p->is_number()) {
      score = -p->get<double>();
    }
    // All three texts are views into the bundle, so the options must not outlive it.
    out.push_back({id, text_in(&option, "text"), text_in(&option, "taskFeedback"), score});
  }
}

// The lesson of a check: the feedback of the first option worth at least 0.3,
// else of the first option.
std::string_view check_takeaway(const std::vector<CheckOption>& options) {
  // No options gives an empty takeaway.
  if (options.empty()) return {};
  for (const auto& o : options) {
    // The threshold is inclusive and options are scanned in order. With scores -0.55, 0.4, 0.3,
    // the second option's feedback is returned.
    if (o.score >= 0.3) return o.feedback;
  }
  return options.front().feedback;
}

// Writes a TrackView as JSON text. The view is rebuilt on every locale change
// and holds some 10 000 values, so it is written directly rather than built as
// a tree and then serialised; texts are read in place from the bundle.
class ViewWriter {
 public:
  ViewWriter(const TrackBundle& bundle, std::string_view locale)
      : bundle_(bundle), locale_(locale), fallback_(bundle.default_locale()) {
    // The first sorted pillar is the fallback axis for nodes without a pillarId and for cards or
    // checks whose node is unknown.
    auto pillars = bundle.sorted_pillars();
    first_axis_ = pillars.empty() ? std::string() : string_or(*pillars.front(), "id");
    for (const auto& node : bundle.nodes()) {
      const std::string& id = node["id"].get_ref<const std::string&>();
      // When node ids repeat, the first node keeps its facts.
      if (facts_.count(id) != 0) continue;
      std::string axis = node["pillarId"].get<std::string>();
      if (axis.empty()) axis = first_axis_;
      // Title falls back to the node code when the locale and the default locale both lack one.
      std::string title = text_of(localized_text(node["i18n"], locale_, fallback_), "title");
      if (title.empty()) title = node["code"].get<std::string>();
      facts_.emplace(id, NodeFacts{std::move(axis), std::move(title)});
    }
  }

  void axes(JsonWriter& w) const {
    w.begin_array();
    for (const Json* p : bundle_.sorted_pillars()) {
      const Json* text = localized_text((*p)["i18n"], locale_, fallback_);
      const std::string& code = (*p)["code"].get_ref<const std::string&>();
      std::string_view title = text_in(text, "title");
      std::string_view short_label = text_in(text, "shortTitle");
      // Order matters: the short label copies the title before the title falls back to code. Title
      // "A" with no short title gives "A" for both. With neither set, both become the code.
      if (short_label.empty()) short_label = title;
      if (title.empty()) title = code;
      if (short_label.empty()) short_label = code;
      w.begin_object()
          .field("id", (*p)["id"])
          .field("code", code)
          .field("title", title)
          .field("shortLabel", short_label)
          .field("summary", text_in(text, "summary"))
          .end_object();
    }
    w.end_array();
  }

  void swipe_deck(JsonWriter& w) const {
    // Stands in for absent members. It is static so the references taken below stay valid.
    static const Json kNull;
    w.begin_array();
    for (const auto& card : bundle_.explore_cards()) {
      const std::string& modality = card["modality"].get_ref<const std::string&>();
      const std::string& tier = card["poolTier"].get_ref<const std::string&>();
      // Only explore modalities are kept, and the retired and L0_audit pool tiers are dropped.
      if (!is_explore(parse_modality(modality)) || tier == "retired" || tier == "L0_audit") continue;
      // An unknown node id leaves axisID as the first axis and contextTag empty.
      const NodeFacts* facts = facts_for(card["nodeId"].get_ref<const std::string&>());
      const Json* text = localized_text(card["i18n"], locale_, fallback_);
      // Absent belief tags are written as JSON null rather than left out.
      const Json* option_a = member(card, "optionABeliefTag");
      const Json* option_b = member(card, "optionBBeliefTag");
      w.begin_object()
          .field("id", card["id"])
          .field("trackID", bundle_.id())
          .field("axisID", facts != nullptr ? std::string_view(facts->axis_id) : first_axis_)
          .field("nodeId", card["nodeId"])
          .field("signalType", card["signalType"])
          .field("modality", modality)
          .field("polarity", card["polarity"])
          .field("difficultyTier", card["difficultyTier"])
          .field("isFirstActEligible", card["isFirstActEligible"])
          .field("styleDimensionId", card["styleDimensionId"])
          .field("beliefTag", card["beliefTag"])
          .field("optionABeliefTag", option_a != nullptr ? *option_a : kNull)
          .field("optionBBeliefTag", option_b != nullptr ? *option_b : kNull)
          .field("contextTag", facts != nullptr ? std::string_view(facts->title) : std::string_view())
          .field("situation", text_in(text, "scenarioLine"))
          .field("question", text_in(text, "promptLine"))
          .field("leftLabel", text_in(text, "leftLabel"))
          .field("rightLabel", text_in(text, "rightLabel"));
      // Only slider and duel cards get an extra field. Slider stops that are not strings are
      // skipped.
      if (modality == "spectrum_slider") {
        w.key("sliderStops").begin_array();
        if (text != nullptr) {
          for (const auto& stop : array_or_empty(*text, "sliderStops")) {
            if (stop.is_string()) w.string(stop.get_ref<const std::string&>());
          }
        }
        w.end_array();
      } else if (modality == "pairwise_duel") {
        const Json& duel = text != nullptr ? object_or_empty(*text, "duelOptions") : kNull;
        w.key("duelOptions").begin_object();
        // Both sides are always written, so every duel entry has the same shape.
        for (const char* side : {"optionA", "optionB"}) {
          const Json* option = member(duel, side);
          w.key(side)
              .begin_object()
              .field("cue", text_in(option, "cue"))
              .field("line", text_in(option, "line"))
              .end_object();
        }
        w.end_object();
      }
      w.end_object();
    }
    w.end_array();
  }

  void scenario_checks(JsonWriter& w) const {
    w.begin_array();
    // Reused across questions; check_options clears it each time.
    std::vector<CheckOption> options;
    for (const auto& q : bundle_.quiz_questions()) {
      const std::string& kind = q["questionKind"].get_ref<const std::string&>();
      if (!is_check_kind(kind)) continue;
      const NodeFacts* facts = facts_for(q["nodeId"].get_ref<const std::string&>());
      const Json* text = localized_text(q["i18n"], locale_, fallback_);
      // The scores and texts filled in here feed both the takeaway and the options array below.
      check_options(kind, q["scoringSpec"], text, options);
      const std::string_view takeaway = check_takeaway(options);
      w.begin_object()
          .field("id", q["id"])
          .field("trackID", bundle_.id())
          .field("axisID", facts != nullptr ? std::string_view(facts->axis_id) : first_axis_)
          .field("nodeId", q["nodeId"])
          .field("questionKind", kind)
          .field("difficultyIrtB", q["difficultyIrtB"])
          .field("discriminationIrtA", q["discriminationIrtA"])
          .field("isRetestReserved", q["isRetestReserved"])
          .field("scenario", facts != nullptr ? std::string_view(facts->title) : std::string_view())
          .field("prompt", text_in(text, "stem"));
      w.key("options").begin_array();
      for (const auto& o : options) {
        w.begin_object()
            .field("id", o.id)
            .field("label", o.label)
            .field("score", o.score)
            .field("feedback", o.feedback)
            .end_object();
      }
      // The raw scoringSpec is copied after the computed option scores.
      w.end_array().field("scoringSpec", q["scoringSpec"]).field("takeaway", takeaway).end_object();
    }
    w.end_array();
  }

 private:
  // Returns nullptr for node ids that are missing from the bundle.
  const NodeFacts* facts_for(const std::string& node_id) const {
    auto it = facts_.find(node_id);
    return it == facts_.end() ? nullptr : &it->second;
  }

  // Held by reference, and all texts written are views into it, so the writer must not outlive the
  // bundle.
  const TrackBundle& bundle_;
  std::string locale_;
  std::string fallback_;
  std::string first_axis_;
  std::unordered_map<std::string, NodeFacts> facts_;
};

// The built-in catalogue never changes, so its text is written once.
void write_bootcamps(JsonWriter& w, const TrackBundle& bundle, std::string_view locale) {
  // The cached text is built on the first call and then written for every locale. Other tracks, or
  // an empty built-in catalogue, go through build_camp_catalogue with the requested locale.
  if (bundle.id() == "communication" && !builtin_communication_catalogue().empty()) {
    static const std::string text = builtin_communication_catalogue().dump();
    w.raw(text);
    return;
  }
  w.value(build_camp_catalogue(bundle, locale));
}

}  // namespace

std::string write_track_view(const TrackBundle& bundle, std::string_view locale,
                             TrackViewOptions options) {
  // The track title falls back to the bundle id, and the tagline falls back to the subtitle.
  const Json* text = localized_text(bundle.track()["i18n"], locale, bundle.default_locale());
  std::string_view title = text_in(text, "title");
  if (title.empty()) title = bundle.id();
  std::string_view tagline = text_in(text, "tagline");
  if (tagline.empty()) tagline = text_in(text, "subtitle");
  const TrackBadge badge = track_badge(bundle.id());
  // Node facts are computed once here and shared by swipe_deck and scenario_checks.
  ViewWriter view(bundle, locale);

  // Passes 2 << 20 (2 097 152) when the raw bundle is embedded, else 1 << 20 (1 048 576).
  JsonWriter w(options.include_bundle ? 2 << 20 : 1 << 20);
  w.begin_object()
      .field("id", bundle.id())
      .field("title", title)
      .field("shortTitle", title)
      .field("tagline", tagline)
      .field("badgeSymbol", badge.badge_symbol)
      .field("accentHex", badge.accent_hex)
      .field("metaDomain", bundle.track()["metaDomain"]);
  // The bundle's document text is inserted verbatim, not re-serialised.
  if (options.include_bundle) w.key("bundle").raw(bundle.doc_text());
  view.axes(w.key("axes"));
  view.swipe_deck(w.key("swipeDeck"));
  view.scenario_checks(w.key("scenarioChecks"));
  write_bootcamps(w.key("bootcamps"), bundle, locale);
  // Closes the root object and hands over the finished text.
  return w.end_object().take();
}

Json build_track_view(const TrackBundle& bundle, std::string_view locale, TrackViewOptions options) {
  // If the text fails to parse, the caller gets an empty object, so the result is always an
  // object.
  auto view = parse_json(write_track_view(bundle, locale, options));
  return view ? std::move(*view) : Json::object();
}

EditionTracks tracks_for_edition(const Json& profile, std::string_view ui_locale,
                                 std::string_view stored_active_track_id,
                                 const TrackRegistry& registry) {
  EditionTracks out;
  const Json& mode = object_or_empty(profile, "trackMode");
  const bool locked = string_or(mode, "kind") == "locked";
  const std::string locked_track = string_or(mode, "lockedTrack");

  // The wexo brand ignores the lock and the UI locale. A locked profile falls back to ai-workflows
  // when its track is unknown. Otherwise, enabledTracks are taken in listed order, and non-strings
  // and unknown ids are skipped.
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

  // A locked profile prefers its locked track, even in the wexo branch. The first listed track is
  // active unless the wanted id is present: with tracks [a, b], stored "b" gives b, and stored "z"
  // gives a.
  const std::string wanted = locked ? locked_track : std::string(stored_active_track_id);
  out.active_track_id = out.tracks.front().first->id();
  for (const auto& [bundle, locale] : out.tracks) {
    if (bundle->id() == wanted) out.active_track_id = wanted;
  }
  return out;
}

bool brand_scope_admits(std::string_view scope, std::string_view bundle_scope) {
  // "both" is admitted under any scope. A "wexo" scope admits only "wexo", and every other scope
  // admits only "zentrova".
  if (bundle_scope == "both") return true;
  return scope == "wexo" ? bundle_scope == "wexo" : bundle_scope == "zentrova";
}

BrandScope resolve_brand_scope(std::string_view primary_track_id,
                               const std::vector<std::string>& candidate_ids,
                               const TrackRegistry& registry) {
  // The scope stays "zentrova" when neither the primary nor any candidate is in the registry.
  BrandScope out{"zentrova", {}};
  const TrackBundle* primary = registry.find(primary_track_id);
  // If the primary id is unknown, the first candidate found in the registry takes its place.
  for (const auto& id : candidate_ids) {
    if (primary != nullptr) break;
    primary = registry.find(id);
  }
  if (primary != nullptr) out.scope = primary->track()["brandScope"].get<std::string>();
  // Admitted ids keep candidate order, and unknown ids are dropped. The primary is listed only if
  // it is also a candidate.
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
  // An unknown node gives its id as the title, an empty summary and checklist, and a null tip.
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
    // Non-string checklist lines are dropped.
    for (const auto& line : array_or_empty(*text, "preBattleChecklist")) {
      if (line.is_string()) checklist.push_back(line);
    }
  }
  Json tip = nullptr;
  const Json& traps = (*node)["trapCatalog"];
  // Only the first trap's coaching tip is used, and only when it is text.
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

Json scenario_check(const TrackBundle& bundle, const Json& question, std::string_view locale) {
  // Reads every field with defaults, so partial question records still produce a check. Unlike
  // scenario_checks, this does not filter the question by kind.
  const std::string kind = string_or(question, "questionKind");
  const Json* text = localized_text(object_or_empty(question, "i18n"), locale, bundle.default_locale());
  std::vector<CheckOption> options;
  check_options(kind, object_or_empty(question, "scoringSpec"), text, options);
  Json list = Json::array();
  for (const auto& o : options) {
    list.push_back(Json{{"id", o.id}, {"label", o.label}, {"score", o.score}, {"feedback", o.feedback}});
  }
  const Json* node = bundle.node(string_or(question, "nodeId"));
  std::string axis = node != nullptr ? (*node)["pillarId"].get<std::string>() : "";
  // Same axis fallback as ViewWriter: an empty or unknown pillar becomes the first sorted pillar.
  if (axis.empty()) {
    const auto pillars = bundle.sorted_pillars();
    if (!pillars.empty()) axis = (*pillars.front())["id"].get<std::string>();
  }
  return Json{{"id", string_or(question, "id")},
              {"axisID", axis},
              {"nodeId", string_or(question, "nodeId")},
              {"questionKind", kind},
              {"prompt", text_of(text, "stem")},
              {"options", std::move(list)},
              {"takeaway", check_takeaway(options)}};
}

}  // namespace studio
