// The development certificate authority and the server certificate it
// signs, made with OpenSSL on first use and kept in a folder (the user's
// data folder for `./studio dev`, a temporary one in tests). The CA is what
// a development studio trusts; its key never leaves that folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace studio::devserver {

struct DevCertificates {
  std::filesystem::path ca_certificate;      // ca.pem: trust this
  std::filesystem::path server_certificate;  // server.pem: leaf then CA
  std::filesystem::path server_key;          // server-key.pem (owner-only)
};

// Reuses the files in `dir` while they are readable, unexpired and the
// server certificate names exactly `hosts`; otherwise makes what is missing
// (a new CA only when the CA itself is unusable). Throws std::runtime_error.
DevCertificates ensure_dev_certificates(const std::filesystem::path& dir, const std::vector<std::string>& hosts);

// The names a development server answers for: loopback and every edition
// API and portal host.
std::vector<std::string> development_host_names();

}  // namespace studio::devserver
