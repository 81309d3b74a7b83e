/*
 * Turns one wire evidence event from a client batch into the local event the reducer reads. It
 * checks each copied member's type and length and throws INVALID_BODY naming the event's batch
 * position on the first bad member. local_event_from_wire always sets operationId, eventKind,
 * trackId, nodeId and createdAt, then copies the members its event kind uses through the copy_
 * helpers; each helper leaves a missing or null member out. plausible_id is a separate character
 * check for ids.
 */
#include "areas/learning/wire_events.h"

#include "server/clock.h"
#include "server/reply.h"
#include "server/request_body.h"

#include <algorithm>
#include <cmath>

namespace studio::devserver::learning {
namespace {

// Ten years of milliseconds (leap days ignored), the largest client offset kept; larger offsets
// are clamped to it, which bounds how far back createdAt can go.
constexpr long long kMaxOffsetMs = 10LL * 365 * 86'400'000;

// Every message starts with events[i], so the client can locate the offending event in its batch.
[[noreturn]] void bad(size_t index, const std::string& what) {
  throw ApiError("INVALID_BODY", "events[" + std::to_string(index) + "] " + what + "。");
}

// Copies `from` of the wire event to `to` of the local one, checking its type.
void copy_text(const Json& wire, Json& local, const char* from, const char* to, size_t index) {
  const Json* v = member(wire, from);
  if (v == nullptr || v->is_null()) return;
  // Length is counted in code points, not bytes, so a 128-character id in a multi-byte script
  // still passes.
  if (!v->is_string() || code_points(v->get_ref<const std::string&>()) > kMaxIdChars) {
    bad(index, std::string("的 ") + from + " 应为不超过 128 字的文本");
  }
  local[to] = *v;
}

void copy_number(const Json& wire, Json& local, const char* from, const char* to, size_t index) {
  const Json* v = member(wire, from);
  if (v == nullptr || v->is_null()) return;
  // get<double> also reads integers; infinities and NaN are refused.
  if (!v->is_number() || !std::isfinite(v->get<double>())) bad(index, std::string("的 ") + from + " 应为数字");
  local[to] = *v;
}

void copy_bool(const Json& wire, Json& local, const char* from, const char* to, size_t index) {
  const Json* v = member(wire, from);
  if (v == nullptr || v->is_null()) return;
  if (!v->is_boolean()) bad(index, std::string("的 ") + from + " 应为布尔值");
  local[to] = *v;
}

Json quiz_answers(const Json& wire, size_t index) {
  const Json* answers = member(wire, "answers");
  Json out = Json::array();
  if (answers == nullptr || answers->is_null()) return out;
  // Caps of 200 answers and 50 option ids per answer bound the local event's size. A missing or
  // null answers member yields an empty array, never an absent member.
  if (!answers->is_array() || answers->size() > 200) bad(index, "的 answers 应为数组");
  for (const auto& a : *answers) {
    if (!a.is_object()) bad(index, "的 answers 条目应为对象");
    Json answer = Json::object();
    copy_text(a, answer, "questionId", "questionId", index);
    Json selected = Json::array();
    const Json& ids = array_or_empty(a, "selectedOptionIds");
    if (ids.size() > 50) bad(index, "的 selectedOptionIds 过多");
    for (const auto& id : ids) {
      if (!id.is_string() || code_points(id.get_ref<const std::string&>()) > kMaxIdChars) {
        bad(index, "的 selectedOptionIds 应为文本");
      }
      selected.push_back(id);
    }
    answer["selectedOptionIds"] = std::move(selected);
    out.push_back(std::move(answer));
  }
  return out;
}

}  // namespace

bool plausible_id(const std::string& id) {
  // Only ASCII letters, digits and the four punctuation marks pass in the default C locale.
  // Because of that, the byte count checked here equals the character count.
  return !id.empty() && id.size() <= kMaxIdChars &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':';
         });
}

Json local_event_from_wire(const Json& wire, size_t index, const std::string& track_id, long long received_ms) {
  if (!wire.is_object()) bad(index, "应为对象");
  const std::string operation_id = string_or(wire, "operationId");
  // An empty operationId is refused, as is one over 128 code points.
  if (operation_id.empty() || code_points(operation_id) > kMaxIdChars) bad(index, "的 operationId 应为不超过 128 字的文本");
  const std::string kind = string_or(wire, "eventKind");
  // eventKind must be 1 to 40 lowercase letters or underscores. Unknown kinds still pass and take
  // the generic branch at the end.
  if (kind.empty() || kind.size() > 40 ||
      !std::all_of(kind.begin(), kind.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; })) {
    bad(index, "的 eventKind 无效");
  }
  long long offset = 0;
  if (const Json* o = member(wire, "clientOffsetMs"); o != nullptr && !o->is_null()) {
    if (!o->is_number() || !std::isfinite(o->get<double>())) bad(index, "的 clientOffsetMs 应为数字");
    // The double is clamped before the cast, so the conversion cannot overflow. Negative offsets
    // become 0, so no event is dated after its arrival. For example, an offset of 1500 with
    // arrival at 10000 ms dates the event at 8500 ms.
    offset = static_cast<long long>(std::clamp(o->get<double>(), 0.0, static_cast<double>(kMaxOffsetMs)));
  }

  Json local = Json::object();
  local["operationId"] = operation_id;
  local["eventKind"] = kind;
  local["trackId"] = track_id;
  // Defaults to empty and is overwritten only by a non-null wire nodeId, so the reducer always
  // finds the member.
  local["nodeId"] = "";
  copy_text(wire, local, "nodeId", "nodeId", index);
  local["createdAt"] = iso_time(received_ms - offset);

  if (kind == "explore_card") {
    copy_text(wire, local, "cardId", "cardId", index);
    // The wire's rawValue becomes rawInputU in the local form.
    copy_number(wire, local, "rawValue", "rawInputU", index);
    copy_text(wire, local, "duelPresentedSlot", "duelPresentedSlot", index);
    copy_number(wire, local, "activeDwellMs", "activeDwellMs", index);
    copy_number(wire, local, "wallDwellMs", "wallDwellMs", index);
    copy_bool(wire, local, "idleTailExceeded15s", "idleTailExceeded15s", index);
    copy_number(wire, local, "afkCount", "afkCount", index);
    copy_number(wire, local, "postAfkMs", "postAfkMs", index);
  } else if (kind == "quiz_batch") {
    copy_text(wire, local, "sessionId", "sessionId", index);
    // The default is set first, so an absent or null scene keeps diagnostic and a present one
    // overwrites it.
    local["quizScene"] = "diagnostic";
    copy_text(wire, local, "scene", "quizScene", index);
    local["quizAnswers"] = quiz_answers(wire, index);
    copy_number(wire, local, "graduationConfidenceValue", "graduationFeelSliderU", index);
  } else if (kind == "negative_feedback") {
    copy_text(wire, local, "cardId", "cardId", index);
    copy_text(wire, local, "negativeAction", "feedbackAction", index);
    // The wire names an explore-card target for cards the reducer already
    // has as `cardId`; only a program target is a target of its own.
    if (string_or(wire, "targetItemType") == "program") copy_text(wire, local, "targetItemId", "targetItemId", index);
  } else if (kind == "user_override") {
    copy_text(wire, local, "overrideSlot", "overrideSlot", index);
    copy_number(wire, local, "overrideValue", "overrideValue", index);
    copy_text(wire, local, "styleDimensionId", "styleDimensionId", index);
  } else {
    // Every other kind keeps only the common members and an optional cardId.
    copy_text(wire, local, "cardId", "cardId", index);
  }
  return local;
}

}  // namespace studio::devserver::learning
