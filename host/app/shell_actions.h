// Host commands that reach the operating system: open a link, reveal an
// exported file, restart, and the platform record.
#pragma once

#include "api/result.h"
#include "app/command_registry.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studio::host {

// What the shell actions need from the system; the real one starts the
// desktop's tools, tests record the calls.
struct ShellLauncher {
  std::function<Result<void>(std::string_view url)> open_url;
  std::function<Result<void>(const std::filesystem::path&)> reveal_file;
  // Downloads then Documents, each only when nameable.
  std::function<std::vector<std::filesystem::path>()> reveal_roots;
};

ShellLauncher system_shell_launcher();

CommandResult open_external_url(const ShellLauncher& shell, std::string_view url);
CommandResult reveal_in_finder(const ShellLauncher& shell, std::string_view path);
Json platform_runtime_info();

// Registers open_external_url, reveal_in_finder, get_platform_runtime_info
// and restart_app (which calls `restart`; false when it could not start).
void register_shell_commands(CommandRegistry& registry, ShellLauncher shell,
                             std::function<bool()> restart);

}  // namespace studio::host
