/*
 * Keeps token secrets in one process-wide map guarded by a mutex. Each operation first tries to
 * lock through TryGuard, and when locking throws it does nothing or answers absent. Entries are
 * keyed by the sanitised edition string.
 */
#include "stores/credential_fallback.h"

#include <system_error>

namespace studio::host {
namespace {

// A lock that could not be taken leaves `held` false instead of throwing.
struct TryGuard {
  explicit TryGuard(std::mutex& m) : mutex(m) {
    try {
      mutex.lock();
      held = true;
    } catch (const std::system_error&) {
    }
  }
  ~TryGuard() {
    if (held) mutex.unlock();
  }
  std::mutex& mutex;
  bool held = false;
};

}  // namespace

void MemoryCredentialFallback::put(const std::string& sanitized_edition, const KeychainTokenSecret& secret) {
  TryGuard guard(mutex_);
  // Assignment replaces any earlier secret stored under the same edition.
  if (guard.held) secrets_[sanitized_edition] = secret;
}

std::optional<KeychainTokenSecret> MemoryCredentialFallback::get(const std::string& sanitized_edition) const {
  TryGuard guard(mutex_);
  if (!guard.held) return std::nullopt;
  auto it = secrets_.find(sanitized_edition);
  if (it == secrets_.end()) return std::nullopt;
  return it->second;
}

void MemoryCredentialFallback::erase(const std::string& sanitized_edition) {
  TryGuard guard(mutex_);
  if (guard.held) secrets_.erase(sanitized_edition);
}

MemoryCredentialFallback& memory_credential_fallback() {
  // A function-local static is initialised once, thread-safely, on the first call.
  static MemoryCredentialFallback fallback;
  return fallback;
}

}  // namespace studio::host
