/*
 * Table test of resolve_xdg_user_dir covering entries with and without $HOME, the conventional
 * fallbacks, and the inputs that must give no folder.
 */
#include "platform/xdg_user_dirs.h"

#include <gtest/gtest.h>

namespace studio::host {
namespace {

TEST(XdgUserDirs, ReadsEntriesAndFallsBackToConventionalFolders) {
  // The comment line must be skipped; the MUSIC entry is present but never asked for.
  const std::string file =
      "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads-zh\"\nXDG_DOCUMENTS_DIR=\"/data/docs\"\n"
      "XDG_MUSIC_DIR=\"$HOME/\"\n";
  struct Case {
    std::string text;
    const char* name;
    const char* home;
    std::optional<std::string> expected;
  } cases[] = {
      {file, "DOWNLOAD", "/home/a", "/home/a/Downloads-zh"},
      {file, "DOCUMENTS", "/home/a", "/data/docs"},
      {"", "DOWNLOAD", "/home/a", "/home/a/Downloads"},
      {"", "DOCUMENTS", "/home/a", "/home/a/Documents"},
      {"", "DOWNLOAD", "", std::nullopt},
      {"XDG_DOWNLOAD_DIR=\"relative\"", "DOWNLOAD", "/home/a", std::nullopt},
      {"XDG_DOWNLOAD_DIR=\"$HOME\"", "DOWNLOAD", "/home/a", std::nullopt},
  };
  // The last two cases show that a rejected entry yields no folder rather than the conventional
  // Downloads fallback.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.name);
    auto dir = resolve_xdg_user_dir(c.text, c.name, c.home);
    if (c.expected) {
      ASSERT_TRUE(dir.has_value());
      EXPECT_EQ(dir->string(), *c.expected);
    } else {
      EXPECT_FALSE(dir.has_value());
    }
  }
}

}  // namespace
}  // namespace studio::host
