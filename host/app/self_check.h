// Development check used by the window test and `studio run`: when
// STUDIO_SELFTEST_REPORT names a file, the page reports its first rendered
// text through the bridge once it marks itself ready, and the host writes
// what it sees of the window there. The page knows nothing of it.
#pragma once

#include "app/command_registry.h"
#include "platform/desktop.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <optional>
#include <string>

namespace studio::host {

// The report file named by the environment, when the check is on.
std::optional<std::string> self_test_report_path();

// Injected after the bridge script.
extern const char* const kSelfTestScript;

// With STUDIO_SELFTEST_VAULT_MB (for example "1,10,33") the page also saves
// and loads vault documents of those sizes through the real bridge, both by
// the vault endpoint and by the vault commands, and reports the times with
// the longest the main thread was kept busy meanwhile. For benchmarks.
std::optional<std::string> self_test_vault_sizes();
std::string vault_round_trip_script(const std::string& sizes);

class MainThreadProbe;
// `studio_selftest_probe_reset` (answers the longest wait and starts anew)
// and `studio_selftest_vault_report` (writes `report_path`).
void register_vault_round_trip(CommandRegistry& registry, std::string report_path, MainThreadProbe& probe);

// Measures how long tasks posted to the main thread wait (every 2 ms from a
// thread of its own): the longest wait is the longest the loop was blocked.
class MainThreadProbe {
 public:
  explicit MainThreadProbe(Desktop& desktop);
  ~MainThreadProbe();
  MainThreadProbe(const MainThreadProbe&) = delete;
  MainThreadProbe& operator=(const MainThreadProbe&) = delete;
  // Longest wait since the last reset, in milliseconds.
  double longest_wait_ms() const { return longest_us_.load() / 1000.0; }
  void reset() { longest_us_ = 0; }

 private:
  Desktop& desktop_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> longest_us_{0};
  std::shared_ptr<std::atomic<int>> in_flight_ = std::make_shared<std::atomic<int>>(0);
  std::thread thread_;
};

// Registers `studio_selftest_report`; `window` gives the window once it exists.
void register_self_test(CommandRegistry& registry, std::string report_path,
                        std::function<WebWindow*()> window, std::chrono::steady_clock::time_point started);

}  // namespace studio::host
