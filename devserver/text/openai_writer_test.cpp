// The OpenAI-compatible writer against a local fake provider: streamed
// deltas arrive in order, the key goes in the Authorization header, the
// receiver can stop it, failures are reported, and a coach turn streams the
// provider's text to the learner.
#include "text/openai_writer.h"

#include "areas/camps/camp_test_helpers.h"
#include "api/dispatcher.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace studio::devserver {
namespace {

// Runs a local chat-completions server on a free loopback port in its own thread. It records the
// last request's Authorization header and body.
class FakeProvider {
 public:
  explicit FakeProvider(int status = 200) {
    server_.Post("/v1/chat/completions", [this, status](const httplib::Request& req, httplib::Response& res) {
      last_authorization_ = req.get_header_value("Authorization");
      last_body_ = req.body;
      // A non-200 provider answers with a JSON error body and no stream.
      if (status != 200) {
        res.status = status;
        res.set_content("{\"error\":{\"message\":\"overloaded\"}}", "application/json");
        return;
      }
      // Streams three content deltas followed by the "[DONE]" marker.
      res.set_chunked_content_provider("text/event-stream", [](size_t, httplib::DataSink& sink) {
        for (const char* piece : {"先想清楚", "你要对方", "做什么。"}) {
          const std::string line = std::string("data: {\"choices\":[{\"delta\":{\"content\":\"") + piece + "\"}}]}\n\n";
          sink.write(line.data(), line.size());
        }
        const std::string done = "data: [DONE]\n\n";
        sink.write(done.data(), done.size());
        sink.done();
        return true;
      });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The server is stopped before joining, because listen_after_bind blocks until it stops.
  ~FakeProvider() {
    server_.stop();
    thread_.join();
  }
  OpenAiWriterConfig config() const {
    // A loopback http address, which acceptable_base_url allows.
    return {"http://127.0.0.1:" + std::to_string(port_) + "/v1", "sk-test-key", "fake-model", std::chrono::seconds(10)};
  }
  std::string last_authorization_, last_body_;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// A zh-Hans coach_reply request; its prompt is the user message the first test checks in the sent
// body.
WriteRequest question() {
  WriteRequest r;
  r.purpose = "coach_reply";
  r.locale = "zh-Hans";
  r.instructions = "只提问，不代写。";
  r.prompt = "我该怎么开口？";
  return r;
}

TEST(OpenAiWriter, StreamsTheProvidersDeltasAndCanBeStopped) {
  FakeProvider provider;
  OpenAiWriter writer(provider.config());
  std::vector<std::string> pieces;
  // The receiver accepts every piece, so all three deltas are joined in order.
  WriteResult all = writer.write(question(), [&](std::string_view p) {
    pieces.emplace_back(p);
    return true;
  });
  EXPECT_TRUE(all.ok) << all.error;
  EXPECT_EQ(all.text, "先想清楚你要对方做什么。");
  EXPECT_EQ(pieces.size(), 3u);
  EXPECT_EQ(provider.last_authorization_, "Bearer sk-test-key");
  const Json sent = *parse_json(provider.last_body_);
  EXPECT_EQ(sent["stream"], true);
  EXPECT_EQ(sent["model"], "fake-model");
  EXPECT_EQ(sent["messages"][1]["content"], "我该怎么开口？");

  // This receiver refuses the first piece, but that piece is still in the text because the writer
  // stores text before calling the receiver.
  WriteResult stopped = writer.write(question(), [](std::string_view) { return false; });
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.text, "先想清楚");
}

TEST(OpenAiWriter, ReportsAFailingOrUnacceptableProvider) {
  FakeProvider failing(503);
  WriteResult r = OpenAiWriter(failing.config()).write(question(), [](std::string_view) { return true; });
  EXPECT_FALSE(r.ok);
  // The 503 status appears in the error message.
  EXPECT_NE(r.error.find("503"), std::string::npos);
  OpenAiWriterConfig plain = failing.config();
  plain.base_url = "http://provider.example/v1";
  // A plain-http address that is not loopback is refused before any connection is made.
  EXPECT_FALSE(OpenAiWriter(plain).write(question(), [](std::string_view) { return true; }).ok);
  struct Case {
    const char* url;
    bool acceptable;
  };
  // Covers https, both loopback forms, a non-loopback http address, a user-info trick, an empty
  // port and a foreign scheme.
  for (const Case& c : std::initializer_list<Case>{{"https://provider.example/v1", true},
                                                   {"http://127.0.0.1:8080/v1", true},
                                                   {"http://localhost:9", true},
                                                   {"http://provider.example/v1", false},
                                                   {"http://localhost:1@provider.example/v1", false},
                                                   {"http://127.0.0.1:/v1", false},
                                                   {"ftp://127.0.0.1:21/", false}}) {
    EXPECT_EQ(OpenAiWriter::acceptable_base_url(c.url), c.acceptable) << c.url;
  }
}

TEST(OpenAiWriter, ACoachTurnStreamsTheProvidersText) {
  FakeProvider provider;
  // The backend is built with the fake provider as its writer, so coach replies come from that
  // provider.
  testing::TestBackend s(std::make_unique<OpenAiWriter>(provider.config()));
  const testing::Learner learner = testing::sign_up(s, "ai@example.com");
  const Json cohort = testing::make_cohort(s, "concise-expression-7d", -1);
  testing::grant(s, learner, "concise-expression-7d", cohort["cohortId"]);
  const std::string scope = "camp:" + cohort["cohortId"].get<std::string>();
  const std::string token = learner.token;
  const std::string thread =
      string_or(s.post("/api/mobile/v1/ai-coach/threads", {{"scopeId", scope}}, token).json()["thread"], "id");
  testing::RequestOptions o;
  o.method = "POST";
  o.token = token;
  o.body = Json{{"scopeId", scope}, {"content", "我该怎么开口？"}, {"idempotencyKey", "k1"}}.dump();
  Json pieces = Json::array();
  // Collects each chunk of the streamed HTTP response as it arrives.
  o.on_chunk = [&](std::string_view p) { pieces.push_back(std::string(p)); };
  s.request("/api/mobile/v1/ai-coach/threads/" + thread + "/messages", o);
  // The collected chunks go to "parseCoachStream", and the joined text must equal the provider's
  // three deltas.
  const Json parsed = call_json("parseCoachStream", {{"pieces", pieces}})["value"]["result"];
  EXPECT_EQ(parsed["text"], "先想清楚你要对方做什么。") << parsed.dump();
}

}  // namespace
}  // namespace studio::devserver
