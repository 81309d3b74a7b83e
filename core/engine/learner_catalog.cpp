/*
 * Builds a read-only, id-indexed view of a track bundle's JSON. The "track" object supplies the
 * track id, the meta domain and the default locale. "exploreCards", "quizQuestions" and "nodes"
 * then fill three hash maps keyed by id. An entry with an empty id is skipped, and for a repeated
 * id only the first entry is kept, because `emplace` leaves an existing key alone. Lookups return
 * a pointer into a map, or null for an unknown id.
 */
#include "engine/learner_catalog.h"

#include "engine/localized_text.h"

namespace studio::learner {
namespace {

// The record of a locale map for `locale`, through the shared fallback chain.
const Json& localized(const Json& i18n, const std::string& locale) {
  // A function-local static empty object, so the returned reference stays valid when no locale
  // record is found; a temporary would dangle.
  static const Json empty = Json::object();
  const Json* record = localized_text(i18n, locale);
  return record != nullptr ? *record : empty;
}

// Counts a text member in UTF-16 code units; `missing` is returned when the key is absent or fails
// `is_text`.
double text_length(const Json& record, std::string_view key, double missing) {
  const Json* v = member(record, key);
  return is_text(v) ? static_cast<double>(utf16_length(v->get_ref<const std::string&>())) : missing;
}

std::optional<std::string> tag_or_null(const Json& obj, std::string_view key) {
  auto v = optional_string(obj, key);
  // An empty string counts as no tag, so `""` and a missing key read the same.
  if (v && v->empty()) return std::nullopt;
  return v;
}

}  // namespace

LearnerCatalog::LearnerCatalog(const Json& bundle) {
  const Json& track = object_or_empty(bundle, "track");
  track_id_ = string_or(track, "id");
  meta_domain_ = string_or(track, "metaDomain");
  // The default locale must be set before the card loop, because it picks the text that each
  // card's length is measured from.
  default_locale_ = string_or(track, "defaultLocale", "zh-Hans");

  for (const auto& c : array_or_empty(bundle, "exploreCards")) {
    CatalogCard card;
    card.id = string_or(c, "id");
    if (card.id.empty()) continue;
    card.nodeId = string_or(c, "nodeId");
    card.signalType = SignalType::parse(string_or(c, "signalType"));
    card.modality = parse_modality(string_or(c, "modality"));
    // A missing polarity reads as 1, and only a negative value flips the sign; for example -0.3
    // gives -1 and 0 gives 1.
    card.polarity = number_or(c, "polarity", 1) < 0 ? -1 : 1;
    card.styleDimensionId = tag_or_null(c, "styleDimensionId");
    card.beliefTag = tag_or_null(c, "beliefTag");
    card.optionABeliefTag = tag_or_null(c, "optionABeliefTag");
    card.optionBBeliefTag = tag_or_null(c, "optionBBeliefTag");
    const Json& text = localized(object_or_empty(c, "i18n"), default_locale_);
    // Missing lines count as 16 and 14 units. A 20-unit scenario line with no prompt line gives 20
    // + 14 = 34.
    card.textChars = text_length(text, "scenarioLine", 16) + text_length(text, "promptLine", 14);
    if (card.modality == Modality::PairwiseDuel) {
      const Json& options = object_or_empty(text, "duelOptions");
      // Duel option lines add to the count, with 0 for a missing line.
      card.textChars += text_length(object_or_empty(options, "optionA"), "line", 0) +
                        text_length(object_or_empty(options, "optionB"), "line", 0);
    }
    cards_.emplace(card.id, std::move(card));
  }

  for (const auto& q : array_or_empty(bundle, "quizQuestions")) {
    CatalogQuestion question;
    question.id = string_or(q, "id");
    if (question.id.empty()) continue;
    question.nodeId = string_or(q, "nodeId");
    question.questionKind = parse_question_kind(string_or(q, "questionKind"));
    // Item parameters stay empty when absent, so later code can apply its own defaults.
    question.discriminationIrtA = optional_number(q, "discriminationIrtA");
    question.difficultyIrtB = optional_number(q, "difficultyIrtB");
    question.isRetestReserved = bool_or(q, "isRetestReserved", false);
    question.scoring = scoring_spec_from_json(object_or_empty(q, "scoringSpec"));
    questions_.emplace(question.id, std::move(question));
  }

  for (const auto& n : array_or_empty(bundle, "nodes")) {
    CatalogNode node{string_or(n, "id"), string_or(n, "pillarId"), string_or(n, "roleScope")};
    // Nodes without an id are dropped.
    if (!node.id.empty()) nodes_.emplace(node.id, std::move(node));
  }
}

const CatalogCard* LearnerCatalog::card(std::string_view id) const {
  // The key is converted to `std::string` because the maps use plain string hashing.
  auto it = cards_.find(std::string(id));
  return it == cards_.end() ? nullptr : &it->second;
}

const CatalogQuestion* LearnerCatalog::question(std::string_view id) const {
  auto it = questions_.find(std::string(id));
  return it == questions_.end() ? nullptr : &it->second;
}

const CatalogNode* LearnerCatalog::node(std::string_view id) const {
  auto it = nodes_.find(std::string(id));
  return it == nodes_.end() ? nullptr : &it->second;
}

}  // namespace studio::learner
