/*
 * Runs the backend inside the test process on an OS-chosen port, with a temporary data directory
 * and certificates shared per process. Each request goes out through libcurl over HTTPS. The
 * constructor sets up libcurl once, overrides the caller's config and starts the Backend. request
 * maps each development host name to loopback, sends the call and fills an HttpAnswer through the
 * body and header callbacks; get, post and send only build RequestOptions for it. HttpAnswer
 * parses its body lazily and keeps the result.
 */
#include "test_backend.h"

#include "client/edition_endpoints.h"
#include "tls/dev_certificates.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace studio::devserver::testing {
namespace {

namespace fs = std::filesystem;

fs::path make_temp_dir(const char* tag) {
  std::string tmpl = (fs::temp_directory_path() / (std::string("studio-devserver-") + tag + "-XXXXXX")).string();
  // mkdtemp replaces the XXXXXX in place and creates the directory; failure throws.
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}

// One throwaway CA and server certificate per test process.
const DevCertificates& certificates() {
  // All three statics are set up once per process. Cleanup is built after the certificates exist,
  // and its destructor removes their directory at exit.
  static const fs::path dir = make_temp_dir("tls");
  static const DevCertificates certs = ensure_dev_certificates(dir, development_host_names());
  static struct Cleanup {
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup;
  return certs;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
  // `user` is the pair built in request: the answer to append to, and the options whose on_chunk,
  // if set, sees each chunk as it arrives.
  auto* state = static_cast<std::pair<HttpAnswer*, const RequestOptions*>*>(user);
  state->first->body.append(data, size * n);
  if (state->second->on_chunk) state->second->on_chunk(std::string_view(data, size * n));
  return size * n;
}

// Lines without a colon, such as the status line and the blank end line, are skipped. The name is
// lowercased, leading spaces and trailing CR/LF are trimmed from the value, and a repeated header
// keeps its last value. For example, "Content-Type: text/plain\r\n" is stored under "content-type"
// as "text/plain".
size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto* answer = static_cast<HttpAnswer*>(user);
  std::string line(data, size * n);
  const size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
    answer->headers[name] = value;
  }
  return size * n;
}

std::string api_host() {
  std::string url(studio::editions::kChinaApiBaseUrl);
  return url.substr(url.find("://") + 3);
}

}  // namespace

// parsed_ caches the first parse; a body that fails to parse gives a null Json. The reference
// stays valid while the answer lives.
const Json& HttpAnswer::json() const {
  if (!parsed_) {
    auto parsed = parse_json(body);
    parsed_ = parsed ? *parsed : Json();
  }
  return *parsed_;
}

// The error object's code, or "" when the body has none.
std::string HttpAnswer::code() const { return string_or(object_or_empty(json(), "error"), "code"); }

std::string TestBackend::ca_file() { return certificates().ca_certificate.string(); }

TestBackend::TestBackend(std::unique_ptr<TextWriter> writer, bool test_control, ServerConfig config)
    : dir_(make_temp_dir("data")) {
  static std::once_flag curl_once;
  // call_once runs curl_global_init a single time even when several backends start on different
  // threads.
  std::call_once(curl_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // These fields override whatever the caller set; port 0 lets the OS choose.
  config.port = 0;
  config.data_dir = dir_;
  config.test_control = test_control;
  config.quiet = true;
  config.threads = 16;
  const DevCertificates& certs = certificates();
  backend_ = std::make_unique<Backend>(config, TlsFiles{certs.server_certificate, certs.server_key}, std::move(writer));
  backend_->start();
}

TestBackend::~TestBackend() {
  // The backend is destroyed before its data directory is removed.
  backend_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::vector<std::string> TestBackend::connect_to() const {
  std::vector<std::string> out;
  // Every development host name on port 443 is sent to this backend's loopback port.
  for (const auto& host : development_host_names()) out.push_back(host + ":443:127.0.0.1:" + std::to_string(port()));
  return out;
}

HttpAnswer TestBackend::request(const std::string& path, RequestOptions options) const {
  HttpAnswer answer;
  CURL* h = curl_easy_init();
  const std::string url = "https://" + api_host() + path;
  curl_slist* headers = nullptr;
  curl_slist* connect = nullptr;
  for (const auto& entry : connect_to()) connect = curl_slist_append(connect, entry.c_str());
  for (const auto& [name, value] : options.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  if (!options.token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + options.token).c_str());
  if (options.body) headers = curl_slist_append(headers, "Content-Type: application/json");
  // An empty "Expect:" header stops libcurl from adding Expect: 100-continue to request bodies.
  headers = curl_slist_append(headers, "Expect:");
  // The pair lives on the stack only until curl_easy_perform returns, which is as long as on_body
  // needs it.
  std::pair<HttpAnswer*, const RequestOptions*> state{&answer, &options};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect);
  curl_easy_setopt(h, CURLOPT_CAINFO, ca_file().c_str());
  curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.timeout_ms);
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, options.method.c_str());
  // HEAD also needs NOBODY, otherwise libcurl would wait for a body that never comes.
  if (options.method == "HEAD") curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  if (options.body) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body->size()));
    // POSTFIELDS does not copy, so options.body must live until the transfer ends; here it is this
    // call's own parameter.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, options.body->data());
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &answer);
  const CURLcode rc = curl_easy_perform(h);
  if (rc == CURLE_OK) {
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
  } else {
    // A failed transfer reports status 0 and the libcurl error text. Any status line that did
    // arrive is kept in the x-test-partial-status header.
    answer.error = curl_easy_strerror(rc);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    answer.status = 0;
    if (status != 0) answer.headers["x-test-partial-status"] = std::to_string(status);
  }
  curl_slist_free_all(headers);
  curl_slist_free_all(connect);
  curl_easy_cleanup(h);
  return answer;
}

HttpAnswer TestBackend::get(const std::string& path, const std::string& token) const {
  RequestOptions o;
  o.token = token;
  return request(path, o);
}

HttpAnswer TestBackend::post(const std::string& path, const Json& body, const std::string& token) const {
  return send("POST", path, body, token);
}

HttpAnswer TestBackend::send(const std::string& method, const std::string& path, const Json& body,
                             const std::string& token) const {
  RequestOptions o;
  o.method = method;
  // A null Json body sends no body and no Content-Type header.
  if (!body.is_null()) o.body = body.dump();
  o.token = token;
  return request(path, o);
}

}  // namespace studio::devserver::testing
