/*
 * Implements the dispatcher. A table sorted by name is filled once, on first use, with every core
 * function and searched by binary search. Two calling forms run a function from it: `call` checks
 * and parses argument text, merges in the text beside, runs the function and writes the envelope
 * around the value's own text when it has some, while `call_json` builds the envelope as a tree.
 * CoreValue holds either a tree or text and fills its mutable tree from the text on first read.
 */
#include "api/dispatcher.h"

#include "api/function_modules.h"

#include <algorithm>

namespace studio {

const Json& CoreValue::json() const {
  // Parsing only happens while json_ is still null, so a text that fails to parse leaves json_
  // null: each later call parses again and returns null.
  if (text_ && json_.is_null()) {
    if (auto parsed = parse_json(*text_)) json_ = std::move(*parsed);
  }
  return json_;
}

std::optional<std::string> CoreValue::take_string_member(std::string_view key) {
  if (text_) {
    json();  // parsed once; the text no longer describes the value after the move
    text_.reset();
  }
  // Non-object values give nothing, and so does a text that failed to parse, since it left json_
  // null.
  if (!json_.is_object()) return std::nullopt;
  auto it = json_.find(key);
  if (it == json_.end() || !it->is_string()) return std::nullopt;
  // The string is moved out of the tree rather than copied. The key stays present with a null
  // value, as the dispatcher test checks.
  std::string out = std::move(it->get_ref<std::string&>());
  *it = nullptr;
  return out;
}

// upper_bound places a new name after any equal names already present. Duplicates are kept, and
// the one registered first stays first among them.
void FunctionTable::add(std::string name, CoreFunction fn) {
  // Kept sorted by inserting in place: sorting the whole table after every
  // add made registering the few hundred functions the first call's main cost.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), name,
                             [](const std::string& n, const auto& entry) { return n < entry.first; });
  entries_.emplace(at, std::move(name), std::move(fn));
}

const CoreFunction* FunctionTable::find(std::string_view name) const {
  // lower_bound alone returns the next greater name when `name` is absent, so the equality check
  // below is needed. With duplicates it lands on the earliest-registered entry.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                             [](const auto& entry, std::string_view n) { return entry.first < n; });
  if (it == entries_.end() || it->first != name) return nullptr;
  return &it->second;
}

std::vector<std::string> FunctionTable::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  // Names come out in sorted order; a duplicated name appears once per registration.
  for (const auto& [name, fn] : entries_) out.push_back(name);
  return out;
}

const FunctionTable& core_functions() {
  // A function-local static: the table is built on the first call, and C++ guarantees the
  // initialisation runs once even under concurrent first calls.
  static const FunctionTable table = [] {
    FunctionTable t;
    register_all_core_functions(t);
    return t;
  }();
  return table;
}

Json call_json(std::string_view name, const Json& args) {
  const CoreFunction* fn = core_functions().find(name);
  if (fn == nullptr) {
    return Json{{"ok", false}, {"error", "Unknown core function: " + std::string(name)}};
  }
  // A null argument tree becomes an empty object, so functions always receive an object here.
  CoreResult out = (*fn)(args.is_null() ? Json::object() : args);
  if (!out) return Json{{"ok", false}, {"error", out.error().message}};
  return Json{{"ok", true}, {"value", out->json()}};
}

std::string call(std::string_view name, std::string_view args_json, const TextBeside& beside) {
  Json args = Json::object();
  // Empty argument text means no arguments at all, so `args` stays `{}`.
  if (!args_json.empty()) {
    // Checked before parsing so that too-deep text gets its own message instead of "not valid
    // JSON".
    if (json_nesting_exceeds(args_json)) {
      return Json{{"ok", false}, {"error", "Arguments are nested too deeply."}}.dump();
    }
    auto parsed = parse_json(args_json);
    if (!parsed) return Json{{"ok", false}, {"error", "Arguments are not valid JSON."}}.dump();
    args = std::move(*parsed);
  }
  // Text "null" parses to null and is accepted. Arrays, strings and numbers are refused.
  if (!args.is_object() && !args.is_null()) {
    return Json{{"ok", false}, {"error", "Arguments must be a JSON object."}}.dump();
  }
  if (beside.in) {
    if (args.is_null()) args = Json::object();
    // The text beside replaces any member of the same key already in the JSON arguments.
    args[std::string(beside.key)] = std::string(*beside.in);
  }
  // Replacement keeps invalid UTF-8 from aborting the serialiser.
  auto dump = [](const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); };
  const CoreFunction* fn = core_functions().find(name);
  // An unknown name goes through call_json so both forms give the same error envelope.
  if (fn == nullptr) return dump(call_json(name, args));
  CoreResult out = (*fn)(args.is_null() ? Json::object() : args);
  if (!out) return dump(Json{{"ok", false}, {"error", out.error().message}});
  // Only reached on success, so `out` is left untouched on errors. When the answer has no such
  // string member it is reset to nullopt.
  if (beside.out) *beside.out = out->take_string_member(beside.key);
  // Written around the value rather than through an envelope object: large
  // answers (a whole track view) are not copied just to be serialised.
  std::string dumped;
  const std::string* value_text = out->text();
  // `dumped` is declared before this point so the pointer into it stays valid until the append
  // below. Text supplied by the function is appended as it is.
  if (value_text == nullptr) value_text = &(dumped = dump(out->json()));
  std::string answer;
  // The prefix is 19 bytes and the closing brace 1, so 22 covers both.
  answer.reserve(value_text->size() + 22);
  return answer.append("{\"ok\":true,\"value\":").append(*value_text).append("}");
}

}  // namespace studio
