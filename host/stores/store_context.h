// What the local stores need from the outside world, gathered in one place
// so that tests can point the stores at a temporary folder, a fake keychain
// and a fixed clock.
#pragma once

#include "platform/keychain.h"
#include "stores/credential_fallback.h"

#include <filesystem>
#include <functional>
#include <memory>
#include "api/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio::host {

struct StoreContext {
  // The per-user application data directory, or why it cannot be named.
  std::function<Result<std::filesystem::path>()> app_data_dir;
  std::shared_ptr<Keychain> keychain;
  // Tokens the keychain refused; process-wide in the real host.
  MemoryCredentialFallback* fallback = nullptr;
  // XDG user directory by name ("DOWNLOAD", "DOCUMENTS"), when nameable.
  std::function<std::optional<std::filesystem::path>(std::string_view)> user_directory;
  // Whole seconds since 1970-01-01 UTC.
  std::function<long long()> unix_seconds;
};

// The application data directory or the command's failure text.
Result<std::filesystem::path> resolve_app_data_dir(const StoreContext& ctx);

// The real machine: this build's data directory, the system keychain, the
// process-wide fallback, the XDG user folders and the system clock.
std::shared_ptr<StoreContext> system_store_context();

}  // namespace studio::host
