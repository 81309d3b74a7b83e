/*
 * Tests for open_external_url and reveal_in_finder, run against a ShellLauncher whose callbacks
 * record each call instead of starting desktop tools. Each test uses a temporary tree: Downloads
 * and Documents as the permitted roots, a look-alike DownloadsExtra, an outside directory, and a
 * symlink from Downloads to outside. Every table case asserts one of two outcomes: exactly one
 * recorded call with the expected argument, or an exact error message with nothing recorded. A
 * last test pins the key order and values of platform_runtime_info for this build.
 */
#include "app/shell_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace studio::host {
namespace {
namespace fs = std::filesystem;

class ShellActions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the directory after the process id keeps parallel test processes apart. remove_all
    // clears anything left by an earlier run that crashed before TearDown.
    root_ = fs::temp_directory_path() / ("shell-actions-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Downloads" / "sub");
    fs::create_directories(root_ / "Documents");
    // This name starts with "Downloads", so a plain string-prefix check would accept it. The case
    // table expects it to be refused.
    fs::create_directories(root_ / "DownloadsExtra");
    fs::create_directories(root_ / "elsewhere");
    for (auto p : {"Downloads/card.md", "Downloads/sub/deep.md", "Documents/notes.md",
                   "DownloadsExtra/trick.md", "elsewhere/secret.md"}) {
      std::ofstream(root_ / p) << "x";
    }
    // The link sits inside Downloads but points outside. It is expected to be blocked, so the
    // link's target decides, not where the link sits.
    fs::create_symlink(root_ / "elsewhere" / "secret.md", root_ / "Downloads" / "link.md");
    shell_.open_url = [this](std::string_view url) -> Result<void> {
      opened_.emplace_back(url);
      return {};
    };
    shell_.reveal_file = [this](const fs::path& p) -> Result<void> {
      revealed_.push_back(p);
      return {};
    };
    // Stands in the temporary Downloads and Documents for the user's own folders, in that order.
    shell_.reveal_roots = [this] { return std::vector<fs::path>{root_ / "Downloads", root_ / "Documents"}; };
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  ShellLauncher shell_;
  std::vector<std::string> opened_;
  std::vector<fs::path> revealed_;
};

TEST_F(ShellActions, OpensOnlyHttpsUrlsInTheirNormalisedForm) {
  struct Case {
    const char* url;
    // `*c.opened` reads the first character, so an empty string picks the refusal branch below.
    const char* opened;  // empty: refused with `error`
    const char* error;
  } cases[] = {
      {"https://example.com", "https://example.com/", ""},
      {"HTTPS://Example.COM/a/../b?q=1#x", "https://example.com/b?q=1#x", ""},
      {"https://example.com:443/path", "https://example.com/path", ""},
      {"http://example.com", "", "Only HTTPS external URLs may be opened."},
      {"mailto:someone@example.com", "", "Only HTTPS external URLs may be opened."},
      {"javascript:alert(1)", "", "Only HTTPS external URLs may be opened."},
      {"not a url", "", "Invalid external URL: relative URL without a base"},
      {"https://", "", "Invalid external URL: empty host"},
      {"https://exa mple.com", "", "Invalid external URL: invalid domain character"},
      {"https://example.com:99999", "", "Invalid external URL: invalid port number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The fixture's recordings accumulate across cases, so they are reset before each case.
    opened_.clear();
    auto r = open_external_url(shell_, c.url);
    if (*c.opened) {
      ASSERT_TRUE(r.ok()) << r.message();
      ASSERT_EQ(opened_.size(), 1u);
      EXPECT_EQ(opened_[0], c.opened);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.message(), c.error);
      EXPECT_TRUE(opened_.empty());
    }
  }
}

// The cases show leading spaces and a trailing newline trimmed, `..` resolved inside a root, and
// whitespace alone refused as empty. A directory, even a permitted root, is refused.
TEST_F(ShellActions, RevealsOnlyRegularFilesInsideDownloadsOrDocuments) {
  struct Case {
    std::string path;
    std::string error;  // empty: revealed
  } cases[] = {
      {(root_ / "Downloads/card.md").string(), ""},
      {"  " + (root_ / "Downloads/sub/deep.md").string() + "\n", ""},
      {(root_ / "Documents/notes.md").string(), ""},
      {(root_ / "Downloads/sub/../card.md").string(), ""},
      {"   ", "Reveal path must not be empty."},
      {(root_ / "Downloads").string(), "Only exported files may be revealed."},
      {(root_ / "Downloads/link.md").string(), "Blocked reveal path outside permitted export directories."},
      {(root_ / "DownloadsExtra/trick.md").string(), "Blocked reveal path outside permitted export directories."},
      {(root_ / "elsewhere/secret.md").string(), "Blocked reveal path outside permitted export directories."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    revealed_.clear();
    auto r = reveal_in_finder(shell_, c.path);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << r.message();
      ASSERT_EQ(revealed_.size(), 1u);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.message(), c.error);
      EXPECT_TRUE(revealed_.empty());
    }
  }
  // The message for a missing file ends in a path, so only its prefix is compared; rfind at 0
  // returning 0 is a starts-with test.
  auto missing = reveal_in_finder(shell_, (root_ / "Downloads/none.md").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.message().rfind("Exported file not found: ", 0), 0u) << missing.message();
}

// Launcher errors come back with their own text, prefixed per action.
TEST_F(ShellActions, LauncherFailuresCarryTheirPrefix) {
  shell_.open_url = [](std::string_view) -> Result<void> { return Error{"no handler"}; };
  shell_.reveal_file = [](const fs::path&) -> Result<void> { return Error{"no file manager"}; };
  EXPECT_EQ(open_external_url(shell_, "https://example.com").message(), "Failed to open browser: no handler");
  EXPECT_EQ(reveal_in_finder(shell_, (root_ / "Downloads/card.md").string()).message(),
            "Failed to reveal file in Finder: no file manager");
}

// Calling twice and comparing dumps checks the result is deterministic. Iterating the keys checks
// their insertion order, not just their presence.
TEST(PlatformInfo, IsTheTruthOfThisBuildInOrder) {
  const Json info = platform_runtime_info();
  EXPECT_EQ(info.dump(), platform_runtime_info().dump());
  std::vector<std::string> keys;
  for (auto it = info.begin(); it != info.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"os", "arch", "appVersion", "isMacos", "isWindows", "modSymbol"}));
  EXPECT_EQ(info["os"], "linux");
  EXPECT_EQ(info["appVersion"], "1.2.1");
  EXPECT_EQ(info["modSymbol"], "Ctrl+");
}

}  // namespace
}  // namespace studio::host
