// Opening links and revealing files with the desktop's own tools, the user's
// standard folders, and relaunching the program.
#pragma once

#include "api/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace studio::host {

// Starts the default handler for a URL without waiting; fails with the
// reason it could not be started.
Result<void> launch_url_opener(std::string_view url);

// Shows a file selected in the file manager.
Result<void> launch_file_reveal(const std::filesystem::path& file);

// XDG user directories ("DOWNLOAD", "DOCUMENTS"); absent when not nameable.
std::optional<std::filesystem::path> user_directory(std::string_view xdg_name);

// Per-user application data directory for a bundle identifier.
std::filesystem::path application_data_directory(std::string_view bundle_identifier);
// Per-user cache and session-runtime directories for a bundle identifier.
std::filesystem::path application_cache_directory(std::string_view bundle_identifier);
std::filesystem::path application_runtime_directory(std::string_view bundle_identifier);

// Replaces the current process image with a fresh start of the same program
// and arguments. Returns only on failure.
void relaunch_current_process();

// Remembers argv for relaunch_current_process.
void remember_process_arguments(int argc, char** argv);

}  // namespace studio::host
