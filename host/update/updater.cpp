/*
 * Checks for and installs desktop updates from a signed manifest on the edition's portal. A
 * configuration is built from build constants and first validated: the endpoint must be https on
 * an allowed host, and the public key must parse. The manifest is then fetched under a size cap
 * and compared with the running version. Installing repeats the check, downloads the package into
 * a hidden file beside the bundle, and verifies its minisign signature. It then unpacks the
 * package with tar into a hidden staging folder and swaps that folder with the bundle. Cleanup
 * objects remove the download and whatever ends up under the staging name, including the old
 * bundle after a swap.
 */
#include "update/updater.h"

#include "app/app_identity.h"
#include "client/edition_endpoints.h"
#include "net/allow_list.h"
#include "net/api_proxy.h"
#include "net/development_backend.h"
#include "net/http_client.h"
#include "net/json_depth.h"
#include "update/minisign.h"
#include "update/release_config.h"
#include "update/update_config.h"
#include "update/version.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>

extern char** environ;

namespace studio::host {

namespace fs = std::filesystem;

namespace {

// The search resumes after the inserted text, so a replacement that contains `from` is not
// rescanned; e.g. "{{arch}}" becomes "x86_64" once.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

// Only A–Z are changed; other bytes pass through, so hosts compare case-insensitively only for
// ASCII letters.
std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// An https URL on one of the updater's hosts, or why not.
Result<Url> updater_url(const UpdaterConfig& config, std::string_view text, std::string_view what) {
  auto parsed = parse_url(text);
  if (!parsed) {
    return Error{"the " + std::string(what) + " " + std::string(text) + " is not a valid URL: " +
                 parsed.error().message};
  }
  Url url = std::move(*parsed);
  if (url.scheme != "https") {
    return Error{"the " + std::string(what) + " " + url.serialize() + " does not use the `https` protocol"};
  }
  // Only the scheme and the lowercased host are checked, against allowed_hosts as stored, so a
  // mixed-case list entry would never match; port and path are not examined.
  const std::string host = lower_ascii(url.host);
  if (std::find(config.allowed_hosts.begin(), config.allowed_hosts.end(), host) == config.allowed_hosts.end()) {
    return Error{"the " + std::string(what) + " " + url.serialize() + " is not on an allowed host"};
  }
  return url;
}

// e.g. "/releases/desktop/{{target}}-{{arch}}/latest.json" with linux and x86_64 becomes
// "/releases/desktop/linux-x86_64/latest.json".
std::string endpoint_text(const UpdaterConfig& config) {
  return replace_all(replace_all(config.endpoint, "{{target}}", config.target), "{{arch}}", config.arch);
}

// Whether the updater can work with this configuration, and why not.
Result<void> updater_usable(const UpdaterConfig& config) {
  // Runs before any network request, so a bad endpoint or key is reported as "Updater unavailable"
  // rather than as a failed check.
  auto endpoint = updater_url(config, endpoint_text(config), "update endpoint");
  if (!endpoint) return endpoint.error();
  auto key = minisign::parse_public_key(config.public_key);
  if (!key) return Error{"invalid updater public key: " + key.error().message};
  return {};
}

// A new client per call carries the given timeout: 20 s for the manifest, 30 minutes for the
// package.
Result<std::unique_ptr<HttpClient>> updater_client(const UpdaterConfig& config, long timeout_ms) {
  HttpClientOptions options;
  options.user_agent = config.user_agent;
  options.default_timeout = std::chrono::milliseconds(timeout_ms);
  return HttpClient::create(std::move(options));
}

// Closes the download file however the install ends.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// The config is copied into the lambda so it stays valid for the whole transfer; every redirect
// hop must pass the same https and allowed-host test.
std::function<bool(const std::string&)> redirect_policy(const UpdaterConfig& config) {
  return [config](const std::string& target) {
    return updater_url(config, target, "redirect").ok();
  };
}

// A missing member or one of any other type gives nullopt; an empty string is returned as it is.
std::optional<std::string> optional_text(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Removes a file or folder when it goes out of scope, unless released.
struct Cleanup {
  // Whatever this names when the object dies is removed, with errors ignored; install_bundle
  // reassigns it to change what gets removed.
  fs::path path;
  ~Cleanup() {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Clamps instead of wrapping, e.g. max − 1 plus 5 gives max, so the package size cap can never be
// slipped past by wraparound.
unsigned long long saturating_add(unsigned long long a, unsigned long long b) {
  return a > std::numeric_limits<unsigned long long>::max() - b ? std::numeric_limits<unsigned long long>::max()
                                                                : a + b;
}

// Gives an empty string when the marker is unreadable, nested too deeply, not JSON, not an object,
// or lacks a string identifier; callers treat any mismatch as "not this application's bundle".
std::string read_marker_identifier(const fs::path& dir) {
  std::ifstream in(dir / update_config::kBundleMarker);
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (json_nesting_exceeds(text)) return {};
  Json marker = Json::parse(text, nullptr, false);
  if (!marker.is_object()) return {};
  return optional_text(marker, "identifier").value_or("");
}

// Runs a program without a shell; its exit status, or -1.
int run_program(const std::vector<std::string>& args) {
  // argv points into `args`, which outlives the call. posix_spawnp searches PATH for the program.
  // Failing to spawn or wait, or ending by a signal, all give −1.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

#ifdef STUDIO_TEST_AUTOMATION
namespace {
// A function-local static, so the folder exists before first use and keeps the value set by
// set_install_folder_for_automation.
fs::path& automation_install_folder() {
  static fs::path folder;
  return folder;
}
}  // namespace

void set_install_folder_for_automation(fs::path folder) { automation_install_folder() = std::move(folder); }
#endif

// The endpoint is the flavour's portal plus the manifest path; bundle_dir stays empty outside
// automation builds, so the running program's folder is used.
UpdaterConfig default_updater_config() {
  const Flavour flavour = app_flavour();
  UpdaterConfig c;
  const std::string_view portal =
      flavour == Flavour::China ? studio::editions::kChinaWebPortalUrl : studio::editions::kGlobalWebPortalUrl;
  c.endpoint = std::string(portal) + std::string(update_config::kManifestPath);
  c.public_key = std::string(update_config::kPublicKey);
  // Development builds may trust the local portal's key instead.
  if (auto key = development_update_key()) c.public_key = *key;
  c.target = std::string(update_config::kTarget);
  c.arch = std::string(identity::kArch);
  c.current_version = std::string(identity::kVersion);
  c.user_agent = build_user_agent(flavour);
  c.bundle_identifier = std::string(identity::kBundleIdentifier);
  c.allowed_hosts = allowed_api_hosts(flavour);
#ifdef STUDIO_TEST_AUTOMATION
  c.bundle_dir = automation_install_folder();
#endif
  return c;
}

ManifestCheck read_manifest(std::string_view body, std::string_view platform_key,
                            std::string_view current_version) {
  // The depth check runs before parsing, and parsing does not throw, so malformed text becomes a
  // discarded value and this error.
  if (json_nesting_exceeds(body)) return Error{"the update manifest is nested too deeply"};
  Json manifest = Json::parse(body, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    return Error{"the update manifest is not a JSON object"};
  }
  auto version = optional_text(manifest, "version");
  if (!version || version->empty()) return Error{"the update manifest has no `version`"};
  // Compared before the platforms are read, so a manifest with no newer version means "no update"
  // even without an entry for this platform.
  if (compare_versions(*version, current_version) <= 0) return std::optional<UpdateRelease>();
  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(platform_key) ||
      !platforms->at(platform_key).is_object()) {
    return Error{"the platform `" + std::string(platform_key) + "` was not found on the response `platforms` object"};
  }
  const Json& entry = platforms->at(platform_key);
  UpdateRelease release;
  release.version = *version;
  release.notes = optional_text(manifest, "notes");
  release.pub_date = optional_text(manifest, "pub_date");
  auto url = optional_text(entry, "url");
  auto signature = optional_text(entry, "signature");
  // url and signature must be strings; url is not checked here, install_app_update validates it
  // against the allowed hosts before downloading.
  if (!url) return Error{"the platform `" + std::string(platform_key) + "` has no `url`"};
  if (!signature) return Error{"the platform `" + std::string(platform_key) + "` has no `signature`"};
  release.url = *url;
  release.signature = *signature;
  return std::optional<UpdateRelease>(std::move(release));
}

ManifestCheck check_manifest(const UpdaterConfig& config) {
  auto endpoint = updater_url(config, endpoint_text(config), "update endpoint");
  if (!endpoint) return endpoint.error();
  auto client = updater_client(config, update_config::kManifestTimeoutMs);
  if (!client) return client.error();
  HttpRequest request;
  request.url = endpoint->serialize();
  request.headers = {{"Accept", "application/json"}};
  std::string body;
  bool oversized = false;
  HttpTransfer transfer;
  transfer.allow_redirect = redirect_policy(config);
  transfer.on_data = [&](std::string_view piece) {
    // Checked before appending, so the body never exceeds 4,194,304 bytes; returning false stops
    // the transfer.
    if (body.size() + piece.size() > update_config::kMaxDocumentBytes) {
      oversized = true;
      return false;
    }
    body.append(piece);
    return true;
  };
  HttpOutcome outcome = (*client)->perform(request, transfer);
  // Tested before outcome.ok because stopping the transfer makes it fail, and the size is the
  // reason worth reporting.
  if (oversized) return Error{"the update manifest is too large"};
  if (!outcome.ok) return Error{outcome.error};
  // 204 No Content means no update, like a manifest whose version is not newer.
  if (outcome.status == 204) return std::optional<UpdateRelease>();
  if (outcome.status < 200 || outcome.status > 299) {
    return Error{"update endpoint did not respond with a successful status code"};
  }
  return read_manifest(body, config.target + "-" + config.arch, config.current_version);
}

CommandResult check_app_update(const UpdaterConfig& config) {
  if (auto usable = updater_usable(config); !usable) {
    return CommandResult::failure("Updater unavailable: " + usable.error().message);
  }
  ManifestCheck check = check_manifest(config);
  if (!check) return CommandResult::failure("Update check failed: " + check.error().message);
  const std::optional<UpdateRelease>& release = *check;
  auto or_null = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); };
  // latestVersion, notes and pubDate are null when no newer release exists; notes and pubDate are
  // also null when the manifest omits them.
  return CommandResult::success(
      Json{{"available", release.has_value()},
           {"currentVersion", config.current_version},
           {"latestVersion", release ? Json(release->version) : Json(nullptr)},
           {"notes", release ? or_null(release->notes) : Json(nullptr)},
           {"pubDate", release ? or_null(release->pub_date) : Json(nullptr)}});
}

Json progress_payload(unsigned long long downloaded, std::optional<unsigned long long> total,
                      std::string_view phase) {
  // percent is 100 for any phase but "downloading", and null while downloading with an unknown or
  // zero total. Otherwise it is computed in 128 bits, e.g. 512 of 1024 gives 50, and 2000 of 1000
  // is capped at 100.
  Json percent = nullptr;
  if (phase != "downloading") {
    percent = 100;
  } else if (total && *total > 0) {
    // count × 100 / size, rounded down, at most 100, without overflow.
    const unsigned __int128 p = static_cast<unsigned __int128>(downloaded) * 100 / *total;
    percent = static_cast<int>(p > 100 ? 100 : p);
  }
  return Json{{"downloadedBytes", downloaded},
              {"totalBytes", total ? Json(*total) : Json(nullptr)},
              {"percent", percent},
              {"phase", phase}};
}

Result<fs::path> running_bundle(std::string_view bundle_identifier) {
  std::error_code ec;
  // Reads the Linux /proc/self/exe link to find the program's path; the bundle is its folder only
  // if that folder's marker names this application.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return Error{"cannot locate the running program: " + ec.message()};
  const fs::path dir = program.parent_path();
  if (read_marker_identifier(dir) != bundle_identifier) {
    return Error{"the running program is not inside an installed bundle (" +
                 (dir / update_config::kBundleMarker).string() + " missing or for another application)"};
  }
  return dir;
}

Result<void> install_bundle(const fs::path& package, const fs::path& bundle, std::string_view bundle_identifier) {
  std::error_code ec;
  const fs::path parent = bundle.parent_path();
  // The staging folder is a hidden sibling of the bundle, e.g. ".app.update-XXXXXX", so the later
  // rename stays on one file system.
  std::string staging_template = (parent / ("." + bundle.filename().string() + ".update-XXXXXX")).string();
  if (::mkdtemp(staging_template.data()) == nullptr) {
    return Error{"cannot create a folder beside " + bundle.string() + ": " + std::strerror(errno)};
  }
  Cleanup staging{staging_template};
  // --no-same-owner makes the extracted files belong to the current user; a nonzero or −1 status
  // aborts, and Cleanup removes the staging folder.
  if (int rc = run_program({"tar", "--no-same-owner", "-xzf", package.string(), "-C", staging.path.string()});
      rc != 0) {
    return Error{"could not unpack the update package (tar exit status " + std::to_string(rc) + ")"};
  }
  // The marker must sit at the top level of the archive and name this application before anything
  // replaces the bundle.
  if (read_marker_identifier(staging.path) != bundle_identifier) {
    return Error{"the update package is not a bundle of this application"};
  }
  // The new folder is reached like the old one (the staging folder began as 0700).
  std::error_code perm_ec;
  fs::permissions(staging.path, fs::status(bundle).permissions(), perm_ec);
  // One atomic step: the new folder takes the bundle's name, the old one
  // takes the staging name and is removed below.
  if (::renameat2(AT_FDCWD, staging.path.c_str(), AT_FDCWD, bundle.c_str(), RENAME_EXCHANGE) != 0) {
    // Only EINVAL and ENOSYS fall back to two renames; any other error leaves the bundle
    // untouched, and the staging folder is removed.
    if (errno != EINVAL && errno != ENOSYS) {
      return Error{"could not swap in the new bundle: " + std::string(std::strerror(errno))};
    }
    // File systems without an exchange: move aside, then move in, undoing on failure.
    const fs::path aside = staging.path.string() + ".old";
    // After the first rename no folder has the bundle's name until the second succeeds; on failure
    // the undo rename puts the old one back.
    fs::rename(bundle, aside, ec);
    if (ec) return Error{"could not move the old bundle aside: " + ec.message()};
    fs::rename(staging.path, bundle, ec);
    if (ec) {
      std::error_code undo;
      fs::rename(aside, bundle, undo);
      return Error{"could not move the new bundle in place: " + ec.message()};
    }
    // The original staging name no longer exists, so Cleanup is pointed at the moved-aside old
    // bundle instead.
    staging.path = aside;
  }
  return {};  // `staging` now holds the old bundle and goes away
}

CommandResult install_app_update(const UpdaterConfig& config, const ProgressSink& progress) {
  if (auto usable = updater_usable(config); !usable) {
    return CommandResult::failure("Updater unavailable: " + usable.error().message);
  }
  ManifestCheck check = check_manifest(config);
  if (!check) return CommandResult::failure("Update check failed: " + check.error().message);
  const std::optional<UpdateRelease>& release = *check;
  // No newer release is a success with false, so the caller can tell "nothing to install" from a
  // failure.
  if (!release) return CommandResult::success(false);

  auto fail = [](const std::string& why) {
    return CommandResult::failure("Failed to download and install update: " + why);
  };
  auto package_url = updater_url(config, release->url, "update download URL");
  if (!package_url) return fail(package_url.error().message);
  auto key = minisign::parse_public_key(config.public_key);  // checked by updater_usable
  if (!key) return fail(key.error().message);
  auto signature = minisign::parse_signature(release->signature);
  if (!signature) return fail(signature.error().message);

  fs::path bundle = config.bundle_dir;
  if (bundle.empty()) {
    auto located = running_bundle(config.bundle_identifier);
    if (!located) return fail(located.error().message);
    bundle = std::move(*located);
  }

  // Download beside the bundle, so unpacking and the swap stay on one file system.
  std::string file_template = (bundle.parent_path() / ("." + bundle.filename().string() + ".download-XXXXXX")).string();
  // mkstemp creates and opens a unique hidden file beside the bundle; Cleanup deletes it on every
  // return path.
  const int fd = ::mkstemp(file_template.data());
  if (fd < 0) return fail("cannot create the download file: " + std::string(std::strerror(errno)));
  Cleanup download{file_template};
  OwnedFile out(::fdopen(fd, "wb"));
  // fdopen failed, so no FILE owns the descriptor and it must be closed here.
  if (!out) {
    ::close(fd);
    return fail("cannot write the download file");
  }

  auto client = updater_client(config, update_config::kDownloadTimeoutMs);
  if (!client) return fail(client.error().message);
  HttpRequest request;
  request.url = package_url->serialize();
  request.headers = {{"Accept", "application/octet-stream"}};
  request.accept_compressed = false;
  long status = 0;
  std::optional<unsigned long long> total;
  unsigned long long downloaded = 0;
  std::string abort_reason;
  HttpTransfer transfer;
  transfer.allow_redirect = redirect_policy(config);
  // Records the status and Content-Length before any body data arrives, so on_data can refuse
  // error bodies and progress can show a total.
  transfer.on_head = [&](const HttpResponseHead& head) {
    status = head.status;
    total = head.content_length;
  };
  transfer.on_data = [&](std::string_view piece) {
    if (status < 200 || status > 299) return false;
    // The cap is 1,073,741,824 bytes; the check precedes the write, so the file never grows past
    // it.
    if (saturating_add(downloaded, piece.size()) > update_config::kMaxPackageBytes) {
      abort_reason = "the update package is larger than allowed";
      return false;
    }
    if (std::fwrite(piece.data(), 1, piece.size(), out.get()) != piece.size()) {
      abort_reason = "cannot write the download file";
      return false;
    }
    downloaded = saturating_add(downloaded, piece.size());
    progress(progress_payload(downloaded, total, "downloading"));
    return true;
  };
  HttpOutcome outcome = (*client)->perform(request, transfer);
  // The file is closed explicitly to learn whether buffered data was flushed; it must be closed
  // before verify_file and tar read it by path.
  const bool flushed = std::fclose(out.release()) == 0;
  // Status 0 means no response head arrived, so the transport error is reported instead. A non-2xx
  // status is reported first, since on_data refused its body and that shows up as a transfer
  // failure.
  if (status != 0 && (status < 200 || status > 299)) {
    return fail("Download request failed with status: " + std::to_string(status));
  }
  if (!abort_reason.empty()) return fail(abort_reason);
  if (!outcome.ok) return fail(outcome.error);
  if (!flushed) return fail("cannot write the download file");

  // With no Content-Length the downloaded count stands in as the total; e.g. 5,000,000 bytes
  // received gives totalBytes 5,000,000.
  const unsigned long long size = total.value_or(downloaded);
  progress(progress_payload(downloaded, size, "installing"));
  // Verification reads the whole file and must pass before tar touches the package.
  if (auto verified = minisign::verify_file(*key, *signature, download.path); !verified) {
    return fail(verified.error().message);
  }
  if (auto installed = install_bundle(download.path, bundle, config.bundle_identifier); !installed) {
    return fail(installed.error().message);
  }
  progress(progress_payload(downloaded, size, "ready"));
  return CommandResult::success(true);
}

void register_update_commands(CommandRegistry& registry, EventSink* events) {
  // All three commands run on the worker; check_desktop_update uses the configUrl text argument
  // and the build's flavour.
  registry.add({"check_desktop_update", {{"configUrl", ArgType::Text, true}}, RunsOn::Worker, [](const Args& a) {
                  return check_desktop_update(*a.text("configUrl"), app_flavour());
                }});
  registry.add({"check_app_update", {}, RunsOn::Worker,
                [](const Args&) { return check_app_update(default_updater_config()); }});
  registry.add({"install_app_update", {}, RunsOn::Worker, [events](const Args&) {
                  return install_app_update(default_updater_config(), [events](const Json& payload) {
                    // Progress is dropped when there is no event sink, and a throwing emit is
                    // caught, so reporting never interrupts the download or install.
                    if (!events) return;
                    try {
                      events->emit(kUpdateProgressEvent, payload);
                    } catch (...) {
                    }
                  });
                }});
}

}  // namespace studio::host
