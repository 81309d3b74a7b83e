/*
 * Runs page message texts through the decoder and a small echo registry to check what the page
 * gets back, including texts nested tens of thousands of levels deep. It also checks that a
 * decoded text argument reaches the handler in place.
 */
#include "app/page_message.h"

#include <gtest/gtest.h>

namespace studio::host {
namespace {

// Both commands echo back whatever payload text or header map they received, so a successful
// answer shows exactly which arguments survived decoding.
CommandRegistry echo_registry() {
  CommandRegistry r;
  auto echo = [](const Args& a) {
    Json out = Json::object();
    if (auto* t = a.text("payload")) out["payload"] = *t;
    if (auto* m = a.text_map("headers")) out["headers"] = Json(*m);
    return CommandResult::success(out);
  };
  r.add({"save_learner_vault", {{"payload", ArgType::Text, true}}, RunsOn::Main, echo});
  r.add({"zv_api_request", {{"headers", ArgType::TextMap, true}}, RunsOn::Main, echo});
  return r;
}

// For example, nested(3) gives "[[[]]]": balanced arrays, two bytes per level.
std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// What the page would get back for one message text.
std::string answer(const std::string& text) {
  auto message = decode_page_message(text);
  // Separates a text the decoder rejects, which gets no reply at all, from a failed command, whose
  // answer is prefixed with "!".
  if (!message) return "(no answer)";
  CommandResult r = echo_registry().call_blocking(message->command, message->args);
  return r.ok() ? r.value().dump() : "!" + r.message();
}

// Deep arrays inside an argument arrive as a shallow container, so the registry reports a plain
// wrong-type error, and a deep value under an undeclared key is ignored. A missing command gives
// the registry's not-found text with an empty name, hence the double space.
TEST(PageMessage, AnswersDeeplyNestedArgumentsWithTheRegistrysFailureText) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"120 KB nested 60 000 levels", R"({"id":1,"command":"save_learner_vault","args":{"payload":)" + nested(60000) + "}}",
       "!invalid args `payload` for command `save_learner_vault`: invalid type: sequence, expected a string"},
      {"deep object in a header map", R"({"id":2,"command":"zv_api_request","args":{"headers":{"a":{"b":)" +
                                          nested(60000) + "}}}}",
       "!invalid args `headers` for command `zv_api_request`: invalid type: map, expected a string"},
      {"deep undeclared key is ignored",
       R"({"id":3,"command":"save_learner_vault","args":{"x":)" + nested(60000) + R"(,"payload":"p"}})",
       R"({"payload":"p"})"},
      {"deep message without a command", R"({"args":)" + nested(60000) + R"(,"id":4})", "!Command  not found"},
      {"deep message without an id", R"({"args":)" + nested(60000) + R"(,"command":"x"})", "(no answer)"},
      {"plain call", R"({"id":5,"command":"zv_api_request","args":{"headers":{"A":"1"}}})", R"({"headers":{"A":"1"}})"},
      {"missing args", R"({"id":6,"command":"save_learner_vault"})",
       "!command save_learner_vault missing required key payload"},
      {"missing command", R"({"id":7})", "!Command  not found"},
      {"id not an integer", R"({"id":"7","command":"save_learner_vault","args":{}})", "(no answer)"},
      {"not JSON", R"({"id":8,)", "(no answer)"},
      {"unterminated deep text", std::string(200000, '{'), "(no answer)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(answer(c.text), c.expected);
  }
}

TEST(PageMessage, TextArgumentsReachTheHandlerWithoutACopy) {
  auto message = decode_page_message(R"({"id":1,"command":"c","args":{"payload":"big"}})");
  ASSERT_TRUE(message);
  const CommandSpec spec{"c", {{"payload", ArgType::Text, true}}, RunsOn::Main, nullptr};
  auto decoded = decode_args(spec, message->args);
  ASSERT_TRUE(decoded.ok());
  // Comparing addresses rather than contents proves that the decoded argument points into the
  // message's own args.
  EXPECT_EQ(decoded->text("payload"), &message->args["payload"].get_ref<const std::string&>());
}

}  // namespace
}  // namespace studio::host
