/*
 * Builds the two fixed host tables from the edition URLs of the build configuration and checks
 * parsed URLs against them. Each table is built once, on the first call, as a function-local
 * static. A match is exact string equality after ASCII lower-casing, with the https scheme and a
 * non-empty host required.
 */
#include "net/allow_list.h"

#include "app/edition_flavour.h"
#include "client/edition_endpoints.h"

#include <algorithm>
#include <cctype>

namespace studio::host {

namespace {

std::string without_www(std::string host) {
  return host.rfind("www.", 0) == 0 ? host.substr(4) : host;
}

// Table order: bare portal host, API host, www portal host, then for Global the short brand domain
// and its "api." form. An unparsable configured URL gives an empty entry, which never matches
// because empty hosts are refused first.
std::vector<std::string> build_table(Flavour flavour) {
  namespace e = studio::editions;
  if (flavour == Flavour::China) {
    const std::string web = without_www(config_url_host(e::kChinaWebPortalUrl));
    return {web, config_url_host(e::kChinaApiBaseUrl), "www." + web};
  }
  const std::string web = without_www(config_url_host(e::kGlobalWebPortalUrl));
  const std::string brand(e::kGlobalShortBrandDomain);
  return {web, config_url_host(e::kGlobalApiBaseUrl), "www." + web, brand, "api." + brand};
}

}  // namespace

Flavour app_flavour() { return is_wexo_app() ? Flavour::China : Flavour::Global; }

std::string config_url_host(std::string_view url) {
  auto parsed = parse_url(url);
  return parsed ? parsed->host : std::string();
}

const std::vector<std::string>& allowed_api_hosts(Flavour flavour) {
  static const std::vector<std::string> china = build_table(Flavour::China);
  static const std::vector<std::string> global = build_table(Flavour::Global);
  return flavour == Flavour::China ? china : global;
}

bool is_allowed_api_url(const Url& url, Flavour flavour) {
  if (url.host.empty()) return false;
  if (url.scheme != "https") return false;
  std::string host = url.host;
  for (char& c : host) {
    // Only A–Z are folded; other bytes are compared as parse_url produced them.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const auto& table = allowed_api_hosts(flavour);
  return std::find(table.begin(), table.end(), host) != table.end();
}

}  // namespace studio::host
