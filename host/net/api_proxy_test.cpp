/*
 * Exercises the gateway end to end against a shared local TLS test server reached under the
 * edition host names. It covers refusals before any request, what is sent, status and charset
 * handling, timeouts, failures while reading, redirects, the body cap, client sharing, streaming
 * in whole UTF-8 characters, the registered commands and their events, a CONNECT proxy in the
 * path, and redirect targets that other parsers would read differently. The fixture builds server
 * URLs and /stream queries whose parts travel hex-encoded; stream records each emitted chunk next
 * to the command result. The server and the process-wide clients persist across tests.
 */
#include "net/api_proxy.h"

#include "tests/tls_test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace studio::host {
namespace {

using testing::TlsTestServer;

class ApiProxy : public ::testing::Test {
 protected:
  // One server instance serves every test in the process.
  TlsTestServer& server = TlsTestServer::instance();

  // Builds the URL through the server for a given host name; the China flavour's API host is the
  // default.
  std::string url(const std::string& path, const std::string& host = "api.wexo.cn") {
    return server.url(host, path);
  }
  static ApiRequestArgs get(std::string u) {
    ApiRequestArgs a;
    a.method = "GET";
    a.url = std::move(u);
    return a;
  }
  // Lower-case hex, two digits per byte with the high nibble first: byte 0xC3 becomes "c3".
  static std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  }
  // /stream with one chunk per part, `delay_ms` before each.
  std::string stream_url(std::initializer_list<std::string_view> parts, int delay_ms, std::string extra = "") {
    // Parts are comma-separated after the delay; `extra` is appended verbatim, so it must begin
    // with "&".
    std::string q = "/stream?delay=" + std::to_string(delay_ms) + "&parts=";
    bool first = true;
    for (auto p : parts) {
      q += (first ? "" : ",") + hex(p);
      first = false;
    }
    return url(q + extra);
  }

  struct Streamed {
    CommandResult result;
    std::vector<std::string> chunks;
  };
  // China is the default flavour; chunks are kept in the order emit_chunk received them.
  Streamed stream(const ApiRequestArgs& a, Flavour f = Flavour::China) {
    std::vector<std::string> chunks;
    CommandResult r = zv_api_stream_request(a, f, [&](const std::string& c) { chunks.push_back(c); });
    return {r, chunks};
  }
};

// The UTF-8 encoding of U+FFFD, which lossy conversion puts in place of each bad sequence.
const std::string R = "\xEF\xBF\xBD";

TEST_F(ApiProxy, RefusesBeforeAnyRequestWithTheDocumentedTexts) {
  struct Case {
    const char* method;
    std::string url;
    Flavour flavour;
    std::string error;
  } cases[] = {
      {"GET", "not a url", Flavour::China, "Invalid API URL: relative URL without a base"},
      {"", "::", Flavour::China, "Invalid API URL: relative URL without a base"},
      {"GET", "http://api.wexo.cn/x", Flavour::China, "Blocked non-whitelisted API host: http://api.wexo.cn/x"},
      {"GET", "HTTPS://API.ZENTROVA.AI/a/../b", Flavour::China,
       "Blocked non-whitelisted API host: https://api.zentrova.ai/b"},
      {"GET", "https://api.wexo.cn/x", Flavour::Global, "Blocked non-whitelisted API host: https://api.wexo.cn/x"},
      {"GET", "http://127.0.0.1:8787/api/health", Flavour::China,
       "Blocked non-whitelisted API host: http://127.0.0.1:8787/api/health"},
      {"GET", "https://a.api.wexo.cn/x", Flavour::China, "Blocked non-whitelisted API host: https://a.api.wexo.cn/x"},
      {"bad method", "https://evil.com/", Flavour::China, "Blocked non-whitelisted API host: https://evil.com/"},
      {"", "https://api.wexo.cn/x", Flavour::China, "Invalid HTTP method: invalid HTTP method"},
      {"  ", "https://api.wexo.cn/x", Flavour::China, "Invalid HTTP method: invalid HTTP method"},
      {"GE T", "https://api.wexo.cn/x", Flavour::China, "Invalid HTTP method: invalid HTTP method"},
      // What the URL standard's parser refuses is not a URL at all.
      {"GET", "https://ab--c.\u4e2d\u56fd/", Flavour::China, "Invalid API URL: invalid international domain name"},
      {"GET", "https://\u200dx.wexo.cn/", Flavour::China, "Invalid API URL: invalid international domain name"},
      {"GET", "https://xn--a.wexo.cn/", Flavour::China, "Invalid API URL: invalid international domain name"},
      {"GET", "https://api.wexo.cn\uff0fx/", Flavour::China, "Invalid API URL: invalid domain character"},
      {"GET", "https://api%2fwexo.cn/", Flavour::China, "Invalid API URL: invalid domain character"},
      {"GET", "https://999.1.1.1/", Flavour::China, "Invalid API URL: invalid IPv4 address"},
      {"GET", "https://1.2.3.4.5/", Flavour::China, "Invalid API URL: invalid IPv4 address"},
      {"GET", "https://api.wexo.0x/", Flavour::China, "Invalid API URL: invalid IPv4 address"},
      // Spellings that map outside the table stay refused, in their mapped form.
      {"GET", "https://\uff41pi.zentrova.ai/x", Flavour::China, "Blocked non-whitelisted API host: https://api.zentrova.ai/x"},
      {"GET", "https://0x7f.1/x", Flavour::China, "Blocked non-whitelisted API host: https://127.0.0.1/x"},
      {"GET", "https://evil\u3002com/", Flavour::China, "Blocked non-whitelisted API host: https://evil.com/"},
      {"GET", "https://api.wexo.cn\u3002/", Flavour::China, "Blocked non-whitelisted API host: https://api.wexo.cn./"},
  };
  for (const auto& c : cases) {
    ApiRequestArgs a;
    a.method = c.method;
    a.url = c.url;
    CommandResult r = zv_api_request(a, c.flavour);
    ASSERT_FALSE(r.ok()) << c.url;
    EXPECT_EQ(r.message(), c.error) << c.url;
    // Both commands share prepare, so they must produce identical refusal texts.
    CommandResult s = zv_api_stream_request(a, c.flavour, [](const std::string&) { FAIL(); });
    EXPECT_EQ(s.message(), c.error) << c.url;
  }
}

// The echo endpoint reports what arrived: the method trimmed and upper-cased, the body byte for
// byte (5000 bytes included, no body as ""), header names lower-cased, the flavour's user agent,
// and no content-type or expect header added.
TEST_F(ApiProxy, SendsMethodHeadersAndBodyAsGiven) {
  struct Case {
    const char* method;
    const char* sent;
    std::optional<std::string> body;
  } cases[] = {
      {"GET", "GET", std::nullopt},
      {"  post ", "POST", std::string("{\"a\":1}")},
      {"patch", "PATCH", std::string("x")},
      {"DELETE", "DELETE", std::nullopt},
      {"purge", "PURGE", std::nullopt},
      {"put", "PUT", std::string(5000, 'b')},
  };
  for (const auto& c : cases) {
    ApiRequestArgs a = get(url("/echo"));
    a.method = c.method;
    a.body = c.body;
    a.headers = {{"Authorization", "Bearer t"}, {"X-Idempotency-Key", "k-1"}};
    CommandResult r = zv_api_request(a, Flavour::China);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r.value()["status"], 200);
    auto echo = nlohmann::json::parse(r.value()["body"].get<std::string>());
    EXPECT_EQ(echo["method"], c.sent);
    EXPECT_EQ(echo["body"], c.body.value_or(""));
    EXPECT_EQ(echo["headers"]["authorization"], "Bearer t");
    EXPECT_EQ(echo["headers"]["x-idempotency-key"], "k-1");
    EXPECT_EQ(echo["headers"]["user-agent"], build_user_agent(Flavour::China));
    EXPECT_FALSE(echo["headers"].contains("content-type")) << "the host adds no content type";
    EXPECT_FALSE(echo["headers"].contains("expect"));
  }
}

// rfind(prefix, 0) == 0 is a starts-with test; the version text comes from identity::kVersion.
TEST_F(ApiProxy, UserAgentNamesProductVersionPlatformAndRuntime) {
  EXPECT_EQ(build_user_agent(Flavour::China).rfind("WexoDesktop/1.2.1 (Linux; ", 0), 0u);
  EXPECT_EQ(build_user_agent(Flavour::Global).rfind("ZentrovaStudio/1.2.1 (Linux; ", 0), 0u);
  EXPECT_NE(build_user_agent(Flavour::Global).find("; StudioRuntime/2)"), std::string::npos);
}

// Non-2xx statuses are successful command results carrying the body; 204 has an empty body.
// Comparing dumps also pins the key order: status, then body.
TEST_F(ApiProxy, ErrorStatusesResolveWithTheirBodies) {
  for (int status : {204, 401, 404, 500}) {
    CommandResult r = zv_api_request(get(url("/status/" + std::to_string(status))), Flavour::China);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r.value().dump(), Json({{"status", status},
                                      {"body", status == 204 ? "" : "status " + std::to_string(status)}})
                                    .dump());
  }
}

// Upper-case and www spellings match, and the server's port is not 443, which shows the port is
// never examined.
TEST_F(ApiProxy, AllowedHostOnAnyPortOfEitherFlavour) {
  for (auto [host, flavour] : {std::pair{"WWW.WEXO.CN", Flavour::China}, {"wexo.cn", Flavour::China},
                               {"api.zentr.ai", Flavour::Global}, {"zentrova.ai", Flavour::Global}}) {
    CommandResult r = zv_api_request(get(url("/status/200", host)), flavour);
    ASSERT_TRUE(r.ok()) << host << ": " << r.message();
  }
}

// Each endpoint sends the same text in another encoding; all must decode to the same UTF-8 string.
TEST_F(ApiProxy, DecodesTheDeclaredCharset) {
  for (const char* name : {"utf-8", "gbk", "gb18030", "utf-16"}) {
    CommandResult r = zv_api_request(get(url(std::string("/charset/") + name)), Flavour::China);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r.value()["body"], "café 语帆") << name;
  }
}

// Bounds are inclusive: 1000 and 180000 pass through unchanged.
TEST(RequestTimeout, ClampsToOneSecondAndThreeMinutes) {
  struct Case {
    std::uint64_t in, out;
  } cases[] = {{0, 1000}, {500, 1000}, {1000, 1000}, {20000, 20000}, {180000, 180000}, {10000000, 180000}};
  for (const auto& c : cases) EXPECT_EQ(clamp_request_timeout(c.in), c.out) << c.in;
}

// In the first case no head arrives in time, so it is a network failure; in the second the head
// arrives and the delayed part times out while reading, which takes the reading prefix.
TEST_F(ApiProxy, TimeoutsEndTheRequestInTime) {
  using namespace std::chrono;
  struct Case {
    std::string path;
    std::string prefix;
  } cases[] = {
      {"/sleep/4000", "Network request failed: Timeout was reached"},
      {"/stream?ctype=text/plain&delay=4000&parts=6869", "Failed to read response body: Timeout was reached"},
  };
  for (const auto& c : cases) {
    ApiRequestArgs a = get(url(c.path));
    a.timeout_ms = 0;  // clamped up to one second
    const auto start = steady_clock::now();
    CommandResult r = zv_api_request(a, Flavour::China);
    const auto took = duration_cast<milliseconds>(steady_clock::now() - start).count();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message().rfind(c.prefix, 0), 0u) << r.message();
    // A time between 900 and 3000 ms shows the one-second clamp was used rather than the 20-second
    // default.
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 3000);
  }
}

// The body does not complete, and the plain command reports it with the reading prefix.
TEST_F(ApiProxy, DroppedBodyFailsWhileReading) {
  ApiRequestArgs a = get(stream_url({"one"}, 0, "&ctype=text/plain&drop=1"));
  CommandResult r = zv_api_request(a, Flavour::China);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message().rfind("Failed to read response body: ", 0), 0u) << r.message();
}

TEST_F(ApiProxy, ConnectionRefusedIsANetworkFailure) {
  ApiRequestArgs a = get(server.url("api.wexo.cn", "/x"));
  // Only the port changes to a closed one, so the host passes the allow-list and the failure comes
  // from connecting.
  a.url = "https://api.wexo.cn:" + std::to_string(TlsTestServer::kClosedPort) + "/x";
  CommandResult r = zv_api_request(a, Flavour::China);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message().rfind("Network request failed: Couldn't connect to server", 0), 0u) << r.message();
}

// A header name with a space and a value with CR LF pass the host checks; the client refuses to
// build the request, which is reported as a network failure.
TEST_F(ApiProxy, BadHeadersAreNetworkFailures) {
  for (auto [name, value] : {std::pair{"Bad Name", "v"}, {"X-Ok", "line\r\nInjected: 1"}}) {
    ApiRequestArgs a = get(url("/echo"));
    a.headers = {{name, value}};
    CommandResult r = zv_api_request(a, Flavour::China);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message().rfind("Network request failed: builder error", 0), 0u) << r.message();
  }
}

// A redirect to another host of the same flavour is followed, and the target's own status 201
// comes back.
TEST_F(ApiProxy, RedirectsStayInsideTheAllowList) {
  ApiRequestArgs inside = get(url("/redirect?to=" + url("/status/201", "www.wexo.cn")));
  CommandResult r = zv_api_request(inside, Flavour::China);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.value()["status"], 201);

  // The other flavour's host, plain http, and a loopback address are all refused by the redirect
  // filter; the client reports that as a failure following the redirect.
  for (std::string target : {url("/status/200", "api.zentrova.ai"), std::string("http://api.wexo.cn/x"),
                             std::string("https://127.0.0.1/")}) {
    CommandResult blocked = zv_api_request(get(url("/redirect?to=" + target)), Flavour::China);
    ASSERT_FALSE(blocked.ok()) << target;
    EXPECT_EQ(blocked.message().rfind("Network request failed: error following redirect", 0), 0u)
        << blocked.message();
  }
}

// One byte over the cap is enough to fail with the exact size message.
TEST_F(ApiProxy, HugeBodiesAreRefusedWhileReading) {
  CommandResult r =
      zv_api_request(get(url("/big?n=" + std::to_string(kMaxResponseBodyBytes + 1))), Flavour::China);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "Failed to read response body: response body exceeds 64 MiB");
}

// The first pointer is taken before the burst; all eight concurrent callers must get that same
// client.
TEST_F(ApiProxy, ConcurrentRequestsShareOneClientAndReuseConnections) {
  auto made = shared_api_client(Flavour::China);
  ASSERT_TRUE(made.ok()) << made.error().message;
  HttpClient* first = *made;

  constexpr int kThreads = 8;
  std::vector<std::future<std::pair<HttpClient*, CommandResult>>> calls;
  for (int i = 0; i < kThreads; ++i) {
    calls.push_back(std::async(std::launch::async, [&] {
      HttpClient* c = shared_api_client(Flavour::China).value_or(nullptr);
      return std::pair{c, zv_api_request(get(url("/echo")), Flavour::China)};
    }));
  }
  for (auto& f : calls) {
    auto [client, result] = f.get();
    EXPECT_EQ(client, first);
    EXPECT_TRUE(result.ok()) << result.message();
  }
  // Sequential requests after the burst ride on the pooled connections.
  std::set<int> ports;
  for (int i = 0; i < 20; ++i) {
    CommandResult r = zv_api_request(get(url("/echo")), Flavour::China);
    ASSERT_TRUE(r.ok()) << r.message();
    ports.insert(nlohmann::json::parse(r.value()["body"].get<std::string>())["port"].get<int>());
  }
  // The echo reports the client's source port, so one distinct port across 20 requests means one
  // connection was reused.
  EXPECT_EQ(ports.size(), 1u) << "one idle connection serves sequential requests";
}

// Parts arrive 120 ms apart so each one reaches on_data separately. Chunks never split a
// character: a lone lead byte waits for its continuation; a stray continuation byte and an
// unfinished tail become U+FFFD.
TEST_F(ApiProxy, StreamsWholeCharactersAsChunkEvents) {
  struct Case {
    const char* name;
    std::vector<std::string> parts;
    std::vector<std::string> chunks;
    std::string body;
  } cases[] = {
      {"ascii in one frame", {"data: hello\n\n"}, {"data: hello\n\n"}, "data: hello\n\n"},
      {"split two-byte character", {"a\xC3", "\xA9" "b"}, {"a", "\xC3\xA9" "b"}, "a\xC3\xA9" "b"},
      {"first frame holds only a lead byte", {"\xE8", "\xAF\xAD"}, {"\xE8\xAF\xAD"}, "\xE8\xAF\xAD"},
      {"stray continuation byte", {"ab\x80" "cd"}, {"ab", R, "cd"}, "ab" + R + "cd"},
      {"incomplete tail", {"ok\xE8\xAF"}, {"ok", R}, "ok" + R},
  };
  for (const auto& c : cases) {
    std::string q = "/stream?delay=120&parts=";
    for (size_t i = 0; i < c.parts.size(); ++i) q += (i ? "," : "") + hex(c.parts[i]);
    Streamed s = stream(get(url(q)));
    ASSERT_TRUE(s.result.ok()) << c.name << ": " << s.result.message();
    EXPECT_EQ(s.chunks, c.chunks) << c.name;
    EXPECT_EQ(s.result.value()["status"], 200);
    EXPECT_EQ(s.result.value()["body"], c.body) << c.name;
  }
}

// Error statuses on the stream command emit no chunks and answer with the whole body.
TEST_F(ApiProxy, StreamErrorsAnswerWholeWithoutEvents) {
  for (int status : {401, 500}) {
    Streamed s = stream(get(url("/status/" + std::to_string(status))));
    ASSERT_TRUE(s.result.ok()) << s.result.message();
    EXPECT_TRUE(s.chunks.empty());
    EXPECT_EQ(s.result.value()["status"], status);
    EXPECT_EQ(s.result.value()["body"], "status " + std::to_string(status));
  }
  // A non-2xx stream body is decoded with its charset, like the plain proxy.
  Streamed s = stream(get(url("/stream?status=503&ctype=text/plain;charset=gbk&parts=" + hex("\xD3\xEF"))));
  // The raw GBK bytes come back as the expected UTF-8 because a non-2xx stream body is decoded by
  // its charset.
  ASSERT_TRUE(s.result.ok());
  EXPECT_TRUE(s.chunks.empty());
  EXPECT_EQ(s.result.value()["body"], "\xE8\xAF\xAD");
}

// Chunks already delivered stay delivered; the head was 2xx, so the failure uses the stream
// prefix.
TEST_F(ApiProxy, DroppedStreamFailsAfterTheDeliveredPieces) {
  Streamed s = stream(get(stream_url({"data: one\n\n", "data: two\n\n"}, 50, "&drop=1")));
  ASSERT_FALSE(s.result.ok());
  EXPECT_EQ(s.result.message().rfind("Failed to read response stream: ", 0), 0u) << s.result.message();
  EXPECT_EQ(s.chunks, (std::vector<std::string>{"data: one\n\n", "data: two\n\n"}));
}

TEST_F(ApiProxy, StreamTimeoutFailsAfterTheFirstPiece) {
  // One piece after 0.7 s, the next after 1.4 s: past the one-second limit.
  ApiRequestArgs a = get(stream_url({"first", "late"}, 700));
  // The limit covers the whole request: the first part at 700 ms is emitted, and the second at
  // 1400 ms is never reached.
  a.timeout_ms = 1000;
  Streamed s = stream(a);
  ASSERT_FALSE(s.result.ok());
  EXPECT_EQ(s.result.message().rfind("Failed to read response stream: Timeout was reached", 0), 0u)
      << s.result.message();
  EXPECT_EQ(s.chunks, std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace studio::host

namespace studio::host {
namespace {

// Appends under a mutex so concurrent emits are recorded one at a time; the payload is kept as
// dumped text so tests can compare exact JSON.
class RecordingSink : public EventSink {
 public:
  void emit(const std::string& event, const nlohmann::ordered_json& payload) override {
    std::lock_guard lock(mutex_);
    events.push_back({event, payload.dump()});
  }
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events;
};

// The registry decodes JSON against the specs: a missing url, a null headers value and a negative
// timeoutMs are refused with their messages. A lower-case method, a null body and an unsigned
// timeout are accepted; one chunk event carries streamId and then chunk, in that key order.
TEST(GatewayCommands, DecodeArgumentsAndSendChunkEvents) {
  auto& server = testing::TlsTestServer::instance();
  RecordingSink sink;
  CommandRegistry registry;
  register_network_commands(registry, &sink);
  EXPECT_EQ(registry.call_blocking("zv_api_request", Json{{"method", "GET"}}).message(),
            "command zv_api_request missing required key url");
  EXPECT_EQ(registry.call_blocking("zv_api_request", Json{{"method", "GET"}, {"url", "x"}, {"headers", nullptr}})
                .message(),
            "command zv_api_request missing required key headers");
  EXPECT_EQ(registry
                .call_blocking("zv_api_request",
                               Json{{"method", "GET"}, {"url", "x"}, {"headers", Json::object()}, {"timeoutMs", -5}})
                .message(),
            "invalid args `timeoutMs` for command `zv_api_request`: invalid value: integer `-5`, expected u64");

  CommandResult r = registry.call_blocking(
      "zv_api_stream_request", Json{{"streamId", "s-1"},
                                    {"method", "post"},
                                    {"url", server.url("api.wexo.cn", "/stream?parts=6869")},
                                    {"headers", Json::object()},
                                    {"body", nullptr},
                                    {"timeoutMs", 5000u}});
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.value().dump(), R"({"status":200,"body":"hi"})");
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].first, "studio://http-stream-chunk");
  EXPECT_EQ(sink.events[0].second, R"({"streamId":"s-1","chunk":"hi"})");
}

}  // namespace
}  // namespace studio::host

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace studio::host {
namespace {

// A loopback HTTP proxy that answers CONNECT and then relays bytes to
// 127.0.0.1 at the requested port, like a corporate proxy would.
class ConnectProxy {
 public:
  // A zeroed address has port 0, so bind takes a free loopback port, and getsockname reads it back
  // before the accept loop starts.
  ConnectProxy() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // Shutting down the listener makes the blocked accept fail, so serve returns and the join can
  // finish.
  ~ConnectProxy() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  // Each accepted client gets its own detached relay thread, so several tunnels can run at once.
  void serve() {
    for (;;) {
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      // Pooled connections stay open after the test; their relays end on their own.
      std::thread([client] { relay(client); }).detach();
    }
  }
  // Reads up to the end of the request head, connects to the requested loopback port, answers 200,
  // then copies bytes both ways until a side closes or fails, or 10 s pass with no data.
  static void relay(int client) {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) return (void)::close(client);
      head.append(buf, static_cast<size_t>(n));
    }
    // "CONNECT host:port HTTP/1.1"
    const size_t colon = head.find(':', head.find(' ') + 1);
    // The port lies between the first colon after the method and the next space: "CONNECT h:8443
    // HTTP/1.1" gives "8443".
    const int port = std::stoi(head.substr(colon + 1, head.find(' ', colon) - colon - 1));
    int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(upstream, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(upstream);
      return (void)::close(client);
    }
    // After this answer the client starts TLS through the tunnel, so everything relayed from here
    // on belongs to the backend.
    const std::string ok = "HTTP/1.1 200 Connection established\r\nProxy-Agent: test\r\n\r\n";
    ::send(client, ok.data(), ok.size(), MSG_NOSIGNAL);
    pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    while (::poll(fds, 2, 10000) > 0) {
      bool done = false;
      for (int i = 0; i < 2; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::recv(fds[i].fd, buf, sizeof buf, 0);
        // A closed side, a read error or a short send ends the relay.
        if (n <= 0 || ::send(fds[1 - i].fd, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) done = true;
      }
      if (done) break;
    }
    ::close(upstream);
    ::close(client);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Behind a proxy the proxy's own "200 Connection established" must not pass
// for the backend's answer: statuses, charsets and streaming follow the real one.
TEST(GatewayBehindProxy, AnswersComeFromTheBackendNotTheProxy) {
  auto& server = testing::TlsTestServer::instance();
  ConnectProxy proxy;
  HttpTestTransport transport = server.transport();
  // Requests now go through the proxy; the Restore destructor puts the server's own transport back
  // even when an ASSERT returns early.
  transport.proxy = proxy.url();
  set_http_test_transport(transport);
  struct Restore {
    ~Restore() { set_http_test_transport(testing::TlsTestServer::instance().transport()); }
  } restore;

  ApiRequestArgs a;
  a.method = "GET";
  a.url = server.url("api.wexo.cn", "/stream?parts=6869");
  std::vector<std::string> chunks;
  CommandResult ok = zv_api_stream_request(a, Flavour::China, [&](const std::string& c) { chunks.push_back(c); });
  ASSERT_TRUE(ok.ok()) << ok.message();
  EXPECT_EQ(ok.value()["status"], 200);
  EXPECT_EQ(chunks, std::vector<std::string>{"hi"});

  a.url = server.url("api.wexo.cn", "/status/401");
  chunks.clear();
  CommandResult denied = zv_api_stream_request(a, Flavour::China, [&](const std::string& c) { chunks.push_back(c); });
  ASSERT_TRUE(denied.ok()) << denied.message();
  EXPECT_EQ(denied.value()["status"], 401);
  EXPECT_TRUE(chunks.empty());

  // A 200 text body in GBK must decode by the backend's declared charset, not by the proxy's
  // answer.
  a.url = server.url("api.wexo.cn", "/stream?status=200&ctype=text/plain;charset=gbk&parts=d3ef");
  CommandResult plain = zv_api_request(a, Flavour::China);
  ASSERT_TRUE(plain.ok()) << plain.message();
  EXPECT_EQ(plain.value()["body"], "\xE8\xAF\xAD");
}

}  // namespace
}  // namespace studio::host

namespace studio::host {
namespace {

// Redirect targets are followed exactly as they were vetted: a target that
// other URL parsers could read with another host (backslash, userinfo) goes
// to the host the allow-list saw.
TEST(GatewayRedirects, FollowTheVettedHost) {
  auto& server = testing::TlsTestServer::instance();
  const std::string port = std::to_string(server.port());
  // Two targets with one and two backslashes before "@"; a parser that reads them differently
  // would send the request to the other flavour's portal.
  for (std::string target : {"https://api.wexo.cn:" + port + "\\@www.zentrova.ai:" + port + "/echo",
                             "https://api.wexo.cn:" + port + "\\\\@www.zentrova.ai:" + port + "/echo"}) {
    std::string escaped;
    // Backslashes are sent as %5C so they survive inside the redirect query parameter.
    for (char c : target) escaped += c == '\\' ? std::string("%5C") : std::string(1, c);
    ApiRequestArgs a;
    a.method = "GET";
    a.url = server.url("api.wexo.cn", "/redirect?to=" + escaped);
    CommandResult r = zv_api_request(a, Flavour::China);
    if (!r.ok()) continue;  // refusing is fine too; reaching another host is not
    // Read as vetted, the path is "/@www.zentrova.ai:…/echo" on api.wexo.cn, which
    // the server does not know; only a request that went elsewhere is echoed.
    const auto echo = nlohmann::json::parse(r.value()["body"].get<std::string>(), nullptr, false);
    // Any echo that does come back must show the vetted host and port in its Host header.
    if (echo.is_object()) EXPECT_EQ(echo["headers"].value("host", ""), "api.wexo.cn:" + port) << target;
    EXPECT_EQ(r.value()["status"], 404) << target;
  }
}

}  // namespace
}  // namespace studio::host
