/*
 * Checks the round trip for an empty string, multi-byte UTF-8 and 3 MiB, both through `read_memfd`
 * and through a mapping. It also checks that a sealed file keeps its size against `ftruncate` and
 * refuses new seals, that unsealed memory files, pipes and -1 are rejected, and that reading past
 * the end fails.
 */
#include "platform/linux/sealed_memfd.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace studio::host {
namespace {

// Closes the descriptor at scope exit, even when an `ASSERT` returns early; a negative value from
// a failed creation is skipped.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

TEST(SealedMemfd, HandsOverBytesOfEverySize) {
  // 3 << 20 = 3,145,728 bytes.
  const std::string large(3 << 20, 'v');
  for (const std::string& bytes : {std::string(), std::string("{\"note\":\"结营 😀\"}"), large}) {
    SCOPED_TRACE(bytes.size());
    Fd file{sealed_memfd_of(bytes)};
    ASSERT_GE(file.fd, 0);
    ASSERT_EQ(sealed_memfd_size(file.fd), bytes.size());
    std::string read(bytes.size(), '\0');
    EXPECT_TRUE(read_memfd(file.fd, read.data(), read.size()));
    EXPECT_EQ(read, bytes);
    auto mapped = MappedMemfd::map(file.fd);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->bytes(), bytes);
  }
}

TEST(SealedMemfd, ItsSizeCannotChangeUnderAReader) {
  Fd file{sealed_memfd_of("twelve bytes")};
  ASSERT_GE(file.fd, 0);
  // Shrinking to 2 bytes is blocked by `F_SEAL_SHRINK`, and growing to 4096 by `F_SEAL_GROW`.
  EXPECT_NE(ftruncate(file.fd, 2), 0);
  EXPECT_NE(ftruncate(file.fd, 4096), 0);
  // `F_SEAL_SEAL`, added when the file was made, makes every later `F_ADD_SEALS` fail.
  EXPECT_NE(fcntl(file.fd, F_ADD_SEALS, F_SEAL_WRITE), 0) << "further seals are refused too";
  EXPECT_EQ(sealed_memfd_size(file.fd), 12u);
}

TEST(SealedMemfd, RefusesFilesWhoseSizeIsNotSealed) {
  // A sender that could shrink the file would crash a reader mapping it.
  Fd unsealed{memfd_create("unsealed", MFD_CLOEXEC | MFD_ALLOW_SEALING)};
  ASSERT_GE(unsealed.fd, 0);
  ASSERT_EQ(write(unsealed.fd, "abc", 3), 3);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  Fd reading{pipe_ends[0]}, writing{pipe_ends[1]};
  // The three cases are an unsealed memory file whose seals read as 0, a pipe where `F_GET_SEALS`
  // fails, and -1 where `fcntl` fails with `EBADF`.
  for (int fd : {unsealed.fd, reading.fd, -1}) {
    SCOPED_TRACE(fd);
    EXPECT_FALSE(sealed_memfd_size(fd));
    EXPECT_FALSE(MappedMemfd::map(fd));
  }
}

TEST(SealedMemfd, ReadingPastTheEndFails) {
  Fd file{sealed_memfd_of("short")};
  std::string into(10, '\0');
  // The file holds 5 bytes; `pread` at offset 5 returns 0, so `read_memfd` returns false.
  EXPECT_FALSE(read_memfd(file.fd, into.data(), into.size()));
}

}  // namespace
}  // namespace studio::host
