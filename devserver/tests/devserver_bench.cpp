// Benchmarks of the reference backend on loopback, against the real
// studio-devserver process (so its memory is measured alone):
//   EvidenceBatch100      one batch of 100 new explore-card events; p50/p99
//   LearnerMap10k         the learner map of an account holding 10 000 events
//   Concurrent1000        1 000 requests in flight at once; errors must be 0
// and the camp areas (camps_bench.cpp). Counters: rss_rest_mb (right after
// start), rss_now_mb (after the benchmark), rss_peak_mb (the server's
// high-water mark).
#include "bench_server.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using studio::Json;
using namespace studio::devserver::bench;

// 60 ids that cycle through six card names, so op % 60 in batch selects card op % 6.
const std::vector<std::string>& card_ids() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (int i = 0; i < 60; ++i) out.push_back("comm.card.expression-" + std::to_string(i % 6));
    return out;
  }();
  return ids;
}

// The events get consecutive operationIds from first_op. rawValue is (op%5)/4, one of 0, 0.25,
// 0.5, 0.75 or 1, and activeDwellMs runs from 3000 to 3899. For example, op 7 gives card 1,
// rawValue 0.5 and dwell 3007.
std::string batch(long long first_op, int count) {
  Json events = Json::array();
  for (int i = 0; i < count; ++i) {
    const long long op = first_op + i;
    events.push_back({{"operationId", "bench-" + std::to_string(op)}, {"eventKind", "explore_card"},
                      {"clientOffsetMs", 1000}, {"cardId", card_ids()[op % card_ids().size()]},
                      {"nodeId", "comm.expression.exec-brief"}, {"rawValue", (op % 5) / 4.0},
                      {"activeDwellMs", 3000 + op % 900}, {"afkCount", 0}, {"postAfkMs", 0}});
  }
  return Json{{"trackId", "communication"}, {"locale", "zh-Hans"}, {"events", events}}.dump();
}

void BM_EvidenceBatch100(benchmark::State& state) {
  // A static, so the account is registered once however often the benchmark body runs.
  static const std::string token = new_account("batch@example.com").token;
  // Static and advanced by 100 per iteration, so operation ids never repeat within the process;
  // the body is built before the clock starts.
  static long long next_op = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    const std::string body = batch(next_op, 100);
    next_op += 100;
    const auto t0 = std::chrono::steady_clock::now();
    const Answer a = request("/api/v2/evidence/batch", &body, token);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    // A failure marks the benchmark but does not break the loop, unlike timed.
    if (a.status != 200) state.SkipWithError("batch failed");
  }
  state.counters["p50_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  add_memory(state);
}
BENCHMARK(BM_EvidenceBatch100)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_LearnerMap10k(benchmark::State& state) {
  // Setup sends 100 batches of 100, giving the account 10 000 events. Its operation ids start at
  // 1,000,000, apart from the range BM_EvidenceBatch100 counts up from 0.
  static const std::string token = [] {
    const std::string t = new_account("map@example.com").token;
    for (int b = 0; b < 100; ++b) {
      const std::string body = batch(1'000'000 + b * 100, 100);
      request("/api/v2/evidence/batch", &body, t);
    }
    return t;
  }();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const Answer a = request("/api/v2/tracks/communication/map", nullptr, token);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    // The map has to report all 10 000 events, with the JSON written exactly as
    // `"eventCount":10000`.
    if (a.status != 200 || a.body.find("\"eventCount\":10000") == std::string::npos) state.SkipWithError("map failed");
  }
  state.counters["p50_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  add_memory(state);
}
BENCHMARK(BM_LearnerMap10k)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Concurrent1000(benchmark::State& state) {
  static const std::string token = new_account("many@example.com").token;
  long long errors = 0;
  for (auto _ : state) {
    CURLM* multi = curl_multi_init();
    // A limit of 0 places no cap on total connections, so all 1 000 transfers can be open at once.
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 0L);
    struct Slot {
      CURL* h;
      std::string out;
      curl_slist* headers;
      curl_slist* connect;
    };
    std::vector<Slot> slots(1000);
    for (size_t i = 0; i < slots.size(); ++i) {
      // Even slots call liveness without a token and odd slots call the track list with one, 500
      // of each.
      const std::string path = i % 2 == 0 ? "/api/v1/system/liveness" : "/api/v2/tracks?brand=wexo&locale=zh-Hans";
      slots[i].h = make_handle(path, nullptr, i % 2 == 0 ? "" : token, &slots[i].out, &slots[i].headers, &slots[i].connect);
      // A thousand separate clients: each closes its connection once answered.
      curl_easy_setopt(slots[i].h, CURLOPT_FORBID_REUSE, 1L);
      curl_multi_add_handle(multi, slots[i].h);
    }
    int running = 0;
    // curl_multi_perform advances the transfers, and curl_multi_poll waits up to 100 ms for
    // activity before the next pass.
    do {
      curl_multi_perform(multi, &running);
      curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    } while (running > 0);
    for (auto& s : slots) {
      long status = 0;
      curl_easy_getinfo(s.h, CURLINFO_RESPONSE_CODE, &status);
      // A failed transfer leaves status 0 and counts as an error; errors add up over all
      // iterations.
      errors += status != 200;
      curl_multi_remove_handle(multi, s.h);
      curl_easy_cleanup(s.h);
      curl_slist_free_all(s.headers);
      curl_slist_free_all(s.connect);
    }
    curl_multi_cleanup(multi);
  }
  state.counters["errors"] = static_cast<double>(errors);
  add_memory(state);
}
BENCHMARK(BM_Concurrent1000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // libcurl is set up before any handle exists; the server starts before the benchmarks so
  // rss_rest_mb is read before any load.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  server();
  rest_rss_mb() = server().memory_mb("VmRSS");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
