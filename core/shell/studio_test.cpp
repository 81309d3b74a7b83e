// The studio's learner operations on its in-memory vault document.
#include "engine/iso_time.h"
#include "shell/studio.h"

#include <gtest/gtest.h>

namespace studio {
namespace {

// Base time in milliseconds; tests add offsets to it.
constexpr double kT0 = 1767225600000.0;

// One node with two binary-swipe cards, a spectrum-slider card tied to a style dimension, and one
// single-choice quiz question.
const char* kBundle = R"({"track":{"id":"communication","metaDomain":"WORK_BUSINESS","defaultLocale":"zh-Hans"},
  "nodes":[{"id":"n1","pillarId":"communication:p","roleScope":"workplace"}],
  "exploreCards":[
    {"id":"b1","nodeId":"n1","signalType":"confidence","modality":"binary_swipe","polarity":1},
    {"id":"b2","nodeId":"n1","signalType":"desire","modality":"binary_swipe","polarity":1},
    {"id":"st","nodeId":"n1","signalType":"style","modality":"spectrum_slider","polarity":1,"styleDimensionId":"communication:energy"}],
  "quizQuestions":[{"id":"q1","nodeId":"n1","questionKind":"single_choice","discriminationIrtA":1.25,"difficultyIrtB":0,
    "scoringSpec":{"singleChoice":{"credits":{"a":1,"b":0},"trapTags":{"a":null,"b":"n1.trap"}}}}]})";

// Each test starts from a fresh studio with the bundle added and an empty guest vault loaded.
class StudioOps : public ::testing::Test {
 protected:
  StudioOps() : studio_(resolve_edition_profile_for_tests()) {
    studio_.add_bundle(parse_json(kBundle).value());
    studio_.load_vault("guest", std::nullopt);
  }
  // A minimal profile that locks both track and locale, enough for these tests without resolving a
  // whole edition.
  static Json resolve_edition_profile_for_tests() {
    return Json{{"editionId", "wexo-cn"},
                {"trackMode", {{"kind", "locked"}, {"lockedTrack", "communication"}}},
                {"localePolicy", {{"kind", "locked"}, {"fixedLocale", "zh-Hans"}}}};
  }
  // Answers a binary swipe on node n1 with raw input u at time at, using a fixed dwell time.
  Result<void> answer(const std::string& op, const std::string& card, double u, double at) {
    return studio_.record_explore_card(Json{{"operationId", op}, {"now", at}, {"cardId", card}, {"nodeId", "n1"},
                                            {"axisId", "communication:p"}, {"modality", "binary_swipe"},
                                            {"rawInputU", u}, {"activeDwellMs", 2000}});
  }
  const TrackState& track() { return studio_.vault().track("communication"); }
  const Json& swipes() { return studio_.vault().value("swipes"); }

  Studio studio_;
};

// Two answers on one card both enter the track ledger and the queue, but the swipe log keeps one
// entry holding the later answer.
TEST_F(StudioOps, ExploreAnswerEntersLedgerQueueAndLogOncePerCard) {
  const auto v0 = studio_.version();
  ASSERT_TRUE(answer("op-1", "b1", 1, kT0).ok());
  ASSERT_TRUE(answer("op-2", "b1", 0.25, kT0 + 1000).ok());
  EXPECT_GT(studio_.version(), v0);
  EXPECT_EQ(track().ledger.events().size(), 2u);
  EXPECT_EQ(studio_.vault().queue().events().size(), 2u);
  ASSERT_EQ(swipes().size(), 1u);
  EXPECT_EQ(swipes()[0]["stop"], 4);  // round(1 + 0.75 * 4)
  EXPECT_EQ(swipes()[0]["rawU"], 0.25);
  EXPECT_EQ(swipes()[0]["timestamp"], format_iso_ms(kT0 + 1000));
}

TEST_F(StudioOps, ReansweringReplacesEveryLogEntryOfTheCard) {
  // A log merged from a guest session can hold the same card twice.
  studio_.load_vault("guest", R"({"swipes":[
    {"cardId":"b1","trackId":"communication","timestamp":"2026-01-01T00:00:00.000Z"},
    {"cardId":"b1","trackId":"other","timestamp":"2026-01-01T00:00:00.000Z"},
    {"cardId":"b1","trackId":"communication","timestamp":"2026-01-02T00:00:00.000Z"}]})");
  // Re-answering b1 on the communication track removes both of its communication entries and
  // appends one new entry. The entry of the other track stays first.
  ASSERT_TRUE(answer("op-1", "b1", 1, kT0 + 5 * 86400000.0).ok());
  ASSERT_EQ(swipes().size(), 2u);
  EXPECT_EQ(swipes()[0]["trackId"], "other");
  EXPECT_EQ(swipes()[1]["timestamp"], format_iso_ms(kT0 + 5 * 86400000.0));
}

// On a WORK_BUSINESS track, the style dimension communication:energy lands under the key energy,
// with the raw slider value 0.75 stored unchanged.
TEST_F(StudioOps, StyleAnswersOnWorkTracksFeedTheKernelPriors) {
  studio_.record_explore_card(Json{{"operationId", "op-s"}, {"now", kT0}, {"cardId", "st"}, {"nodeId", "n1"},
                                   {"modality", "spectrum_slider"}, {"rawInputU", 0.75}, {"activeDwellMs", 2000}});
  const Json& kernel = studio_.vault().value("personKernel");
  EXPECT_DOUBLE_EQ(kernel["workBusinessStylePriors"]["energy"].get<double>(), 0.75);
}

// Recording the same operationId twice keeps one event in the queue and one in the ledger.
TEST_F(StudioOps, QueueKeepsOneEventPerOperationId) {
  const Json ev{{"operationId", "op-x"}, {"eventKind", "open_expression"}, {"nodeId", "n1"},
                {"createdAt", format_iso_ms(kT0)}};
  studio_.record_event(ev, kT0);
  studio_.record_event(ev, kT0);
  EXPECT_EQ(studio_.vault().queue().events().size(), 1u);
  EXPECT_EQ(track().ledger.events().size(), 1u);
}

// A vote sets the node's flag and queues a want_camp_vote event, but adds nothing to the ledger.
TEST_F(StudioOps, CampVoteIsQueuedButNotLedgered) {
  ASSERT_TRUE(studio_.vote_node_camp_wanted(Json{{"operationId", "op-v"}, {"now", kT0}, {"nodeId", "n1"}}).ok());
  EXPECT_TRUE(track().nodeStates.find("n1")->campWantedVoted);
  EXPECT_TRUE(track().ledger.events().empty());
  ASSERT_EQ(studio_.vault().queue().events().size(), 1u);
  EXPECT_EQ(studio_.vault().queue().events()[0]["eventKind"], "want_camp_vote");
}

// With an empty cardId the feedback uses targetItemId. The card is then dropped from the swipe log
// and blocked on the track.
TEST_F(StudioOps, UnclearCardUsesTheTargetAndCleansTheLog) {
  answer("op-1", "b1", 1, kT0);
  answer("op-2", "b2", 1, kT0 + 10);
  ASSERT_TRUE(studio_.record_negative_feedback(Json{{"operationId", "op-3"}, {"now", kT0 + 20}, {"nodeId", "n1"},
                                                    {"action", "UNCLEAR_CARD"}, {"cardId", ""}, {"targetItemId", "b1"}})
                  .ok());
  const Json& queued = studio_.vault().queue().events().back();
  EXPECT_EQ(queued["cardId"], "b1");
  EXPECT_EQ(queued["targetItemId"], "b1");
  ASSERT_EQ(swipes().size(), 1u);
  EXPECT_EQ(swipes()[0]["cardId"], "b2");
  EXPECT_EQ(track().blockedCardIds, std::vector<std::string>{"b1"});
}

// Undo takes back the newest swipe, b2. maxEventAtMs falls back to the time of the remaining
// event, and an undo_card event naming the card and node is queued.
TEST_F(StudioOps, UndoLastSwipePrunesTheLedgerAndQueuesAnUndoEvent) {
  answer("op-1", "b1", 1, kT0);
  answer("op-2", "b2", 1, kT0 + 10);
  Result<UndoneCard> undone = studio_.undo_last_swipe(Json{{"operationId", "op-u"}, {"now", kT0 + 20}});
  ASSERT_TRUE(undone.ok());
  EXPECT_EQ(undone->cardId, "b2");
  EXPECT_EQ(track().ledger.events().size(), 1u);
  EXPECT_EQ(track().maxEventAtMs, kT0);
  ASSERT_EQ(swipes().size(), 1u);
  EXPECT_EQ(swipes()[0]["cardId"], "b1");
  const Json& queued = studio_.vault().queue().events().back();
  EXPECT_EQ(queued["eventKind"], "undo_card");
  EXPECT_EQ(queued["cardId"], "b2");
  EXPECT_EQ(queued["nodeId"], "n1");

  // The remaining entry is older than 300 s by now.
  Result<UndoneCard> late = studio_.undo_last_swipe(Json{{"operationId", "op-u2"}, {"now", kT0 + 300001}});
  // The refused undo leaves the ledger as it was.
  EXPECT_FALSE(late.ok());
  EXPECT_EQ(late.error().message, "当前没有可返回的上一张卡片。");
  EXPECT_EQ(track().ledger.events().size(), 1u);
}

// A null personKernel is patched from the defaults. Those leave mutedRoles empty and set
// primaryFocusTrackId to the locked track.
TEST_F(StudioOps, KernelPatchStartsFromTheDefaultsWhenTheKernelIsNull) {
  studio_.load_vault("guest", R"({"personKernel":null})");
  Result<PersonKernel> r =
      studio_.update_person_kernel(Json{{"patch", {{"activeRoles", {"partner"}}, {"rolesConfirmed", true}}}});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->activeRoles, std::vector<std::string>{"partner"});
  EXPECT_TRUE(r->mutedRoles.empty());
  EXPECT_EQ(r->primaryFocusTrackId, "communication");
  EXPECT_EQ(studio_.vault().value("personKernel")["rolesConfirmed"], true);
}

// Empty quiz answers, an empty operationId and a missing now all fail. A graduation event with an
// empty nodeId succeeds but changes no version.
TEST_F(StudioOps, InputErrorsAreOperationFailures) {
  EXPECT_EQ(studio_.submit_quiz_batch(Json{{"operationId", "q"}, {"now", kT0}, {"answers", Json::array()}}).error().message,
            "请先完成本题选择。");
  EXPECT_FALSE(answer("", "b1", 1, kT0).ok());
  EXPECT_FALSE(studio_.record_explore_card(Json{{"operationId", "x"}, {"cardId", "b1"}}).ok());  // no `now`
  const auto before = studio_.version();
  EXPECT_TRUE(studio_.record_camp_graduation_event(Json{{"nodeId", ""}}).ok());
  EXPECT_EQ(studio_.version(), before);
}

// An unknown key such as zzFuture survives serialising. Loading the text into another studio and
// serialising again gives the identical text.
TEST_F(StudioOps, SerialisedVaultLoadsBackToTheSameText) {
  answer("op-1", "b1", 1, kT0);
  studio_.submit_quiz_batch(Json{{"operationId", "op-q"}, {"now", kT0 + 5}, {"nodeId", "n1"}, {"scene", "camp_retest"},
                                 {"answers", {{{"questionId", "q1"}, {"selectedOptionIds", {"a"}}}}},
                                 {"graduationFeelSliderU", 0.5}});
  studio_.vault().set_value("zzFuture", Json{{"kept", true}});
  const std::string text = studio_.serialize_vault();
  ASSERT_TRUE(parse_json(text).has_value());
  EXPECT_EQ(parse_json(text)->dump(), studio_.vault().to_json().dump());
  Studio other(resolve_edition_profile_for_tests());
  other.load_vault("guest", text);
  EXPECT_EQ(other.serialize_vault(), text);
}

// While the version is unchanged, the same view object is returned by reference. After a write, a
// new view counts the ledger without carrying the full eventLedger.
TEST_F(StudioOps, SelectorsAreCachedPerVersion) {
  const Json* first = &studio_.track_state_view("communication");
  EXPECT_EQ(first, &studio_.track_state_view("communication"));
  EXPECT_EQ((*first)["ledgerLength"], 0);
  answer("op-1", "b1", 1, kT0);
  const Json& second = studio_.track_state_view("communication");
  EXPECT_EQ(second["ledgerLength"], 1);
  EXPECT_FALSE(second.contains("eventLedger"));
}

// begin_account_switch takes the new key at once and marks the studio unloaded until load_vault
// arrives for that key.
TEST_F(StudioOps, AccountSwitchBlocksSavingUntilTheNewDocumentLoads) {
  studio_.begin_account_switch("user_42");
  EXPECT_FALSE(studio_.loaded());
  EXPECT_EQ(studio_.account_key(), "user_42");
  studio_.load_vault("user_42", R"({"dailyNotes":{"2026-01-01":"hi"}})");
  EXPECT_TRUE(studio_.loaded());
  EXPECT_EQ(studio_.vault().value("dailyNotes")["2026-01-01"], "hi");
}

// Loads answer asynchronously: an answer for a key the learner has since left
// (signing in, then straight out again) must not replace the current document.
TEST_F(StudioOps, StaleLoadAnswersAreDiscarded) {
  struct Step {
    const char* action;  // "switch" or "load"
    const char* key;
    bool applied;
  };
  const std::vector<std::vector<Step>> runs = {
      // sign in: the guest answer arriving late is dropped, the account's is kept
      {{"switch", "user_42", true}, {"load", "guest", false}, {"load", "user_42", true}},
      // sign in and out again before the account's answer arrives
      {{"switch", "user_42", true}, {"switch", "guest", true}, {"load", "user_42", false}, {"load", "guest", true}},
      // once loaded, an answer for another key is stale too
      {{"load", "user_7", false}, {"load", "guest", true}},
  };
  // Each run starts from a loaded guest studio. Each load's text records its key in
  // dailyNotes.owner, so the final check can tell which document won.
  for (const auto& run : runs) {
    Studio studio(resolve_edition_profile_for_tests());
    studio.load_vault("guest", std::nullopt);
    for (const auto& step : run) {
      const std::string text = std::string(R"({"dailyNotes":{"owner":")") + step.key + "\"}}";
      if (std::string_view(step.action) == "switch") {
        studio.begin_account_switch(step.key);
        continue;
      }
      const auto version = studio.version();
      // load_vault returns whether it applied the text, and the version changes exactly when it
      // did.
      EXPECT_EQ(studio.load_vault(step.key, text), step.applied) << step.key;
      EXPECT_EQ(studio.version() != version, step.applied);
    }
    // After every run the studio is loaded and holds its own account's document.
    EXPECT_TRUE(studio.loaded());
    EXPECT_EQ(studio.vault().value("dailyNotes")["owner"], studio.account_key());
  }
}

}  // namespace
}  // namespace studio
