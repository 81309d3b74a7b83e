// A writer killed at any moment leaves the vault either as it was or as the
// new complete document, never anything in between.
#include "stores/vault_store.h"

#include "stores/private_files.h"
#include "stores/store_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <random>

namespace studio::host {
namespace {
using namespace testing;

std::string large_document(char fill, std::size_t size) {
  std::string doc = "{\"fill\":\"";
  doc.append(size, fill);
  doc += "\"}";
  return doc;
}

TEST(VaultCrash, KilledWriterLeavesTheOldOrTheNewDocument) {
  TempDir tmp;
  auto ctx = make_test_context(tmp.path(), nullptr, nullptr);
  const std::string docs[] = {large_document('a', 3 << 20), large_document('b', (3 << 20) + 4096)};
  ASSERT_TRUE(save_learner_vault(*ctx, "wexo-cn", "user_1", docs[0]).ok());
  const fs::path file = tmp.path() / "data" / "app" / "vaults" / "wexo-cn" / "user_1.json";

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delay_us(0, 15000);

  int killed_mid_write = 0;
  for (int round = 0; round < 150; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Rewrite the vault, alternating the two documents, until killed.
      for (unsigned n = 0;; ++n) (void)save_learner_vault(*ctx, "wexo-cn", "user_1", docs[(n + 1) % 2]);
    }
    ::usleep(static_cast<useconds_t>(delay_us(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (fs::exists(atomic_temp_path(file))) ++killed_mid_write;

    const std::string text = read_text(file);
    ASSERT_TRUE(text == docs[0] || text == docs[1]) << "round " << round << ": " << text.size() << " bytes";
    EXPECT_EQ(mode_of(file), 0600u);
  }
  // Otherwise the kills all missed the writes and nothing was shown.
  EXPECT_GT(killed_mid_write, 0);
  // A later load and save carry on over whatever the last kill left behind.
  ASSERT_TRUE(load_learner_vault(*ctx, "wexo-cn", "user_1").ok());
  ASSERT_TRUE(save_learner_vault(*ctx, "wexo-cn", "user_1", "{}").ok());
  EXPECT_FALSE(fs::exists(atomic_temp_path(file)));
}

}  // namespace
}  // namespace studio::host
