/*
 * Exercises export_handcard_markdown against a temporary home: name sanitising and numbering, the
 * clock name after 999 taken names, symlinks and folders that occupy names, the choice between
 * Downloads and Documents, cleanup after a failed write, and handing the returned path to
 * reveal_in_finder.
 */
#include "stores/handcard_export.h"

#include "app/shell_actions.h"
#include "stores/store_commands.h"
#include "stores/store_test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace studio::host {
namespace {
using namespace testing;

class HandcardExport : public ::testing::Test {
 protected:
  void SetUp() override { ctx_ = make_test_context(tmp_.path(), nullptr, nullptr); }
  fs::path downloads() const { return tmp_.path() / "home" / "Downloads"; }
  // An empty string on failure lets the path comparison fail as well, after the message has been
  // recorded.
  std::string exported(std::string_view stem, std::string_view content = "# t\n") {
    auto r = export_handcard_markdown(*ctx_, stem, content);
    EXPECT_TRUE(r.ok()) << r.message();
    return r.ok() ? r.value().get<std::string>() : std::string();
  }

  TempDir tmp_;
  std::shared_ptr<StoreContext> ctx_;
};

TEST_F(HandcardExport, NamesAreSanitisedAndNeverReplaceEarlierExports) {
  // Cases run in order against one folder and build on each other: repeated artifact-7 gets -2 and
  // -3, "notes.MD" keeps its dot as "_", "沟通手卡" gives four underscores, and ".md" strips to "",
  // sanitises to "guest" and takes guest-2.md.
  struct Case {
    const char* stem;
    const char* file;
  } cases[] = {
      {"artifact-7", "artifact-7.md"},
      {"artifact-7", "artifact-7-2.md"},
      {"artifact-7", "artifact-7-3.md"},
      {"notes.md", "notes.md"},
      {"notes.MD", "notes_MD.md"},
      {"twice.md.md", "twice.md"},
      {"沟通手卡", "____.md"},
      {"", "guest.md"},
      {".md", "guest-2.md"},
      {"../../etc/passwd", "______etc_passwd.md"},
      {"a/b", "a_b.md"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stem);
    const std::string content = std::string("# ") + c.stem + "\n\nbody\n";
    EXPECT_EQ(exported(c.stem, content), (downloads() / c.file).string());
    EXPECT_EQ(read_text(downloads() / c.file), content);
  }
  // Only "home" may sit at the top of the temporary folder, so names like "../../etc/passwd" wrote
  // nothing outside it.
  std::vector<fs::path> top;
  for (const auto& e : fs::directory_iterator(tmp_.path())) top.push_back(e.path().filename());
  EXPECT_EQ(top, std::vector<fs::path>{"home"});
}

TEST_F(HandcardExport, AfterNineHundredNinetyNineTakenNamesTheClockDecides) {
  // card.md and card-2.md through card-999.md are all taken, so the loop reaches n = 1000 and uses
  // the context's clock, which the expected name shows as 1700000000.
  fs::create_directories(downloads());
  write_text(downloads() / "card.md", "");
  for (int n = 2; n <= 999; ++n) write_text(downloads() / ("card-" + std::to_string(n) + ".md"), "");
  EXPECT_EQ(exported("card"), (downloads() / "card-1700000000.md").string());
  // std::max clamps the negative reading to 0, giving card-0.md.
  ctx_->unix_seconds = [] { return -5LL; };
  EXPECT_EQ(exported("card"), (downloads() / "card-0.md").string());
}

TEST_F(HandcardExport, AnyEntryTakesAName) {
  fs::create_directories(downloads());
  // The link points nowhere yet still takes link.md; the last check proves the export did not
  // write through it.
  fs::create_symlink(tmp_.path() / "nowhere", downloads() / "link.md");
  fs::create_directories(downloads() / "dir.md");
  EXPECT_EQ(exported("link"), (downloads() / "link-2.md").string());
  EXPECT_EQ(exported("dir"), (downloads() / "dir-2.md").string());
  EXPECT_FALSE(fs::exists(tmp_.path() / "nowhere"));
}

TEST_F(HandcardExport, FolderChoiceAndItsFailures) {
  // Missing Downloads is created.
  EXPECT_EQ(exported("a"), (downloads() / "a.md").string());

  // DOWNLOAD cannot be named here, so the export falls back to Documents and creates it.
  ctx_->user_directory = [this](std::string_view name) -> std::optional<fs::path> {
    if (name == "DOCUMENTS") return tmp_.path() / "home" / "Documents";
    return std::nullopt;
  };
  EXPECT_EQ(exported("a"), (tmp_.path() / "home" / "Documents" / "a.md").string());

  ctx_->user_directory = [](std::string_view) -> std::optional<fs::path> { return std::nullopt; };
  EXPECT_EQ(export_handcard_markdown(*ctx_, "a", "x").message(),
            "Failed to resolve Downloads directory: no home directory is known");

  // A regular file used as a parent makes create_directories fail.
  const fs::path blocker = tmp_.path() / "file";
  write_text(blocker, "");
  ctx_->user_directory = [blocker](std::string_view) -> std::optional<fs::path> { return blocker / "Downloads"; };
  auto r = export_handcard_markdown(*ctx_, "a", "x");
  EXPECT_EQ(r.message().rfind("Failed to ensure export dir: ", 0), 0u) << r.message();
}

// A write that fails halfway (here: the file size limit, as a full disk
// would) reports the failure and leaves no half-written card behind.
TEST_F(HandcardExport, AFailedWriteLeavesNothingBehind) {
  fs::create_directories(downloads());
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Ignoring SIGXFSZ turns a write past the size limit into an error return instead of ending the
  // process.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto r = export_handcard_markdown(*ctx_, "long", std::string(64 * 1024, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message().rfind("Failed to write Markdown handcard: ", 0), 0u) << r.message();
  // An empty Downloads shows that the hidden partial file was unlinked too.
  EXPECT_TRUE(fs::is_empty(downloads()));
}

TEST_F(HandcardExport, ThePathCanBeRevealedAsItIs) {
  CommandRegistry registry;
  register_store_commands(registry, ctx_);
  auto r = registry.call_blocking("export_handcard_markdown", Json{{"filename", "day-1"}, {"content", "# Day 1\n"}});
  ASSERT_TRUE(r.ok()) << r.message();
  std::vector<fs::path> revealed;
  ShellLauncher shell{.open_url = {},
                      .reveal_file = [&](const fs::path& p) -> Result<void> {
                        revealed.push_back(p);
                        return {};
                      },
                      .reveal_roots = [this] { return std::vector<fs::path>{downloads()}; }};
  EXPECT_TRUE(reveal_in_finder(shell, r.value().get<std::string>()).ok());
  EXPECT_EQ(revealed.size(), 1u);
}

}  // namespace
}  // namespace studio::host
