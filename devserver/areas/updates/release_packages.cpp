/*
 * Builds a signed update package for one release version. It removes and recreates the version's
 * folder, writes the marker file and release notes into a bundle folder, packs that folder with
 * tar, then hashes and signs the archive. valid_release_version gates the version before any path
 * is built from it, because the version names a directory under dir.
 */
#include "areas/updates/release_packages.h"

#include "server/reply.h"

#include <sodium.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace studio::devserver::updates {

namespace fs = std::filesystem;

namespace {

void write_text(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // The stream state is checked after writing, so a failed open or a failed write both surface as
  // runtime_error.
  if (!out) throw std::runtime_error("could not write " + file.string());
}

std::string sha256_file(const fs::path& file, long long& size) {
  std::ifstream in(file, std::ios::binary);
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  char buffer[1 << 16];
  size = 0;
  // Reads in 64 KiB blocks. The gcount test also hashes the short final block, where read reports
  // failure even though bytes arrived.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    crypto_hash_sha256_update(&state, reinterpret_cast<unsigned char*>(buffer), static_cast<size_t>(in.gcount()));
    size += in.gcount();
  }
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

}  // namespace

bool valid_release_version(const std::string& version) {
  static const std::regex pattern(R"(\d{1,6}\.\d{1,6}\.\d{1,6}(-[0-9A-Za-z][0-9A-Za-z.-]*)?)");
  return version.size() <= 40 && std::regex_match(version, pattern);
}

ReleasePackage build_release_package(const fs::path& dir, const SigningKey& key, const std::string& version,
                                     const std::string& notes) {
  if (!valid_release_version(version)) throw std::runtime_error("not a release version: " + version);
  const fs::path root = dir / version;
  const fs::path bundle = root / "bundle";
  // Any earlier build of the same version is removed first, so old and new files never mix.
  fs::remove_all(root);
  fs::create_directories(bundle);
  write_text(bundle / "bundle.json",
             dump_json(Json{{"identifier", kBundleIdentifier}, {"version", version}}) + "\n");
  write_text(bundle / "RELEASE-NOTES.txt", notes + "\n");

  ReleasePackage p;
  p.file_name = "studio-" + version + "-linux.tar.gz";
  p.path = root / p.file_name;
  // -C bundle with "." puts bundle.json at the archive's top level.
  if (run_quietly({"tar", "-czf", p.path.string(), "-C", bundle.string(), "."}) != 0) {
    throw std::runtime_error("tar could not pack release " + version);
  }
  p.sha256 = sha256_file(p.path, p.size_bytes);
  // The third argument carries the version and file name into the signature.
  p.signature = sign_file(key, p.path, "studio " + version + " " + p.file_name);
  return p;
}

}  // namespace studio::devserver::updates
