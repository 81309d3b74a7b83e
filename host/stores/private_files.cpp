#include "stores/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace studio::host {
namespace fs = std::filesystem;

namespace {

bool is_kept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8_sequence_length(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
    if (c == 0xED && b(1) > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
    if (c == 0xF4 && b(1) > 0x8F) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the close error (delayed write errors show here).
  int close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::string os_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

std::string sanitize_segment(std::string_view id) {
  std::string out;
  out.reserve(id.size());
  while (!id.empty()) {
    const auto c = static_cast<unsigned char>(id.front());
    out.push_back(is_kept(c) ? static_cast<char>(c) : '_');
    const std::size_t len = utf8_sequence_length(id);
    id.remove_prefix(len == 0 ? 1 : len);
  }
  return out.empty() ? "guest" : out;
}

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    // Runs of ASCII are the common case in JSON documents: eight at a time.
    if (bytes.size() >= 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data(), 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        bytes.remove_prefix(8);
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes.front()) < 0x80) {
      bytes.remove_prefix(1);
      continue;
    }
    const std::size_t len = utf8_sequence_length(bytes);
    if (len == 0) return false;
    bytes.remove_prefix(len);
  }
  return true;
}

Result<void> ensure_private_dir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Error{"Failed to create private dir: " + os_error_text(ec.value())};
  if (::chmod(dir.c_str(), 0700) != 0) {
    return Error{"Failed to set private dir permissions: " + os_error_text(errno)};
  }
  return {};
}

fs::path atomic_temp_path(const fs::path& target) {
  fs::path tmp = target;
  tmp.replace_extension("json.tmp");
  return tmp;
}

Result<void> write_json_file_atomic(const fs::path& target, std::string_view bytes) {
  const fs::path tmp = atomic_temp_path(target);
  // A leftover from an interrupted write is replaced, never written through:
  // it may be a symlink or carry a wider mode.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) {
    return Error{"Failed to write temp file: " + os_error_text(errno)};
  }
  FileDescriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return Error{"Failed to write temp file: " + os_error_text(errno)};
  // The umask may have narrowed the mode further; owner read/write is what we want.
  (void)::fchmod(fd.get(), 0600);
  int error = write_all(fd.get(), bytes);
  // One flush of the new content before the rename, so that a power cut
  // cannot leave an empty file under the final name.
  if (error == 0 && ::fdatasync(fd.get()) != 0) error = errno;
  if (error == 0) error = fd.close();
  if (error != 0) {
    ::unlink(tmp.c_str());
    return Error{"Failed to write temp file: " + os_error_text(error)};
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(tmp.c_str());
    return Error{"Failed to commit file atomically: " + os_error_text(error)};
  }
  return {};
}

Result<std::string> read_whole_file(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Error{os_error_text(errno)};
  struct stat st {};
  const std::size_t expected =
      ::fstat(fd.get(), &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  // Read straight into the result; grow only if the file grew meanwhile.
  std::string text(expected + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == text.size()) text.resize(text.size() * 2);
    ssize_t n = ::read(fd.get(), text.data() + used, text.size() - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    used += static_cast<std::size_t>(n);
  }
  text.resize(used);
  return text;
}

}  // namespace studio::host
