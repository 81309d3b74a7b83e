#include "net/http_client.h"

#include "net/url.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace studio::host {

namespace {

std::mutex g_test_transport_mutex;
std::optional<HttpTestTransport> g_test_transport;

std::optional<HttpTestTransport> test_transport() {
  std::lock_guard lock(g_test_transport_mutex);
  return g_test_transport;
}

void global_init_once() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

bool is_tchar(unsigned char c) {
  return std::isalnum(c) != 0 || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool valid_header_value(std::string_view v) {
  return std::none_of(v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Per-attempt state shared with libcurl's callbacks.
struct Attempt {
  const HttpTransfer* transfer = nullptr;
  CURL* handle = nullptr;
  HttpResponseHead head;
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
  if (line.rfind("HTTP/", 0) == 0) {  // a new response (interim or final)
    a->head = HttpResponseHead{};
    a->has_location = false;
    a->is_redirect = false;
    return n;
  }
  if (trim(line).empty()) {  // end of a header block
    long code = 0;
    curl_easy_getinfo(a->handle, CURLINFO_RESPONSE_CODE, &code);
    a->head.status = code;
    if (code >= 100 && code < 200) return n;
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
  if (!a->head_delivered) {
    long code = 0;
    curl_easy_getinfo(a->handle, CURLINFO_RESPONSE_CODE, &code);
    a->head.status = code;
    a->deliver_head();
  }
  if (a->transfer->on_data && !a->transfer->on_data(std::string_view(data, n))) return 0;
  return n;
}

}  // namespace

bool is_http_token(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return is_tchar(static_cast<unsigned char>(c)); });
}

void set_http_test_transport(std::optional<HttpTestTransport> transport) {
  std::lock_guard lock(g_test_transport_mutex);
  g_test_transport = std::move(transport);
}

struct HttpClient::Shared {
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  std::mutex pool_mutex;
  std::vector<CURL*> idle;
  static constexpr size_t kMaxIdle = 32;

  ~Shared() {
    for (CURL* h : idle) curl_easy_cleanup(h);
    if (share != nullptr) curl_share_cleanup(share);
  }
};

namespace {

void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<std::array<std::mutex, CURL_LOCK_DATA_LAST>*>(user)->at(data).lock();
}
void unlock_share(CURL*, curl_lock_data data, void* user) {
  static_cast<std::array<std::mutex, CURL_LOCK_DATA_LAST>*>(user)->at(data).unlock();
}

}  // namespace

Result<std::unique_ptr<HttpClient>> HttpClient::create(HttpClientOptions options) {
  global_init_once();
  auto shared = std::make_unique<Shared>();
  shared->share = curl_share_init();
  if (shared->share == nullptr) return Error{"could not create the connection share"};
  CURLSHcode rc = CURLSHE_OK;
  for (auto opt : {CURLSHOPT_LOCKFUNC, CURLSHOPT_UNLOCKFUNC}) {
    if (rc == CURLSHE_OK) {
      rc = opt == CURLSHOPT_LOCKFUNC ? curl_share_setopt(shared->share, opt, lock_share)
                                     : curl_share_setopt(shared->share, opt, unlock_share);
    }
  }
  if (rc == CURLSHE_OK) rc = curl_share_setopt(shared->share, CURLSHOPT_USERDATA, &shared->locks);
  if (rc == CURLSHE_OK) rc = curl_share_setopt(shared->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  if (rc == CURLSHE_OK) rc = curl_share_setopt(shared->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  if (rc != CURLSHE_OK) return Error{curl_share_strerror(rc)};
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(options), std::move(shared)));
}

HttpClient::HttpClient(HttpClientOptions options, std::unique_ptr<Shared> shared)
    : options_(std::move(options)), shared_(std::move(shared)) {}

HttpClient::~HttpClient() = default;

void* HttpClient::take_handle() {
  {
    std::lock_guard lock(shared_->pool_mutex);
    if (!shared_->idle.empty()) {
      CURL* h = shared_->idle.back();
      shared_->idle.pop_back();
      curl_easy_reset(h);  // keeps the handle's live connections
      return h;
    }
  }
  return curl_easy_init();
}

void HttpClient::give_back(void* handle) {
  auto* h = static_cast<CURL*>(handle);
  std::lock_guard lock(shared_->pool_mutex);
  if (shared_->idle.size() < Shared::kMaxIdle) {
    shared_->idle.push_back(h);
  } else {
    curl_easy_cleanup(h);
  }
}

HttpOutcome HttpClient::perform(const HttpRequest& request, const HttpTransfer& transfer) {
  HttpOutcome outcome;
  for (const auto& [name, value] : request.headers) {
    if (!is_http_token(name)) {
      outcome.error = "builder error: invalid HTTP header name";
      return outcome;
    }
    if (!valid_header_value(value)) {
      outcome.error = "builder error: failed to parse header value";
      return outcome;
    }
  }
  const auto limit = request.timeout.value_or(options_.default_timeout);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const std::optional<HttpTestTransport> test = test_transport();

  std::string method = request.method;
  std::optional<std::string> body = request.body;
  std::string url = request.url;
  std::vector<std::pair<std::string, std::string>> headers = request.headers;

  CURL* h = static_cast<CURL*>(take_handle());
  if (h == nullptr) {
    outcome.error = "could not create a transfer";
    return outcome;
  }
  struct GiveBack {
    HttpClient* self;
    CURL* h;
    ~GiveBack() { self->give_back(h); }
  } give_back_guard{this, h};

  for (int redirects = 0;; ++redirects) {
    curl_easy_reset(h);
    Attempt attempt;
    attempt.transfer = &transfer;
    attempt.handle = h;
    char errbuf[CURL_ERROR_SIZE] = {0};

    curl_slist* header_list = nullptr;
    bool has_content_type = false, has_expect = false;
    for (const auto& [name, value] : headers) {
      const std::string lname = lower(name);
      has_content_type |= lname == "content-type";
      has_expect |= lname == "expect";
      // "Name;" sends an empty value; "Name:" would remove the header.
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      header_list = curl_slist_append(header_list, line.c_str());
    }
    // libcurl would add its own form content type and "Expect" to bodies.
    if (body && !has_content_type) header_list = curl_slist_append(header_list, "Content-Type:");
    if (!has_expect) header_list = curl_slist_append(header_list, "Expect:");
    curl_slist* resolve_list = nullptr;
    curl_slist* connect_list = nullptr;

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_SHARE, shared_->share);
    curl_easy_setopt(h, CURLOPT_USERAGENT, options_.user_agent.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are ours to vet
    // A proxy's "200 Connection established" is not the backend's answer.
    curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (request.accept_compressed) curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &attempt);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &attempt);
    if (method == "HEAD") {
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || body) {
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (body) {
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
    }
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, remaining.count())));
    if (test) {
      curl_easy_setopt(h, CURLOPT_CAINFO, test->ca_file.c_str());
      for (const auto& entry : test->resolve) resolve_list = curl_slist_append(resolve_list, entry.c_str());
      curl_easy_setopt(h, CURLOPT_RESOLVE, resolve_list);
      for (const auto& entry : test->connect_to) connect_list = curl_slist_append(connect_list, entry.c_str());
      curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_list);
      if (test->proxy.empty()) {
        curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
      } else {
        curl_easy_setopt(h, CURLOPT_PROXY, test->proxy.c_str());
      }
    }

    const CURLcode code = curl_easy_perform(h);
    curl_slist_free_all(header_list);
    curl_slist_free_all(resolve_list);
    curl_slist_free_all(connect_list);
    long connects = 0;
    curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &connects);
    outcome.reused_connection = connects == 0;

    if (code != CURLE_OK) {
      outcome.failed_while_reading = attempt.head_delivered;
      outcome.error = curl_easy_strerror(code);
      if (errbuf[0] != '\0') outcome.error += std::string(": ") + errbuf;
      return outcome;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (!attempt.is_redirect) {
      attempt.deliver_head();  // a response without a head block of its own
      outcome.ok = true;
      outcome.status = status;
      return outcome;
    }
    char* location = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
    const std::string next = location != nullptr ? location : "";
    if (redirects >= options_.max_redirects) {
      outcome.error = "error following redirect: too many redirects";
      return outcome;
    }
    if (transfer.allow_redirect && !transfer.allow_redirect(next)) {
      outcome.error = "error following redirect for url (" + next + "): redirect target is not allowed";
      return outcome;
    }
    // Follow the target as our parser read it (and the check above saw it):
    // libcurl could read the raw text with another host, e.g. "a.cn\@b.com".
    auto vetted = parse_url(next);
    if (!vetted) {
      outcome.error = "error following redirect for url (" + next + "): " + vetted.error().message;
      return outcome;
    }
    // Browsers turn a redirected POST into GET for 301 and 302, and every
    // method but HEAD for 303.
    if ((status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST")) {
      method = "GET";
      body.reset();
      std::erase_if(headers, [](const auto& hv) {
        const std::string n = lower(hv.first);
        return n == "content-type" || n == "content-length";
      });
    }
    url = vetted->serialize();
  }
}

}  // namespace studio::host
