// Markdown handcard export: writes the text into Downloads (else Documents)
// under a sanitised name that never replaces an earlier export.
#pragma once

#include "app/command_registry.h"
#include "stores/store_context.h"

#include <string>
#include <string_view>

namespace studio::host {

// "notes.md.md" -> "notes", then sanitised ("" -> "guest").
std::string handcard_file_stem(std::string_view filename);

// Writes `content` and answers with the written file's full path.
CommandResult export_handcard_markdown(const StoreContext& ctx, std::string_view filename,
                                       std::string_view content);

}  // namespace studio::host
