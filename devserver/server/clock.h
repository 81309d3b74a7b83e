// The server's clock: wall time plus an offset that test control can set,
// so expiries, cooldowns and day boundaries can be tested without waiting.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

namespace studio::devserver {

class Clock {
 public:
  long long now_ms() const {
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return wall.count() + offset_ms_.load();
  }
  long long offset_ms() const { return offset_ms_.load(); }
  void set_offset_ms(long long offset) { offset_ms_.store(offset); }

 private:
  std::atomic<long long> offset_ms_{0};
};

// ISO-8601 UTC text with milliseconds ("2026-03-01T08:00:00.000Z").
std::string iso_time(long long epoch_ms);

}  // namespace studio::devserver
