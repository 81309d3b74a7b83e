// The parts of a track bundle the learner model reads, indexed by id:
// cards (node, slot, modality, polarity, tags, text length), questions (node,
// kind, item parameters, scoring) and nodes (role scope).
#pragma once

#include "api/json.h"
#include "engine/learner_math.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace studio::learner {

struct CatalogCard {
  std::string id;
  std::string nodeId;
  SignalType signalType;
  Modality modality = Modality::Unknown;
  double polarity = 1;
  std::optional<std::string> styleDimensionId;
  std::optional<std::string> beliefTag;
  std::optional<std::string> optionABeliefTag;
  std::optional<std::string> optionBBeliefTag;
  double textChars = 0;  // default-locale character count, for the dwell cap
};

struct CatalogQuestion {
  std::string id;
  std::string nodeId;
  QuestionKind questionKind = QuestionKind::Other;
  std::optional<double> discriminationIrtA;
  std::optional<double> difficultyIrtB;
  bool isRetestReserved = false;
  ScoringSpec scoring;
};

struct CatalogNode {
  std::string id;
  std::string pillarId;
  std::string roleScope;
};

class LearnerCatalog {
 public:
  LearnerCatalog() = default;
  explicit LearnerCatalog(const Json& bundle);

  const std::string& trackId() const { return track_id_; }
  const std::string& metaDomain() const { return meta_domain_; }
  const std::string& defaultLocale() const { return default_locale_; }

  const CatalogCard* card(std::string_view id) const;
  const CatalogQuestion* question(std::string_view id) const;
  const CatalogNode* node(std::string_view id) const;
  size_t card_count() const { return cards_.size(); }

 private:
  std::string track_id_;
  std::string meta_domain_;
  std::string default_locale_ = "zh-Hans";
  std::unordered_map<std::string, CatalogCard> cards_;
  std::unordered_map<std::string, CatalogQuestion> questions_;
  std::unordered_map<std::string, CatalogNode> nodes_;
};

}  // namespace studio::learner
