// The user's keychain: generic secrets named by a service and an account,
// kept in the user's default collection. On Linux this is the Secret Service
// (libsecret); a macOS implementation maps the same calls onto generic
// passwords of Keychain Services.
#pragma once

#include "api/result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace studio::host {

class Keychain {
 public:
  virtual ~Keychain() = default;
  // Creates or replaces the secret.
  virtual Result<void> store(std::string_view service, std::string_view account,
                            std::string_view secret) = 0;
  // The secret, or nothing when there is none or the keychain cannot be read.
  virtual std::optional<std::string> read(std::string_view service, std::string_view account) = 0;
  // Removes the secret; success also when there was none.
  virtual Result<void> remove(std::string_view service, std::string_view account) = 0;
};

// The platform's keychain. Each call gives up after `timeout_ms` when the
// keychain service does not answer (for example while it waits for an
// unlock prompt nobody can see).
std::unique_ptr<Keychain> system_keychain(int timeout_ms = 10000);

}  // namespace studio::host
