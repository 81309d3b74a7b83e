// The host command registry: maps each command name to its handler, decodes
// the named arguments in declaration order with the exact failure texts, and
// runs the handler on the main thread or on the worker pool.
#pragma once

#include "api/result.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace studio::host {

using Json = nlohmann::ordered_json;

enum class ArgType { Text, TextMap, UInt64, Bool };
// Main: on the main thread, answered at once. Worker: on the worker pool, any
// number at once. InOrder: one at a time off the main thread, in the order
// the calls came (file stores: saves never reorder, a load waits for them).
enum class RunsOn { Main, Worker, InOrder };

struct ArgSpec {
  std::string key;
  ArgType type;
  bool required;
};

// Decoded arguments: absent optional arguments are simply not present. Texts
// point into the call's argument object, which outlives the handler: a
// vault payload of many megabytes is never copied on its way to the file.
class Args {
 public:
  const std::string* text(std::string_view key) const;
  const std::map<std::string, std::string>* text_map(std::string_view key) const;
  std::optional<unsigned long long> uint64(std::string_view key) const;
  std::optional<bool> boolean(std::string_view key) const;

  using Value = std::variant<const std::string*, std::map<std::string, std::string>, unsigned long long, bool>;
  void set(std::string key, Value v) { values_[std::move(key)] = std::move(v); }

 private:
  std::map<std::string, Value, std::less<>> values_;
};

// A handler ends in a JSON value or one failure text; nothing else.
class CommandResult {
 public:
  static CommandResult success(Json v = nullptr) { return CommandResult(std::move(v), {}, true); }
  static CommandResult failure(std::string m) { return CommandResult({}, std::move(m), false); }
  // The process is going away (restart): the call is never answered.
  static CommandResult no_reply() {
    CommandResult r({}, {}, true);
    r.no_reply_ = true;
    return r;
  }
  bool ok() const { return ok_; }
  bool silent() const { return no_reply_; }
  const Json& value() const { return value_; }
  const std::string& message() const { return message_; }

 private:
  CommandResult(Json v, std::string m, bool ok) : value_(std::move(v)), message_(std::move(m)), ok_(ok) {}
  Json value_;
  std::string message_;
  bool ok_;
  bool no_reply_ = false;
};

using CommandHandler = std::function<CommandResult(const Args&)>;
using Reply = std::function<void(const CommandResult&)>;

struct CommandSpec {
  std::string name;
  std::vector<ArgSpec> args;
  RunsOn runs_on;
  CommandHandler handler;
};

// Where worker commands run and how their answers get back to the main thread.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  virtual void run_on_worker(std::function<void()> task) = 0;
  virtual void run_on_main(std::function<void()> task) = 0;
  // One task at a time, first in first out. Runners without such a queue
  // run the task at once on the calling thread, which keeps the order too.
  virtual void run_in_order(std::function<void()> task) { task(); }
};

class CommandRegistry {
 public:
  void add(CommandSpec spec);
  bool contains(std::string_view name) const;
  // Every registered command in registration order (tools list them).
  const std::vector<CommandSpec>& commands() const { return commands_; }

  // Decodes and runs one call; `reply` is always called on the main thread,
  // at once for main-thread commands, when the task ends for worker commands.
  // The arguments move along with the call, never copied.
  void dispatch(std::string_view name, Json args, TaskRunner& runner, Reply reply) const;

  // Runs a call to completion on the calling thread (tools and tests).
  CommandResult call_blocking(std::string_view name, const Json& args) const;

 private:
  const CommandSpec* find(std::string_view name) const;
  std::vector<CommandSpec> commands_;
};

// Argument decoding alone, exposed for tests: the decoded arguments (valid
// while `args` is) or the documented failure text.
Result<Args> decode_args(const CommandSpec& spec, const Json& args);

}  // namespace studio::host
