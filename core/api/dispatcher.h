// The studio core's single entry point: a function name and a JSON argument
// object in, `{"ok":true,"value":…}` or `{"ok":false,"error":"…"}` out.
// The same entry serves the WebAssembly build, the native command line and
// the tests.
#pragma once

#include "api/json.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace studio {

// Outcome of one core function: a value or a message a developer can act on.
class Outcome {
 public:
  static Outcome value(Json v) { return Outcome(std::move(v), {}, true); }
  static Outcome error(std::string message) { return Outcome({}, std::move(message), false); }
  // A value already serialised as JSON text (see api/json_writer.h): large
  // answers skip building a tree only to serialise it.
  static Outcome json_text(std::string text) {
    Outcome out({}, {}, true);
    out.text_ = std::move(text);
    return out;
  }

  bool ok() const { return ok_; }
  // For a json_text outcome the text is parsed on first use.
  const Json& value() const;
  const std::string& error() const { return error_; }
  // The serialised value when the outcome was made from text, else null.
  const std::string* text() const { return text_ ? &*text_ : nullptr; }

 private:
  Outcome(Json v, std::string e, bool ok) : value_(std::move(v)), error_(std::move(e)), ok_(ok) {}
  mutable Json value_;
  std::string error_;
  std::optional<std::string> text_;
  bool ok_;
};

using CoreFunction = std::function<Outcome(const Json& args)>;

// Registration table filled by each subsystem's `register_*` function.
class FunctionTable {
 public:
  void add(std::string name, CoreFunction fn);
  const CoreFunction* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::pair<std::string, CoreFunction>> entries_;
};

// The process-wide table with every core function registered.
const FunctionTable& core_functions();

// Runs one function; never throws and never aborts on bad arguments.
std::string call(std::string_view name, std::string_view args_json);

// The same, returning the envelope as JSON (for native callers and tests).
Json call_json(std::string_view name, const Json& args);

}  // namespace studio
