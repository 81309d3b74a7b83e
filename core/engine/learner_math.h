// The learner model's arithmetic: decaying signal slots, the explore-card
// signal weight, quiz scoring, the ability update and the review schedule.
// Every function is pure; times are epoch milliseconds. The constants are in
// engine/learner_params.h.
#pragma once

#include "engine/learner_params.h"
#include "engine/learner_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studio::learner {

using params::kDayMs;
using params::kUndoStackLimit;
using params::kUndoWindowMs;

double half_life_days(SlotKind kind);
// An unknown signal type fades like confidence.
double half_life_days(const SignalType& type);
double modality_base_weight(Modality modality);
double quiz_kind_weight(QuestionKind kind);
double review_source_multiplier(ReviewSource source);

// --- slots -------------------------------------------------------------------

std::optional<double> slot_mean(const SignalSlot* slot);

struct SlotUpdate {
  SignalSlot slot;
  double appliedWeight = 0;
};
SlotUpdate update_slot(const SignalSlot& slot, double value, double weight, double half_life, double now);
SignalSlot remove_from_slot(const SignalSlot* slot, double value, double weight, double applied_at,
                            double half_life, double now);
SignalSlot override_slot(const SignalSlot& slot, double value, double now);
double canonical_value(double u, double polarity);

// --- explore-card signal weight ------------------------------------------------

struct SignalInput {
  Modality modality = Modality::Unknown;
  double activeDwellMs = 0;
  std::optional<double> wallDwellMs;
  bool idleTailExceeded15s = false;
  double afkCount = 0;
  std::optional<double> postAfkMs;
  double runLength = 1;
  std::optional<double> textChars;  // default-locale character count of the card
};
double explore_signal_weight(const SignalInput& in);

// Whether option B is shown on top for this actor and card (FNV-1a over UTF-16).
bool duel_flipped(std::string_view actor, std::string_view card_id);
// Number of UTF-16 code units of a UTF-8 text (the UI's string length).
size_t utf16_length(std::string_view utf8);

// --- quizzes -----------------------------------------------------------------------

struct ScoringSpec {
  bool multi = false;
  // single choice
  std::vector<std::pair<std::string, double>> credits;
  std::vector<std::pair<std::string, std::optional<std::string>>> trapTags;
  // multi choice
  std::vector<std::pair<std::string, double>> correctWeights;
  std::vector<std::pair<std::string, std::string>> omissionTags;
  std::vector<std::pair<std::string, double>> distractorPenalties;
};
ScoringSpec scoring_spec_from_json(const Json& spec);

struct AnswerScore {
  double score = 0;
  std::vector<std::string> hitOptionIds;
  std::vector<std::string> omissionTags;
  std::vector<std::string> trapTags;
};
AnswerScore score_answer(QuestionKind question_kind, const ScoringSpec& spec,
                         const std::vector<std::string>& selected);

struct AbilityItem {
  double score = 0;
  std::optional<double> weight;
  QuestionKind questionKind = QuestionKind::Other;
  std::optional<double> discriminationIrtA;
  std::optional<double> difficultyIrtB;
};
double irt_scale();
double judgment_of(double mu);
void update_ability(NodeState& node, const std::vector<AbilityItem>& items, QuizScene scene, double now);

// --- review schedule -------------------------------------------------------------

double retrievability(double elapsed_days, double stability);
FsrsState schedule_review(const FsrsState& state, Grade grade, ReviewSource source, double now);

// --- read helpers of the feed, map and plan ------------------------------------------

double role_weight(std::string_view role_scope, const PersonKernel* kernel);
double feedback_multiplier(const NegativeFeedbackState* feedback, double now);

}  // namespace studio::learner
