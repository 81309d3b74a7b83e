// The one-pass reader of stored vault text must give exactly what parsing the
// whole text into a tree gives, whatever the ledgers hold.
#include "shell/learner_vault.h"
#include "shell/lenient_json_text.h"
#include "shell/vault_text_reader.h"

#include <gtest/gtest.h>

namespace studio {
namespace {

const Json kProfile = Json{{"editionId", "wexo-cn"},
                           {"trackMode", {{"kind", "locked"}, {"lockedTrack", "communication"}}},
                           {"localePolicy", {{"kind", "locked"}, {"fixedLocale", "zh-Hans"}}}};

TEST(VaultTextReader, MatchesTheTreeReaderOnOddLedgers) {
  const char* cases[] = {
      // nested values, escapes, floats, unsigned and negative numbers
      R"({"v3TrackStates":{"communication":{"trackId":"communication","eventLedger":[
         {"operationId":" op-1 ","eventKind":"quiz_batch","createdAt":"2026-01-01T00:00:00.000Z",
          "quizAnswers":[{"questionId":"q\"1\u00e9","selectedOptionIds":["a",[],{}]}],"x":1.50,"y":-3,"z":18446744073709551615,
          "t":true,"f":false,"n":null,"zh":"结营 😀"},
         7, "stray", [1, {"a":2}], {"operationId":"op-2","createdAt":"later","nested":{"operationId":"inner"}}],
       "dedupOperationIds":["op-1"]}},"swipes":[]})",
      // other tracks, a ledger that is not an array, ledgers elsewhere in the document
      R"({"campDrafts":{"a":{"eventLedger":[{"operationId":"no"}]}},"v3TrackStates":{"t1":{"eventLedger":{}},
         "t2":{"eventLedger":[{"operationId":"b","createdAt":"2026-01-02"}]},"t3":5}})",
      // v3TrackStates of the wrong type, and a repeated track key
      R"({"v3TrackStates":[{"eventLedger":[{"operationId":"x"}]}]})",
      R"({"v3TrackStates":{"t":{"eventLedger":[{"operationId":"old"}]},"t":{"eventLedger":[{"operationId":"new"}]}}})",
      R"({})",
  };
  for (const char* text : cases) {
    const std::string via_tree =
        LearnerVault::from_document(merge_learner_vault(kProfile, std::string_view(text), "")).serialize();
    const std::string via_reader = LearnerVault::load(kProfile, std::string_view(text), "").serialize();
    EXPECT_EQ(via_reader, via_tree) << text;
  }
}

std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// A corrupt file may nest arbitrarily deep; any tree of it (even parsing, as
// objects copy their members when they grow) recurses once per level, so
// such text loads like text that is not JSON.
TEST(VaultTextReader, TextNestedDeeperThanTheLimitLoadsAsTheDefaults) {
  const std::string defaults = LearnerVault::from_document(learner_vault_defaults(kProfile)).serialize();
  struct Case {
    std::string text;
    bool loads;
  } cases[] = {
      {R"({"campDrafts":{"d":)" + nested(kVaultMaxDepth - 2) + R"(},"enrolledCampIds":["c1"]})", true},
      {R"({"campDrafts":{"d":)" + nested(kVaultMaxDepth - 1) + R"(},"enrolledCampIds":["c1"]})", false},
      {R"({"campDrafts":{"d":)" + nested(200000) + R"(},"enrolledCampIds":["c1"]})", false},
      // brackets inside strings, escaped quotes included, are text
      {R"({"dailyNotes":{"d":"\"[[[[)" + std::string(500, '[') + R"("},"enrolledCampIds":["c1"]})", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_nests_deeper_than(c.text, kVaultMaxDepth), !c.loads) << c.text.substr(0, 80);
    const std::string via_reader = LearnerVault::load(kProfile, std::string_view(c.text), "").serialize();
    const std::string via_tree =
        LearnerVault::from_document(merge_learner_vault(kProfile, std::string_view(c.text), "")).serialize();
    EXPECT_EQ(via_reader, via_tree);
    EXPECT_EQ(via_reader == defaults, !c.loads) << c.text.substr(0, 80);
  }
}

TEST(VaultTextReader, RejectsWhatTheParserRejects) {
  for (const char* text : {"{", "", "{\"v3TrackStates\":{\"t\":{\"eventLedger\":[{\"a\":}]}}}", "{} trailing"}) {
    EXPECT_FALSE(read_vault_text(text).has_value()) << text;
    EXPECT_EQ(LearnerVault::load(kProfile, std::string_view(text), "").serialize(),
              LearnerVault::from_document(learner_vault_defaults(kProfile)).serialize());
  }
}

TEST(VaultTextReader, IndexesEachEventByItsTrimmedIdAndTime) {
  auto read = read_vault_text(
      R"({"v3TrackStates":{"t":{"eventLedger":[{"operationId":" a ","createdAt":"2026-01-01T00:00:01.000Z"},{"createdAt":5}]}}})");
  ASSERT_TRUE(read.has_value());
  const auto& events = read->ledgers["t"];
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].operationId, "a");
  EXPECT_EQ(events[0].atMs, 1767225601000.0);
  EXPECT_EQ(events[1].operationId, "");
  EXPECT_EQ(events[1].atMs, 0);
  EXPECT_EQ(events[1].text, R"({"createdAt":5})");
}

TEST(LenientJsonText, MendsLoneSurrogatesAndDropsOverflowingNumbers) {
  struct Case {
    std::string text;
    const char* mended;  // nullptr: nothing to mend
  } cases[] = {
      {R"({"a":"x\ud83d","b":1})", R"({"a":"x\ufffd","b":1})"},                  // high half at the end
      {R"({"a":"\ude00y"})", R"({"a":"\ufffdy"})"},                              // low half alone
      {R"({"a":"\ud83d\ud83d\ude00"})", R"({"a":"\ufffd\ud83d\ude00"})"},    // second high pairs up
      {R"({"a":"\ud83d\ude00 \\ud83d \" \u00e9"})", nullptr},                 // pairs, escaped backslash, quote
      {R"({"a":1e999,"b":2})", R"({"b":2})"},
      {R"({"a":1,"b":-1E+999})", R"({"a":1})"},
      {R"({"a": 1e999 , "b":[1e999, 3, 1e999], "c":{"d":1e999}})", R"({  "b":[ 3], "c":{}})"},
      {R"([1e999,1e999])", R"([])"},
      {"1e999", "null"},
      {R"({"a":"1e999","b":1e308,"c":123456789012345678901234567890})", nullptr},  // text, finite numbers
      {R"({"a":1)" + std::string(400, '0') + "}", "{}"},                          // 1e400 written out
  };
  for (const auto& c : cases) {
    auto mended = mend_json_text(c.text);
    if (c.mended == nullptr) {
      EXPECT_FALSE(mended.has_value()) << c.text;
    } else {
      ASSERT_TRUE(mended.has_value()) << c.text;
      EXPECT_EQ(*mended, c.mended);
      EXPECT_TRUE(parse_json(*mended).has_value()) << *mended;
    }
  }
}

// Older browser storage could hold a string cut inside an emoji; one such
// note must not turn a long history into the defaults.
TEST(VaultTextReader, AVaultWithOneBadEscapeInADailyNoteKeepsAllItsSwipesAndLedger) {
  const std::string stored =
      R"({"swipes":[{"cardId":"c1"},{"cardId":"c2"}],"dailyNotes":{"2026-01-02":"good day \ud83d"},)"
      R"("campCreditsRemaining":1e999,)"
      R"("v3TrackStates":{"communication":{"trackId":"communication","eventLedger":[)"
      R"({"operationId":"op-1","createdAt":"2026-01-01T00:00:00.000Z","note":"\udc00"},)"
      R"({"operationId":"op-2","createdAt":"2026-01-01T00:00:01.000Z"}]}}})";
  const LearnerVault vault = LearnerVault::load(kProfile, std::string_view(stored), "");
  EXPECT_FALSE(vault.from_unreadable_text());
  EXPECT_EQ(vault.value("swipes").size(), 2u);
  EXPECT_EQ(vault.value("dailyNotes")["2026-01-02"], "good day \uFFFD");
  EXPECT_EQ(vault.value("campCreditsRemaining"), 0);  // absent, so the default
  EXPECT_EQ(vault.tracks().find("communication")->ledger.events().size(), 2u);
  // The tree reader used by mergeLearnerVault reads the same document.
  EXPECT_EQ(LearnerVault::from_document(merge_learner_vault(kProfile, std::string_view(stored), "")).serialize(),
            vault.serialize());
}

TEST(VaultTextReader, TellsWhenStoredTextCouldNotBeReadAtAll) {
  for (const char* text : {"{", "[1,2]", "\"text\"", "{\"a\":\"\\x\"}"}) {
    EXPECT_TRUE(LearnerVault::load(kProfile, std::string_view(text), "").from_unreadable_text()) << text;
  }
  EXPECT_FALSE(LearnerVault::load(kProfile, std::string_view("{}"), "").from_unreadable_text());
  EXPECT_FALSE(LearnerVault::load(kProfile, std::nullopt, "").from_unreadable_text());
}

}  // namespace
}  // namespace studio
