// `check_desktop_update`: the release configuration on the edition's web
// portal, which names the newest version and its manual download links.
#pragma once

#include "app/command_registry.h"
#include "net/allow_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace studio::host {

// The portal domain and its "www." form; never the "api." hosts.
std::vector<std::string> update_config_hosts(Flavour flavour);

struct FallbackLinks {
  std::string download;
  std::string page;
};
FallbackLinks fallback_links(std::string_view config_host, std::string_view latest_version, Flavour flavour);

// The `DesktopUpdateCheckResult` for the object at
// "/desktopDownloads/macosUniversal"; malformed members fall back.
Json desktop_update_result(const Json& entry, std::string_view config_host, Flavour flavour);

// "12.3 MB" for 12,345,678 bytes.
std::string display_size(unsigned long long bytes);

CommandResult check_desktop_update(std::string_view config_url, Flavour flavour);

}  // namespace studio::host
