// The closed sets of the learner model, parsed from their wire names where
// JSON is read. A name outside a set reads as its Unknown (or Other) value,
// which the rules treat as the wire text was treated before: it counts for
// nothing special.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace studio {

// How an explore card is answered.
enum class Modality { BinarySwipe, PairwiseDuel, SpectrumSlider, Unknown };
Modality parse_modality(std::string_view name);
inline bool is_explore(Modality m) { return m != Modality::Unknown; }

// The five signal slots of a node.
enum class SlotKind { Exposure, Confidence, Desire, Belief, Style };
inline constexpr SlotKind kSlotKinds[] = {SlotKind::Exposure, SlotKind::Confidence, SlotKind::Desire,
                                          SlotKind::Belief, SlotKind::Style};
std::optional<SlotKind> parse_slot_kind(std::string_view name);
std::string_view slot_kind_name(SlotKind kind);

// The slot a card or a contribution feeds. A name outside the five is kept,
// so that a stored record writes it back as it was read.
class SignalType {
 public:
  SignalType() = default;
  SignalType(SlotKind kind) : kind_(kind) {}  // implicit: `contribution.signalType = SlotKind::Style`
  static SignalType parse(std::string_view name);

  // The slot, or none for an unknown name.
  std::optional<SlotKind> slot() const { return kind_; }
  bool is(SlotKind kind) const { return kind_ == kind; }
  std::string_view name() const { return kind_ ? slot_kind_name(*kind_) : std::string_view(unknown_name_); }
  bool operator==(const SignalType&) const = default;

 private:
  std::optional<SlotKind> kind_;
  std::string unknown_name_;
};

// Where a check is taken; anything else is an everyday check.
enum class QuizScene { Diagnostic, Recalibration, CampRetest, Other };
QuizScene parse_quiz_scene(std::string_view name);

enum class QuestionKind { SingleChoice, MultiChoice, FillInBlank, Other };
QuestionKind parse_question_kind(std::string_view name);

// A review grade; whole numbers outside 1–4 are clamped into it.
enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };
Grade grade_from(long long value);

// What a review came from; anything else counts as a check.
enum class ReviewSource { Quiz, MicroTask, OpenExpression, CampArtifact };
ReviewSource parse_review_source(std::string_view name);

}  // namespace studio
