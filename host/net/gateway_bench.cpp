// The gateway's cost over plain libcurl on the loopback test server, many
// requests at once, and streaming with one event per frame.
#include "net/api_proxy.h"
#include "net/utf8.h"
#include "tests/tls_test_server.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <future>
#include <thread>

namespace studio::host {
namespace {

using testing::TlsTestServer;

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// One reused libcurl handle with keep-alive: the floor the gateway adds to.
void BM_DirectLibcurl(benchmark::State& state) {
  auto& server = TlsTestServer::instance();
  const std::string url = server.url("api.wexo.cn", "/status/200");
  CURL* h = curl_easy_init();
  curl_slist* resolve = nullptr;
  for (const auto& r : server.transport().resolve) resolve = curl_slist_append(resolve, r.c_str());
  const std::string ca = server.ca_file();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(h, CURLOPT_RESOLVE, resolve);
  curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
  for (auto _ : state) {
    if (curl_easy_perform(h) != CURLE_OK) state.SkipWithError("request failed");
  }
  curl_easy_cleanup(h);
  curl_slist_free_all(resolve);
}
BENCHMARK(BM_DirectLibcurl)->UseRealTime()->Unit(benchmark::kMicrosecond);

ApiRequestArgs get(const std::string& url) {
  ApiRequestArgs a;
  a.method = "GET";
  a.url = url;
  a.headers = {{"Authorization", "Bearer token"}, {"Accept", "application/json"}};
  return a;
}

void BM_ZvApiRequest(benchmark::State& state) {
  auto& server = TlsTestServer::instance();
  const ApiRequestArgs args = get(server.url("api.wexo.cn", "/status/200"));
  for (auto _ : state) {
    CommandResult r = zv_api_request(args, Flavour::China);
    if (!r.ok()) state.SkipWithError(r.message().c_str());
  }
}
BENCHMARK(BM_ZvApiRequest)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 100 requests in flight at once, as the worker pool would run them.
void BM_ZvApiRequest100Concurrent(benchmark::State& state) {
  auto& server = TlsTestServer::instance();
  const ApiRequestArgs args = get(server.url("api.wexo.cn", "/status/200"));
  for (auto _ : state) {
    std::vector<std::future<bool>> calls;
    for (int i = 0; i < 100; ++i) {
      calls.push_back(std::async(std::launch::async, [&] { return zv_api_request(args, Flavour::China).ok(); }));
    }
    for (auto& c : calls) {
      if (!c.get()) state.SkipWithError("request failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ZvApiRequest100Concurrent)->UseRealTime()->Unit(benchmark::kMillisecond);

// A streamed answer of `frames` chunks of 1 KiB, one event per piece.
void BM_StreamThroughput(benchmark::State& state) {
  auto& server = TlsTestServer::instance();
  const ApiRequestArgs args =
      get(server.url("api.wexo.cn", "/frames?size=1024&n=" + std::to_string(state.range(0))));
  std::size_t events = 0, bytes = 0;
  for (auto _ : state) {
    CommandResult r = zv_api_stream_request(args, Flavour::China, [&](const std::string& chunk) {
      ++events;
      bytes += chunk.size();
      benchmark::DoNotOptimize(Json{{"streamId", "s"}, {"chunk", chunk}}.dump());
    });
    if (!r.ok()) state.SkipWithError(r.message().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StreamThroughput)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The drain alone over 16 KiB frames of mixed text.
void BM_PrefixDrain(benchmark::State& state) {
  std::string text;
  while (text.size() < 16384) text += "语帆 stream ✓ data: {\"delta\":\"你好\"}\n";
  text.resize(16384);  // may cut a character: the next frame completes it
  std::string pending;
  for (auto _ : state) {
    pending += text;
    while (auto piece = drain_utf8_prefix(pending)) benchmark::DoNotOptimize(piece->data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PrefixDrain);

}  // namespace
}  // namespace studio::host
