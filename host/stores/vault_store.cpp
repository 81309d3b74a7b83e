/*
 * Keeps each learner vault as one file under the data folder. The file is reached through
 * vault_file_path, which also makes the edition folder private on every call. A load hands back
 * the text as stored, or nothing when no file exists. A file that cannot be read or is not UTF-8
 * is renamed aside before the failure returns, and a save can ask for the same renaming before its
 * atomic write.
 */
#include "stores/vault_store.h"

#include "stores/private_files.h"

#include <cerrno>
#include <cstdio>

namespace studio::host {
namespace fs = std::filesystem;

namespace {

// A vault we could not read is moved aside before anything can overwrite it:
// the UI treats a failed load as an empty vault and saves over it next.
// The aside name cannot clash with a vault file (sanitised names have no ".").
// False when the file is still in place.
bool keep_unreadable_aside(const StoreContext& ctx, const fs::path& path) {
  const long long seconds = ctx.unix_seconds ? ctx.unix_seconds() : 0;
  fs::path aside = path;
  aside += ".unreadable-" + std::to_string(seconds);
  std::error_code ec;
  // While that name is taken, "-2", "-3" and so on up to "-999" are appended in turn until a free
  // name turns up.
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n) {
    aside = path;
    aside += ".unreadable-" + std::to_string(seconds) + "-" + std::to_string(n);
  }
  // A file that is already gone counts as success, so a keep-aside save with nothing stored
  // carries on.
  return std::rename(path.c_str(), aside.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

Result<fs::path> vault_file_path(const StoreContext& ctx, std::string_view edition_id,
                                 std::string_view account_id) {
  auto base = resolve_app_data_dir(ctx);
  if (!base) return base.error();
  const fs::path dir = *base / "vaults" / sanitize_segment(edition_id);
  // This runs for loads too, so even a never-saved load leaves an empty owner-only edition folder.
  if (auto made = ensure_private_dir(dir); !made) return made.error();
  return dir / (sanitize_segment(account_id) + ".json");
}

CommandResult load_learner_vault(const StoreContext& ctx, std::string_view edition_id,
                                 std::string_view account_id) {
  auto path = vault_file_path(ctx, edition_id, account_id);
  if (!path) return CommandResult::failure(path.error().message);

  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as a file and goes on to be
  // read.
  if (!fs::exists(fs::symlink_status(*path, ec))) return CommandResult::success();
  auto text = read_whole_file(*path);
  if (!text) {
    (void)keep_unreadable_aside(ctx, *path);
    return CommandResult::failure("Failed to read vault: " + text.error().message);
  }
  if (!is_valid_utf8(*text)) {
    (void)keep_unreadable_aside(ctx, *path);
    return CommandResult::failure("Failed to read vault: stream did not contain valid UTF-8");
  }
  return CommandResult::success(std::move(*text));
}

CommandResult save_learner_vault(const StoreContext& ctx, std::string_view edition_id,
                                 std::string_view account_id, std::string_view payload,
                                 bool keep_previous_aside) {
  auto path = vault_file_path(ctx, edition_id, account_id);
  if (!path) return CommandResult::failure(path.error().message);
  // The move aside must succeed before anything is written, so a failed rename leaves the stored
  // file untouched.
  if (keep_previous_aside && !keep_unreadable_aside(ctx, *path)) {
    return CommandResult::failure("Failed to keep the unreadable vault aside: " + os_error_text(errno));
  }
  if (auto written = write_json_file_atomic(*path, payload); !written) {
    return CommandResult::failure(written.error().message);
  }
  return CommandResult::success();
}

CommandResult delete_learner_vault(const StoreContext& ctx, std::string_view edition_id,
                                   std::string_view account_id) {
  auto path = vault_file_path(ctx, edition_id, account_id);
  if (!path) return CommandResult::failure(path.error().message);
  // An absent file counts as deleted. A non-empty folder at the path fails with the OS error text.
  if (std::remove(path->c_str()) != 0 && errno != ENOENT) {
    return CommandResult::failure("Failed to remove vault file: " + os_error_text(errno));
  }
  return CommandResult::success();
}

}  // namespace studio::host
