// Verification of minisign signatures with libsodium: the legacy form ("Ed",
// Ed25519 over the file) and the pre-hashed form ("ED", Ed25519 over the
// file's BLAKE2b-512), each with its signed trusted comment.
#pragma once

#include "api/result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace studio::host::minisign {

struct PublicKey {
  std::array<unsigned char, 8> key_id;
  std::array<unsigned char, 32> key;
};

struct Signature {
  bool prehashed = false;  // "ED"
  std::array<unsigned char, 8> key_id;
  std::array<unsigned char, 64> signature;
  std::string trusted_comment;  // without "trusted comment: "
  std::array<unsigned char, 64> global_signature;
};

inline constexpr std::string_view kVerificationFailed = "The signature verification failed";
inline constexpr std::string_view kDifferentKey =
    "The signature was created with a different key than the one provided";

// A public key given either as the two-line key file, as that file in
// base64 (the form of the build configuration) or as the bare key line.
Result<PublicKey> parse_public_key(std::string_view text);

// A signature given as the four-line .minisig file or that file in base64.
Result<Signature> parse_signature(std::string_view text);

// Success when `data` carries a valid signature of `key`; else why not.
Result<void> verify(const PublicKey& key, const Signature& sig, std::string_view data);

// The same over a file, read in pieces for the pre-hashed form.
Result<void> verify_file(const PublicKey& key, const Signature& sig, const std::filesystem::path& file);

// Base64 (standard alphabet, padding optional); nothing for invalid text.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace studio::host::minisign
