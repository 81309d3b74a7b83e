// The vault over the asset scheme: the page sends and receives the vault
// document as the raw body of a request to the host's own endpoint, so the
// text is neither escaped into a JSON message nor parsed by the host.
//   GET    <endpoint>?editionId=…&accountId=…[&encoding=gzip]   200 with the text, 204 when none;
//          with encoding=gzip a large text may come gzipped, marked by the
//          X-Vault-Encoding header
//   PUT    <endpoint>?editionId=…&accountId=…[&keepPreviousAside=1]   body = text; 204
//   DELETE <endpoint>?editionId=…&accountId=…   204
// Failures answer 500 with the command's failure text; a missing id or an
// unreadable body 400.
#pragma once

#include "platform/desktop.h"
#include "stores/store_context.h"

#include <string_view>

namespace studio::host {

inline constexpr std::string_view kVaultEndpointPath = "/__host/vault";
inline constexpr std::string_view kVaultEncodingHeader = "X-Vault-Encoding";

// Runs one request to completion on the calling thread (the store queue).
AssetResponse handle_vault_request(const StoreContext& ctx, const HostRequest& request);

// The value of `key` in a query text, percent-decoded ("+" is a space).
std::optional<std::string> query_value(std::string_view query, std::string_view key);

}  // namespace studio::host
