// Tokens kept in memory for editions whose last keychain write failed; they
// live until the process ends and are never written anywhere.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace studio::host {

// `KeychainTokenSecret`: the two bearer tokens of one session, each optional.
struct KeychainTokenSecret {
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;
  bool operator==(const KeychainTokenSecret&) const = default;
};

class MemoryCredentialFallback {
 public:
  // All three skip their work when the lock cannot be taken.
  void put(const std::string& sanitized_edition, const KeychainTokenSecret& secret);
  std::optional<KeychainTokenSecret> get(const std::string& sanitized_edition) const;
  void erase(const std::string& sanitized_edition);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, KeychainTokenSecret> secrets_;
};

// `memory_credential_fallback`: the one map of this process, created on first use.
MemoryCredentialFallback& memory_credential_fallback();

}  // namespace studio::host
