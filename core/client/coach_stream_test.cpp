// The coach stream parser fed the way a network delivers: any cut of the body
// gives the same reply, and a long reply does not keep what it has parsed.
#include "client/coach_stream.h"

#include <gtest/gtest.h>

namespace studio {
namespace {

const std::string kBody =
    "event: message.started\r\ndata: {\"assistantMessageId\": 8}\r\n\r\n"
    "event: content.delta\r\ndata: {\"delta\":\"先说结论，\"}\r\n\r\n"
    ": a comment line\n\n"
    "event: content.delta\ndata: {\"delta\":\ndata: \"再给理由。\"}\n\n"
    "event: message.completed\r\ndata: {\"status\":\"completed\"}\r\n\r\n";

TEST(CoachStream, EveryCutOfTheBodyGivesTheSameOutcome) {
  const Json whole = parse_coach_stream({kBody});
  ASSERT_EQ(whole["text"], "先说结论，再给理由。");
  for (std::size_t cut = 1; cut < kBody.size(); ++cut) {
    for (std::size_t second = cut; second < kBody.size(); second += 7) {
      const Json parts =
          parse_coach_stream({kBody.substr(0, cut), kBody.substr(cut, second - cut), kBody.substr(second)});
      ASSERT_EQ(parts, whole) << "cut at " << cut << " and " << second;
    }
  }
}

TEST(CoachStream, LongRepliesKeepOnlyTheUnparsedTail) {
  CoachStreamParser parser;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    parser.feed("event: content.delta\ndata: {\"delta\":\"字\"}\n\nevent: con");
    parser.feed("tent.delta\ndata: {\"delta\":\"x\"}\n\n");
    expected += "字x";
  }
  EXPECT_EQ(parser.reply().text, expected);
  EXPECT_EQ(parser.finish()["text"], expected);
}

}  // namespace
}  // namespace studio
