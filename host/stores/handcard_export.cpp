/*
 * Exports a Markdown handcard into Downloads, or into Documents when Downloads cannot be named,
 * creating the folder if needed. The name is the caller's name with trailing ".md" suffixes
 * stripped and sanitised, then numbered -2, -3 and so on until no entry of any kind holds it; past
 * 999 the clock's seconds decide. The text is written to a hidden sibling and renamed into place,
 * and the answer is the final path as UTF-8 text.
 */
#include "stores/handcard_export.h"

#include "stores/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace studio::host {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".md";

// symlink_status does not follow links, so even a dangling symlink counts as taken.
bool taken(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Loops because write may store fewer bytes than asked; EINTR retries, and any other error stops
// with its text.
Result<void> write_all(int fd, std::string_view content) {
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return {};
}

// Create or replace, never through a symlink planted at the name, and never
// leave a half-written card: the text goes to a hidden sibling first, which
// takes the name only once it is complete.
Result<void> write_file(const fs::path& path, std::string_view content) {
  // mkstemp replaces the XXXXXX tail with a unique suffix; for "notes.md" the temp is
  // ".notes.md.partial-" plus six characters in the same folder, so the rename does not cross
  // directories.
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".partial-XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Error{os_error_text(errno)};
  Result<void> done = write_all(fd, content);
  // mkstemp creates the file owner-only; 0644 gives the exported card ordinary read access.
  if (done && ::fchmod(fd, 0644) != 0) done = Error{os_error_text(errno)};
  if (::close(fd) != 0 && done) done = Error{os_error_text(errno)};
  if (done && ::rename(temp.c_str(), path.c_str()) != 0) done = Error{os_error_text(errno)};
  if (!done) ::unlink(temp.c_str());
  return done;
}

// Valid UTF-8 unchanged; anything else with U+FFFD per malformed byte.
std::string lossy_text(const std::string& bytes) {
  if (is_valid_utf8(bytes)) return bytes;
  std::string out;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    std::size_t len = 1;
    while (len <= 4 && len <= rest.size() && !is_valid_utf8(rest.substr(0, len))) ++len;
    if (len <= 4 && len <= rest.size()) {
      out.append(rest.substr(0, len));
      rest.remove_prefix(len);
    } else {
      out.append("\xEF\xBF\xBD");
      rest.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace

std::string handcard_file_stem(std::string_view filename) {
  // Only the lowercase suffix is stripped: "twice.md.md" becomes "twice", while "notes.MD" is left
  // for sanitising.
  while (filename.size() >= kSuffix.size() && filename.substr(filename.size() - kSuffix.size()) == kSuffix) {
    filename.remove_suffix(kSuffix.size());
  }
  return sanitize_segment(filename);
}

CommandResult export_handcard_markdown(const StoreContext& ctx, std::string_view filename,
                                       std::string_view content) {
  std::optional<fs::path> dir;
  if (ctx.user_directory) {
    dir = ctx.user_directory("DOWNLOAD");
    if (!dir) dir = ctx.user_directory("DOCUMENTS");
  }
  if (!dir) {
    return CommandResult::failure("Failed to resolve Downloads directory: no home directory is known");
  }
  std::error_code ec;
  fs::create_directories(*dir, ec);
  if (ec) return CommandResult::failure("Failed to ensure export dir: " + os_error_text(ec.value()));

  const std::string stem = handcard_file_stem(filename);
  fs::path path = *dir / (stem + ".md");
  for (int n = 2; taken(path); ++n) {
    if (n > 999) {
      // With no clock the name uses 0; a negative reading is clamped to 0.
      const long long seconds = ctx.unix_seconds ? std::max(0LL, ctx.unix_seconds()) : 0;
      path = *dir / (stem + "-" + std::to_string(seconds) + ".md");
      break;
    }
    path = *dir / (stem + "-" + std::to_string(n) + ".md");
  }
  if (auto written = write_file(path, content); !written) {
    return CommandResult::failure("Failed to write Markdown handcard: " + written.error().message);
  }
  return CommandResult::success(lossy_text(path.string()));
}

}  // namespace studio::host
