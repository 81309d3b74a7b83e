// Replies being written right now: one per thread at a time, each with a
// stop flag that the stop route sets and the streaming reply checks between
// pieces.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace studio::devserver::coach {

class RunningReplies {
 public:
  // Registers a reply; false when the thread already has one running.
  bool begin(const std::string& thread_id, long long message_id);
  void end(const std::string& thread_id, long long message_id);
  // Asks a running reply to stop; false when it is not running.
  bool stop(long long message_id);
  bool stop_requested(long long message_id) const;
  bool running_in(const std::string& thread_id) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, long long> by_thread_;
  std::map<long long, std::shared_ptr<std::atomic<bool>>> stops_;
};

}  // namespace studio::devserver::coach
