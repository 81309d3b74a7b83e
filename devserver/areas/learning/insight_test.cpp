// Act insight over HTTPS: the template line for a guest, the language
// model's text when one answers, the template again when it fails, and bad
// answer records refused by name.
#include "account_helpers.h"

#include <gtest/gtest.h>

namespace studio::devserver {
namespace {

using namespace testing;

// Act insight route for the communication track.
const std::string kInsight = "/api/v2/tracks/communication/act-insight";

// A stand-in language model: fixed text, or a failure.
class FixedWriter : public TextWriter {
 public:
  // works picks between answering with fixed text and failing.
  explicit FixedWriter(bool works) : works_(works) {}
  WriteResult write(const WriteRequest& request, const TextPieces& on_piece) override {
    WriteResult r;
    // A failure leaves ok false and the text empty, which drives the route back to the template.
    if (!works_) {
      r.error = "provider down";
      return r;
    }
    // The text counts the items in the facts, so the expected "9 张卡" shows that all nine records
    // reached the writer.
    r.text = "模型写的：" + std::to_string(array_or_empty(request.facts, "items").size()) + " 张卡";
    // The whole text is handed over as a single piece.
    on_piece(r.text);
    r.ok = true;
    return r;
  }
  // Any source other than "template" makes the route call write.
  std::string_view source() const override { return "llm"; }

 private:
  bool works_;
};

// Nine records: the first three have low rawU under one label, the other six high rawU under
// another.
Json act_items() {
  Json items = Json::array();
  for (int i = 0; i < 9; ++i) {
    items.push_back({{"cardId", "comm.card.expression-" + std::to_string(i)},
                     {"directionLabel", i < 3 ? "清晰表达" : "体面守住边界"},
                     {"promptLine", "同事临时让你周末加班"},
                     {"choiceLabel", "视情况而定"},
                     {"rawU", i < 3 ? 0.1 : 0.9},
                     {"activeDwellMs", 2400},
                     {"modality", "binary_swipe"}});
  }
  return items;
}

// Posts as a guest by sending only the anonymous session header.
HttpAnswer ask_as_guest(const TestBackend& s, const Json& body, const std::string& path = kInsight) {
  RequestOptions o;
  o.method = "POST";
  o.body = body.dump();
  o.headers = {{"X-Anonymous-Session-Id", "guest-insight-1"}};
  return s.request(path, o);
}

TEST(ActInsight, AGuestGetsTheTemplateLineAndTheModelsTextWinsWhenItAnswers) {
  const Json body = {{"locale", "zh-Hans"}, {"actNumber", 2}, {"items", act_items()}};
  struct Case {
    const char* name;
    std::unique_ptr<TextWriter> writer;
    const char* source;
    const char* starts_with;
  };
  Case cases[] = {{"template writer", nullptr, "template", "这一组里，有 3 个情境"},
                  {"language model", std::make_unique<FixedWriter>(true), "llm", "模型写的：9 张卡"},
                  {"failing language model", std::make_unique<FixedWriter>(false), "template", "这一组里"}};
  for (auto& c : cases) {
    TestBackend s(std::move(c.writer));
    const HttpAnswer a = ask_as_guest(s, body);
    ASSERT_EQ(a.status, 200) << c.name << a.body;
    EXPECT_EQ(a.json()["source"], c.source) << c.name;
    // rfind with position 0 matches only at the start, so this checks a prefix.
    EXPECT_EQ(string_or(a.json(), "insight").rfind(c.starts_with, 0), 0u) << c.name << a.body;
    EXPECT_EQ(a.json()["actNumber"], 2) << c.name;
    EXPECT_FALSE(string_or(a.json(), "aiContentLabel").empty()) << c.name;
  }
  // The practice direction named is the first card worth practising.
  TestBackend s;
  // The direction named is the label of the high-rawU cards.
  EXPECT_NE(string_or(ask_as_guest(s, body).json(), "insight").find("「体面守住边界」"), std::string::npos);
  const Json english = {{"locale", "en"}, {"items", act_items()}};
  // An English locale with no actNumber still answers, with the template's English line.
  EXPECT_EQ(string_or(ask_as_guest(s, english).json(), "insight").rfind("3 of these situations", 0), 0u);
}

TEST(ActInsight, BadRequestsAreRefusedByName) {
  TestBackend s;
  Json wrong_u = act_items();
  // A string rawU is refused by optional_number, and the error names items[4].
  wrong_u[4]["rawU"] = "high";
  Json not_object = act_items();
  not_object[1] = "card";
  Json too_many = Json::array();
  // 21 records is one over kMaxActItems.
  for (int i = 0; i < 21; ++i) too_many.push_back(act_items()[0]);
  struct Case {
    const char* name;
    Json body;
    const char* code;
    const char* message_part;
  };
  const Case cases[] = {
      {"rawU not a number", {{"items", wrong_u}}, "INVALID_BODY", "items[4]"},
      {"record not an object", {{"items", not_object}}, "INVALID_BODY", "items[1]"},
      {"items not a list", {{"items", "all"}}, "INVALID_BODY", "items"},
      {"too many records", {{"items", too_many}}, "INVALID_BODY", "items"},
      {"act number below 1", {{"actNumber", 0}, {"items", act_items()}}, "INVALID_BODY", "actNumber"},
  };
  for (const auto& c : cases) {
    const HttpAnswer a = ask_as_guest(s, c.body);
    EXPECT_EQ(a.code(), c.code) << c.name;
    EXPECT_NE(a.body.find(c.message_part), std::string::npos) << c.name << a.body;
  }
  // A track id with a space and "!" fails plausible_id.
  EXPECT_EQ(ask_as_guest(s, {{"items", act_items()}}, "/api/v2/tracks/bad%20id!/act-insight").code(), "TRACK_NOT_FOUND");
  // A post with neither the guest header nor a token is refused.
  EXPECT_EQ(s.post(kInsight, {{"items", act_items()}}).code(), "ANONYMOUS_SESSION_REQUIRED");
  // A signed-in learner is answered too.
  const std::string token = access_token(register_account(s, "in@example.com"));
  EXPECT_EQ(s.post(kInsight, {{"items", act_items()}}, token).status, 200);
}

}  // namespace
}  // namespace studio::devserver
