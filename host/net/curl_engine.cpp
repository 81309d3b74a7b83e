// The HTTP transport over libcurl, built as the shared module the client
// loads on its first request (see http_engine.h). One engine keeps a share
// handle for DNS and TLS sessions and a pool of idle transfer handles, each
// holding its live connections, so keep-alive connections are reused across
// requests. (libcurl does not support one connection cache used by several
// threads at once; a handle pool gives the same reuse without that.)
#include "net/http_engine.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

namespace studio::host {

namespace {

// ASCII lower-casing for case-insensitive header name checks.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// isspace also removes the CR LF that ends each header line libcurl passes in.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Per-attempt state shared with libcurl's callbacks.
struct Attempt {
  // The request's on_head and on_data callbacks; the handle lets the callbacks read the response
  // code.
  const HttpTransfer* transfer = nullptr;
  CURL* handle = nullptr;
  HttpResponseHead head;
  // Ensures on_head runs at most once per attempt; is_redirect keeps both the head and the body of
  // a 3xx with a Location from reaching the caller.
  bool head_delivered = false;
  bool has_location = false;
  bool is_redirect = false;

  void deliver_head() {
    if (head_delivered || is_redirect) return;
    head_delivered = true;
    if (transfer->on_head) transfer->on_head(head);
  }
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Attempt*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  // Each status line starts a fresh head, so headers from a 1xx interim response never leak into
  // the final one.
  if (line.rfind("HTTP/", 0) == 0) {  // a new response (interim or final)
    a->head = HttpResponseHead{};
    a->has_location = false;
    a->is_redirect = false;
    return n;
  }
  // Interim 1xx blocks are skipped here. For example, a 100 Continue followed by a 200 delivers
  // only the 200 head.
  if (trim(line).empty()) {  // end of a header block
    long code = 0;
    curl_easy_getinfo(a->handle, CURLINFO_RESPONSE_CODE, &code);
    a->head.status = code;
    if (code >= 100 && code < 200) return n;
    // A 3xx without a non-empty Location is delivered as an ordinary response.
    a->is_redirect = code >= 300 && code < 400 && a->has_location;
    a->deliver_head();
    return n;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  const std::string name = lower(trim(line.substr(0, colon)));
  const std::string_view value = trim(line.substr(colon + 1));
  if (name == "location") {
    a->has_location = !value.empty();
  } else if (name == "content-type") {
    a->head.content_type = std::string(value);
  } else if (name == "content-length") {
    unsigned long long v = 0;
    bool digits = !value.empty();
    for (char c : value) {
      // Stops before v * 10 + 9 could wrap. Any overflowing or non-digit value, such as "12a",
      // leaves content_length unset. With repeated headers, the last valid one wins.
      if (c < '0' || c > '9' || v > (~0ULL - 9) / 10) {
        digits = false;
        break;
      }
      v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (digits) a->head.content_length = v;
  }
  return n;
}

size_t on_write(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Attempt*>(user);
  const size_t n = size * count;
  if (a->is_redirect) return n;  // the body of a redirect is not ours
  // Delivers the head here if body bytes come before on_header has seen the end of a header block.
  if (!a->head_delivered) {
    long code = 0;
    curl_easy_getinfo(a->handle, CURLINFO_RESPONSE_CODE, &code);
    a->head.status = code;
    a->deliver_head();
  }
  // Returning less than n makes libcurl abort the transfer with a write error, so on_data
  // returning false cancels the request.
  if (a->transfer->on_data && !a->transfer->on_data(std::string_view(data, n))) return 0;
  return n;
}

// Keeps one mutex per kind of shared data. The access mode is ignored, so shared and exclusive
// requests both take the lock exclusively.
void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<std::array<std::mutex, CURL_LOCK_DATA_LAST>*>(user)->at(data).lock();
}
void unlock_share(CURL*, curl_lock_data data, void* user) {
  static_cast<std::array<std::mutex, CURL_LOCK_DATA_LAST>*>(user)->at(data).unlock();
}

class CurlEngine final : public HttpEngine {
 public:
  // Frees the pooled easy handles before the share they are attached to.
  ~CurlEngine() override {
    for (CURL* h : idle_) curl_easy_cleanup(h);
    if (share_ != nullptr) curl_share_cleanup(share_);
  }

  // Empty when set up; else what failed.
  std::string set_up() {
    // The lock callbacks and their data are set before any sharing is turned on. The first failing
    // call stops the chain, and its message is returned.
    share_ = curl_share_init();
    if (share_ == nullptr) return "could not create the connection share";
    CURLSHcode rc = curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock_share);
    if (rc == CURLSHE_OK) rc = curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock_share);
    if (rc == CURLSHE_OK) rc = curl_share_setopt(share_, CURLSHOPT_USERDATA, &locks_);
    if (rc == CURLSHE_OK) rc = curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    if (rc == CURLSHE_OK) rc = curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    return rc == CURLSHE_OK ? std::string() : std::string(curl_share_strerror(rc));
  }

  HttpExchangeResult exchange(const HttpExchange& x) override;

 private:
  // Holds the pool lock only to pop a handle; a new one is created outside the lock. Returns null
  // if libcurl cannot create a handle.
  CURL* take_handle() {
    {
      std::lock_guard lock(pool_mutex_);
      if (!idle_.empty()) {
        CURL* h = idle_.back();
        idle_.pop_back();
        return h;  // reset before use; keeps the handle's live connections
      }
    }
    return curl_easy_init();
  }

  // Keeps at most kMaxIdle handles; any extra handle is cleaned up, closing its connections.
  void give_back(CURL* h) {
    std::lock_guard lock(pool_mutex_);
    if (idle_.size() < kMaxIdle) {
      idle_.push_back(h);
    } else {
      curl_easy_cleanup(h);
    }
  }

  static constexpr size_t kMaxIdle = 32;
  CURLSH* share_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
  std::mutex pool_mutex_;
  std::vector<CURL*> idle_;
};

HttpExchangeResult CurlEngine::exchange(const HttpExchange& x) {
  HttpExchangeResult result;
  CURL* h = take_handle();
  if (h == nullptr) {
    result.error = "could not create a transfer";
    return result;
  }
  // Returns the handle to the pool on every return path, including the error returns below.
  struct GiveBack {
    CurlEngine* self;
    CURL* h;
    ~GiveBack() { self->give_back(h); }
  } give_back_guard{this, h};

  // Clears the options left by the previous exchange while keeping the handle's connection cache.
  curl_easy_reset(h);
  Attempt attempt;
  attempt.transfer = x.transfer;
  attempt.handle = h;
  // libcurl writes error detail here during curl_easy_perform, so it must stay alive until then.
  char errbuf[CURL_ERROR_SIZE] = {0};

  curl_slist* header_list = nullptr;
  bool has_content_type = false, has_expect = false;
  for (const auto& [name, value] : *x.headers) {
    const std::string lname = lower(name);
    has_content_type |= lname == "content-type";
    has_expect |= lname == "expect";
    // "Name;" sends an empty value; "Name:" would remove the header.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    header_list = curl_slist_append(header_list, line.c_str());
  }
  // libcurl would add its own form content type and "Expect" to bodies.
  if (x.body && !has_content_type) header_list = curl_slist_append(header_list, "Content-Type:");
  if (!has_expect) header_list = curl_slist_append(header_list, "Expect:");
  curl_slist* resolve_list = nullptr;
  curl_slist* connect_list = nullptr;

  curl_easy_setopt(h, CURLOPT_URL, x.url->c_str());
  curl_easy_setopt(h, CURLOPT_SHARE, share_);
  curl_easy_setopt(h, CURLOPT_USERAGENT, x.user_agent->c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Restricts transfers to HTTP and HTTPS.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are the client's to vet
  // A proxy's "200 Connection established" is not the backend's answer.
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // An empty string asks for every encoding libcurl supports and makes it decompress the body
  // itself.
  if (x.accept_compressed) curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &attempt);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &attempt);
  // A GET with a body also gets an explicit method, because setting POSTFIELDS alone would send a
  // POST.
  if (*x.method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (*x.method != "GET" || x.body) {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, x.method->c_str());
  }
  if (x.body) {
    // The size is given so libcurl does not call strlen on the body. libcurl does not copy
    // POSTFIELDS, so x.body must outlive curl_easy_perform.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x.body->size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, x.body->data());
  }
  // A zero timeout would disable libcurl's limit, so it is clamped. Example: a timeout of 0 ms
  // becomes 1 ms.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, x.timeout.count())));
  if (x.test) {
    curl_easy_setopt(h, CURLOPT_CAINFO, x.test->ca_file.c_str());
    for (const auto& entry : x.test->resolve) resolve_list = curl_slist_append(resolve_list, entry.c_str());
    curl_easy_setopt(h, CURLOPT_RESOLVE, resolve_list);
    for (const auto& entry : x.test->connect_to) connect_list = curl_slist_append(connect_list, entry.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_list);
    if (x.test->proxy.empty()) {
      // "*" disables any proxy taken from the environment.
      curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    } else {
      curl_easy_setopt(h, CURLOPT_PROXY, x.test->proxy.c_str());
    }
  }

  const CURLcode code = curl_easy_perform(h);
  // The lists are freed only after curl_easy_perform, since libcurl reads them during the
  // transfer.
  curl_slist_free_all(header_list);
  curl_slist_free_all(resolve_list);
  curl_slist_free_all(connect_list);
  long connects = 0;
  curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &connects);
  // Zero new connections means the request went over a pooled keep-alive connection.
  result.reused_connection = connects == 0;

  if (code != CURLE_OK) {
    // If the head was already delivered, the failure happened while the body was being read.
    result.failed_while_reading = attempt.head_delivered;
    result.error = curl_easy_strerror(code);
    if (errbuf[0] != '\0') result.error += std::string(": ") + errbuf;
    return result;
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
  if (attempt.is_redirect) {
    char* location = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
    // libcurl still resolves the redirect target even though FOLLOWLOCATION is off.
    result.redirect_to = location != nullptr ? location : "";
  } else {
    // This does nothing if the head was already delivered.
    attempt.deliver_head();  // a response without a head block of its own
  }
  result.ok = true;
  return result;
}

}  // namespace

}  // namespace studio::host

// The module's entry (see http_engine.h).
extern "C" __attribute__((visibility("default"))) studio::host::HttpEngine* studio_http_engine_v1(
    std::string* error) {
  // The static runs curl_global_init once per process. A failure is remembered, so every later
  // call also fails.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) {
    *error = "libcurl could not be initialised";
    return nullptr;
  }
  // The unique_ptr deletes the engine if set_up fails; on success, ownership passes to the caller.
  auto engine = std::make_unique<studio::host::CurlEngine>();
  if (std::string failed = engine->set_up(); !failed.empty()) {
    *error = failed;
    return nullptr;
  }
  return engine.release();
}
