/*
 * Creates or reuses a development CA and a server certificate signed by it in one folder.
 * ensure_dev_certificates first reads the CA key and certificate and remakes both when they are
 * unusable. It then remakes the server key and certificate when the CA changed, the host list
 * differs, the certificate no longer verifies against the CA, or it is near expiry. Each file is
 * written through a temporary file and a rename. development_host_names supplies the usual host
 * list.
 */
#include "tls/dev_certificates.h"

#include "client/edition_endpoints.h"

#include <fcntl.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace studio::devserver {
namespace {

namespace fs = std::filesystem;

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

// The CA is valid for 3650 days and server certificates for 397 days.
constexpr long kCaDays = 3650;
constexpr long kServerDays = 397;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("development TLS: " + what); }

PKey new_key() {
  PKey key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!key) fail("cannot make a key");
  return key;
}

void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (ext == nullptr) fail("bad certificate extension " + value);
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

Cert new_certificate(EVP_PKEY* key, const std::string& common_name, long days, X509* issuer, EVP_PKEY* issuer_key) {
  Cert cert(X509_new(), X509_free);
  // Version value 2 means an X.509 v3 certificate, which is required for extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the 16-byte serial a positive ASN.1 integer.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // notBefore is set one hour back, so small clock differences do not reject a fresh certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 86400);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Studio development"), -1,
                             -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(common_name.c_str()),
                             -1, -1, 0);
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  // Only a self-signed certificate gets CA extensions. pathlen:0 lets it sign leaf certificates
  // but not further CAs.
  if (issuer == nullptr) {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
  }
  (void)issuer_key;
  return cert;
}

void sign(X509* cert, EVP_PKEY* key) {
  if (X509_sign(cert, key, EVP_sha256()) <= 0) fail("cannot sign a certificate");
}

// Writes through a temporary file and a rename; keys are owner-only.
void write_pem(const fs::path& path, const std::function<bool(FILE*)>& write, mode_t mode) {
  const fs::path tmp = path.string() + ".tmp";
  // The mode given to open only applies when the file is created. fchmod also sets it on a
  // leftover temporary file.
  const int fd = ::open(tmp.c_str(), O_CREAT | O_WRONLY | O_TRUNC, mode);
  if (fd < 0) fail("cannot write " + tmp.string());
  ::fchmod(fd, mode);
  FILE* f = ::fdopen(fd, "w");
  const bool ok = f != nullptr && write(f);
  // fclose also closes fd; fd is closed directly only when fdopen failed.
  if (f != nullptr) std::fclose(f);
  else ::close(fd);
  if (!ok) fail("cannot write " + path.string());
  // rename replaces the target in one step, so readers see either the old file or the whole new
  // one.
  fs::rename(tmp, path);
}

PKey read_key(const fs::path& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return PKey(nullptr, EVP_PKEY_free);
  PKey key(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr), EVP_PKEY_free);
  std::fclose(f);
  return key;
}

Cert read_cert(const fs::path& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return Cert(nullptr, X509_free);
  Cert cert(PEM_read_X509(f, nullptr, nullptr, nullptr), X509_free);
  std::fclose(f);
  return cert;
}

// The key must match the certificate, and the certificate must still be valid min_days_left days
// from now. For example, the CA is reused until fewer than 30 days remain.
bool usable(X509* cert, EVP_PKEY* key, long min_days_left) {
  if (cert == nullptr || key == nullptr) return false;
  if (X509_check_private_key(cert, key) != 1) return false;
  ASN1_TIME* soon = X509_time_adj_ex(nullptr, static_cast<int>(min_days_left), 0, nullptr);
  const bool fresh = ASN1_TIME_compare(X509_get0_notAfter(cert), soon) > 0;
  ASN1_TIME_free(soon);
  return fresh;
}

// A missing file reads as empty text.
std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each host is followed by a newline, so the comparison is exact and depends on order.
std::string host_list(const std::vector<std::string>& hosts) {
  std::string out;
  for (const auto& h : hosts) out += h + "\n";
  return out;
}

std::string url_host(std::string_view url) {
  const size_t start = url.find("://");
  std::string_view rest = start == std::string_view::npos ? url : url.substr(start + 3);
  return std::string(rest.substr(0, rest.find_first_of("/:")));
}

}  // namespace

std::vector<std::string> development_host_names() {
  namespace e = studio::editions;
  // The std::set removes duplicates and returns the names in sorted order.
  std::set<std::string> names = {"localhost", "127.0.0.1"};
  for (std::string_view url : {e::kChinaApiBaseUrl, e::kChinaWebPortalUrl, e::kGlobalApiBaseUrl, e::kGlobalWebPortalUrl}) {
    std::string host = url_host(url);
    names.insert(host);
    if (host.rfind("www.", 0) == 0) names.insert(host.substr(4));
  }
  names.insert(std::string(e::kGlobalShortBrandDomain));
  names.insert("api." + std::string(e::kGlobalShortBrandDomain));
  return {names.begin(), names.end()};
}

DevCertificates ensure_dev_certificates(const fs::path& dir, const std::vector<std::string>& hosts) {
  fs::create_directories(dir);
  // The folder is set to owner-only (0700), replacing any earlier permissions.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  DevCertificates out{dir / "ca.pem", dir / "server.pem", dir / "server-key.pem"};
  const fs::path ca_key_path = dir / "ca-key.pem";
  const fs::path hosts_path = dir / "server-hosts.txt";

  PKey ca_key = read_key(ca_key_path);
  Cert ca = read_cert(out.ca_certificate);
  bool new_ca = false;
  if (!usable(ca.get(), ca_key.get(), 30)) {
    ca_key = new_key();
    ca = new_certificate(ca_key.get(), "Studio Development CA", kCaDays, nullptr, nullptr);
    sign(ca.get(), ca_key.get());
    write_pem(ca_key_path, [&](FILE* f) { return PEM_write_PrivateKey(f, ca_key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1; }, 0600);
    write_pem(out.ca_certificate, [&](FILE* f) { return PEM_write_X509(f, ca.get()) == 1; }, 0644);
    new_ca = true;
  }

  PKey server_key = read_key(out.server_key);
  Cert server = read_cert(out.server_certificate);
  const bool same_hosts = read_text(hosts_path) == host_list(hosts);
  // The check uses the current CA's public key, so a server certificate from an earlier CA fails
  // and is remade.
  const bool signed_by_ca = server && X509_verify(server.get(), X509_get0_pubkey(ca.get())) == 1;
  if (new_ca || !same_hosts || !signed_by_ca || !usable(server.get(), server_key.get(), 7)) {
    server_key = new_key();
    // The common name is the first host, or "localhost" when the list is empty.
    server = new_certificate(server_key.get(), hosts.empty() ? "localhost" : hosts.front(), kServerDays, ca.get(),
                             ca_key.get());
    std::string san;
    for (const auto& h : hosts) {
      if (!san.empty()) san += ",";
      const bool ip = h.find_first_not_of("0123456789.") == std::string::npos;
      san += (ip ? "IP:" : "DNS:") + h;
    }
    add_extension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    add_extension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
    add_extension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    if (!san.empty()) add_extension(server.get(), ca.get(), NID_subject_alt_name, san);
    sign(server.get(), ca_key.get());
    write_pem(out.server_key, [&](FILE* f) { return PEM_write_PrivateKey(f, server_key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1; }, 0600);
    // The leaf is written first and the CA after it, so the server presents the whole chain.
    write_pem(out.server_certificate, [&](FILE* f) {
      return PEM_write_X509(f, server.get()) == 1 && PEM_write_X509(f, ca.get()) == 1;
    }, 0644);
    // The host list is written last, so it is recorded only after the key and certificate have
    // been written.
    write_pem(hosts_path, [&](FILE* f) {
      const std::string text = host_list(hosts);
      return std::fwrite(text.data(), 1, text.size(), f) == text.size();
    }, 0644);
  }
  return out;
}

}  // namespace studio::devserver
