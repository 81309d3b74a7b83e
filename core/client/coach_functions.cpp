// Dispatcher entries of the AI coach's rules and of the light Markdown.
//   parseCoachStream        {pieces: [text]} -> {notifications, result}
//   coachStreamOpen         {streamId} -> {streamId}    one parser per coach turn
//   coachStreamFeed         {streamId, chunk} -> {told, reply}
//   coachStreamFinish       {streamId} -> result (ok + reply, or status/errorCode)
//   redactCoachDraft        {text} -> {text, length}
//   sha256Hex               {text} -> hex
//   buildCoachDraftContext  {composed, lessonActivityId?, consentedAt} -> context | null
//   checkCoachDraftContext  {context} -> context | null
//   coachHistoryMessages    {messages, defaultLabel} -> [message]
//   coachScaffoldReply      {locale, title, coreIdea, question, redactedDraft?} -> text
//   coachCapsules           {activity?, day?, locale} -> [text]
//   mergeAiQuotas           {quotas?, scopes} -> quota map
//   spendAiQuota            {quotas, scopeId} -> quota map
//   normalizeLessonReferences {references} -> [reference]
//   parseLightMarkdown      {text} -> [block]
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "client/coach_stream.h"
#include "client/coach_thread.h"
#include "client/light_markdown.h"
#include "client/redaction.h"
#include "client/sha256.h"
#include "client/unicode_text.h"

#include <deque>
#include <map>
#include <memory>

namespace studio {
namespace {

// Parsers of the turns in flight. A turn that never finishes (the page went
// away mid-stream) must not keep its buffer forever: only the newest few live.
class OpenStreams {
 public:
  static constexpr std::size_t kMaxOpen = 8;

  CoachStreamParser& open(const std::string& id) {
    close(id);
    if (order_.size() >= kMaxOpen) {
      parsers_.erase(order_.front());
      order_.pop_front();
    }
    order_.push_back(id);
    return parsers_[id];
  }
  CoachStreamParser* find(const std::string& id) {
    auto it = parsers_.find(id);
    return it == parsers_.end() ? nullptr : &it->second;
  }
  void close(const std::string& id) {
    parsers_.erase(id);
    for (auto it = order_.begin(); it != order_.end(); ++it) {
      if (*it == id) {
        order_.erase(it);
        break;
      }
    }
  }

 private:
  std::map<std::string, CoachStreamParser> parsers_;
  std::deque<std::string> order_;
};

OpenStreams& open_streams() {
  static OpenStreams streams;
  return streams;
}

std::optional<std::string> stream_id(const Json& args) {
  std::string id = string_or(args, "streamId");
  if (id.empty()) return std::nullopt;
  return id;
}

Json arg(const Json& args, std::string_view key) {
  const Json* v = member(args, key);
  return v != nullptr ? *v : Json(nullptr);
}

}  // namespace

void register_coach_functions(FunctionTable& table) {
  table.add("parseCoachStream", [](const Json& args) -> CoreResult {
    std::vector<std::string> pieces;
    for (const Json& p : array_or_empty(args, "pieces")) {
      if (p.is_string()) pieces.push_back(p.get<std::string>());
    }
    Json notifications = Json::array();
    Json result = parse_coach_stream(pieces, &notifications);
    return CoreResult(Json{{"notifications", std::move(notifications)}, {"result", std::move(result)}});
  });
  table.add("coachStreamOpen", [](const Json& args) -> CoreResult {
    auto id = stream_id(args);
    if (!id) return Error{"coachStreamOpen needs a text `streamId`."};
    open_streams().open(*id);
    return CoreResult(Json{{"streamId", *id}});
  });
  table.add("coachStreamFeed", [](const Json& args) -> CoreResult {
    auto id = stream_id(args);
    CoachStreamParser* parser = id ? open_streams().find(*id) : nullptr;
    if (parser == nullptr) return Error{"coachStreamFeed: no open stream with this `streamId`."};
    const int told = parser->feed(string_or(args, "chunk"));
    return CoreResult(Json{{"told", told}, {"reply", parser->reply().to_json()}});
  });
  table.add("coachStreamFinish", [](const Json& args) -> CoreResult {
    auto id = stream_id(args);
    CoachStreamParser* parser = id ? open_streams().find(*id) : nullptr;
    if (parser == nullptr) return Error{"coachStreamFinish: no open stream with this `streamId`."};
    Json result = parser->finish();
    open_streams().close(*id);
    return CoreResult(std::move(result));
  });

  table.add("redactCoachDraft", [](const Json& args) -> CoreResult {
    std::string redacted = redact_coach_draft(string_or(args, "text"));
    const auto length = text::utf16_length(redacted);
    return CoreResult(Json{{"text", std::move(redacted)}, {"length", length}});
  });
  table.add("sha256Hex", [](const Json& args) -> CoreResult { return CoreResult(sha256_hex(string_or(args, "text"))); });
  table.add("buildCoachDraftContext", [](const Json& args) -> CoreResult {
    return CoreResult(build_coach_draft_context(string_or(args, "composed"), arg(args, "lessonActivityId"),
                                                    string_or(args, "consentedAt")));
  });
  table.add("checkCoachDraftContext", [](const Json& args) -> CoreResult {
    return CoreResult(checked_coach_draft_context(arg(args, "context")));
  });
  table.add("coachHistoryMessages", [](const Json& args) -> CoreResult {
    return CoreResult(coach_history_messages(arg(args, "messages"), string_or(args, "defaultLabel")));
  });
  table.add("coachScaffoldReply", [](const Json& args) -> CoreResult {
    return CoreResult(coach_scaffold_reply(string_or(args, "locale", "en"), string_or(args, "title"),
                                               string_or(args, "coreIdea"), string_or(args, "question"),
                                               string_or(args, "redactedDraft")));
  });
  table.add("coachCapsules", [](const Json& args) -> CoreResult {
    return CoreResult(
        coach_capsules(object_or_empty(args, "activity"), object_or_empty(args, "day"), string_or(args, "locale", "en")));
  });
  table.add("mergeAiQuotas", [](const Json& args) -> CoreResult {
    return CoreResult(merge_ai_quotas(object_or_empty(args, "quotas"), arg(args, "scopes")));
  });
  table.add("spendAiQuota", [](const Json& args) -> CoreResult {
    return CoreResult(spend_ai_quota(object_or_empty(args, "quotas"), string_or(args, "scopeId")));
  });
  table.add("normalizeLessonReferences", [](const Json& args) -> CoreResult {
    return CoreResult(normalize_lesson_references(arg(args, "references")));
  });
  table.add("parseLightMarkdown", [](const Json& args) -> CoreResult {
    return CoreResult(parse_light_markdown(string_or(args, "text")));
  });
}

}  // namespace studio
