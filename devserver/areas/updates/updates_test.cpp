// Update sources over HTTPS: no release means 204 and the running version;
// a published release is named by the manifest and the release
// configuration, and its package downloads, unpacks to a bundle of this
// application and verifies with minisign against the development key.
#include "account_helpers.h"

#include "areas/updates/release_packages.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdio>
#include <fstream>

namespace studio::devserver {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The manifest path for the linux-x86_64 platform; it answers 204 while no release exists.
const std::string kManifest = "/releases/desktop/linux-x86_64/latest.json";
const std::string kReleaseConfig = "/app/assets/release-config.json";

std::string path_of(const std::string& url) { return url.substr(url.find('/', std::string("https://").size())); }

// Writes the bytes unchanged, in binary mode.
void write_file(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Decodes standard padded base64 with libsodium. Decoded data is never longer than its text, so a
// buffer of the input length is enough; the result is then cut to the decoded length.
std::string base64_decode(const std::string& text) {
  std::string out(text.size(), '\0');
  size_t len = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr, &len,
                    nullptr, sodium_base64_VARIANT_ORIGINAL);
  out.resize(len);
  return out;
}

// The standard output of a shell-free command line (test inputs only).
std::string output_of(const std::string& command) {
  std::string out;
  // Reads the command's output in 512-byte pieces until end of file. The result is empty when
  // popen fails.
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

// With nothing published, the manifest has no content, and the release configuration offers the
// built-in version with only a page link and no download url.
TEST(UpdateSources, WithoutAReleaseTheManifestSaysNoUpdate) {
  TestBackend s;
  EXPECT_EQ(s.get(kManifest).status, 204);
  const HttpAnswer config = s.get(kReleaseConfig);
  ASSERT_EQ(config.status, 200) << config.body;
  const Json& entry = config.json()["desktopDownloads"]["macosUniversal"];
  EXPECT_EQ(entry["version"], "1.2.1");
  EXPECT_FALSE(entry.contains("url"));
  EXPECT_EQ(entry["pageUrl"], "https://www.wexo.cn/mac/");
}

// Publishes 1.3.0 through the test-control route, follows the manifest to the package, checks it
// with the minisign program and the public key in the data folder, and then reads the bundle
// marker inside the archive.
TEST(UpdateSources, APublishedReleaseDownloadsAndVerifiesWithTheDevelopmentKey) {
  TestBackend s;
  const HttpAnswer published = s.post("/test-control/releases", {{"version", "1.3.0"}, {"notes", "更稳的同步"}});
  ASSERT_EQ(published.status, 200) << published.body;

  const HttpAnswer m = s.get(kManifest);
  ASSERT_EQ(m.status, 200) << m.body;
  const Json manifest = *parse_json(m.body);
  EXPECT_EQ(manifest["version"], "1.3.0");
  EXPECT_EQ(manifest["notes"], "更稳的同步");
  EXPECT_FALSE(string_or(manifest, "pub_date").empty());
  const Json& platform = manifest["platforms"]["linux-x86_64"];
  ASSERT_TRUE(platform.is_object()) << m.body;
  const std::string url = platform["url"];
  EXPECT_EQ(url.rfind("https://www.wexo.cn/releases/desktop/packages/", 0), 0u) << url;

  const HttpAnswer package = s.get(path_of(url));
  ASSERT_EQ(package.status, 200);
  const fs::path dir = s.data_dir() / "check";
  fs::create_directories(dir);
  write_file(dir / "package.tar.gz", package.body);
  // The manifest carries the signature text base64-encoded. Once decoded, it is written beside the
  // package, where minisign -V looks for it by default.
  write_file(dir / "package.tar.gz.minisig", base64_decode(platform["signature"]));
  const fs::path key = s.data_dir() / "update-signing" / "minisign.pub";
  // The secret key file must have no group permission bits.
  EXPECT_EQ((fs::status(s.data_dir() / "update-signing" / "minisign.key").permissions() & fs::perms::group_all),
            fs::perms::none);
  const std::string verify = "minisign -V -q -p " + key.string() + " -m " + (dir / "package.tar.gz").string();
  EXPECT_EQ(std::system((verify + " > /dev/null 2>&1").c_str()), 0) << "the signature verifies";
  // -O sends ./bundle.json to standard output, so nothing is unpacked to disk.
  const Json marker = *parse_json(output_of("tar -xzOf " + (dir / "package.tar.gz").string() + " ./bundle.json"));
  EXPECT_EQ(marker["identifier"], updates::kBundleIdentifier);
  EXPECT_EQ(marker["version"], "1.3.0");

  // A package altered after signing no longer verifies.
  write_file(dir / "package.tar.gz", package.body + "x");
  // Appending a single byte changes the content, so verification must now fail.
  EXPECT_NE(std::system((verify + " > /dev/null 2>&1").c_str()), 0);

  // The release configuration names the same package, for the portal asked.
  RequestOptions global;
  // An upper-case Host checks that the portal is picked regardless of letter case; the entry's
  // links then use that portal's host.
  global.headers = {{"Host", "WWW.ZENTROVA.AI"}};
  const HttpAnswer config = s.request(kReleaseConfig, global);
  const Json& entry = config.json()["desktopDownloads"]["macosUniversal"];
  EXPECT_EQ(entry["version"], "1.3.0");
  EXPECT_EQ(entry["sizeBytes"], static_cast<long long>(package.body.size()));
  // The size and hash must match the package that was published and downloaded above.
  EXPECT_EQ(entry["sha256"], published.json()["release"]["sha256"]);
  EXPECT_EQ(string_or(entry, "url").rfind("https://www.zentrova.ai/", 0), 0u);
  EXPECT_EQ(entry["pageUrl"], "https://www.zentrova.ai/");
}

TEST(UpdateSources, BadPublicationsAndUnknownPackagesAreRefused) {
  TestBackend s;
  // Each version is refused: a two-part version, a path with "..", a leading minus, a trailing
  // space, a "v" prefix and a trailing hyphen.
  for (const char* version : {"1.3", "1.3.0/../../x", "-1.3.0", "1.3.0 ", "v1.3.0", "1.3.0-"}) {
    EXPECT_EQ(s.post("/test-control/releases", {{"version", version}}).code(), "INVALID_BODY") << version;
  }
  EXPECT_EQ(s.get("/releases/desktop/packages/studio-9.9.9-linux.tar.gz").code(), "NOT_FOUND");
  // An encoded "../" naming the key file gets the same NOT_FOUND as an unknown package, so the
  // package route serves nothing outside its folder.
  EXPECT_EQ(s.get("/releases/desktop/packages/..%2Fminisign.key").code(), "NOT_FOUND");
  // On a backend built with these arguments the test-control route is absent, so publishing
  // answers 404.
  TestBackend plain(nullptr, false);
  EXPECT_EQ(plain.post("/test-control/releases", {{"version", "1.3.0"}}).status, 404);
}

}  // namespace
}  // namespace studio::devserver
