// What a route answers: a JSON document, an error envelope, a server-sent
// event stream or raw bytes. Conventions (API.md, "Envelope"):
//   success  {"ok": true, …the document's members…}
//   failure  {"ok": false, "error": {"code": "…", "message": "…"}}
#pragma once

#include "api/json.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace studio::devserver {

// A failure a handler throws; the router turns it into the error envelope.
class ApiError : public std::exception {
 public:
  // Status and message default to the code's entry in the error table.
  explicit ApiError(std::string code, std::string message = {}, int status = 0);
  const char* what() const noexcept override { return code_.c_str(); }
  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }
  int status() const { return status_; }
  // Extra members of the `error` object (for example a conflict's current revision).
  Json details = Json::object();

 private:
  std::string code_;
  std::string message_;
  int status_;
};

// Writes one piece of a streamed body; false when the client has gone.
using StreamWrite = std::function<bool(std::string_view)>;
// Produces a streamed body through `write` and returns when it is complete.
using StreamBody = std::function<void(const StreamWrite& write)>;

struct Reply {
  int status = 200;
  Json body = Json::object();  // the JSON answer (unless raw or streamed)
  std::optional<std::string> raw;  // bytes sent as they are, with `content_type`
  std::optional<StreamBody> stream;  // a streamed answer, with `content_type`
  std::string content_type = "application/json; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;

  // The JSON text of `body` (invalid UTF-8 replaced, never an abort).
  std::string json_text() const;
};

// {"ok": true} followed by the members of `document` (an object).
Reply ok(Json document = Json::object(), int status = 200);
Reply error_reply(const ApiError& e);
Reply error_reply(std::string_view code, std::string message = {}, int status = 0);
Reply event_stream(StreamBody body);
Reply raw_reply(std::string bytes, std::string content_type, int status = 200);

// Serialises a JSON value compactly, replacing invalid UTF-8.
std::string dump_json(const Json& value);

}  // namespace studio::devserver
