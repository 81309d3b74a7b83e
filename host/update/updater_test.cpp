/*
 * Exercises the updater end to end against a throwaway install that holds a bundle at version
 * 1.2.1. Replacement bundles are packed with tar, signed with minisign keys "a" or "b", and served
 * with their manifests by the shared loopback TLS server. The config helper trusts key "a",
 * targets linux-x86_64 and points at the bundle, so install_app_update and check_app_update
 * perform real downloads, and every progress payload is captured in events_. Other tests cover
 * refusal messages, the no-update paths, the percent rules of progress_payload and the default
 * configuration.
 */
#include "update/updater.h"

#include "tests/tls_test_server.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace studio::host {
namespace {

namespace fs = std::filesystem;
using testing::TlsTestServer;

// Written into each bundle.json and set as bundle_identifier in config, so a package built with
// any other identifier counts as foreign.
constexpr char kIdentifier[] = "com.mirathen.wexo.desktop";

// Copies the whole file byte for byte; if the file cannot be opened, nothing is copied and the
// result is empty.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A nonzero exit status fails the test and prints the command text.
void run(const std::string& cmd) { ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd; }

std::string base64(const std::string& raw) {
  // The encoded length from libsodium includes a terminating NUL. For example, 3 bytes give 4
  // characters plus 1; pop_back removes that NUL and leaves 4 characters of padded standard
  // base64.
  std::string out(sodium_base64_encoded_len(raw.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();
  return out;
}

// A throwaway install: the running bundle, packages made with tar and signed
// with the minisign tool, manifests published on the loopback server.
class Updater : public ::testing::Test {
 protected:
  // One server instance is shared by every test. Its files_dir holds the packages and manifests,
  // so each test uses distinct file names.
  TlsTestServer& server = TlsTestServer::instance();
  fs::path root_;
  fs::path bundle_;
  // Progress payloads in the order the updater reported them.
  std::vector<Json> events_;

  void SetUp() override {
    // The path includes the process id and test name, so concurrent runs and different tests never
    // share a root. remove_all clears whatever a crashed earlier run left behind.
    root_ = fs::temp_directory_path() / ("studio-updater-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "install");
    for (const char* name : {"a", "b"}) {
      // Creates the password-less key pairs "a" and "b" in root_. Pair "a" is the trusted key; "b"
      // produces valid signatures from an untrusted key.
      run("cd '" + root_.string() + "' && minisign -G -W -p " + name + ".pub -s " + name + ".key >/dev/null 2>&1");
    }
    bundle_ = root_ / "install" / "Studio";
    // Every test starts from version 1.2.1 with the program text "old program".
    write_bundle(bundle_, "1.2.1", "old program");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Leaving out bundle.json when the identifier is empty gives a bundle with no identity. The
  // 200000-byte file under lib gives the package a subdirectory and some bulk.
  static void write_bundle(const fs::path& dir, const std::string& version, const std::string& program,
                           const std::string& identifier = kIdentifier) {
    fs::create_directories(dir / "lib");
    if (!identifier.empty()) {
      std::ofstream(dir / "bundle.json") << Json{{"identifier", identifier}, {"version", version}}.dump();
    }
    std::ofstream(dir / "studio") << program;
    std::ofstream(dir / "lib" / "data.bin") << std::string(200000, 'd');
  }

  // Packs a new bundle as /files/NAME on the server, signed by `key`
  // (legacy: the "Ed" form). Returns the signature file text.
  std::string publish_package(const std::string& name, const char* key, bool legacy,
                              const std::string& identifier = kIdentifier) {
    const fs::path src = root_ / ("src-" + name);
    // Always 1.3.0 with "new program", newer than the 1.2.1 in config.
    write_bundle(src, "1.3.0", "new program", identifier);
    const fs::path pkg = server.files_dir() / name;
    // Archiving "." from inside src puts the bundle's contents at the archive root, not inside a
    // named folder.
    run("tar -czf '" + pkg.string() + "' -C '" + src.string() + "' .");
    const fs::path sig = root_ / (name + ".minisig");
    // The -l flag selects the legacy signature form. The signature lands in root_, outside the
    // served files, and carries the trusted comment "studio 1.3.0".
    run("cd '" + root_.string() + "' && minisign -S " + (legacy ? "-l " : "") + "-s " + key + ".key -m '" +
        pkg.string() + "' -x '" + sig.string() + "' -t 'studio 1.3.0' >/dev/null 2>&1");
    return slurp(sig);
  }

  std::string publish_manifest(const std::string& name, const std::string& version, const std::string& url,
                               const std::string& signature) {
    // Holds a single platform entry, linux-x86_64. The signature field is the base64 of the
    // complete .minisig file text, and an empty signature encodes as an empty string.
    Json manifest{{"version", version},
                  {"notes", "Faster cards"},
                  {"pub_date", "2026-12-01T08:00:00Z"},
                  {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", base64(signature)}}}}}};
    std::ofstream(server.files_dir() / (name + "-linux-x86_64.json")) << manifest.dump();
    // Returns a templated endpoint; with target linux and arch x86_64 it names the manifest file
    // written just above.
    return server.url("www.wexo.cn", "/files/" + name + "-{{target}}-{{arch}}.json");
  }

  UpdaterConfig config(const std::string& endpoint) {
    UpdaterConfig c;
    c.endpoint = endpoint;
    // The trusted key is the base64 of the full a.pub text, in the same form as the manifest
    // signatures.
    c.public_key = base64(slurp(root_ / "a.pub"));
    c.target = "linux";
    c.arch = "x86_64";
    // Matches the bundle's version, so a 1.3.0 manifest is an update and a 1.2.1 manifest is not.
    c.current_version = "1.2.1";
    c.user_agent = "test";
    c.bundle_identifier = kIdentifier;
    // The refusal cases show that the test server's host passes this list while
    // downloads.example.com does not.
    c.allowed_hosts = allowed_api_hosts(Flavour::China);
    c.bundle_dir = bundle_;
    return c;
  }

  CommandResult install(const UpdaterConfig& c) {
    return install_app_update(c, [this](const Json& p) { events_.push_back(p); });
  }

  // Nothing but the bundle may remain in its folder.
  std::vector<std::string> install_folder() {
    std::vector<std::string> names;
    // Lists only the direct entries of install/, so any temporary or backup folder left beside the
    // bundle makes the comparison fail.
    for (const auto& e : fs::directory_iterator(root_ / "install")) names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(Updater, InstallsSignedPackagesOfBothFormsBesideTheRunningProgram) {
  // The bundle is rewritten on each pass because the previous pass replaced it with the 1.3.0 one.
  for (bool legacy : {true, false}) {
    write_bundle(bundle_, "1.2.1", "old program");
    events_.clear();
    const std::string name = legacy ? "pkg-legacy.tar.gz" : "pkg-prehashed.tar.gz";
    const std::string sig = publish_package(name, "a", legacy);
    const std::string endpoint =
        publish_manifest(legacy ? "m-legacy" : "m-prehashed", "1.3.0", server.url("www.wexo.cn", "/files/" + name), sig);
    // Opened before installing and read afterwards, so the old text must remain reachable through
    // the open handle while the bundle is replaced.
    std::ifstream running(bundle_ / "studio");  // the old program stays readable
    // Set explicitly so the test can check that the replacement folder gets the same mode.
    fs::permissions(bundle_, fs::perms(0755));

    CommandResult r = install(config(endpoint));
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r.value(), true);
    EXPECT_EQ(slurp(bundle_ / "studio"), "new program");
    EXPECT_EQ(install_folder(), std::vector<std::string>{"Studio"});
    EXPECT_EQ(fs::status(bundle_).permissions(), fs::perms(0755));
    std::string old_text;
    std::getline(running, old_text);
    EXPECT_EQ(old_text, "old program");

    const auto size = fs::file_size(server.files_dir() / name);
    // The expected sequence is one or more downloading events carrying the package size as
    // totalBytes, a last downloading event at 100 percent, one installing event with full counts,
    // and a final ready event.
    ASSERT_GE(events_.size(), 3u);
    for (size_t i = 0; i + 2 < events_.size(); ++i) {
      EXPECT_EQ(events_[i]["phase"], "downloading");
      EXPECT_EQ(events_[i]["totalBytes"], size);
    }
    EXPECT_EQ(events_[events_.size() - 3]["percent"], 100);
    EXPECT_EQ(events_[events_.size() - 2].dump(),
              Json({{"downloadedBytes", size}, {"totalBytes", size}, {"percent", 100}, {"phase", "installing"}}).dump());
    EXPECT_EQ(events_.back()["phase"], "ready");
  }
}

TEST_F(Updater, DownloadWithoutAnnouncedSize) {
  const std::string sig = publish_package("pkg-nolen.tar.gz", "a", false);
  const std::string endpoint =
      publish_manifest("m-nolen", "1.3.0", server.url("www.wexo.cn", "/files/pkg-nolen.tar.gz?nolen=1"), sig);
  CommandResult r = install(config(endpoint));
  ASSERT_TRUE(r.ok()) << r.message();
  const auto size = fs::file_size(server.files_dir() / "pkg-nolen.tar.gz");
  ASSERT_GE(events_.size(), 3u);
  EXPECT_TRUE(events_.front()["totalBytes"].is_null());
  EXPECT_TRUE(events_.front()["percent"].is_null());
  EXPECT_EQ(events_[events_.size() - 2].dump(),
            Json({{"downloadedBytes", size}, {"totalBytes", size}, {"percent", 100}, {"phase", "installing"}}).dump());
}

// For each case, the result must carry the error prefix, the bundle must keep its old program, no
// extra folder may remain and no ready event may appear.
TEST_F(Updater, RefusedPackagesLeaveTheBundleUntouched) {
  const std::string good = publish_package("pkg-good.tar.gz", "a", false);
  const std::string other_key = publish_package("pkg-other.tar.gz", "b", false);
  // Validly signed with trusted key "a", so only the bundle identity check can refuse it.
  const std::string foreign = publish_package("pkg-foreign.tar.gz", "a", true, "com.example.other");
  const std::string tampered_sig = publish_package("pkg-tampered.tar.gz", "a", true);
  // Appends bytes after signing, so the package no longer matches its signature.
  std::ofstream(server.files_dir() / "pkg-tampered.tar.gz", std::ios::app) << "extra";
  const std::string prefix = "Failed to download and install update: ";
  // The no-signature case gets an empty manifest signature; the http and foreign-host cases point
  // to URLs that must be refused before any download.
  struct Case {
    const char* name;
    std::string url;
    std::string signature;
    std::string error;
  } cases[] = {
      {"other-key", server.url("www.wexo.cn", "/files/pkg-other.tar.gz"), other_key,
       prefix + "The signature was created with a different key than the one provided"},
      {"tampered", server.url("www.wexo.cn", "/files/pkg-tampered.tar.gz"), tampered_sig,
       prefix + "The signature verification failed"},
      {"no-signature", server.url("www.wexo.cn", "/files/pkg-good.tar.gz"), "",
       prefix + "invalid signature: not a minisign signature"},
      {"http", "http://www.wexo.cn/files/pkg-good.tar.gz", good,
       prefix + "the update download URL http://www.wexo.cn/files/pkg-good.tar.gz does not use the `https` protocol"},
      {"foreign-host", "https://downloads.example.com/pkg.tar.gz", good,
       prefix + "the update download URL https://downloads.example.com/pkg.tar.gz is not on an allowed host"},
      {"missing-file", server.url("www.wexo.cn", "/status/404"), good,
       prefix + "Download request failed with status: 404"},
      {"another-application", server.url("www.wexo.cn", "/files/pkg-foreign.tar.gz"), foreign,
       prefix + "the update package is not a bundle of this application"},
  };
  for (const auto& c : cases) {
    events_.clear();
    // A distinct manifest name per case keeps the served files from clashing.
    CommandResult r = install(config(publish_manifest(std::string("m-") + c.name, "1.3.0", c.url, c.signature)));
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.message(), c.error) << c.name;
    EXPECT_EQ(slurp(bundle_ / "studio"), "old program") << c.name;
    EXPECT_EQ(install_folder(), std::vector<std::string>{"Studio"}) << c.name;
    for (const auto& e : events_) EXPECT_NE(e["phase"], "ready") << c.name;
  }
}

TEST_F(Updater, NoUpdateResolvesFalseWithoutEvents) {
  // The three paths are a 204 response, a manifest with the same version, and 1.2.1-rc.1, which
  // ranks below the release 1.2.1. Their placeholder URL and empty signature go unused because
  // nothing is downloaded.
  for (const std::string& endpoint :
       {server.url("www.wexo.cn", "/status/204"), publish_manifest("m-same", "1.2.1", "https://www.wexo.cn/x", ""),
        publish_manifest("m-older", "1.2.1-rc.1", "https://www.wexo.cn/x", "")}) {
    CommandResult r = install(config(endpoint));
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r.value(), false);
    EXPECT_TRUE(events_.empty());
  }
}

TEST_F(Updater, CheckReportsTheManifest) {
  const std::string endpoint = publish_manifest("m-check", "1.3.0", "https://www.wexo.cn/p.tar.gz", "sig");
  // Only the manifest summary comes back, so the placeholder URL and the "sig" signature are never
  // checked here.
  CommandResult r = check_app_update(config(endpoint));
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.value().dump(), Json({{"available", true},
                                    {"currentVersion", "1.2.1"},
                                    {"latestVersion", "1.3.0"},
                                    {"notes", "Faster cards"},
                                    {"pubDate", "2026-12-01T08:00:00Z"}})
                                  .dump());
  // With no manifest, availability is false and every manifest-derived field is null.
  CommandResult none = check_app_update(config(server.url("www.wexo.cn", "/status/204")));
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value().dump(), R"({"available":false,"currentVersion":"1.2.1","latestVersion":null,"notes":null,"pubDate":null})");
}

TEST_F(Updater, CheckFailuresCarryTheirPrefix) {
  // The manifest lacks the linux-x86_64 platform, the next file is not JSON, and the third nests
  // 300000 arrays to trip the depth limit.
  std::ofstream(server.files_dir() / "m-mac-linux-x86_64.json")
      << R"({"version":"1.3.0","platforms":{"darwin-aarch64":{"url":"https://www.wexo.cn/x","signature":"s"}}})";
  std::ofstream(server.files_dir() / "m-junk-linux-x86_64.json") << "<html>";
  std::ofstream(server.files_dir() / "m-deep-linux-x86_64.json")
      << std::string(300000, '[') << std::string(300000, ']');
  // These two configurations fail with the "Updater unavailable" prefix rather than "Update check
  // failed".
  UpdaterConfig bad_key = config(server.url("www.wexo.cn", "/status/204"));
  bad_key.public_key = "not a key";
  UpdaterConfig http_endpoint = config("http://www.wexo.cn/latest.json");
  struct Case {
    UpdaterConfig config;
    std::string error;
  } cases[] = {
      {config(server.url("www.wexo.cn", "/status/500")),
       "Update check failed: update endpoint did not respond with a successful status code"},
      {config(server.url("www.wexo.cn", "/files/m-mac-{{target}}-{{arch}}.json")),
       "Update check failed: the platform `linux-x86_64` was not found on the response `platforms` object"},
      {config(server.url("www.wexo.cn", "/files/m-junk-{{target}}-{{arch}}.json")),
       "Update check failed: the update manifest is not a JSON object"},
      {config(server.url("www.wexo.cn", "/files/m-deep-{{target}}-{{arch}}.json")),
       "Update check failed: the update manifest is nested too deeply"},
      {bad_key, "Updater unavailable: invalid updater public key: invalid public key: invalid encoding"},
      {http_endpoint,
       "Updater unavailable: the update endpoint http://www.wexo.cn/latest.json does not use the `https` protocol"},
  };
  for (const auto& c : cases) {
    // Installing and checking must report the identical message for each configuration.
    for (bool installing : {false, true}) {
      CommandResult r = installing ? install(c.config) : check_app_update(c.config);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.message(), c.error);
    }
  }
}

// While downloading, percent is null when the total is unknown or zero. Otherwise it is floored,
// so 1 of 3 gives 33 and 2 of 3 gives 66. It caps at 100 when downloaded exceeds total, as with 10
// of 5, and stays correct at the maximum 64-bit values. Installing and ready always report 100.
TEST(UpdateProgress, PercentRules) {
  struct Case {
    unsigned long long downloaded;
    std::optional<unsigned long long> total;
    const char* phase;
    Json percent;
  } cases[] = {
      {0, std::nullopt, "downloading", nullptr},   {50, 0ull, "downloading", nullptr},
      {1, 3ull, "downloading", 33},                {2, 3ull, "downloading", 66},
      {10, 5ull, "downloading", 100},              {~0ull, ~0ull, "downloading", 100},
      {7, std::nullopt, "installing", 100},        {7, 7ull, "ready", 100},
  };
  for (const auto& c : cases) EXPECT_EQ(progress_payload(c.downloaded, c.total, c.phase)["percent"], c.percent);
}

TEST(DefaultUpdater, UsesThePortalEndpointAndTheConfiguredKey) {
  UpdaterConfig c = default_updater_config();
  EXPECT_EQ(c.endpoint, "https://www.wexo.cn/releases/desktop/{{target}}-{{arch}}/latest.json");
  EXPECT_EQ(c.target, "linux");
  // An empty bundle_dir is left for the caller to fill from the running bundle.
  EXPECT_TRUE(c.bundle_dir.empty());
  // The test program is no installed bundle: installing would refuse.
  EXPECT_FALSE(running_bundle(c.bundle_identifier).ok());
}

}  // namespace
}  // namespace studio::host
