// Development check used by the window test and `studio run`: when
// STUDIO_SELFTEST_REPORT names a file, the page reports its first rendered
// text through the bridge once it marks itself ready, and the host writes
// what it sees of the window there. The page knows nothing of it.
#pragma once

#include "app/command_registry.h"
#include "platform/desktop.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace studio::host {

// The report file named by the environment, when the check is on.
std::optional<std::string> self_test_report_path();

// Injected after the bridge script.
extern const char* const kSelfTestScript;

// Registers `studio_selftest_report`; `window` gives the window once it exists.
void register_self_test(CommandRegistry& registry, std::string report_path,
                        std::function<WebWindow*()> window, std::chrono::steady_clock::time_point started);

}  // namespace studio::host
