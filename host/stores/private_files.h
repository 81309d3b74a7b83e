// The stores' file rules: turning ids into safe name segments, owner-only
// directories and atomic owner-only writes.
#pragma once

#include "api/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace studio::host {

// ASCII letters, digits, "-" and "_" stay; every other character (each
// Unicode scalar value, or each byte of a malformed sequence) becomes one
// "_"; an empty result becomes "guest". The output can never name a parent
// directory or contain a separator.
std::string sanitize_segment(std::string_view id);

// Creates `dir` and its missing parents (default mode under the umask), then
// sets mode 0700 on `dir` itself.
Result<void> ensure_private_dir(const std::filesystem::path& dir);

// "name.json" -> "name.json.tmp", in the same directory.
std::filesystem::path atomic_temp_path(const std::filesystem::path& target);

// Writes `bytes` to the temporary file (fresh, mode 0600), flushes it to the
// disk once and renames it over `target`: readers see either the old or the
// new complete file, also after a crash.
Result<void> write_json_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// Reads a whole file; the error is the system's reason.
Result<std::string> read_whole_file(const std::filesystem::path& path);

bool is_valid_utf8(std::string_view bytes);

// Text of an errno value, e.g. "Permission denied (os error 13)".
std::string os_error_text(int error_number);

}  // namespace studio::host
