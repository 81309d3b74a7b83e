// The host channel: a web-process extension gives the app's own page a way to
// send requests for the host's endpoints as messages between the web process
// and the host, with bodies in size-sealed memory files (sealed_memfd.h)
// instead of the URL scheme's 8 KB pieces.
//
// Page:     window.__STUDIO_HOST_CHANNEL__.request(method, path, query, body, done)
//           body: a Uint8Array or null; done(status, body: Uint8Array, error: string | null)
//           is called once; status 0 means the request never reached the host.
// Request:  message kMessageName, parameters (method, path, query) as "(sss)",
//           the body (when there is one) as the first descriptor of its list.
// Reply:    parameters (status, content type) as "(is)", the answer's body
//           (when not empty) as the first descriptor.
// The extension's initialisation data is (scheme, endpoint prefix) as "(ss)":
// only pages of that scheme get the channel, and only for those paths.
#pragma once

namespace studio::host::host_channel {

inline constexpr char kMessageName[] = "studio.host-request";
inline constexpr char kRequestFormat[] = "(sss)";
inline constexpr char kReplyFormat[] = "(is)";
inline constexpr char kInitFormat[] = "(ss)";
inline constexpr char kPageGlobal[] = "__STUDIO_HOST_CHANNEL__";
// Beside the executable: the folder WebKit loads the extension from.
inline constexpr char kExtensionsFolder[] = "web-extensions";

}  // namespace studio::host::host_channel
