/*
 * Checks request headers, then drives the transport engine one exchange at a time and vets and
 * follows redirects itself. create gets the engine factory from the loaded module and wraps the
 * new engine. perform keeps its own method, body, URL and headers, which each exchange points at
 * and which a redirect may rewrite. The test transport is a process-wide optional behind a mutex;
 * perform copies it once per request, so every hop of one request sees the same settings even if
 * set_http_test_transport runs meanwhile.
 */
#include "net/http_client.h"

#include "net/http_engine.h"
#include "net/http_module.h"
#include "net/url.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace studio::host {

namespace {

std::mutex g_test_transport_mutex;
std::optional<HttpTestTransport> g_test_transport;

// Returns a copy under the lock, so callers never hold the mutex while a request runs.
std::optional<HttpTestTransport> test_transport() {
  std::lock_guard lock(g_test_transport_mutex);
  return g_test_transport;
}

bool is_tchar(unsigned char c) {
  return std::isalnum(c) != 0 || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool valid_header_value(std::string_view v) {
  // CR or LF would end the header line early and NUL would cut the string, so any of them refuses
  // the request.
  return std::none_of(v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

std::string lower(std::string_view s) {
  std::string out(s);
  // Going through unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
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

Result<std::unique_ptr<HttpClient>> HttpClient::create(HttpClientOptions options) {
  auto factory = http_engine_factory();
  if (!factory) return factory.error();
  std::string error;
  std::unique_ptr<HttpEngine> engine((*factory)(&error));
  // An engine failure that leaves no text still gets a message.
  if (!engine) return Error{error.empty() ? "the HTTP transport could not be set up" : error};
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(options), std::move(engine)));
}

HttpClient::HttpClient(HttpClientOptions options, std::unique_ptr<HttpEngine> engine)
    : options_(std::move(options)), engine_(std::move(engine)) {}

HttpClient::~HttpClient() = default;

HttpOutcome HttpClient::perform(const HttpRequest& request, const HttpTransfer& transfer) {
  HttpOutcome outcome;
  // Headers are checked before any exchange, so a bad one fails without network traffic.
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
  // One deadline covers the request and all its redirects: with the 20000 ms default and a first
  // hop taking 15000 ms, the next hop gets about 5000 ms.
  const auto limit = request.timeout.value_or(options_.default_timeout);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const std::optional<HttpTestTransport> test = test_transport();

  std::string method = request.method;
  std::optional<std::string> body = request.body;
  std::string url = request.url;
  std::vector<std::pair<std::string, std::string>> headers = request.headers;

  for (int redirects = 0;; ++redirects) {
    HttpExchange exchange;
    exchange.method = &method;
    exchange.url = &url;
    exchange.headers = &headers;
    // The exchange points into these locals, which outlive the engine call.
    exchange.body = body ? &*body : nullptr;
    exchange.user_agent = &options_.user_agent;
    exchange.timeout =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    exchange.accept_compressed = request.accept_compressed;
    exchange.transfer = &transfer;
    exchange.test = test ? &*test : nullptr;
    HttpExchangeResult result = engine_->exchange(exchange);
    // Only the last hop's connection reuse is reported.
    outcome.reused_connection = result.reused_connection;
    if (!result.ok) {
      outcome.failed_while_reading = result.failed_while_reading;
      outcome.error = std::move(result.error);
      return outcome;
    }
    const long status = result.status;
    // Any answer that is not a redirect counts as done, 404 and 500 included; the caller reads the
    // status.
    if (!result.redirect_to) {
      outcome.ok = true;
      outcome.status = status;
      return outcome;
    }
    const std::string next = std::move(*result.redirect_to);
    // `redirects` counts hops already followed: with max_redirects 10, ten redirects are followed
    // and an eleventh redirect answer fails.
    if (redirects >= options_.max_redirects) {
      outcome.error = "error following redirect: too many redirects";
      return outcome;
    }
    // The callback sees the target text as the engine resolved it; with no callback every target
    // is allowed.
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
      // The content headers describe the dropped body, so they go too, matched without regard to
      // case.
      std::erase_if(headers, [](const auto& hv) {
        const std::string n = lower(hv.first);
        return n == "content-type" || n == "content-length";
      });
    }
    // The next hop uses the normalised text, the same parse the check above relied on.
    url = vetted->serialize();
  }
}

}  // namespace studio::host
