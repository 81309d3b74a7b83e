// studio-hostcmd: runs one host command headlessly, for scripts and debugging.
//   studio-hostcmd NAME ['JSON' | -]
//   studio-hostcmd --list      every command with its arguments, as JSON
// Prints {"ok":true,"value":…} or {"ok":false,"error":"…"}; events the
// command sends are printed to stderr, one JSON line each.
#include "app/host_commands.h"

#include <iostream>
#include <iterator>
#include <string_view>

namespace {

class StderrEvents : public studio::host::EventSink {
 public:
  void emit(const std::string& event, const nlohmann::ordered_json& payload) override {
    if (!studio::host::is_valid_event_name(event)) return;
    std::cerr << nlohmann::ordered_json{{"event", event}, {"payload", payload}}.dump() << std::endl;
  }
};

// [{name, runsOn, args: [{key, type, required}]}] in registration order: the
// UI's typed command map is checked against it.
nlohmann::ordered_json command_list(const studio::host::CommandRegistry& registry) {
  using studio::host::ArgType;
  auto type_name = [](ArgType type) {
    switch (type) {
      case ArgType::Text:
        return "text";
      case ArgType::TextMap:
        return "textMap";
      case ArgType::UInt64:
        return "uint64";
      case ArgType::Bool:
        return "bool";
    }
    return "unknown";
  };
  auto runs_on_name = [](studio::host::RunsOn runs_on) {
    switch (runs_on) {
      case studio::host::RunsOn::Main:
        return "main";
      case studio::host::RunsOn::Worker:
        return "worker";
      case studio::host::RunsOn::InOrder:
        return "inOrder";
    }
    return "unknown";
  };
  auto out = nlohmann::ordered_json::array();
  for (const auto& command : registry.commands()) {
    auto args = nlohmann::ordered_json::array();
    for (const auto& arg : command.args) {
      args.push_back({{"key", arg.key}, {"type", type_name(arg.type)}, {"required", arg.required}});
    }
    out.push_back({{"name", command.name},
                   {"runsOn", runs_on_name(command.runs_on)},
                   {"args", std::move(args)}});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: studio-hostcmd NAME ['JSON'|-]\n       studio-hostcmd --list\n";
    return 2;
  }
  std::string text = argc >= 3 ? argv[2] : "{}";
  if (text == "-") text.assign(std::istreambuf_iterator<char>(std::cin), {});
  auto args = nlohmann::ordered_json::parse(text, nullptr, false);
  if (args.is_discarded()) {
    std::cerr << "arguments are not valid JSON\n";
    return 2;
  }
  StderrEvents events;
  studio::host::HostServices services;
  services.events = &events;
  services.restart = [] { return false; };  // nothing to restart here
  studio::host::CommandRegistry registry;
  studio::host::register_host_commands(registry, services);
  if (std::string_view(argv[1]) == "--list") {
    std::cout << command_list(registry).dump(2) << std::endl;
    return 0;
  }
  auto result = registry.call_blocking(argv[1], args);
  nlohmann::ordered_json out = result.ok()
                                   ? nlohmann::ordered_json{{"ok", true}, {"value", result.value()}}
                                   : nlohmann::ordered_json{{"ok", false}, {"error", result.message()}};
  std::cout << out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << std::endl;
  return result.ok() ? 0 : 1;
}
