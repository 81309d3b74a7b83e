// Test doubles of the stores: a temporary home with XDG-like folders, an
// in-memory keychain that can be switched off, and a fixed clock.
#pragma once

#include "platform/keychain.h"
#include "stores/store_context.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace studio::host::testing {

namespace fs = std::filesystem;

class FakeKeychain : public Keychain {
 public:
  using Key = std::pair<std::string, std::string>;  // service, account

  // Every call is logged first, so tests see attempts even while the keychain is switched off.
  // When it is off, store and remove fail with an error and read finds nothing.
  Result<void> store(std::string_view service, std::string_view account, std::string_view secret) override {
    log.push_back("store " + std::string(service) + " " + std::string(account));
    if (!available) return Error{"no Secret Service"};
    items[{std::string(service), std::string(account)}] = std::string(secret);
    return {};
  }
  std::optional<std::string> read(std::string_view service, std::string_view account) override {
    log.push_back("read " + std::string(service) + " " + std::string(account));
    if (!available) return std::nullopt;
    auto it = items.find({std::string(service), std::string(account)});
    if (it == items.end()) return std::nullopt;
    return it->second;
  }
  Result<void> remove(std::string_view service, std::string_view account) override {
    log.push_back("remove " + std::string(service) + " " + std::string(account));
    if (!available) return Error{"no Secret Service"};
    // Removing a key that was never stored still succeeds.
    items.erase({std::string(service), std::string(account)});
    return {};
  }

  bool available = true;
  std::map<Key, std::string> items;
  std::vector<std::string> log;
};

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // The process id plus a counter shared by all instances keep apart the folders of parallel
    // test processes and of several instances in one test. remove_all clears anything left by an
    // earlier process with the same id.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("studio-stores-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when cleanup fails.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline std::shared_ptr<StoreContext> make_test_context(const fs::path& root, std::shared_ptr<FakeKeychain> keychain,
                                                       MemoryCredentialFallback* fallback) {
  auto ctx = std::make_shared<StoreContext>();
  // Vault files land under <root>/data/app, leaving <root>/home for the user folders, so a test
  // can list the top of root to catch stray writes.
  ctx->app_data_dir = [root]() -> Result<fs::path> { return root / "data" / "app"; };
  ctx->keychain = std::move(keychain);
  ctx->fallback = fallback;
  ctx->user_directory = [root](std::string_view name) -> std::optional<fs::path> {
    if (name == "DOWNLOAD") return root / "home" / "Downloads";
    if (name == "DOCUMENTS") return root / "home" / "Documents";
    return std::nullopt;
  };
  // A fixed clock makes aside names predictable, e.g. "guest.json.unreadable-1700000000".
  ctx->unix_seconds = [] { return 1700000000LL; };
  return ctx;
}

inline std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_text(const fs::path& p, std::string_view text) {
  // Missing parent folders are made first, which also lets tests build obstacles such as a folder
  // where a file is expected.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline unsigned mode_of(const fs::path& p) {
  struct stat st {};
  // lstat reports a symlink itself rather than its target. A missing path gives 0, and the mask
  // drops the file-type bits so that a private file compares as 0600.
  if (::lstat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

}  // namespace studio::host::testing
