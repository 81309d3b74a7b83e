// The development update signing key and the packages it signs, made with
// the minisign program: the key pair is created on first use in the data
// folder (the secret half owner-only, unencrypted, for this machine's
// development and tests only), never built into any program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace studio::devserver::updates {

struct SigningKey {
  std::filesystem::path secret_file;
  std::filesystem::path public_file;  // the two-line minisign public key file
};

// The key pair under `dir`, made when absent. Throws std::runtime_error when
// minisign is missing or fails.
SigningKey ensure_signing_key(const std::filesystem::path& dir);

// Signs `file` and returns the signature file's text (".minisig").
std::string sign_file(const SigningKey& key, const std::filesystem::path& file, const std::string& trusted_comment);

// Runs a program (looked up on PATH) without a shell, its output discarded;
// its exit status, or -1 when it could not run.
int run_quietly(const std::vector<std::string>& args);

}  // namespace studio::devserver::updates
