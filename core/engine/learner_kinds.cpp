/*
 * Converts wire names to the learner enums, and slot kinds back to names, by exact string
 * comparison. An unmatched name becomes Unknown or Other, a review source becomes Quiz, and a slot
 * kind becomes an empty optional so that `SignalType` can keep the raw text. Slot-kind parsing is
 * the reverse of `slot_kind_name`, so those names are written only once.
 */
#include "engine/learner_kinds.h"

#include <algorithm>

namespace studio {

Modality parse_modality(std::string_view name) {
  if (name == "binary_swipe") return Modality::BinarySwipe;
  if (name == "pairwise_duel") return Modality::PairwiseDuel;
  if (name == "spectrum_slider") return Modality::SpectrumSlider;
  return Modality::Unknown;
}

std::optional<SlotKind> parse_slot_kind(std::string_view name) {
  // This reverse lookup depends on `kSlotKinds` and the switch below listing the same kinds.
  for (SlotKind kind : kSlotKinds) {
    if (slot_kind_name(kind) == name) return kind;
  }
  return std::nullopt;
}

std::string_view slot_kind_name(SlotKind kind) {
  switch (kind) {
    case SlotKind::Exposure:
      return "exposure";
    case SlotKind::Confidence:
      return "confidence";
    case SlotKind::Desire:
      return "desire";
    case SlotKind::Belief:
      return "belief";
    case SlotKind::Style:
      return "style";
  }
  // This is reached only for a value outside the five enumerators, such as one produced by a cast.
  return "";
}

SignalType SignalType::parse(std::string_view name) {
  SignalType out;
  out.kind_ = parse_slot_kind(name);
  // The raw name is kept only when it is unknown, so `name()` can write it back unchanged.
  if (!out.kind_) out.unknown_name_ = std::string(name);
  return out;
}

QuizScene parse_quiz_scene(std::string_view name) {
  if (name == "diagnostic") return QuizScene::Diagnostic;
  if (name == "recalibration") return QuizScene::Recalibration;
  if (name == "camp_retest") return QuizScene::CampRetest;
  return QuizScene::Other;
}

QuestionKind parse_question_kind(std::string_view name) {
  if (name == "single_choice") return QuestionKind::SingleChoice;
  if (name == "multi_choice") return QuestionKind::MultiChoice;
  if (name == "fill_in_blank") return QuestionKind::FillInBlank;
  return QuestionKind::Other;
}

// For example, -3 becomes Again and 9 becomes Easy.
Grade grade_from(long long value) { return static_cast<Grade>(std::clamp<long long>(value, 1, 4)); }

ReviewSource parse_review_source(std::string_view name) {
  if (name == "micro_task") return ReviewSource::MicroTask;
  if (name == "open_expression") return ReviewSource::OpenExpression;
  if (name == "camp_artifact") return ReviewSource::CampArtifact;
  // An empty name falls through to Quiz as well.
  return ReviewSource::Quiz;
}

}  // namespace studio
