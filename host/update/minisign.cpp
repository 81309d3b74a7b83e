/*
 * Parses minisign public keys and signatures into fixed-size byte arrays and checks them with
 * libsodium's Ed25519. Either text may arrive as the file itself or as that file in base64;
 * file_text picks between them by the "untrusted comment:" header, and lines_of then splits the
 * file. Verification compares key ids first, then checks the signature over the data (or over its
 * BLAKE2b digest when prehashed), then the global signature over the signature bytes plus the
 * trusted comment. Each public entry point calls sodium_ready first, so libsodium is initialised
 * before any of its functions run.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace studio::host::minisign {

namespace {

bool sodium_ready() {
  // The function-local static runs sodium_init once, on the first call, and caches whether it
  // worked; sodium_init returns 0 or 1 on success and -1 on failure.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  // Splits on LF and drops one trailing CR per line, so CRLF files read the same. A final newline
  // adds no empty line because the loop stops once the text is used up, while "a\n\nb" gives three
  // lines with an empty middle one.
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The text itself when it already looks like a minisign file, else its
// base64 decoding.
std::optional<std::string> file_text(std::string_view text) {
  // Text that neither starts with the header nor decodes as base64 gives nothing.
  text = trim(text);
  if (starts_with(text, "untrusted comment:")) return std::string(text);
  return base64_decode(text);
}

constexpr std::string_view kTrustedPrefix = "trusted comment: ";

}  // namespace

std::optional<std::string> base64_decode(std::string_view text) {
  text = trim(text);
  // Empty text decodes to an empty string, not to nothing; callers then fail on their length
  // checks.
  if (text.empty()) return std::string();
  std::string out(text.size(), '\0');
  size_t len = 0;
  // Padded text is tried first, then unpadded. With no ignored characters and no end pointer, the
  // whole trimmed text must be base64, so inner spaces or line breaks make both attempts fail.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL) == 0) {
    out.resize(len);
    return out;
  }
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) == 0) {
    out.resize(len);
    return out;
  }
  return std::nullopt;
}

Result<PublicKey> parse_public_key(std::string_view text) {
  if (!sodium_ready()) return Error{"the signature library could not start"};
  std::string key_line;
  // A bare base64 key line decodes to binary that does not begin with the header, so it takes the
  // else branch and is decoded below as a whole.
  if (auto file = file_text(text); file && starts_with(*file, "untrusted comment:")) {
    auto lines = lines_of(*file);
    if (lines.size() < 2) return Error{"invalid public key: missing key line"};
    key_line = std::string(trim(lines[1]));
  } else {
    key_line = std::string(trim(text));
  }
  auto raw = base64_decode(key_line);
  // 42 bytes: a two-byte algorithm tag, the 8-byte key id at offset 2 and the 32-byte Ed25519 key
  // at offset 10.
  if (!raw || raw->size() != 42) return Error{"invalid public key: invalid encoding"};
  if (raw->substr(0, 2) != "Ed") return Error{"invalid public key: unsupported signature algorithm"};
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

Result<Signature> parse_signature(std::string_view text) {
  if (!sodium_ready()) return Error{"the signature library could not start"};
  auto file = file_text(text);
  if (!file) return Error{"invalid signature: invalid encoding"};
  auto lines = lines_of(*file);
  if (lines.size() < 4 || !starts_with(lines[0], "untrusted comment:") ||
      !starts_with(lines[2], kTrustedPrefix)) {
    return Error{"invalid signature: not a minisign signature"};
  }
  auto raw = base64_decode(lines[1]);
  // 74 bytes: the two-byte tag, the 8-byte key id at offset 2 and the 64-byte signature at offset
  // 10. Lines after the fourth are ignored.
  if (!raw || raw->size() != 74) return Error{"invalid signature: invalid encoding"};
  Signature sig;
  const std::string_view alg = std::string_view(*raw).substr(0, 2);
  if (alg == "ED") {
    sig.prehashed = true;
  } else if (alg != "Ed") {
    return Error{"invalid signature: unsupported signature algorithm"};
  }
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  sig.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  auto global = base64_decode(lines[3]);
  if (!global || global->size() != 64) return Error{"invalid signature: invalid encoding"};
  std::memcpy(sig.global_signature.data(), global->data(), 64);
  return sig;
}

namespace {

Result<void> verify_message(const PublicKey& key, const Signature& sig, const unsigned char* message,
                            size_t length) {
  // Checked before any cryptography, so a signature made with another key reports kDifferentKey
  // rather than a plain failure.
  if (sig.key_id != key.key_id) return Error{std::string(kDifferentKey)};
  if (crypto_sign_verify_detached(sig.signature.data(), message, length, key.key.data()) != 0) {
    return Error{std::string(kVerificationFailed)};
  }
  // The trusted comment is bound to the signature by the global signature.
  std::string global(reinterpret_cast<const char*>(sig.signature.data()), sig.signature.size());
  // The global signature covers the 64 signature bytes followed by the comment without its prefix,
  // so an edited comment fails here even when the first check passed.
  global += sig.trusted_comment;
  if (crypto_sign_verify_detached(sig.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(global.data()), global.size(),
                                  key.key.data()) != 0) {
    return Error{std::string(kVerificationFailed)};
  }
  return {};
}

}  // namespace

Result<void> verify(const PublicKey& key, const Signature& sig, std::string_view data) {
  if (!sodium_ready()) return Error{"the signature library could not start"};
  if (!sig.prehashed) {
    return verify_message(key, sig, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  }
  // crypto_generichash_BYTES_MAX is 64, so this unkeyed digest is the BLAKE2b-512 value that the
  // prehashed form signs.
  unsigned char digest[crypto_generichash_BYTES_MAX];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                     nullptr, 0);
  return verify_message(key, sig, digest, sizeof digest);
}

Result<void> verify_file(const PublicKey& key, const Signature& sig, const std::filesystem::path& file) {
  if (!sodium_ready()) return Error{"the signature library could not start"};
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{"could not read the downloaded package"};
  if (!sig.prehashed) {
    // The legacy form signs the raw bytes, so the whole file is read into memory.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return verify(key, sig, data);
  }
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<char> buffer(1 << 16);
  // A short last read sets the fail state, but gcount still reports its bytes, and they are hashed
  // before the loop ends; an empty file hashes no input at all.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto n = in.gcount();
    if (n > 0) {
      crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                static_cast<unsigned long long>(n));
    }
  }
  unsigned char digest[crypto_generichash_BYTES_MAX];
  crypto_generichash_final(&state, digest, sizeof digest);
  return verify_message(key, sig, digest, sizeof digest);
}

}  // namespace studio::host::minisign
