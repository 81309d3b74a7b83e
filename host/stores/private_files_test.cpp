/*
 * Checks the stores' file rules: sanitize_segment's one underscore per character, UTF-8
 * validation, the modes set by ensure_private_dir, and how write_json_file_atomic handles
 * leftovers, symlinks and failures at each step.
 */
#include "stores/private_files.h"

#include "stores/store_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace studio::host {
namespace {
using namespace testing;

TEST(SanitizeSegment, KeepsOnlySafeAsciiOneUnderscorePerCharacter) {
  // Multi-byte characters count once, so "中文" and "é😀" each give two underscores, while malformed
  // "\xff\xfe" gives one per byte; ".." cannot survive as a parent reference.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"wexo-cn", "wexo-cn"},
      {"A-z_09", "A-z_09"},
      {"../x", "___x"},
      {"", "guest"},
      {"user_a.b+c", "user_a_b_c"},
      {"a b", "a_b"},
      {"中文", "__"},
      {"é😀", "__"},
      {"..", "__"},
      {"/", "_"},
      {"a\\b\nc", "a_b_c"},
      {std::string("nul\0x", 5), "nul_x"},
      {"\xff\xfe", "__"},  // malformed bytes count one each
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(sanitize_segment(c.in), c.out);
  }
}

TEST(Utf8, AcceptsWellFormedTextOnly) {
  // The embedded NUL case is valid because U+0000 is a well-formed one-byte sequence.
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain {\"json\":1}", true},
      {"中文 ✓ 😀", true},
      {std::string("a\0b", 3), true},
      {"\xc3", false},              // truncated
      {"\xc0\xaf", false},          // overlong "/"
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\x80", false},              // lone continuation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
  }
}

TEST(EnsurePrivateDir, CreatesParentsAndLocksOnlyTheLastDirectory) {
  TempDir tmp;
  // A fixed umask of 022 makes the parent's 0755 predictable; only the last directory is forced to
  // 0700.
  const mode_t old = ::umask(022);
  ASSERT_TRUE(ensure_private_dir(tmp.path() / "a" / "b").ok());
  ::umask(old);
  EXPECT_EQ(mode_of(tmp.path() / "a"), 0755u);
  EXPECT_EQ(mode_of(tmp.path() / "a" / "b"), 0700u);

  // An existing directory with a wider mode is narrowed.
  fs::permissions(tmp.path() / "a" / "b", fs::perms::all);
  ASSERT_TRUE(ensure_private_dir(tmp.path() / "a" / "b").ok());
  EXPECT_EQ(mode_of(tmp.path() / "a" / "b"), 0700u);

  write_text(tmp.path() / "file", "x");
  auto made = ensure_private_dir(tmp.path() / "file" / "sub");
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().message.rfind("Failed to create private dir: ", 0), 0u) << made.error().message;
}

TEST(WriteJsonFileAtomic, ReplacesLeftoversAndNeverWritesThroughThem) {
  TempDir tmp;
  const fs::path target = tmp.path() / "wexo-cn.json";
  // replace_extension swaps only the final extension, so a target without one still gets
  // ".json.tmp".
  EXPECT_EQ(atomic_temp_path(target), tmp.path() / "wexo-cn.json.tmp");
  EXPECT_EQ(atomic_temp_path(tmp.path() / "plain"), tmp.path() / "plain.json.tmp");

  // With umask 0, the target's 0600 can only come from the code's own mode. The leftover is longer
  // than the new content and open to all, so writing into it in place would leave its tail or its
  // mode behind.
  const mode_t old = ::umask(0);
  write_text(atomic_temp_path(target), "half-written leftover that is longer");
  fs::permissions(atomic_temp_path(target), fs::perms::all);
  ASSERT_TRUE(write_json_file_atomic(target, "{\"a\":1}").ok());
  ::umask(old);
  EXPECT_EQ(read_text(target), "{\"a\":1}");
  EXPECT_EQ(mode_of(target), 0600u);
  EXPECT_FALSE(fs::exists(atomic_temp_path(target)));

  // A symlink planted at the temporary name is replaced, not followed.
  const fs::path outside = tmp.path() / "outside.txt";
  write_text(outside, "keep");
  fs::create_symlink(outside, atomic_temp_path(target));
  ASSERT_TRUE(write_json_file_atomic(target, "{\"a\":2}").ok());
  // outside.txt keeps its text because the temp name is unlinked and then created afresh with
  // O_EXCL and O_NOFOLLOW.
  EXPECT_EQ(read_text(outside), "keep");
  EXPECT_EQ(read_text(target), "{\"a\":2}");
}

TEST(WriteJsonFileAtomic, FailuresKeepTheOldFileAndNameTheirStep) {
  TempDir tmp;
  const fs::path target = tmp.path() / "v.json";
  write_text(target, "old");

  // The temporary name is blocked by a directory with content.
  write_text(atomic_temp_path(target) / "x", "");
  // A non-empty directory at the temp name cannot be unlinked, so the first step fails and the
  // target keeps "old".
  auto written = write_json_file_atomic(target, "new");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message.rfind("Failed to write temp file: ", 0), 0u) << written.error().message;
  EXPECT_EQ(read_text(target), "old");
  fs::remove_all(atomic_temp_path(target));

  // The target is a directory: the rename fails and the temp file is cleaned up.
  const fs::path dir_target = tmp.path() / "d.json";
  write_text(dir_target / "x", "");
  // rename cannot put a file over a directory, so the commit step is named and the written temp
  // file is removed.
  auto committed = write_json_file_atomic(dir_target, "new");
  ASSERT_FALSE(committed.ok());
  EXPECT_EQ(committed.error().message.rfind("Failed to commit file atomically: ", 0), 0u)
      << committed.error().message;
  EXPECT_FALSE(fs::exists(atomic_temp_path(dir_target)));
}

}  // namespace
}  // namespace studio::host
