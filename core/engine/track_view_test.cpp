// The built-in bundle as shipped, and robustness of bundle reading against
// wrong-typed fields. Behaviour tables live in testdata/*_cases.json.
#include "engine/track_bundle.h"
#include "engine/track_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace studio {
namespace {

Json read_content(const std::string& relative) {
  // Paths are relative to STUDIO_CONTENT_DIR.
  std::ifstream in(std::string(STUDIO_CONTENT_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  auto doc = parse_json(text.str());
  // An unreadable or unparsable file gives a null Json, so the comparison fails instead of
  // aborting.
  return doc ? *doc : Json();
}

const Json* find_by_id(const Json& list, std::string_view id) {
  for (const auto& entry : list) {
    // Returns the first entry with the id, or nullptr if none matches.
    if (entry["id"] == id) return &entry;
  }
  return nullptr;
}

TEST(BuiltinBundle, IsCompiledInAndCarriedUnchanged) {
  const TrackBundle* bundle = builtin_track_bundle("communication");
  ASSERT_NE(bundle, nullptr);
  // Every field of the authored bundle survives normalisation as it was.
  EXPECT_EQ(bundle->doc, read_content("tracks/communication.json"));
}

TEST(BuiltinBundle, ViewHasTheDocumentedCounts) {
  const TrackBundle* bundle = builtin_track_bundle("communication");
  ASSERT_NE(bundle, nullptr);
  // The default options embed the bundle, which is what makes view["bundle"]["nodes"] available
  // below.
  const Json view = build_track_view(*bundle, "zh-Hans");
  EXPECT_EQ(view["axes"].size(), 8u);
  EXPECT_EQ(view["swipeDeck"].size(), 370u);
  EXPECT_EQ(view["scenarioChecks"].size(), 166u);
  EXPECT_EQ(view["bootcamps"].size(), 12u);
  EXPECT_EQ(view["bundle"]["nodes"].size(), 40u);

  std::map<std::string, int> modality;
  for (const auto& card : view["swipeDeck"]) ++modality[card["modality"].get<std::string>()];
  // The three modality counts add up to the 370 cards in the swipe deck.
  EXPECT_EQ(modality, (std::map<std::string, int>{
                          {"binary_swipe", 213}, {"pairwise_duel", 80}, {"spectrum_slider", 77}}));
}

TEST(BuiltinBundle, JapaneseUiShowsTheChineseTexts) {
  // No "ja" texts exist, so the bundle's default locale supplies every text. The bundle is left
  // out of this view.
  const Json view = build_track_view(*builtin_track_bundle("communication"), "ja", {false});
  EXPECT_EQ(view["title"], "语帆");
  EXPECT_EQ(view["axes"][0]["title"], "清楚表达");

  const Json* card = find_by_id(view["swipeDeck"], "comm.card.expression-0");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ((*card)["situation"], "电梯里偶遇总监，他顺口问起你手头项目的进展。");
  EXPECT_EQ((*card)["leftLabel"], "容易");
  EXPECT_EQ((*card)["axisID"], "communication:expression");
  EXPECT_EQ((*card)["polarity"], -1);

  const Json* duel = find_by_id(view["swipeDeck"], "comm.card.exec-brief.duel-1");
  ASSERT_NE(duel, nullptr);
  EXPECT_EQ((*duel)["optionABeliefTag"], "exec-brief.belief_main");
  // The absent B tag is written as null, not omitted.
  EXPECT_EQ((*duel)["optionBBeliefTag"], nullptr);
  EXPECT_EQ((*duel)["duelOptions"]["optionB"]["cue"], "首句亮状态与卡点");

  const Json* slider = find_by_id(view["swipeDeck"], "comm.card.request-0");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ((*slider)["sliderStops"].size(), 5u);
  EXPECT_EQ((*slider)["sliderStops"][4], "我习惯看他反应灵活谈");

  const Json* check = find_by_id(view["scenarioChecks"], "comm.quiz.exec-brief.diag-mc");
  ASSERT_NE(check, nullptr);
  std::map<std::string, double> scores;
  for (const auto& o : (*check)["options"]) scores[o["id"].get<std::string>()] = o["score"].get<double>();
  // The negative scores can only come from distractor penalties, which check_options applies only
  // to multi_choice questions.
  EXPECT_EQ(scores, (std::map<std::string, double>{
                        {"a", -0.55}, {"b", 0.4}, {"c", 0.3}, {"d", 0.3}, {"e", -0.55}}));
}

// Replaces every field of one record at a time with every wrong type; the
// bundle must still load and build a view.
TEST(BundleReading, WrongTypedFieldsNeverAbort) {
  const Json& real = builtin_track_bundle("communication")->doc;
  Json small = real;
  // The bundle is cut to one or two records per section to keep the many rebuilds below fast.
  small["nodes"] = Json::array({real["nodes"][0]});
  small["exploreCards"] = Json::array({real["exploreCards"][0], real["exploreCards"][1]});
  small["quizQuestions"] = Json::array({real["quizQuestions"][0]});
  small["programLinks"] = Json::array({real["programLinks"][0]});
  // dayNumber is deliberately a string.
  small["programsCurriculum"] = Json::array(
      {Json{{"programSlug", "x"}, {"days", Json::array({Json{{"dayNumber", "one"}}})}}});

  const Json wrong[] = {nullptr, 7, -2.5, "text", true, Json::array({1}), Json::object()};
  // SIZE_MAX marks "track" as a single object; every other section is probed at index 0.
  const std::pair<const char*, std::size_t> records[] = {
      {"track", SIZE_MAX}, {"pillars", 0}, {"nodes", 0}, {"exploreCards", 0},
      {"quizQuestions", 0}, {"programLinks", 0}, {"programsCurriculum", 0}};
  int built = 0;
  for (const auto& [section, index] : records) {
    const Json& record = index == SIZE_MAX ? small[section] : small[section][index];
    // Keys are taken from the unchanged small document, while each change goes into a fresh copy.
    for (auto it = record.begin(); it != record.end(); ++it) {
      for (const Json& value : wrong) {
        Json doc = small;
        Json& target = index == SIZE_MAX ? doc[section] : doc[section][index];
        target[it.key()] = value;
        for (const char* locale : {"zh-Hans", "en"}) {
          TrackBundle bundle = load_track_bundle(doc);
          // Changing the id away from "communication" makes the view build camps through
          // build_camp_catalogue rather than the cached catalogue.
          bundle.doc["track"]["id"] = "derived";  // exercise derived camps too
          Json view = build_track_view(bundle, locale);
          ASSERT_TRUE(view.is_object());
          ++built;
        }
      }
    }
    // Also replaces each whole section with every wrong value.
    for (const Json& value : wrong) {
      Json doc = small;
      doc[section] = value;
      ASSERT_TRUE(build_track_view(load_track_bundle(doc), "en").is_object());
    }
  }
  // Guards against the loops silently running zero times.
  EXPECT_GT(built, 0);
}

}  // namespace
}  // namespace studio
