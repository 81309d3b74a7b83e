// Wire names of the learner model's closed sets: known names parse and write
// back as they were; an unknown signal type in a stored record survives a
// read and a write.
#include "engine/learner_kinds.h"
#include "engine/learner_records.h"

#include <gtest/gtest.h>

namespace studio {
namespace {

TEST(LearnerKinds, SlotNamesRoundTrip) {
  for (SlotKind kind : kSlotKinds) {
    EXPECT_EQ(parse_slot_kind(slot_kind_name(kind)), kind);
    EXPECT_EQ(SignalType::parse(slot_kind_name(kind)).name(), slot_kind_name(kind));
  }
  EXPECT_EQ(parse_slot_kind("Exposure"), std::nullopt);  // names are exact
  EXPECT_EQ(grade_from(-3), Grade::Again);
  EXPECT_EQ(grade_from(9), Grade::Easy);
}

TEST(LearnerKinds, UnknownSignalTypeOfAStoredContributionIsWrittenBack) {
  const Json stored = Json{{"operationId", "op-1"}, {"cardId", "c1"}, {"nodeId", "n1"}, {"signalType", "mood"}};
  const CardContribution c = contribution_from_json(stored);
  EXPECT_EQ(c.signalType.slot(), std::nullopt);
  EXPECT_EQ(to_json(c)["signalType"], "mood");
  NodeState node;
  EXPECT_EQ(node.slot(c.signalType), nullptr);
}

}  // namespace
}  // namespace studio
