#include "api/dispatcher.h"

#include "api/function_modules.h"

#include <algorithm>

namespace studio {

void FunctionTable::add(std::string name, CoreFunction fn) {
  entries_.emplace_back(std::move(name), std::move(fn));
  std::sort(entries_.begin(), entries_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
}

const CoreFunction* FunctionTable::find(std::string_view name) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                             [](const auto& entry, std::string_view n) { return entry.first < n; });
  if (it == entries_.end() || it->first != name) return nullptr;
  return &it->second;
}

std::vector<std::string> FunctionTable::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, fn] : entries_) out.push_back(name);
  return out;
}

const FunctionTable& core_functions() {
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
  Outcome out = (*fn)(args.is_null() ? Json::object() : args);
  if (!out.ok()) return Json{{"ok", false}, {"error", out.error()}};
  return Json{{"ok", true}, {"value", out.value()}};
}

std::string call(std::string_view name, std::string_view args_json) {
  Json args = Json::object();
  if (!args_json.empty()) {
    auto parsed = parse_json(args_json);
    if (!parsed) return Json{{"ok", false}, {"error", "Arguments are not valid JSON."}}.dump();
    args = std::move(*parsed);
  }
  if (!args.is_object() && !args.is_null()) {
    return Json{{"ok", false}, {"error", "Arguments must be a JSON object."}}.dump();
  }
  // Replacement keeps invalid UTF-8 from aborting the serialiser.
  return call_json(name, args).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace studio
