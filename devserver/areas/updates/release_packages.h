// Update packages as the edition's web portal serves them: a gzip tar of a
// whole install folder with its marker file at the top level
// ({"identifier", "version"}), signed with the development key.
#pragma once

#include "areas/updates/update_signing.h"

#include <filesystem>
#include <string>

namespace studio::devserver::updates {

// The application the packages are for (the desktop program's bundle
// identifier, which its installer checks).
inline constexpr const char* kBundleIdentifier = "com.mirathen.wexo.desktop";

struct ReleasePackage {
  std::string file_name;  // "studio-1.3.0-linux.tar.gz"
  std::filesystem::path path;
  std::string sha256;     // lower-case hex
  long long size_bytes = 0;
  std::string signature;  // the .minisig text
};

// "1.3.0" or "1.3.0-beta.2": digits and dots, an optional pre-release of
// letters, digits, dots and hyphens; at most 40 characters.
bool valid_release_version(const std::string& version);

// Builds and signs the package of `version` under `dir` (replacing an
// earlier one). Throws std::runtime_error when tar or minisign fail.
ReleasePackage build_release_package(const std::filesystem::path& dir, const SigningKey& key,
                                     const std::string& version, const std::string& notes);

}  // namespace studio::devserver::updates
