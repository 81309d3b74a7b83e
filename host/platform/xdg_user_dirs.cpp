/*
 * Finds one XDG user folder by scanning a user-dirs file's text line by line for the first
 * XDG_<name>_DIR= entry, unquoting it and expanding a leading $HOME. The first matching line
 * decides the answer, even when its value is then rejected. Only when no line matches does it fall
 * back to Downloads or Documents under home.
 */
#include "platform/xdg_user_dirs.h"

#include <sstream>
#include <string>

namespace studio::host {

std::optional<std::filesystem::path> resolve_xdg_user_dir(std::string_view file_text,
                                                          std::string_view name,
                                                          std::string_view home) {
  // Name "DOWNLOAD" gives the key XDG_DOWNLOAD_DIR=, which is matched right after any leading
  // spaces or tabs.
  const std::string key = "XDG_" + std::string(name) + "_DIR=";
  std::istringstream lines{std::string(file_text)};
  std::string line;
  while (std::getline(lines, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) return std::nullopt;
      // With home "/home/a", "$HOME/Downloads-zh" becomes "/home/a/Downloads-zh"; substr(5) drops
      // exactly the five characters of "$HOME".
      value = std::string(home) + value.substr(5);
    }
    if (value.empty() || value.front() != '/') return std::nullopt;
    std::filesystem::path dir(value);
    // A folder set to home itself means "disabled" for that user directory.
    if (!home.empty() && dir == std::filesystem::path(home)) return std::nullopt;
    return dir;
  }
  if (home.empty()) return std::nullopt;
  if (name == "DOWNLOAD") return std::filesystem::path(home) / "Downloads";
  if (name == "DOCUMENTS") return std::filesystem::path(home) / "Documents";
  return std::nullopt;
}

}  // namespace studio::host
