/*
 * Creates an anonymous memory file, writes the bytes into it and then seals its size along with
 * any further seals, so a reader in another process can trust what it checks. `sealed_memfd_size`
 * is that check: it reads the seals with `F_GET_SEALS` and the size with `fstat`, and both
 * `MappedMemfd::map` and the callers of `read_memfd` rely on it. `read_memfd` copies with `pread`,
 * so it never moves the file offset the writer left behind. `MappedMemfd` owns a private read-only
 * mapping and unmaps it when destroyed or move-assigned over.
 */
#include "platform/linux/sealed_memfd.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace studio::host {
namespace {

// Both bits are required: a file carrying only `F_SEAL_SHRINK` is still refused by
// `sealed_memfd_size`.
constexpr int kSizeSeals = F_SEAL_SHRINK | F_SEAL_GROW;

// An empty file cannot be mapped; its mapping is this byte.
const char empty_byte = 0;

// `write` may accept fewer bytes than asked, so the view is advanced by what was written and the
// loop goes on; `EINTR` is retried.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace

int sealed_memfd_of(std::string_view bytes) {
  const int fd = memfd_create("studio-payload", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  // `F_SEAL_SEAL` is added in the same call, so once this succeeds no further seal, such as a
  // write seal, can be added.
  if (!write_all(fd, bytes) || fcntl(fd, F_ADD_SEALS, kSizeSeals | F_SEAL_SEAL) != 0) {
    // `close` could overwrite `errno`; callers report `errno` after a -1, as the web extension
    // does with `strerror`.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

std::optional<std::size_t> sealed_memfd_size(int fd) {
  const int seals = fcntl(fd, F_GET_SEALS);
  // A descriptor that is not a memory file fails `F_GET_SEALS`, giving a negative value. An
  // unsealed memory file returns 0, and 0 masked with `kSizeSeals` does not equal `kSizeSeals`.
  if (seals < 0 || (seals & kSizeSeals) != kSizeSeals) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size < 0) return std::nullopt;
  return static_cast<std::size_t>(st.st_size);
}

bool read_memfd(int fd, void* into, std::size_t size) {
  auto* at = static_cast<char*>(into);
  std::size_t done = 0;
  while (done < size) {
    // It reads at offset `done`, independent of the file position. A return of 0 means the file
    // ended before `size` bytes and is reported as false.
    const ssize_t got = ::pread(fd, at + done, size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

std::optional<MappedMemfd> MappedMemfd::map(int fd) {
  const auto size = sealed_memfd_size(fd);
  if (!size) return std::nullopt;
  // A zero-length `mmap` fails, so an empty file views the static byte with size 0, and the
  // destructor skips `munmap` for size 0.
  if (*size == 0) return MappedMemfd(const_cast<char*>(&empty_byte), 0);
  void* data = mmap(nullptr, *size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (data == MAP_FAILED) return std::nullopt;
  return MappedMemfd(data, *size);
}

MappedMemfd::MappedMemfd(MappedMemfd&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

MappedMemfd& MappedMemfd::operator=(MappedMemfd&& other) noexcept {
  if (this != &other) {
    // It runs the destructor to unmap the current mapping before taking over the other's; the
    // members themselves need no destruction.
    this->~MappedMemfd();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedMemfd::~MappedMemfd() {
  if (data_ != nullptr && size_ > 0) munmap(data_, size_);
}

}  // namespace studio::host
