// Reading of the XDG user-dirs.dirs file (XDG_DOWNLOAD_DIR="$HOME/Downloads").
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace studio::host {

// The folder named by XDG_<name>_DIR in `file_text`, with $HOME expanded;
// without an entry, the conventional folder under home ("Downloads",
// "Documents"). Absent when neither can be named.
std::optional<std::filesystem::path> resolve_xdg_user_dir(std::string_view file_text,
                                                          std::string_view name,
                                                          std::string_view home);

}  // namespace studio::host
