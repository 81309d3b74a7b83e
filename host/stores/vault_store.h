// Learner vault files: one opaque text document per edition and account,
// written atomically into an owner-only directory.
#pragma once

#include "app/command_registry.h"
#include "stores/store_context.h"

#include "api/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace studio::host {

// <data>/vaults/<edition>/<account>.json with the edition directory made
// owner-only.
Result<std::filesystem::path> vault_file_path(const StoreContext& ctx, std::string_view edition_id,
                                              std::string_view account_id);

CommandResult load_learner_vault(const StoreContext& ctx, std::string_view edition_id,
                                 std::string_view account_id);
// With `keep_previous_aside` the stored file is first moved to a name of its
// own (as an unreadable file is on load); if that fails nothing is written.
CommandResult save_learner_vault(const StoreContext& ctx, std::string_view edition_id,
                                 std::string_view account_id, std::string_view payload,
                                 bool keep_previous_aside = false);
CommandResult delete_learner_vault(const StoreContext& ctx, std::string_view edition_id,
                                   std::string_view account_id);

}  // namespace studio::host
