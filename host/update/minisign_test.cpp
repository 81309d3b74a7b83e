/*
 * Generates two password-less key pairs, a and b, with the minisign tool in a per-process
 * temporary folder, writes a small package holding a NUL and a 0xFF byte, and re-signs it as each
 * test needs. The tests cover both signature forms as plain and base64 text, refusal of other
 * keys, altered data and edited comments, the accepted key forms, and malformed input. The
 * minisign command must be on the PATH.
 */
#include "update/minisign.h"

#include "update/update_config.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace studio::host::minisign {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Throwaway keys and signatures made by the minisign tool itself.
class Minisign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test programs that run at the same time from sharing the folder.
    dir_ = fs::temp_directory_path() / ("studio-minisign-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    for (const char* name : {"a", "b"}) {
      // -W creates the secret key without a password, so the later signing runs without a prompt.
      const std::string cmd = "cd '" + dir_.string() + "' && minisign -G -W -p " + name + ".pub -s " + name +
                              ".key > /dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << "minisign -G failed";
    }
    // The explicit length of 15 keeps the embedded NUL and the 0xFF byte: 13 letters and spaces,
    // then those two bytes.
    std::ofstream(dir_ / "package.tar.gz", std::ios::binary) << std::string("package bytes\0\xFF", 15);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Signs package.tar.gz with key `name`; legacy = "Ed", else "ED".
  static std::string sign(const char* name, bool legacy, const std::string& comment = "timestamp:1\tfile:pkg") {
    const std::string sig = (dir_ / "package.tar.gz.minisig").string();
    // -l selects the legacy form. The comment is placed inside single quotes, so it must not
    // contain one itself. Each call overwrites the same .minisig file.
    const std::string cmd = "cd '" + dir_.string() + "' && minisign -S " + (legacy ? "-l " : "") + "-s " + name +
                            ".key -m package.tar.gz -x '" + sig + "' -t '" + comment + "' > /dev/null 2>&1";
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "minisign -S failed";
    return slurp(sig);
  }
  static PublicKey key(const char* name) {
    auto k = parse_public_key(slurp(dir_ / (std::string(name) + ".pub")));
    EXPECT_TRUE(k.ok());
    return *k;
  }
  static std::string base64(const std::string& raw) {
    std::string out(sodium_base64_encoded_len(raw.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();  // the terminating NUL
    return out;
  }

  static inline fs::path dir_;
};

TEST_F(Minisign, VerifiesBothFormsOfTheTool) {
  for (bool legacy : {true, false}) {
    const std::string text = sign("a", legacy);
    for (const std::string& given : {text, base64(text)}) {
      auto sig = parse_signature(given);
      ASSERT_TRUE(sig.ok()) << sig.error().message;
      EXPECT_EQ(sig->prehashed, !legacy);
      // The streaming file check and the in-memory check must both accept each form.
      EXPECT_EQ(verify_file(key("a"), *sig, dir_ / "package.tar.gz").error().message, "") << legacy;
      EXPECT_EQ(verify(key("a"), *sig, slurp(dir_ / "package.tar.gz")).error().message, "");
    }
  }
}

TEST_F(Minisign, RefusesOtherKeysTamperedFilesAndComments) {
  for (bool legacy : {true, false}) {
    auto sig = parse_signature(sign("a", legacy, "release 1.3.0")).value();
    // Key b has its own key id, so this stops at the id comparison.
    EXPECT_EQ(verify_file(key("b"), sig, dir_ / "package.tar.gz").error().message, kDifferentKey);

    // The other key's bytes under our key id still fail the check itself.
    PublicKey impostor = key("b");
    impostor.key_id = key("a").key_id;
    EXPECT_EQ(verify_file(impostor, sig, dir_ / "package.tar.gz").error().message, kVerificationFailed);

    EXPECT_EQ(verify(key("a"), sig, "package bytes, altered").error().message, kVerificationFailed);
    Signature edited = sig;
    edited.trusted_comment = "release 9.9.9";
    EXPECT_EQ(verify_file(key("a"), edited, dir_ / "package.tar.gz").error().message, kVerificationFailed);
  }
}

TEST_F(Minisign, ReadsTheConfiguredKeyForms) {
  const std::string file = slurp(dir_ / "a.pub");
  const std::string line = file.substr(file.find('\n') + 1);
  for (const std::string& given : {file, base64(file), line}) {
    auto k = parse_public_key(given);
    ASSERT_TRUE(k.ok()) << given;
    EXPECT_EQ(k->key, key("a").key);
  }
  EXPECT_TRUE(parse_public_key(update_config::kPublicKey).ok());
}

TEST(MinisignInput, MalformedTextsGiveReasons) {
  // For the empty text, the signature has zero lines, fewer than four, and the key decodes to zero
  // bytes instead of 42. The last text has only two lines, and its "AAAA" decodes to 3 bytes.
  for (const char* text : {"", "not base64 !", "dW50cnVzdGVkIGNvbW1lbnQ6", "untrusted comment: x\nAAAA\n"}) {
    EXPECT_FALSE(parse_signature(text).ok()) << text;
    EXPECT_FALSE(parse_public_key(text).ok()) << text;
  }
}

}  // namespace
}  // namespace studio::host::minisign
