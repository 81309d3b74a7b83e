// The host's edition flavour and its fixed table of allowed backend hosts,
// derived from the edition addresses of the build configuration.
#pragma once

#include "net/url.h"

#include <string>
#include <string_view>
#include <vector>

namespace studio::host {

enum class Flavour { China, Global };

// The flavour of this build's identity.
Flavour app_flavour();

// Full lower-case host names; exact matches only.
const std::vector<std::string>& allowed_api_hosts(Flavour flavour);

// https, a host, and that host (ASCII lower-cased) in the flavour's table.
// Port, path, query and fragment are not examined.
bool is_allowed_api_url(const Url& url, Flavour flavour);

// The host of an absolute URL of the build configuration.
std::string config_url_host(std::string_view url);

}  // namespace studio::host
