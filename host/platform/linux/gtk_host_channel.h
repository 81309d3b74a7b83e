// The host's side of the host channel (host_channel_protocol.h): requests
// the web-process extension sends for the host's endpoints, answered through
// the same handler as requests on the URL scheme.
#pragma once

#include "platform/desktop.h"

#include <webkit2/webkit2.h>

#include <string>

namespace studio::host {

// The folder WebKit should load the channel's extension from (beside the
// executable), or empty when the extension is not there: the page then uses
// the URL scheme alone.
std::string host_channel_extensions_folder();

// Tells `context` where the extension is and which pages and paths it serves.
// Call before the context loads anything.
void enable_host_channel(WebKitWebContext* context, const std::string& scheme, const std::string& endpoint_prefix);

// Handles one message of the page's web process; false when it is not a
// channel request (another handler may take it). `own_page` says whether the
// view shows the app's own page: requests of any other page are refused.
bool serve_host_channel_message(WebKitUserMessage* message, bool own_page, const std::string& endpoint_prefix,
                                const HostRequestHandler& endpoints);

}  // namespace studio::host
