/*
 * Turns the coach's server-sent-event stream into a CoachReply piece by piece. feed folds CR LF
 * into LF via append_normalized, cuts the buffer at each blank line and hands every block to
 * process_block, which merges metadata into reply_ and records status_ and failure_code_. finish
 * flushes what is left and builds either an ok result or a 502 failure. A parser serves one turn:
 * after any number of feed calls, finish is called once, and it clears the buffer but not reply_,
 * seen_event_, status_ or failure_code_. parse_coach_stream runs one parser over all pieces at
 * once, collecting a reply snapshot each time an event notifies.
 */
#include "client/coach_stream.h"

#include "client/unicode_text.h"

#include <cstring>

namespace studio {
namespace {

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

const Json* text_member(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  return is_text(v) ? v : nullptr;
}

// The status is always 502; `errorMessage` is added only when a message is given.
Json failure(std::string_view code, std::string_view message) {
  Json out = Json{{"ok", false}, {"status", 502}, {"errorCode", std::string(code)}};
  if (!message.empty()) out["errorMessage"] = std::string(message);
  return out;
}

}  // namespace

// A missing aiGenerated flag or an empty label is written as JSON null, so the key is present even
// when there is no value.
Json CoachReply::to_json() const {
  Json out = Json::object();
  out["text"] = text;
  out["assistantMessageId"] = assistantMessageId;
  out["aiGenerated"] = aiGenerated ? Json(*aiGenerated) : Json(nullptr);
  out["aiContentLabel"] = aiContentLabel.empty() ? Json(nullptr) : Json(aiContentLabel);
  out["lessonReferences"] = lessonReferences;
  return out;
}

// An entry is kept only with a numeric activityId and dayIndex and a non-blank title, which is
// stored trimmed. The optional keys are copied only when their types match, and input that is not
// an array yields an empty array.
Json normalize_lesson_references(const Json& value) {
  Json out = Json::array();
  if (!value.is_array()) return out;
  for (const Json& entry : value) {
    const Json* activity = member(entry, "activityId");
    const Json* day = member(entry, "dayIndex");
    const Json* title = text_member(entry, "title");
    if (activity == nullptr || !activity->is_number() || day == nullptr || !day->is_number() ||
        title == nullptr) {
      continue;
    }
    const std::string_view trimmed = text::trim(title->get_ref<const std::string&>());
    if (trimmed.empty()) continue;
    Json ref = Json::object();
    ref["activityId"] = *activity;
    ref["dayIndex"] = *day;
    ref["title"] = std::string(trimmed);
    for (const char* key : {"programVersionId", "cohortId", "paragraphNumber"}) {
      if (const Json* v = member(entry, key); v != nullptr && v->is_number()) ref[key] = *v;
    }
    for (const char* key : {"paragraphId", "href"}) {
      if (const Json* v = text_member(entry, key)) ref[key] = *v;
    }
    out.push_back(std::move(ref));
  }
  return out;
}

// CR LF becomes LF, also when the two bytes arrive in different pieces.
void CoachStreamParser::append_normalized(std::string_view piece) {
  // An empty piece returns at once, so a CR held from an earlier piece stays held.
  if (piece.empty()) return;
  // A CR held from the previous piece becomes a single LF when this piece opens with LF; otherwise
  // the held CR is emitted as is.
  if (pending_cr_) {
    pending_cr_ = false;
    if (piece.front() == '\n') {
      buffer_.push_back('\n');
      piece.remove_prefix(1);
    } else {
      buffer_.push_back('\r');
    }
  }
  while (!piece.empty()) {
    const void* cr = std::memchr(piece.data(), '\r', piece.size());
    if (cr == nullptr) {
      buffer_.append(piece);
      return;
    }
    const std::size_t at = static_cast<const char*>(cr) - piece.data();
    buffer_.append(piece.substr(0, at));
    // A CR at the very end of a piece is held, so "a\r" followed by "\nb" still yields "a\nb".
    if (at + 1 == piece.size()) {
      pending_cr_ = true;
      return;
    }
    if (piece[at + 1] == '\n') {
      buffer_.push_back('\n');
      piece.remove_prefix(at + 2);
    } else {
      // A lone CR is kept as a literal byte and is not treated as a line break.
      buffer_.push_back('\r');
      piece.remove_prefix(at + 1);
    }
  }
}

int CoachStreamParser::feed(std::string_view piece, const Listener* listener) {
  append_normalized(piece);
  int told = 0;
  for (;;) {
    // scan_ marks where the boundary search resumes, so bytes already searched are not searched
    // again; it never falls behind start_.
    const std::size_t from = std::max(scan_, start_);
    const std::size_t blank = buffer_.find("\n\n", from);
    if (blank == std::string::npos) {
      // The last byte may be the first LF of a boundary still to come.
      scan_ = buffer_.empty() ? 0 : std::max(start_, buffer_.size() - 1);
      break;
    }
    // The block runs from start_ up to, but not including, the blank line that ends it.
    told += process_block(std::string_view(buffer_).substr(start_, blank - start_), listener);
    start_ = blank + 2;
    scan_ = start_;
  }
  // Drop processed text once it is the larger part of the buffer.
  if (start_ > 4096 && start_ * 2 > buffer_.size()) {
    buffer_.erase(0, start_);
    scan_ -= start_;
    start_ = 0;
  }
  return told;
}

int CoachStreamParser::process_block(std::string_view block, const Listener* listener) {
  // Blank blocks are skipped without marking an event as seen.
  if (text::is_blank(block)) return 0;
  // "message" is used when the block has no event line; lines other than event: and data: are
  // ignored.
  std::string_view event = "message";
  std::string_view single_data;
  std::string joined_data;
  int data_lines = 0;
  while (!block.empty()) {
    const std::size_t nl = block.find('\n');
    const std::string_view line = block.substr(0, nl);
    block = nl == std::string_view::npos ? std::string_view() : block.substr(nl + 1);
    if (starts_with(line, "event:")) {
      event = text::trim(line.substr(6));
    } else if (starts_with(line, "data:")) {
      const std::string_view data = text::trim_start(line.substr(5));
      if (data_lines == 0) {
        single_data = data;
      } else {
        // A single data line stays a view into the block; once a second arrives, the lines are
        // joined with LF. For example, "data: {\"a\":" and "data: 1}" give "{\"a\":\n1}".
        if (data_lines == 1) joined_data.assign(single_data);
        joined_data.push_back('\n');
        joined_data.append(data);
      }
      ++data_lines;
    }
  }
  if (data_lines == 0) return 0;
  auto parsed = parse_json(data_lines == 1 ? single_data : std::string_view(joined_data));
  // A block without data or with unparsable JSON does not count as an event, so seen_event_ stays
  // as it was.
  if (!parsed) return 0;
  static const Json kEmpty = Json::object();
  // Valid JSON that is not an object still counts as an event, but with no members.
  const Json& data = parsed->is_object() ? *parsed : kEmpty;

  seen_event_ = true;
  // The metadata below is merged from every parsed event, whatever its name.
  if (const Json* id = member(data, "assistantMessageId"); id != nullptr && id->is_number()) {
    reply_.assistantMessageId = *id;
  }
  if (const Json* flag = member(data, "aiGenerated"); flag != nullptr && flag->is_boolean()) {
    reply_.aiGenerated = flag->get<bool>();
  }
  if (const Json* label = text_member(data, "aiContentLabel")) {
    const std::string_view trimmed = text::trim(label->get_ref<const std::string&>());
    if (!trimmed.empty()) reply_.aiContentLabel = std::string(trimmed);
  }
  if (const Json* refs = member(data, "lessonReferences")) {
    Json normalized = normalize_lesson_references(*refs);
    // An earlier reference list is replaced only by a non-empty normalized one.
    if (!normalized.empty()) reply_.lessonReferences = std::move(normalized);
  }

  bool tell = false;
  const Json* retracted = member(data, "replyRetracted");
  const Json* safe_override = text_member(data, "safeOverride");
  // Retraction is checked before the event name, and its replacement text overwrites the whole
  // reply. The replacement is taken from safeOverride, then replacementText, then message, else it
  // is empty.
  if (event == "reply.retracted" || event == "message.retracted" ||
      (retracted != nullptr && retracted->is_boolean() && retracted->get<bool>()) || safe_override != nullptr) {
    const Json* replacement = safe_override;
    if (replacement == nullptr) replacement = text_member(data, "replacementText");
    if (replacement == nullptr) replacement = text_member(data, "message");
    reply_.text = replacement != nullptr ? replacement->get<std::string>() : std::string();
    tell = true;
  } else if (event == "message.started") {
    // message.started notifies only once an id is known, whether from this event or an earlier
    // one.
    tell = !reply_.assistantMessageId.is_null();
  } else if (event == "content.delta") {
    if (const Json* delta = text_member(data, "delta")) {
      reply_.text += delta->get_ref<const std::string&>();
      tell = true;
    }
  } else if (event == "message.completed") {
    const Json* status = text_member(data, "status");
    // Any status other than "stopped", including a missing one, is recorded as "completed".
    status_ = (status != nullptr && status->get_ref<const std::string&>() == "stopped") ? "stopped" : "completed";
    const Json* content = text_member(data, "content");
    // `content` is used only when the deltas left no non-blank text.
    if (content != nullptr && !content->get_ref<const std::string&>().empty() && text::is_blank(reply_.text)) {
      reply_.text = content->get<std::string>();
      tell = true;
    }
  } else if (event == "message.failed") {
    const Json* code = text_member(data, "code");
    const std::string_view given = code != nullptr ? text::trim(code->get_ref<const std::string&>()) : "";
    // A missing or blank code falls back to kCoachFailure.
    failure_code_ = given.empty() ? kCoachFailure : std::string(given);
  }
  // The listener runs only for events that changed what should be shown; a null or empty listener
  // is skipped.
  if (tell && listener != nullptr && *listener) (*listener)(reply_);
  return tell ? 1 : 0;
}

Json CoachStreamParser::finish(const Listener* listener) {
  // No LF can follow a CR held at the end of the stream, so it is kept as a literal byte.
  if (pending_cr_) {
    pending_cr_ = false;
    buffer_.push_back('\r');
  }
  const std::string_view rest = std::string_view(buffer_).substr(start_);
  // The final block may lack its closing blank line and is still processed.
  if (!text::is_blank(rest)) process_block(rest, listener);
  buffer_.clear();
  start_ = scan_ = 0;

  // The checks run in order: no event at all gives the invalid-stream failure, a recorded failure
  // code wins next, and only then is the text judged.
  if (!seen_event_) return failure(kCoachSseInvalid, "AI 陪练返回了无法解析的响应，请稍后重试。");
  if (!failure_code_.empty()) return failure(failure_code_, "");
  const std::string_view text = text::trim(reply_.text);
  // A stopped reply counts as ok even when its text is empty.
  if (!text.empty() || status_ == "stopped") {
    Json out = Json::object();
    out["ok"] = true;
    out["assistantMessageId"] = reply_.assistantMessageId;
    out["text"] = std::string(text);
    out["status"] = status_.empty() ? Json(nullptr) : Json(status_);
    out["aiGenerated"] = reply_.aiGenerated ? Json(*reply_.aiGenerated) : Json(nullptr);
    out["aiContentLabel"] = reply_.aiContentLabel.empty() ? Json(nullptr) : Json(reply_.aiContentLabel);
    out["lessonReferences"] = reply_.lessonReferences;
    return out;
  }
  return failure(kCoachEmptyReply, "AI 陪练没有返回有效内容，请稍后重试。");
}

Json parse_coach_stream(const std::vector<std::string>& pieces, Json* notifications) {
  CoachStreamParser parser;
  // Each notification pushes a full snapshot of the reply, including one from the block that
  // finish processes.
  CoachStreamParser::Listener record = [notifications](const CoachReply& reply) {
    if (notifications != nullptr) notifications->push_back(reply.to_json());
  };
  for (const auto& piece : pieces) parser.feed(piece, &record);
  return parser.finish(&record);
}

}  // namespace studio
