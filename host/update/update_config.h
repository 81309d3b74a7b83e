// Build configuration of desktop updates: the manifest endpoint, the public
// key that update packages must be signed with, and the install layout.
// The edition addresses themselves live in core/client/edition_endpoints.h.
#pragma once

#include <string_view>

namespace studio::host::update_config {

// Appended to the web portal of the build's edition; {{target}} and {{arch}}
// are replaced by the running platform ("linux", "x86_64"/"aarch64").
inline constexpr std::string_view kManifestPath = "/releases/desktop/{{target}}-{{arch}}/latest.json";
inline constexpr std::string_view kTarget = "linux";

// The release signing key: a minisign public key file, base64-encoded, set
// by the build (CMake `STUDIO_UPDATE_PUBLIC_KEY`; see release_key.cpp). Its
// secret half is held by release signing, never in this repository.
extern const std::string_view kPublicKey;

// On Linux the application "bundle" is the install folder that holds the
// program; this file at its top level marks it and names the application:
//   {"identifier": "<bundle identifier>", "version": "<version>"}
// An update package is a gzip-compressed tar archive of a whole new install
// folder (this marker file included) at the archive's top level.
inline constexpr std::string_view kBundleMarker = "bundle.json";

inline constexpr long kCheckTimeoutMs = 8000;            // release configuration
inline constexpr long kManifestTimeoutMs = 20000;        // update manifest
inline constexpr long kDownloadTimeoutMs = 30 * 60000;   // the whole package
inline constexpr unsigned long long kMaxPackageBytes = 1ull << 30;
inline constexpr unsigned long long kMaxDocumentBytes = 4ull << 20;  // manifest, release config

}  // namespace studio::host::update_config
