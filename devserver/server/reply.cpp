/*
 * Builds each Reply variant and the ApiError envelope; an ApiError takes its default status and
 * message from the error table entry for its code.
 */
#include "server/reply.h"

#include "server/error_codes.h"

namespace studio::devserver {

ApiError::ApiError(std::string code, std::string message, int status) : code_(std::move(code)) {
  const ErrorCode& entry = error_code(code_);
  // An empty message always falls back to the table's text.
  message_ = message.empty() ? std::string(entry.message) : std::move(message);
  status_ = status != 0 ? status : entry.status;
}

std::string dump_json(const Json& value) {
  // Compact output; the replace handler substitutes invalid UTF-8 instead of throwing.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Reply::json_text() const { return dump_json(body); }

Reply ok(Json document, int status) {
  Reply r;
  r.status = status;
  r.body = Json::object();
  // "ok" is set first, so a document member named "ok" overwrites it.
  r.body["ok"] = true;
  // A non-object document is dropped: an array gives just {"ok": true}.
  if (document.is_object()) {
    for (auto& [key, value] : document.items()) r.body[key] = std::move(value);
  }
  return r;
}

Reply error_reply(const ApiError& e) {
  Reply r;
  r.status = e.status();
  Json err = Json::object();
  err["code"] = e.code();
  err["message"] = e.message();
  // Details are merged after code and message, so a detail named "code" or "message" replaces
  // them.
  for (const auto& [key, value] : e.details.items()) err[key] = value;
  r.body = Json{{"ok", false}, {"error", std::move(err)}};
  return r;
}

Reply error_reply(std::string_view code, std::string message, int status) {
  return error_reply(ApiError(std::string(code), std::move(message), status));
}

Reply event_stream(StreamBody body) {
  Reply r;
  // Status stays at the default 200 and body stays an empty object; only the stream is sent.
  r.stream = std::move(body);
  r.content_type = "text/event-stream; charset=utf-8";
  r.headers.emplace_back("Cache-Control", "no-cache");
  return r;
}

Reply raw_reply(std::string bytes, std::string content_type, int status) {
  Reply r;
  r.status = status;
  r.raw = std::move(bytes);
  r.content_type = std::move(content_type);
  return r;
}

}  // namespace studio::devserver
