/*
 * Tests the release-configuration reader. The pure helpers desktop_update_result and
 * fallback_links are fed table rows directly. check_desktop_update is first given addresses it
 * must refuse before fetching anything. Through the DesktopUpdateServer fixture it is then given
 * files written into the shared server's folder, HTTP error statuses, a redirect to a disallowed
 * host and a slow response.
 */
#include "update/release_config.h"

#include "tests/tls_test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace studio::host {
namespace {

using testing::TlsTestServer;

// "12.3 MB" comes from 12,345,678 / 1,000,000 = 12.345678 shown to one decimal. A negative,
// fractional or missing sizeBytes becomes null, as do a blank sha256 and a non-string
// releaseNotes. A missing version or a non-object entry keeps 1.2.1 with the edition's fallback
// download and page links.
TEST(DesktopUpdateResult, ReadsMembersAndFallsBack) {
  struct Case {
    const char* name;
    // JSON text of the macosUniversal object. A pre-release of the current version such as
    // 1.2.1-beta.2 gives hasUpdate false, while v2.0.0 gives true and keeps its "v" in the
    // fallback file name.
    const char* entry;
    const char* expected;
  } cases[] = {
      {"full entry",
       R"({"version":" 1.3.0 ","url":" https://www.wexo.cn/d/a.dmg ","pageUrl":"https://www.wexo.cn/p",
           "sha256":" abc ","sizeBytes":12345678,"releaseNotes":" notes "})",
       R"({"currentVersion":"1.2.1","latestVersion":"1.3.0","hasUpdate":true,
           "downloadUrl":"https://www.wexo.cn/d/a.dmg","pageUrl":"https://www.wexo.cn/p","sha256":"abc",
           "sizeBytes":12345678,"displaySize":"12.3 MB","releaseNotes":"notes"})"},
      {"no version, http links, bad size",
       R"({"url":"http://www.wexo.cn/a.dmg","pageUrl":"","sha256":"  ","sizeBytes":-1,"releaseNotes":7})",
       R"({"currentVersion":"1.2.1","latestVersion":"1.2.1","hasUpdate":false,
           "downloadUrl":"https://www.wexo.cn/downloads/wexo-macos-universal-1.2.1.dmg",
           "pageUrl":"https://www.wexo.cn/mac/","sha256":null,"sizeBytes":null,"displaySize":null,
           "releaseNotes":null})"},
      {"fractional size, pre-release",
       R"({"version":"1.2.1-beta.2","sizeBytes":12.5})",
       R"({"currentVersion":"1.2.1","latestVersion":"1.2.1-beta.2","hasUpdate":false,
           "downloadUrl":"https://www.wexo.cn/downloads/wexo-macos-universal-1.2.1-beta.2.dmg",
           "pageUrl":"https://www.wexo.cn/mac/","sha256":null,"sizeBytes":null,"displaySize":null,
           "releaseNotes":null})"},
      {"not an object", R"("1.9.0")",
       R"({"currentVersion":"1.2.1","latestVersion":"1.2.1","hasUpdate":false,
           "downloadUrl":"https://www.wexo.cn/downloads/wexo-macos-universal-1.2.1.dmg",
           "pageUrl":"https://www.wexo.cn/mac/","sha256":null,"sizeBytes":null,"displaySize":null,
           "releaseNotes":null})"},
      {"zero size", R"({"version":"v2.0.0","sizeBytes":0})",
       R"({"currentVersion":"1.2.1","latestVersion":"v2.0.0","hasUpdate":true,
           "downloadUrl":"https://www.wexo.cn/downloads/wexo-macos-universal-v2.0.0.dmg",
           "pageUrl":"https://www.wexo.cn/mac/","sha256":null,"sizeBytes":0,"displaySize":"0.0 MB",
           "releaseNotes":null})"},
  };
  // Both sides are parsed and then dumped, so the spacing and line breaks inside the expected
  // literals do not affect the comparison; the row name is printed on a mismatch.
  for (const auto& c : cases) {
    EXPECT_EQ(desktop_update_result(Json::parse(c.entry), "www.wexo.cn", Flavour::China).dump(),
              Json::parse(c.expected).dump())
        << c.name;
  }
}

TEST(DesktopUpdateResult, FallbackLinksFollowBrandAndHost) {
  struct Case {
    const char* host;
    Flavour flavour;
    const char* download;
    const char* page;
  } cases[] = {
      {"www.wexo.cn", Flavour::China, "https://www.wexo.cn/downloads/wexo-macos-universal-1.3.0.dmg",
       "https://www.wexo.cn/mac/"},
      {"WWW.WEXO.CN", Flavour::China, "https://www.wexo.cn/downloads/wexo-macos-universal-1.3.0.dmg",
       "https://www.wexo.cn/mac/"},
      {"zentrova.ai", Flavour::Global, "https://zentrova.ai/downloads/zentrova-macos-universal-1.3.0.dmg",
       "https://zentrova.ai/"},
      {"mirror.zentrova.ai", Flavour::China,
       "https://mirror.zentrova.ai/downloads/zentrova-macos-universal-1.3.0.dmg", "https://mirror.zentrova.ai/"},
  };
  for (const auto& c : cases) {
    FallbackLinks links = fallback_links(c.host, "1.3.0", c.flavour);
    EXPECT_EQ(links.download, c.download) << c.host;
    EXPECT_EQ(links.page, c.page) << c.host;
  }
}

// Each address fails with an exact message. The relative URL fails parsing and http is refused by
// scheme. api.wexo.cn, cdn.wexo.cn, the other edition's portal and the China portal under
// Flavour::Global are refused by host.
TEST(DesktopUpdateCheck, RefusesAddressesBeforeAnyRequest) {
  struct Case {
    const char* url;
    Flavour flavour;
    const char* error;
  } cases[] = {
      {"release-config.json", Flavour::China, "Invalid update config URL: relative URL without a base"},
      {"http://www.wexo.cn/app/assets/release-config.json", Flavour::China,
       "Only HTTPS update config URLs are allowed."},
      {"https://api.wexo.cn/app/assets/release-config.json", Flavour::China,
       "Disallowed update config host: api.wexo.cn"},
      {"https://www.zentrova.ai/app/assets/release-config.json", Flavour::China,
       "Disallowed update config host: www.zentrova.ai"},
      {"https://www.wexo.cn/x", Flavour::Global, "Disallowed update config host: www.wexo.cn"},
      {"https://cdn.wexo.cn/x", Flavour::China, "Disallowed update config host: cdn.wexo.cn"},
  };
  for (const auto& c : cases) {
    CommandResult r = check_desktop_update(c.url, c.flavour);
    ASSERT_FALSE(r.ok()) << c.url;
    EXPECT_EQ(r.message(), c.error);
  }
}

// All tests share one TLS server instance; publish writes content into that server's files folder
// and returns the /files/ path for the test to request.
class DesktopUpdateServer : public ::testing::Test {
 protected:
  TlsTestServer& server = TlsTestServer::instance();
  std::string publish(const std::string& name, const std::string& content) {
    std::ofstream(server.files_dir() / name) << content;
    return "/files/" + name;
  }
};

TEST_F(DesktopUpdateServer, ReadsThePublishedFile) {
  const std::string path = publish("rc-ok.json", R"({"desktopDownloads":{"macosUniversal":
      {"version":" 1.3.0 ","url":"http://www.wexo.cn/x.dmg","sizeBytes":12345678}},"other":[1,2]})");
  // The uppercase host is accepted, the unrelated "other" member is ignored, and the http url in
  // the entry is replaced by the https fallback built from the trimmed version.
  CommandResult r = check_desktop_update(server.url("WWW.WEXO.CN", path), Flavour::China);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.value()["latestVersion"], "1.3.0");
  EXPECT_EQ(r.value()["hasUpdate"], true);
  EXPECT_EQ(r.value()["downloadUrl"], "https://www.wexo.cn/downloads/wexo-macos-universal-1.3.0.dmg");
  EXPECT_EQ(r.value()["displaySize"], "12.3 MB");

  // An empty macosUniversal object on the bare portal domain is still a success, reporting no
  // update.
  const std::string no_version = publish("rc-none.json", R"({"desktopDownloads":{"macosUniversal":{}}})");
  CommandResult n = check_desktop_update(server.url("wexo.cn", no_version), Flavour::China);
  ASSERT_TRUE(n.ok()) << n.message();
  EXPECT_EQ(n.value()["hasUpdate"], false);
}

// A top-level array reports the missing member rather than invalid JSON. Empty, truncated and
// 300,000-deep nested files are all rejected as invalid JSON, and a redirect to the api host fails
// while being followed.
TEST_F(DesktopUpdateServer, ReportsBadFilesAndStatuses) {
  struct Case {
    std::string path;
    std::string prefix;
  } cases[] = {
      {publish("rc-missing.json", R"({"desktopDownloads":{"windows":{}}})"),
       "Missing desktopDownloads.macosUniversal in release-config"},
      {publish("rc-array.json", R"([1,2,3])"), "Missing desktopDownloads.macosUniversal in release-config"},
      {publish("rc-broken.json", R"({"desktopDownloads":)"), "Invalid release-config JSON: "},
      {publish("rc-empty.json", ""), "Invalid release-config JSON: "},
      {publish("rc-deep.json", std::string(300000, '[') + std::string(300000, ']')), "Invalid release-config JSON: "},
      {"/status/404", "Update config returned HTTP 404"},
      {"/status/500", "Update config returned HTTP 500"},
      {"/redirect?to=https://api.wexo.cn/x", "Failed to reach update config: error following redirect"},
  };
  for (const auto& c : cases) {
    CommandResult r = check_desktop_update(server.url("www.wexo.cn", c.path), Flavour::China);
    ASSERT_FALSE(r.ok()) << c.path;
    // rfind(prefix, 0) == 0 checks only that the message starts with the prefix, since the parser
    // or transport detail after the colon is not fixed.
    EXPECT_EQ(r.message().rfind(c.prefix, 0), 0u) << r.message();
  }
}

// The server sleeps 12 seconds, longer than the 8,000 ms check timeout, so the request must end on
// timeout; the 7.9 s and 10 s bounds allow timer slack without accepting a much earlier or later
// stop.
TEST_F(DesktopUpdateServer, GivesUpAfterEightSeconds) {
  const auto start = std::chrono::steady_clock::now();
  CommandResult r = check_desktop_update(server.url("www.wexo.cn", "/sleep/12000"), Flavour::China);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message().rfind("Failed to reach update config: Timeout was reached", 0), 0u) << r.message();
  EXPECT_GE(took, std::chrono::milliseconds(7900));
  EXPECT_LT(took, std::chrono::milliseconds(10000));
}

}  // namespace
}  // namespace studio::host
