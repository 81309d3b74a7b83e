/*
 * Tests the vault store through its functions and through the registered commands, each test on a
 * fresh temporary store with the fixed clock. They pin down file names, owner-only modes, text
 * kept byte for byte, deletion, and recovery from a leftover temp file. They also cover keeping
 * unreadable files aside and the failure text each step produces.
 */
#include "stores/vault_store.h"

#include "stores/private_files.h"
#include "stores/store_commands.h"
#include "stores/store_test_support.h"

#include <gtest/gtest.h>

namespace studio::host {
namespace {
using namespace testing;

class VaultStore : public ::testing::Test {
 protected:
  // Each test gets a new folder and context; vaults() is where vault_file_path puts the edition
  // folders.
  void SetUp() override { ctx_ = make_test_context(tmp_.path(), nullptr, nullptr); }
  fs::path vaults() const { return tmp_.path() / "data" / "app" / "vaults"; }

  TempDir tmp_;
  std::shared_ptr<StoreContext> ctx_;
};

TEST_F(VaultStore, NeverSavedIsNullAndLeavesAPrivateEditionDirectory) {
  // Loading makes the edition folder even when no file exists, hence the empty-folder check.
  auto r = load_learner_vault(*ctx_, "wexo-cn", "user_42");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_TRUE(r.value().is_null());
  EXPECT_TRUE(fs::is_empty(vaults() / "wexo-cn"));
  EXPECT_EQ(mode_of(vaults() / "wexo-cn"), 0700u);
}

TEST_F(VaultStore, IdsBecomeSafeNamesInsideTheVaultsFolder) {
  struct Case {
    const char* edition;
    const char* account;
    const char* file;  // relative to vaults/
  } cases[] = {
      {"wexo-cn", "user_42", "wexo-cn/user_42.json"},
      {"wexo-cn", "user_a.b+c", "wexo-cn/user_a_b_c.json"},
      {"学习版", "guest", "___/guest.json"},
      {"..", "../../etc/passwd", "__/______etc_passwd.json"},
      {"", "", "guest/guest.json"},
      {"a b", "user 1", "a_b/user_1.json"},
  };
  // In these cases ".", "+", spaces, "/" and each non-ASCII character become "_", and an empty id
  // becomes "guest". Every file must be 0600 inside a 0700 folder and load back as saved.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string doc = std::string("{\"for\":\"") + c.file + "\"}";
    ASSERT_TRUE(save_learner_vault(*ctx_, c.edition, c.account, doc).ok());
    EXPECT_EQ(read_text(vaults() / c.file), doc);
    EXPECT_EQ(mode_of(vaults() / c.file), 0600u);
    EXPECT_EQ(mode_of((vaults() / c.file).parent_path()), 0700u);
    EXPECT_EQ(load_learner_vault(*ctx_, c.edition, c.account).value(), doc);
  }
  // Nothing was written outside the data folder.
  std::vector<fs::path> top;
  // Only "data" may appear at the top of the temporary folder, so ".." and "/" in ids never led
  // outside it.
  for (const auto& e : fs::directory_iterator(tmp_.path())) top.push_back(e.path().filename());
  EXPECT_EQ(top, std::vector<fs::path>{"data"});
  // Keys that differ only in replaced characters share one file.
  ASSERT_TRUE(save_learner_vault(*ctx_, "wexo-cn", "user_a_b_c", "shared").ok());
  EXPECT_EQ(load_learner_vault(*ctx_, "wexo-cn", "user_a.b+c").value(), "shared");
}

TEST_F(VaultStore, StoresAnyTextUnchanged) {
  const std::string big(300000, 'x');
  for (const std::string& payload : {std::string("not json"), std::string(), std::string("中文 ✓\n\t\"{"),
                                     std::string("a\0b", 3), big}) {
    SCOPED_TRACE(payload.substr(0, 20));
    ASSERT_TRUE(save_learner_vault(*ctx_, "wexo-cn", "guest", payload).ok());
    EXPECT_EQ(load_learner_vault(*ctx_, "wexo-cn", "guest").value(), payload);
  }
  // A successful save leaves no ".tmp" file behind.
  EXPECT_FALSE(fs::exists(vaults() / "wexo-cn" / "guest.json.tmp"));
}

TEST_F(VaultStore, DeleteRemovesOnlyTheFile) {
  EXPECT_TRUE(delete_learner_vault(*ctx_, "wexo-cn", "user_1").ok());  // never saved
  ASSERT_TRUE(save_learner_vault(*ctx_, "wexo-cn", "user_1", "{}").ok());
  ASSERT_TRUE(save_learner_vault(*ctx_, "wexo-cn", "user_2", "{}").ok());
  EXPECT_TRUE(delete_learner_vault(*ctx_, "wexo-cn", "user_1").ok());
  EXPECT_FALSE(fs::exists(vaults() / "wexo-cn" / "user_1.json"));
  EXPECT_TRUE(fs::exists(vaults() / "wexo-cn" / "user_2.json"));
  EXPECT_TRUE(load_learner_vault(*ctx_, "wexo-cn", "user_1").value().is_null());

  // A folder with a file inside sits where user_3.json would be, so the remove fails and the OS
  // text follows the prefix.
  write_text(vaults() / "wexo-cn" / "user_3.json" / "inside", "");
  auto r = delete_learner_vault(*ctx_, "wexo-cn", "user_3");
  EXPECT_EQ(r.message().rfind("Failed to remove vault file: ", 0), 0u) << r.message();
}

TEST_F(VaultStore, LeftoverTemporaryFileIsReplaced) {
  const fs::path tmp_file = vaults() / "wexo-cn" / "guest.json.tmp";
  write_text(tmp_file, "{\"half\":");
  // Load ignores the half-written temp file and reports no vault.
  EXPECT_TRUE(load_learner_vault(*ctx_, "wexo-cn", "guest").value().is_null());
  ASSERT_TRUE(save_learner_vault(*ctx_, "wexo-cn", "guest", "{\"whole\":true}").ok());
  EXPECT_EQ(load_learner_vault(*ctx_, "wexo-cn", "guest").value(), "{\"whole\":true}");
  EXPECT_FALSE(fs::exists(tmp_file));
}

TEST_F(VaultStore, UnreadableVaultFailsAndIsKeptAsideBeforeAnySave) {
  const fs::path file = vaults() / "wexo-cn" / "guest.json";
  // The bytes are not valid UTF-8, so the load fails on the UTF-8 check rather than on reading.
  write_text(file, "{\"name\":\"\xc3\x28\"}");
  auto r = load_learner_vault(*ctx_, "wexo-cn", "guest");
  EXPECT_EQ(r.message(), "Failed to read vault: stream did not contain valid UTF-8");
  const fs::path aside = vaults() / "wexo-cn" / "guest.json.unreadable-1700000000";
  EXPECT_EQ(read_text(aside), "{\"name\":\"\xc3\x28\"}");
  // The UI treats the failure as an empty vault and saves over it: the bytes survive.
  ASSERT_TRUE(save_learner_vault(*ctx_, "wexo-cn", "guest", "{}").ok());
  // The save wrote a new guest.json and left the aside copy alone.
  EXPECT_TRUE(fs::exists(aside));
}

// Text that reads as UTF-8 but not as a vault is judged by the core; the UI
// then saves the same text with `keepPreviousAside`, which leaves a copy.
TEST_F(VaultStore, SavingWithKeepPreviousAsideKeepsTheStoredText) {
  CommandRegistry registry;
  register_store_commands(registry, ctx_);
  const fs::path file = vaults() / "wexo-cn" / "guest.json";
  write_text(file, "{\"swipes\":[1,");
  const Json args{{"editionId", "wexo-cn"}, {"accountId", "guest"}, {"payload", "{\"swipes\":[1,"},
                  {"keepPreviousAside", true}};
  // Through the registry, the boolean argument moves the stored text aside before the same text is
  // written back.
  ASSERT_TRUE(registry.call_blocking("save_learner_vault", args).ok());
  ASSERT_TRUE(save_learner_vault(*ctx_, "wexo-cn", "guest", "{}").ok());
  EXPECT_EQ(read_text(vaults() / "wexo-cn" / "guest.json.unreadable-1700000000"), "{\"swipes\":[1,");
  EXPECT_EQ(read_text(file), "{}");
  // Nothing stored yet: nothing to keep, the save goes on.
  ASSERT_TRUE(save_learner_vault(*ctx_, "wexo-cn", "user_1", "{}", /*keep_previous_aside=*/true).ok());
  // A string where a boolean is declared is refused with the registry's type message.
  EXPECT_EQ(registry.call_blocking("save_learner_vault", Json{{"editionId", "e"}, {"accountId", "a"}, {"payload", ""},
                                                             {"keepPreviousAside", "yes"}})
                .message(),
            "invalid args `keepPreviousAside` for command `save_learner_vault`: invalid type: string, expected a "
            "boolean");
}

TEST_F(VaultStore, FailuresNameTheirStep) {
  // The save fails at the first step, before any folder is made.
  ctx_->app_data_dir = []() -> Result<fs::path> { return Error{"no home directory is known"}; };
  EXPECT_EQ(save_learner_vault(*ctx_, "wexo-cn", "guest", "{}").message(),
            "Failed to resolve app_data_dir: no home directory is known");

  ctx_ = make_test_context(tmp_.path(), nullptr, nullptr);
  write_text(vaults() / "wexo-cn" / "guest.json", "old");
  // A folder at the temp file's name blocks the write, and the old vault stays as it was.
  write_text(vaults() / "wexo-cn" / "guest.json.tmp" / "blocked", "");
  auto r = save_learner_vault(*ctx_, "wexo-cn", "guest", "new");
  EXPECT_EQ(r.message().rfind("Failed to write temp file: ", 0), 0u) << r.message();
  EXPECT_EQ(read_text(vaults() / "wexo-cn" / "guest.json"), "old");

  fs::remove_all(vaults());
  // A file where the vaults folder should be makes the private-folder step fail, even for a load.
  write_text(vaults(), "a file where the folder should be");
  r = load_learner_vault(*ctx_, "wexo-cn", "guest");
  EXPECT_EQ(r.message().rfind("Failed to create private dir: ", 0), 0u) << r.message();
}

TEST_F(VaultStore, RegistryRequiresThePayload) {
  CommandRegistry registry;
  register_store_commands(registry, ctx_);
  EXPECT_EQ(registry.call_blocking("save_learner_vault", Json{{"editionId", "wexo-cn"}, {"accountId", "guest"}}).message(),
            "command save_learner_vault missing required key payload");
  // The refused call created nothing, not even the vaults folder.
  EXPECT_FALSE(fs::exists(vaults()));
  ASSERT_TRUE(registry
                  .call_blocking("save_learner_vault",
                                 Json{{"editionId", "wexo-cn"}, {"accountId", "guest"}, {"payload", "{}"}})
                  .ok());
  EXPECT_EQ(registry.call_blocking("load_learner_vault", Json{{"editionId", "wexo-cn"}, {"accountId", "guest"}}).value(),
            "{}");
  ASSERT_TRUE(registry.call_blocking("delete_learner_vault", Json{{"editionId", "wexo-cn"}, {"accountId", "guest"}}).ok());
  // After the delete the load reports no vault, just as for one never saved.
  EXPECT_TRUE(
      registry.call_blocking("load_learner_vault", Json{{"editionId", "wexo-cn"}, {"accountId", "guest"}}).value().is_null());
}

}  // namespace
}  // namespace studio::host
