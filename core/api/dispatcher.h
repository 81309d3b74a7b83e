// The studio core's single entry point: a function name and a JSON argument
// object in, `{"ok":true,"value":…}` or `{"ok":false,"error":"…"}` out.
// The same entry serves the WebAssembly build, the native command line and
// the tests.
#pragma once

#include "api/json.h"
#include "api/result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace studio {

// The value of one core function: a JSON tree, or JSON text already written
// (see api/json_writer.h), so that a large answer is not built as a tree only
// to be serialised.
class CoreValue {
 public:
  CoreValue(Json value) : json_(std::move(value)) {}  // implicit: `return Json{…};`
  static CoreValue json_text(std::string text) {
    CoreValue out(Json{});
    out.text_ = std::move(text);
    return out;
  }

  // The value as a tree; a text value is parsed on first use.
  const Json& json() const;
  // The serialised value when made from text, else null.
  const std::string* text() const { return text_ ? &*text_ : nullptr; }
  // Moves a string member of an object value out, leaving null in its place.
  std::optional<std::string> take_string_member(std::string_view key);

 private:
  mutable Json json_;
  std::optional<std::string> text_;
};

// A value, or a message a developer can act on (the envelope's "error").
using CoreResult = Result<CoreValue>;
using CoreFunction = std::function<CoreResult(const Json& args)>;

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

// A large text that crosses beside the JSON instead of inside it, so that it
// is neither escaped nor parsed back (the vault document between its file and
// the core): `in` becomes the string argument `key`; with `out`, the answer's
// string member `key` is moved there (nothing when it has none) and left null
// in the answer.
struct TextBeside {
  std::string_view key;
  std::optional<std::string_view> in;
  std::optional<std::string>* out = nullptr;
};

// Runs one function; never throws and never aborts on bad arguments.
std::string call(std::string_view name, std::string_view args_json, const TextBeside& beside = {});

// The same, returning the envelope as JSON (for native callers and tests).
Json call_json(std::string_view name, const Json& args);

}  // namespace studio
