// The frame's preferences on the studio's vault document, in a locked and a
// multi-track edition.
#include "api/dispatcher.h"
#include "client/edition_profile.h"
#include "shell/studio.h"

#include <gtest/gtest.h>

#include <tuple>

namespace studio {
namespace {

// One table row gives the edition to open, the JSON arguments, the expected outcome and error
// text, and one vault key. That key's JSON text is compared after the call, whether or not the
// call succeeded.
struct PreferenceCase {
  const char* name;
  const char* edition;
  const char* args;
  bool ok;
  const char* error;
  const char* key;       // vault key read afterwards
  const char* expected;  // its value as JSON text
};

class StudioPreferences : public ::testing::TestWithParam<PreferenceCase> {};

// For a refused row, the compared value must still be the prior one and the version unchanged.
// This shows that a bad field never lets an earlier valid field through.
TEST_P(StudioPreferences, AppliesOrRefusesWhole) {
  const auto& c = GetParam();
  Studio studio(resolve_edition_profile(std::string_view(c.edition)));
  studio.load_vault("guest", std::nullopt);
  const auto before = studio.version();
  const Result<void> result = studio.set_preferences(parse_json(c.args).value());
  EXPECT_EQ(result.ok(), c.ok) << result.error().message;
  // Accepted rows expect an empty message, which matches their empty error column.
  EXPECT_EQ(result.error().message, c.error);
  // A key missing from the raw document is read from to_json(). This lets a row expect a value the
  // document never stored, such as the unchanged reminder time or language.
  EXPECT_EQ(studio.vault().doc().contains(c.key) ? studio.vault().value(c.key).dump() : studio.vault().to_json()[c.key].dump(),
            c.expected);
  if (!c.ok) EXPECT_EQ(studio.version(), before);
}

// Rows in the locked edition show a locked language or track ignored with success. Rows in the
// multi-locale edition check the language against its supported locales and the track against its
// offered tracks.
const PreferenceCase kCases[] = {
    {"blur on", "wexo-cn", R"({"privacyBlurEnabled":true})", true, "", "privacyBlurEnabled", "true"},
    {"blur must be boolean", "wexo-cn", R"({"privacyBlurEnabled":"yes"})", false,
     "privacyBlurEnabled must be true or false.", "privacyBlurEnabled", "false"},
    {"reminder time", "wexo-cn", R"({"dailyReminderTime":"07:05"})", true, "", "dailyReminderTime", "\"07:05\""},
    {"reminder hour 24 refused", "wexo-cn", R"({"dailyReminderTime":"24:00"})", false,
     "dailyReminderTime must be a time of day as HH:MM.", "dailyReminderTime", "\"20:30\""},
    {"reminder without leading zero refused", "wexo-cn", R"({"dailyReminderTime":"7:05"})", false,
     "dailyReminderTime must be a time of day as HH:MM.", "dailyReminderTime", "\"20:30\""},
    {"a bad value changes nothing else", "wexo-cn", R"({"privacyBlurEnabled":true,"dailyReminderTime":"x"})", false,
     "dailyReminderTime must be a time of day as HH:MM.", "privacyBlurEnabled", "false"},
    {"language ignored when locked", "wexo-cn", R"({"preferredLanguage":"en"})", true, "", "preferredLanguage",
     "\"zh-Hans\""},
    {"language in a multi-locale edition", "zentrova-global", R"({"preferredLanguage":"de"})", true, "",
     "preferredLanguage", "\"de\""},
    {"unknown language refused", "zentrova-global", R"({"preferredLanguage":"fr"})", false, "Unsupported language: fr",
     "preferredLanguage", "\"en\""},
    {"track ignored when locked", "wexo-cn", R"({"activeTrackId":"ai-builder"})", true, "", "activeTrackId",
     "\"communication\""},
    {"track of a multi-track edition", "zentrova-global", R"({"activeTrackId":"mental-models"})", true, "",
     "activeTrackId", "\"mental-models\""},
    {"a track the edition does not offer", "zentrova-global", R"({"activeTrackId":"communication"})", false,
     "This edition does not offer the track communication.", "activeTrackId", "\"ai-workflows\""},
};

// gtest parameter names allow only letters, digits and underscores, so every other character of a
// row's name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Table, StudioPreferences, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // The cast to unsigned char is needed because std::isalnum is undefined
                           // for negative char values.
                           for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A track switch must rewrite the kernel's primaryFocusTrackId as well as activeTrackId.
TEST(StudioPreferencesTrack, SwitchingTrackMovesTheKernelFocus) {
  Studio studio(resolve_edition_profile(std::string_view("zentrova-global")));
  studio.load_vault("guest", std::nullopt);
  ASSERT_TRUE(studio.set_preferences(Json{{"activeTrackId", "ai-builder"}}).ok());
  EXPECT_EQ(studio.vault().kernel().primaryFocusTrackId, "ai-builder");
}

}  // namespace
}  // namespace studio

namespace studio {
namespace {

// Today's swipes are counted in the device's time zone, for the active track.
TEST(StudioProgressCounts, CountsTodaysSwipesInTheLocalDay) {
  // One node with two binary-swipe cards, so two distinct swipes can be logged for the same track.
  const Json bundle = parse_json(R"({"track":{"id":"communication","metaDomain":"WORK_BUSINESS","defaultLocale":"zh-Hans"},
    "nodes":[{"id":"n1","pillarId":"communication:p","roleScope":"workplace"}],
    "exploreCards":[{"id":"b1","nodeId":"n1","signalType":"confidence","modality":"binary_swipe","polarity":1},
                    {"id":"b2","nodeId":"n1","signalType":"desire","modality":"binary_swipe","polarity":1}],
    "quizQuestions":[]})").value();
  // Goes through the dispatcher's named functions, so the studio opened here is the shared one and
  // not a local instance.
  ASSERT_TRUE(bool_or(call_json("studioOpen", Json{{"editionKey", "wexo-cn"}, {"bundles", Json::array({bundle})}}), "ok", false));
  call_json("studioLoadVault", Json{{"accountKey", "guest"}, {"storedText", nullptr}});
  // 2024-03-09 23:30 and 2024-03-10 00:30 in Beijing (UTC+8).
  const double first = 1709998200000.0, second = 1710001800000.0;
  // The distinct operation ids and cards keep both swipes as separate log entries.
  for (auto [op, card, at] : {std::tuple{"op-1", "b1", first}, std::tuple{"op-2", "b2", second}}) {
    call_json("recordExploreCardV3", Json{{"operationId", op}, {"now", at}, {"cardId", card}, {"nodeId", "n1"},
                                          {"axisId", "communication:p"}, {"modality", "binary_swipe"},
                                          {"rawInputU", 1}, {"activeDwellMs", 2000}});
  }
  // The offset is in minutes with the sign convention of JavaScript's getTimezoneOffset, so UTC+8
  // is passed as -480.
  auto today = [](double now, int offset) {
    return call_json("studioProgressCounts", Json{{"now", now}, {"timezoneOffset", offset}})["value"];
  };
  // In the local day the first swipe falls on the previous date, which leaves only one swipe for
  // today.
  EXPECT_EQ(today(second, -480)["swipesToday"], 1);
  EXPECT_EQ(today(second, 0)["swipesToday"], 2);  // both on 2024-03-09 in UTC
  // A trackId other than the bundle's counts nothing, so the counts are per track. Omitting
  // timezoneOffset is accepted.
  EXPECT_EQ(call_json("studioProgressCounts", Json{{"now", second}, {"trackId", "other"}})["value"]["swipesToday"], 0);
}

}  // namespace
}  // namespace studio
