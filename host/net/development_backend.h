// Development builds only (CMake option STUDIO_DEVELOPMENT_BACKEND): connect
// the edition's API and portal host names to a local reference backend and
// trust its development CA, while URLs, the allow-list and TLS verification
// stay those of production. Release builds compile this to nothing.
//
//   STUDIO_DEV_BACKEND=127.0.0.1:8443   where the backend listens (loopback only)
//   STUDIO_DEV_CA=/path/to/ca.pem       the development CA to trust
//   STUDIO_DEV_UPDATE_KEY=/path/to/minisign.pub
//                                       the local portal's update signing key,
//                                       trusted instead of the release key
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace studio::host {

// Reads the two variables and, in a development build, routes every shared
// HTTP client there. Returns a line for the console, or "" when not in use.
std::string use_development_backend_from_environment();

// libcurl CONNECT_TO entries sending the edition hosts to `address`
// ("127.0.0.1:8443"); empty when the address is not a loopback one.
std::vector<std::string> development_connect_to(const std::string& address);

// In a development build, the text of the minisign public key file named by
// STUDIO_DEV_UPDATE_KEY; none otherwise (always none in release builds).
std::optional<std::string> development_update_key();

}  // namespace studio::host
