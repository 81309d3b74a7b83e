/*
 * Builds the context that connects the stores to the real machine, and turns a failed
 * data-directory lookup into the stores' failure text.
 */
#include "stores/store_context.h"

#include "app/app_identity.h"
#include "platform/system_shell.h"

#include <chrono>

namespace studio::host {
namespace fs = std::filesystem;

Result<fs::path> resolve_app_data_dir(const StoreContext& ctx) {
  // An unset function counts as a failure rather than a call on an empty `std::function`. Both
  // messages share the prefix, e.g. "Failed to resolve app_data_dir: no home directory is known".
  if (!ctx.app_data_dir) return Error{"Failed to resolve app_data_dir: no data directory configured"};
  auto dir = ctx.app_data_dir();
  if (!dir) return Error{"Failed to resolve app_data_dir: " + dir.error().message};
  return dir;
}

std::shared_ptr<StoreContext> system_store_context() {
  auto ctx = std::make_shared<StoreContext>();
  ctx->app_data_dir = []() -> Result<fs::path> {
    fs::path dir = application_data_directory(identity::kBundleIdentifier);
    // Without HOME (and XDG_DATA_HOME) the path would be relative to
    // wherever the process happens to run.
    if (!dir.is_absolute()) return Error{"no home directory is known"};
    return dir;
  };
  ctx->keychain = system_keychain();
  ctx->fallback = &memory_credential_fallback();
  ctx->user_directory = [](std::string_view name) -> std::optional<fs::path> {
    auto dir = user_directory(name);
    // A relative folder counts as unknown, the same rule as for the data directory above; no
    // folder at all passes through as nullopt.
    if (dir && !dir->is_absolute()) return std::nullopt;
    return dir;
  };
  ctx->unix_seconds = [] {
    using namespace std::chrono;
    // Truncated to whole seconds; the vault store uses this value as the suffix of kept-aside file
    // names.
    return static_cast<long long>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
  };
  return ctx;
}

}  // namespace studio::host
