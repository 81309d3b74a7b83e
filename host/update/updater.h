// The desktop updater: the update manifest endpoint, `check_app_update` and
// `install_app_update` (download with progress, minisign verification,
// install of the new bundle beside the running one with an atomic swap).
//
// On Linux the bundle is the install folder of the program, marked by
// update_config::kBundleMarker; the running program keeps running from the
// old files (its open inodes) until `restart_app` starts the new one.
#pragma once

#include "app/command_registry.h"
#include "app/event_sink.h"

#include "api/result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace studio::host {

struct UpdaterConfig {
  std::string endpoint;  // https, with {{target}} and {{arch}}
  std::string public_key;
  std::string target;
  std::string arch;
  std::string current_version;
  std::string user_agent;
  std::string bundle_identifier;
  std::vector<std::string> allowed_hosts;  // manifest and package hosts
  // The install folder; empty means the folder of the running program.
  std::filesystem::path bundle_dir;
};

// This build's updater: the edition portal's endpoint, the configured key.
UpdaterConfig default_updater_config();

#ifdef STUDIO_TEST_AUTOMATION
// Test builds only: updates install into `folder` (it must hold this
// application's bundle marker) instead of the running program's folder.
void set_install_folder_for_automation(std::filesystem::path folder);
#endif

struct UpdateRelease {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string url;
  std::string signature;
};

// A newer release, nothing (no update), or the failure description.
using ManifestCheck = Result<std::optional<UpdateRelease>>;
ManifestCheck check_manifest(const UpdaterConfig& config);

// Reads the manifest document; `platform_key` is "<target>-<arch>".
ManifestCheck read_manifest(std::string_view body, std::string_view platform_key,
                            std::string_view current_version);

CommandResult check_app_update(const UpdaterConfig& config);

inline constexpr char kUpdateProgressEvent[] = "studio://update-download-progress";
using ProgressSink = std::function<void(const Json& payload)>;

CommandResult install_app_update(const UpdaterConfig& config, const ProgressSink& progress);

// `UpdateDownloadProgressEvent`
Json progress_payload(unsigned long long downloaded, std::optional<unsigned long long> total,
                      std::string_view phase);

// Replaces `bundle` by the unpacked `package` (a verified .tar.gz): unpacks
// beside it, checks the marker, swaps the two folders atomically and removes
// the old one.
Result<void> install_bundle(const std::filesystem::path& package, const std::filesystem::path& bundle,
                           std::string_view bundle_identifier);

// The install folder of the running program, or why there is none.
Result<std::filesystem::path> running_bundle(std::string_view bundle_identifier);

void register_update_commands(CommandRegistry& registry, EventSink* events);

}  // namespace studio::host
