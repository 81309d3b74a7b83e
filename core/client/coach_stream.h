// The AI coach's reply stream: server-sent events fed piece by piece as the
// network delivers them, reassembled into blocks, and folded into one reply
// (text, assistant message id, AI label, lesson references) and a final
// outcome. Malformed blocks are skipped; a stream that never yields a usable
// event ends with a coach error code instead of waiting for more.
#pragma once

#include "api/json.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace studio {

// The reply as the listener sees it after each event that changes it.
struct CoachReply {
  std::string text;
  Json assistantMessageId;  // a number, or null until the stream names it
  std::optional<bool> aiGenerated;
  std::string aiContentLabel;  // empty until given
  Json lessonReferences = Json::array();
  Json to_json() const;
};

// Codes the stream itself produces (the backend's own codes pass through).
inline constexpr const char* kCoachSseInvalid = "AI_COACH_SSE_INVALID";
inline constexpr const char* kCoachEmptyReply = "AI_COACH_EMPTY_REPLY";
inline constexpr const char* kCoachFailure = "AI_COACH_FAILURE";

// Lesson references with every required member (`activityId` and `dayIndex`
// numbers, a non-blank `title`); others are dropped.
Json normalize_lesson_references(const Json& value);

class CoachStreamParser {
 public:
  using Listener = std::function<void(const CoachReply&)>;

  // Appends one piece of the body and processes every complete block in it.
  // The listener (optional) is told after each event that changes the reply.
  // Returns the number of such events.
  int feed(std::string_view piece, const Listener* listener = nullptr);
  // Processes what is left and gives the outcome: {ok, assistantMessageId,
  // text, status, aiGenerated, aiContentLabel, lessonReferences} or
  // {ok:false, status:502, errorCode, errorMessage?}.
  Json finish(const Listener* listener = nullptr);

  const CoachReply& reply() const { return reply_; }

 private:
  void append_normalized(std::string_view piece);
  int process_block(std::string_view block, const Listener* listener);

  std::string buffer_;
  std::size_t start_ = 0;  // first unprocessed byte of buffer_
  std::size_t scan_ = 0;   // where the search for the next blank line resumes
  bool pending_cr_ = false;
  bool seen_event_ = false;
  std::string status_;
  std::string failure_code_;
  CoachReply reply_;
};

// Whole-body convenience: feeds every piece in order, then finishes.
// `notifications` (optional) receives each listener call as JSON.
Json parse_coach_stream(const std::vector<std::string>& pieces, Json* notifications = nullptr);

}  // namespace studio
