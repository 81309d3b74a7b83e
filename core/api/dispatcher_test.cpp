// The dispatcher's text beside the JSON: a large string argument or answer
// member crosses as raw bytes instead of being escaped into the envelope.
#include "api/dispatcher.h"

#include <gtest/gtest.h>

namespace {

using studio::Json;
using studio::TextBeside;

TEST(TextBeside, TheArgumentArrivesAsGivenAndReplacesAJsonValue) {
  // mergeLearnerVault reads `storedText`; the text beside wins over one in the JSON.
  const std::string answer = studio::call("mergeLearnerVault", R"({"editionKey":"wexo-cn","storedText":"{}"})",
                                          TextBeside{"storedText", "{\"dailyReminderTime\":\"07:05\"}"});
  auto doc = studio::parse_json(answer);
  ASSERT_TRUE(doc);
  EXPECT_EQ((*doc)["value"]["dailyReminderTime"], "07:05");
}

TEST(TextBeside, TheAnswerMemberLeavesAsBytesAndReadsNull) {
  struct Case {
    const char* name;
    const char* args;
    const char* key;
    bool ok;
    bool has_text;
  };
  const Case cases[] = {
      {"learnerVaultDefaults", R"({"editionKey":"wexo-cn"})", "dailyReminderTime", true, true},
      {"learnerVaultDefaults", R"({"editionKey":"wexo-cn"})", "noSuchKey", true, false},
      {"learnerVaultDefaults", R"({"editionKey":"wexo-cn"})", "swipes", true, false},  // not a string
      {"noSuchFunction", "{}", "text", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.key);
    std::optional<std::string> text;
    auto doc = studio::parse_json(studio::call(c.name, c.args, TextBeside{c.key, std::nullopt, &text}));
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["ok"], c.ok);
    EXPECT_EQ(text.has_value(), c.has_text);
    if (c.has_text) {
      EXPECT_EQ(*text, "20:30");
      EXPECT_TRUE((*doc)["value"][c.key].is_null());
    }
  }
}

TEST(TextBeside, AValueWrittenAsTextGivesUpItsMemberToo) {
  auto value = studio::CoreValue::json_text(R"({"text":"{\"a\":1}","version":3})");
  EXPECT_EQ(value.take_string_member("text"), "{\"a\":1}");
  EXPECT_EQ(value.text(), nullptr);
  EXPECT_EQ(value.json(), (Json{{"text", nullptr}, {"version", 3}}));
}

}  // namespace
