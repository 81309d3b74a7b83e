/*
 * Turns a named call with a JSON argument object into a handler run: `dispatch` and
 * `call_blocking` look the name up in the registry's list, and `run` decodes the arguments against
 * the command's spec before calling the handler. A decode fault or an escaping exception becomes
 * one failure text. Decoding walks the spec's arguments in declaration order and stops at the
 * first fault, so the key it reports is the first failing one in table order. Decoded texts are
 * pointers into the JSON argument object, so that object must outlive the handler; `dispatch`
 * keeps it inside the task for off-main commands.
 */
#include "app/command_registry.h"

#include <exception>
#include <memory>

namespace studio::host {
namespace {

// Describes a JSON value the way a strict JSON reader reports a type fault,
// without repeating text.
std::string describe(const Json& v) {
  // Numbers echo their dump, so 5 gives "integer `5`". Null and any kind not listed end in the
  // default.
  switch (v.type()) {
    case Json::value_t::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
      return "integer `" + v.dump() + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + v.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + v.dump() + "`";
    case Json::value_t::string:
      // Not the text itself: a header map or a number given as text may be
      // a token or a password, and failure texts reach the page and logs.
      return "string";
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "null";
  }
}

// Builds texts such as "invalid args `editionId` for command `load_auth_session`: invalid type:
// integer `5`, expected a string".
Error wrong_type(const std::string& command, const std::string& key, const std::string& fault) {
  return Error{"invalid args `" + key + "` for command `" + command + "`: " + fault};
}

}  // namespace

// Null both when the key is absent and when it holds another kind of value. The pointer aims into
// the call's JSON, not into Args.
const std::string* Args::text(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  auto* text = std::get_if<const std::string*>(&it->second);
  return text ? *text : nullptr;
}

// The map is owned by Args, so the pointer stays valid as long as this Args does.
const std::map<std::string, std::string>* Args::text_map(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<std::map<std::string, std::string>>(&it->second);
}

// An absent key and a key of another type both give nullopt.
std::optional<unsigned long long> Args::uint64(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* v = std::get_if<unsigned long long>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<bool> Args::boolean(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* v = std::get_if<bool>(&it->second)) return *v;
  return std::nullopt;
}

// A non-object `args`, such as [1,2], is read as empty, so the first required key is reported
// missing. Keys the spec does not name are ignored.
Result<Args> decode_args(const CommandSpec& spec, const Json& args) {
  Args out;
  for (const ArgSpec& arg : spec.args) {
    const Json* v = nullptr;
    if (args.is_object()) {
      auto it = args.find(arg.key);
      if (it != args.end()) v = &*it;
    }
    // JSON null counts as absent: a null required key is "missing", and a null optional key is
    // left out of Args.
    if (v == nullptr || v->is_null()) {
      if (arg.required) return Error{"command " + spec.name + " missing required key " + arg.key};
      continue;
    }
    switch (arg.type) {
      case ArgType::Text:
        if (!v->is_string()) {
          return wrong_type(spec.name, arg.key, "invalid type: " + describe(*v) + ", expected a string");
        }
        // Stores the address of the string inside `args`, not a copy.
        out.set(arg.key, &v->get_ref<const std::string&>());
        break;
      case ArgType::UInt64:
        // Text-parsed non-negative numbers are unsigned. A negative one such as -1 is signed and
        // fails below with "invalid value".
        if (v->is_number_unsigned()) {
          out.set(arg.key, v->get<unsigned long long>());
        } else if (v->is_number_integer() && v->get<long long>() >= 0) {
          // Values built in C++ arrive as signed integers even when non-negative.
          out.set(arg.key, static_cast<unsigned long long>(v->get<long long>()));
        } else if (v->is_number_integer()) {
          return wrong_type(spec.name, arg.key,
                            "invalid value: integer `" + v->dump() + "`, expected u64");
        } else {
          // Floats, strings, booleans, arrays and maps all fail here as a wrong type.
          return wrong_type(spec.name, arg.key, "invalid type: " + describe(*v) + ", expected u64");
        }
        break;
      case ArgType::Bool:
        if (!v->is_boolean()) {
          return wrong_type(spec.name, arg.key, "invalid type: " + describe(*v) + ", expected a boolean");
        }
        out.set(arg.key, v->get<bool>());
        break;
      case ArgType::TextMap: {
        if (!v->is_object()) {
          return wrong_type(spec.name, arg.key, "invalid type: " + describe(*v) + ", expected a map");
        }
        std::map<std::string, std::string> map;
        // Every value must be text. The first non-text one, e.g. {"a":1}, fails with "integer
        // `1`". Unlike Text, the map is copied into Args.
        for (auto it = v->begin(); it != v->end(); ++it) {
          if (!it.value().is_string()) {
            return wrong_type(spec.name, arg.key,
                              "invalid type: " + describe(it.value()) + ", expected a string");
          }
          map[it.key()] = it.value().get<std::string>();
        }
        out.set(arg.key, std::move(map));
        break;
      }
    }
  }
  return out;
}

// No duplicate check: a second spec with the same name is stored but never found.
void CommandRegistry::add(CommandSpec spec) { commands_.push_back(std::move(spec)); }

// Linear, exact and case-sensitive match, so "Load_Auth_Session" is not found.
const CommandSpec* CommandRegistry::find(std::string_view name) const {
  for (const auto& c : commands_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

bool CommandRegistry::contains(std::string_view name) const { return find(name) != nullptr; }

namespace {

// Decode faults and handler exceptions both become failure results, so callers only ever see a
// CommandResult.
CommandResult run(const CommandSpec& spec, const Json& args) {
  auto decoded = decode_args(spec, args);
  if (!decoded) return CommandResult::failure(decoded.error().message);
  try {
    return spec.handler(*decoded);
  } catch (const std::exception& e) {
    // Handlers report failures as text; anything escaping is still one text.
    return CommandResult::failure(e.what());
  }
}

}  // namespace

// Unknown names are answered at once on the calling thread, whatever the runner.
void CommandRegistry::dispatch(std::string_view name, Json args, TaskRunner& runner,
                               Reply reply) const {
  const CommandSpec* spec = find(name);
  if (spec == nullptr) {
    reply(CommandResult::failure("Command " + std::string(name) + " not found"));
    return;
  }
  // Main commands run and reply on the calling thread. A no_reply result skips the reply entirely.
  if (spec->runs_on == RunsOn::Main) {
    CommandResult result = run(*spec, args);
    if (!result.silent()) reply(result);
    return;
  }
  // The task holds `spec` by address and `runner` by reference, so the registry and runner must
  // outlive every queued task. `args` moves in, keeping the decoded text pointers valid while the
  // handler runs.
  auto task = [spec, args = std::move(args), &runner, reply = std::move(reply)]() mutable {
    auto result = std::make_shared<CommandResult>(run(*spec, args));
    // Sending the reply through run_on_main makes it fire on the main thread, whichever thread ran
    // the handler.
    runner.run_on_main([result, reply = std::move(reply)] { reply(*result); });
  };
  if (spec->runs_on == RunsOn::InOrder) {
    runner.run_in_order(std::move(task));
  } else {
    runner.run_on_worker(std::move(task));
  }
}

// Decodes and runs like `dispatch`, but it ignores runs_on and uses no runner. A no_reply result
// is returned as it is.
CommandResult CommandRegistry::call_blocking(std::string_view name, const Json& args) const {
  const CommandSpec* spec = find(name);
  if (spec == nullptr) return CommandResult::failure("Command " + std::string(name) + " not found");
  return run(*spec, args);
}

}  // namespace studio::host
