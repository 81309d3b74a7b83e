// Bytes handed between the host and WebKit's web process as a memory file:
// the writer fills it and seals its size, so the reader can map or read it
// without the risk of the file shrinking under it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace studio::host {

// An anonymous memory file holding `bytes`, its size sealed; -1 when the
// system refused (errno tells why). The caller owns the descriptor.
int sealed_memfd_of(std::string_view bytes);

// The size of a memory file whose size is sealed; nullopt for any other
// descriptor.
std::optional<std::size_t> sealed_memfd_size(int fd);

// Reads the first `size` bytes of the file into `into`.
bool read_memfd(int fd, void* into, std::size_t size);

// A read-only mapping of a size-sealed memory file (see sealed_memfd_size).
class MappedMemfd {
 public:
  static std::optional<MappedMemfd> map(int fd);
  MappedMemfd(MappedMemfd&& other) noexcept;
  MappedMemfd& operator=(MappedMemfd&& other) noexcept;
  MappedMemfd(const MappedMemfd&) = delete;
  MappedMemfd& operator=(const MappedMemfd&) = delete;
  ~MappedMemfd();

  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  MappedMemfd(void* data, std::size_t size) : data_(data), size_(size) {}
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace studio::host
