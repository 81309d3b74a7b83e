/*
 * Checks for a newer desktop release by fetching a JSON release config from the edition's web
 * portal and turning its desktopDownloads.macosUniversal entry into a result object.
 * check_desktop_update limits the config URL and every redirect to HTTPS on the portal domain or
 * its www form, caps body size and nesting depth, then hands the entry to desktop_update_result.
 * Entry members that are missing or malformed fall back to links that fallback_links builds from
 * the config host and the latest version, or to null.
 */
#include "update/release_config.h"

#include "app/app_identity.h"
#include "client/edition_endpoints.h"
#include "net/api_proxy.h"
#include "net/json_depth.h"
#include "net/http_client.h"
#include "update/update_config.h"
#include "update/version.h"

#include <cstdio>

namespace studio::host {

namespace {

std::string trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string portal_domain(Flavour flavour) {
  std::string host = config_url_host(flavour == Flavour::China ? studio::editions::kChinaWebPortalUrl
                                                               : studio::editions::kGlobalWebPortalUrl);
  return host.rfind("www.", 0) == 0 ? host.substr(4) : host;
}

// A trimmed text member, or nothing when absent, not a text or empty.
std::optional<std::string> text_member(const Json& entry, const char* key) {
  if (!entry.is_object()) return std::nullopt;
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return std::nullopt;
  std::string v = trim(it->get<std::string>());
  // A whitespace-only text counts as absent, so the caller's default applies.
  if (v.empty()) return std::nullopt;
  return v;
}

std::optional<std::string> https_member(const Json& entry, const char* key) {
  auto v = text_member(entry, key);
  if (v && v->rfind("https://", 0) == 0) return v;
  return std::nullopt;
}

Json or_null(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

std::vector<std::string> update_config_hosts(Flavour flavour) {
  const std::string domain = portal_domain(flavour);
  return {domain, "www." + domain};
}

FallbackLinks fallback_links(std::string_view config_host, std::string_view latest_version, Flavour flavour) {
  const std::string host = lower_ascii(std::string(config_host));
  // The host is matched by substring, so a config served from the global portal domain picks the
  // global links even under the China flavour.
  const bool global =
      flavour == Flavour::Global || host.find(portal_domain(Flavour::Global)) != std::string::npos;
  const std::string brand = global ? "zentrova" : "wexo";
  // For version 1.2.3 the download path is /downloads/<brand>-macos-universal-1.2.3.dmg on the
  // config host; the page is the site root for global and /mac/ otherwise.
  return {"https://" + host + "/downloads/" + brand + "-macos-universal-" + std::string(latest_version) + ".dmg",
          "https://" + host + (global ? "/" : "/mac/")};
}

std::string display_size(unsigned long long bytes) {
  char text[48];
  // Decimal megabytes with one digit, so 12345678 bytes print as "12.3 MB".
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1'000'000.0);
  return text;
}

Json desktop_update_result(const Json& entry, std::string_view config_host, Flavour flavour) {
  const std::string current(identity::kVersion);
  // Without a usable version the running one stands in, so the comparison sets a version against
  // itself and the fallback links name it.
  const std::string latest = text_member(entry, "version").value_or(current);
  const FallbackLinks links = fallback_links(config_host, latest, flavour);
  std::optional<unsigned long long> size;
  if (entry.is_object()) {
    auto it = entry.find("sizeBytes");
    if (it != entry.end() && it->is_number_unsigned()) size = it->get<unsigned long long>();
    // Signed integers are taken only when not negative, so -5 leaves the size null; fractional
    // numbers and texts are ignored as well.
    if (it != entry.end() && it->is_number_integer() && !it->is_number_unsigned() && it->get<long long>() >= 0) {
      size = static_cast<unsigned long long>(it->get<long long>());
    }
  }
  return Json{{"currentVersion", current},
              {"latestVersion", latest},
              {"hasUpdate", compare_versions(current, latest) < 0},
              {"downloadUrl", https_member(entry, "url").value_or(links.download)},
              {"pageUrl", https_member(entry, "pageUrl").value_or(links.page)},
              {"sha256", or_null(text_member(entry, "sha256"))},
              {"sizeBytes", size ? Json(*size) : Json(nullptr)},
              {"displaySize", size ? Json(display_size(*size)) : Json(nullptr)},
              {"releaseNotes", or_null(text_member(entry, "releaseNotes"))}};
}

CommandResult check_desktop_update(std::string_view config_url, Flavour flavour) {
  auto parsed = parse_url(config_url);
  if (!parsed) return CommandResult::failure("Invalid update config URL: " + parsed.error().message);
  const Url& url = *parsed;
  if (url.scheme != "https") return CommandResult::failure("Only HTTPS update config URLs are allowed.");
  // Lowercased before matching, because the allowed names are compared exactly.
  const std::string host = lower_ascii(url.host);
  const auto hosts = update_config_hosts(flavour);
  if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) {
    return CommandResult::failure("Disallowed update config host: " + host);
  }

  HttpClientOptions options;
  options.user_agent = build_user_agent(flavour);
  options.default_timeout = std::chrono::milliseconds(update_config::kCheckTimeoutMs);
  auto made = HttpClient::create(std::move(options));
  if (!made) return CommandResult::failure("HTTP client error: " + made.error().message);
  std::unique_ptr<HttpClient> client = std::move(*made);

  HttpRequest request;
  request.url = url.serialize();
  request.headers = {{"Accept", "application/json"}};
  std::string body;
  bool oversized = false;
  HttpTransfer transfer;
  // Every redirect target is held to the same rule as the first URL, so a redirect cannot leave
  // HTTPS or the portal hosts.
  transfer.allow_redirect = [&hosts](const std::string& target) {
    auto u = parse_url(target);
    return u && u->scheme == "https" && std::find(hosts.begin(), hosts.end(), lower_ascii(u->host)) != hosts.end();
  };
  transfer.on_data = [&](std::string_view piece) {
    // Returning false stops the transfer once the next piece would pass kMaxDocumentBytes;
    // oversized records that the limit, and not the network, ended it.
    if (body.size() + piece.size() > update_config::kMaxDocumentBytes) {
      oversized = true;
      return false;
    }
    body.append(piece);
    return true;
  };
  long status = 0;
  transfer.on_head = [&](const HttpResponseHead& head) { status = head.status; };
  HttpOutcome outcome = client->perform(request, transfer);
  // Failures while reading the body are kept for the checks below, so a non-2xx status is reported
  // first, then the size limit, then the read error.
  if (!outcome.ok && !outcome.failed_while_reading) {
    return CommandResult::failure("Failed to reach update config: " + outcome.error);
  }
  // status stays 0 when no head arrived, which reports as HTTP 0.
  if (status < 200 || status > 299) {
    return CommandResult::failure("Update config returned HTTP " + std::to_string(status));
  }
  if (oversized) return CommandResult::failure("Invalid release-config JSON: the file is too large");
  if (!outcome.ok) return CommandResult::failure("Invalid release-config JSON: " + outcome.error);
  // The depth check runs before parsing, so deeply nested text never reaches the parser.
  if (json_nesting_exceeds(body)) return CommandResult::failure("Invalid release-config JSON: nesting too deep");
  Json config;
  try {
    config = Json::parse(body);
  } catch (const std::exception& e) {
    return CommandResult::failure(std::string("Invalid release-config JSON: ") + e.what());
  }
  const Json::json_pointer pointer("/desktopDownloads/macosUniversal");
  bool present = false;
  try {
    // Any exception from the pointer lookup counts as the member being absent.
    present = config.contains(pointer);
  } catch (const std::exception&) {
  }
  if (!present) {
    return CommandResult::failure("Missing desktopDownloads.macosUniversal in release-config");
  }
  return CommandResult::success(desktop_update_result(config.at(pointer), host, flavour));
}

}  // namespace studio::host
