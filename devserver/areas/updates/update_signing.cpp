/*
 * Creates and uses a minisign development key pair by running the minisign program as a child
 * process. run_quietly starts a program with its standard input, output and error tied to
 * /dev/null and waits for its exit status. ensure_signing_key reuses the two key files when both
 * exist and otherwise makes a new pair. sign_file writes a detached ".minisig" file next to the
 * file it signs and returns that file's text, so it needs a key that ensure_signing_key has
 * already set up.
 */
#include "areas/updates/update_signing.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

// Passed to posix_spawnp so the child starts with this process's environment.
extern char** environ;

namespace studio::devserver::updates {

namespace fs = std::filesystem;

int run_quietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp needs the argument array to end with a null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn, a failed wait and a child ended by a signal all give -1, so callers treat any
  // nonzero result as failure.
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SigningKey ensure_signing_key(const fs::path& dir) {
  SigningKey key{dir / "minisign.key", dir / "minisign.pub"};
  if (fs::is_regular_file(key.secret_file) && fs::is_regular_file(key.public_file)) return key;
  fs::create_directories(dir);
  // The folder is limited to its owner before any key file is written into it.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  // When only one half of the pair exists, both files are removed so the new pair is written
  // together; removing a file that is not there does nothing.
  fs::remove(key.secret_file);
  fs::remove(key.public_file);
  // -W: no password (a development key); minisign writes the secret file owner-only.
  if (run_quietly({"minisign", "-G", "-W", "-p", key.public_file.string(), "-s", key.secret_file.string()}) != 0) {
    throw std::runtime_error("could not make the update signing key with minisign (is it installed?)");
  }
  // The secret file is set to owner read and write whatever mode minisign left on it.
  fs::permissions(key.secret_file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  return key;
}

std::string sign_file(const SigningKey& key, const fs::path& file, const std::string& trusted_comment) {
  // The signature path is the full path plus ".minisig": for example, pkg.tar.gz gives
  // pkg.tar.gz.minisig.
  const fs::path signature = file.string() + ".minisig";
  if (run_quietly({"minisign", "-S", "-s", key.secret_file.string(), "-m", file.string(), "-x", signature.string(),
                   "-t", trusted_comment}) != 0) {
    throw std::runtime_error("minisign could not sign " + file.filename().string());
  }
  // The signature file is read back whole, in binary mode.
  std::ifstream in(signature, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace studio::devserver::updates
