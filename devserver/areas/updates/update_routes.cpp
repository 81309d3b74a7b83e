// The update sources as the edition's web portal serves them: the updater's
// manifest, the signed packages, and the release configuration that leads
// to a manual download. Releases are published through test control; until
// one is, the manifest answers 204 (no update).
#include "areas/updates/release_packages.h"
#include "client/edition_endpoints.h"
#include "server/call.h"
#include "server/clock.h"
#include "server/route_modules.h"

#include <sodium.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace studio::devserver {
namespace {

using namespace updates;
namespace fs = std::filesystem;

constexpr const char* kPackagesPath = "/releases/desktop/packages/";
// Every platform key in the manifest points to the same package and signature.
const char* const kPlatforms[] = {"linux-x86_64", "linux-aarch64"};

struct Release {
  std::string version, notes, file_name, sha256, signature;
  long long published_at = 0, size_bytes = 0;
};

// Newest by published_at, with version as the tiebreak. Republishing a version moves it to the
// top, because publish overwrites published_at.
std::optional<Release> newest_release(SqlSession& sql) {
  auto row = sql.query_one(
      "SELECT version, notes, file_name, sha256, signature, published_at, size_bytes FROM update_releases "
      "ORDER BY published_at DESC, version DESC LIMIT 1");
  if (!row) return std::nullopt;
  return Release{row->text(0), row->text(1), row->text(2), row->text(3), row->text(4), row->integer(5),
                 row->integer(6)};
}

std::string host_of(std::string_view url) { return std::string(url.substr(url.find("://") + 3)); }

// The portal the request reached (the Host header when it names one of the
// edition portals; the China portal otherwise), as "https://host".
std::string portal_base(const Call& call) {
  // The header is lowercased. A Host with a port matches neither portal unless the portal URL has
  // the same port, and then falls back to the China portal.
  std::string host = call.header("host").value_or("");
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view portal : {editions::kChinaWebPortalUrl, editions::kGlobalWebPortalUrl}) {
    if (host == host_of(portal)) return std::string(portal);
  }
  return std::string(editions::kChinaWebPortalUrl);
}

bool global_portal(const std::string& base) { return base == editions::kGlobalWebPortalUrl; }

std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // sodium_base64_encoded_len counts the terminating NUL that bin2base64 writes into the last
  // byte.
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

Json release_json(const Release& r, const std::string& base) {
  return Json{{"version", r.version},       {"notes", r.notes},           {"pubDate", iso_time(r.published_at)},
              {"fileName", r.file_name},    {"sha256", r.sha256},         {"sizeBytes", r.size_bytes},
              {"url", base + kPackagesPath + r.file_name}};
}

Reply json_document(const Json& document) { return raw_reply(dump_json(document), "application/json; charset=utf-8"); }

struct Updates {
  Services& services;
  std::mutex publishing;

  fs::path releases_dir() const { return services.config.data_dir / "releases"; }

  // The updater's manifest: version, notes, pub_date and the signed package per platform.
  Reply manifest(Call& call) {
    auto release = newest_release(call.sql());
    // An empty 204 tells the updater there is no update until a release is published.
    if (!release) return raw_reply("", "application/json; charset=utf-8", 204);
    const std::string url = portal_base(call) + kPackagesPath + release->file_name;
    Json platforms = Json::object();
    // The signature column holds the .minisig text, which the manifest carries base64-encoded.
    for (const char* p : kPlatforms) platforms[p] = {{"url", url}, {"signature", base64(release->signature)}};
    return json_document({{"version", release->version},
                          {"notes", release->notes},
                          {"pub_date", iso_time(release->published_at)},
                          {"platforms", platforms}});
  }

  Reply package(Call& call) {
    auto row = call.sql().query_one("SELECT version, file_name FROM update_releases WHERE file_name = ?",
                                    {call.param("file")});
    if (!row) throw ApiError("NOT_FOUND");
    std::ifstream in(releases_dir() / row->text(0) / row->text(1), std::ios::binary);
    // A published row whose file is missing also answers NOT_FOUND.
    if (!in) throw ApiError("NOT_FOUND");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return raw_reply(bytes.str(), "application/gzip");
  }

  // The release configuration: only desktopDownloads.macosUniversal is read.
  // On this platform the manual download is the same signed package.
  Reply release_config(Call& call) {
    const std::string base = portal_base(call);
    // The global portal's page is its root; the China portal's page is /mac/.
    Json entry = {{"pageUrl", base + (global_portal(base) ? "/" : "/mac/")}};
    if (auto release = newest_release(call.sql())) {
      entry["version"] = release->version;
      entry["url"] = base + kPackagesPath + release->file_name;
      entry["sha256"] = release->sha256;
      entry["sizeBytes"] = release->size_bytes;
      entry["releaseNotes"] = release->notes;
    } else {
      // Without a release, the entry carries only pageUrl and the app's own version.
      entry["version"] = std::string(editions::kAppVersion);
    }
    return json_document({{"desktopDownloads", {{"macosUniversal", entry}}}});
  }

  Reply publish(Call& call) {
    Fields f = call.fields();
    const std::string version = f.text("version", 40);
    if (!valid_release_version(version)) throw ApiError("INVALID_BODY", "字段 version 应为语义化版本号，例如 1.3.0。");
    const std::string notes = f.optional_text("notes", 2000).value_or("");
    Release r;
    {
      // The lock serialises key creation and builds, because each build removes and rewrites its
      // version's folder. The database write runs after the lock is released.
      std::lock_guard lock(publishing);
      const SigningKey key = ensure_signing_key(services.config.data_dir / "update-signing");
      const ReleasePackage p = build_release_package(releases_dir(), key, version, notes);
      r = Release{version, notes, p.file_name, p.sha256, p.signature, call.now_ms(), p.size_bytes};
    }
    // ON CONFLICT keeps one row per version: republishing 1.3.0 replaces its metadata and date
    // instead of adding a row.
    call.sql().execute(
        "INSERT INTO update_releases (version, notes, published_at, file_name, sha256, size_bytes, signature) "
        "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (version) DO UPDATE SET notes = excluded.notes, "
        "published_at = excluded.published_at, file_name = excluded.file_name, sha256 = excluded.sha256, "
        "size_bytes = excluded.size_bytes, signature = excluded.signature",
        {r.version, r.notes, r.published_at, r.file_name, r.sha256, r.size_bytes, r.signature});
    // The returned url uses the portal that the publish request reached.
    return ok({{"release", release_json(r, portal_base(call))}});
  }
};

}  // namespace

void register_update_routes(RouteTable& routes, Services& services) {
  // One shared Updates means every route lambda uses the same publishing mutex. The captured
  // services reference must outlive the route table.
  auto u = std::make_shared<Updates>(services);
  // The platform segment is never read, so every platform gets the same manifest.
  routes.add("GET", "/releases/desktop/{platform}/latest.json", Access::Public,
             [u](Call& call) { return u->manifest(call); });
  routes.add("GET", std::string(kPackagesPath) + "{file}", Access::Public, [u](Call& call) { return u->package(call); });
  routes.add("GET", "/app/assets/release-config.json", Access::Public,
             [u](Call& call) { return u->release_config(call); });
  routes.add("POST", "/test-control/releases", Access::TestControl, [u](Call& call) { return u->publish(call); });
}

}  // namespace studio::devserver
