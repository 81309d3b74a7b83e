/*
 * Tracks in-progress coach replies under one mutex. by_thread_ lets begin refuse a second reply in
 * the same thread, and stops_ holds each reply's shared stop flag, which stop sets and
 * stop_requested reads. end must run when a reply finishes, to free its thread.
 */
#include "areas/coach/coach_replies.h"

namespace studio::devserver::coach {

bool RunningReplies::begin(const std::string& thread_id, long long message_id) {
  std::lock_guard lock(mutex_);
  if (by_thread_.count(thread_id)) return false;
  by_thread_[thread_id] = message_id;
  stops_[message_id] = std::make_shared<std::atomic<bool>>(false);
  return true;
}

void RunningReplies::end(const std::string& thread_id, long long message_id) {
  std::lock_guard lock(mutex_);
  auto it = by_thread_.find(thread_id);
  // The thread entry is erased only if it still names this message, so a late end cannot clear a
  // newer reply's registration.
  if (it != by_thread_.end() && it->second == message_id) by_thread_.erase(it);
  stops_.erase(message_id);
}

bool RunningReplies::stop(long long message_id) {
  std::lock_guard lock(mutex_);
  auto it = stops_.find(message_id);
  if (it == stops_.end()) return false;
  it->second->store(true);
  return true;
}

bool RunningReplies::stop_requested(long long message_id) const {
  std::lock_guard lock(mutex_);
  auto it = stops_.find(message_id);
  return it != stops_.end() && it->second->load();
}

bool RunningReplies::running_in(const std::string& thread_id) const {
  std::lock_guard lock(mutex_);
  return by_thread_.count(thread_id) > 0;
}

}  // namespace studio::devserver::coach
