// Benchmarks of the reference backend on loopback, against the real
// studio-devserver process (so its memory is measured alone):
//   EvidenceBatch100      one batch of 100 new explore-card events; p50/p99
//   LearnerMap10k         the learner map of an account holding 10 000 events
//   Concurrent1000        1 000 requests in flight at once; errors must be 0
// Counters: rss_rest_mb (right after start), rss_now_mb (after the benchmark),
// rss_peak_mb (the server's high-water mark).
#include "api/json.h"
#include "tls/dev_certificates.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef STUDIO_DEVSERVER_BINARY
#error "the benchmark needs STUDIO_DEVSERVER_BINARY"
#endif

namespace {

namespace fs = std::filesystem;
using studio::Json;

class ServerProcess {
 public:
  ServerProcess() {
    char tmpl[] = "/tmp/studio-devserver-bench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = tmpl;
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execl(STUDIO_DEVSERVER_BINARY, "studio-devserver", "--port", "0", "--data-dir", dir_.c_str(), "--quiet",
              "--test-control", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* f = ::fdopen(out[0], "r");
    char line[256] = {0};
    while (std::fgets(line, sizeof line, f) != nullptr) {
      if (std::sscanf(line, "devserver ready on port %d", &port_) == 1) break;
    }
    if (port_ == 0) throw std::runtime_error("the devserver did not start");
    ca_ = (dir_ / "tls" / "ca.pem").string();
  }
  ~ServerProcess() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // VmRSS or VmHWM of the server, in MiB.
  double memory_mb(const char* field) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    while (in >> key) {
      if (key == std::string(field) + ":") {
        double kb = 0;
        in >> kb;
        return kb / 1024.0;
      }
    }
    return 0;
  }
  int port() const { return port_; }
  const std::string& ca() const { return ca_; }

 private:
  fs::path dir_;
  pid_t pid_ = 0;
  int port_ = 0;
  std::string ca_;
};

ServerProcess& server() {
  static ServerProcess s;
  return s;
}

struct Answer {
  long status = 0;
  std::string body;
};

size_t collect(char* d, size_t s, size_t n, void* u) {
  static_cast<std::string*>(u)->append(d, s * n);
  return s * n;
}

CURL* make_handle(const std::string& path, const std::string* body, const std::string& token, std::string* out,
                  curl_slist** headers, curl_slist** connect) {
  CURL* h = curl_easy_init();
  *connect = curl_slist_append(nullptr, ("api.wexo.cn:443:127.0.0.1:" + std::to_string(server().port())).c_str());
  *headers = curl_slist_append(nullptr, "Content-Type: application/json");
  if (!token.empty()) *headers = curl_slist_append(*headers, ("Authorization: Bearer " + token).c_str());
  curl_easy_setopt(h, CURLOPT_URL, ("https://api.wexo.cn" + path).c_str());
  curl_easy_setopt(h, CURLOPT_CONNECT_TO, *connect);
  curl_easy_setopt(h, CURLOPT_CAINFO, server().ca().c_str());
  curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, *headers);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, out);
  if (body != nullptr) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body->c_str());
  }
  return h;
}

Answer request(const std::string& path, const std::string* body = nullptr, const std::string& token = {}) {
  Answer a;
  curl_slist *headers = nullptr, *connect = nullptr;
  CURL* h = make_handle(path, body, token, &a.body, &headers, &connect);
  if (curl_easy_perform(h) == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &a.status);
  curl_easy_cleanup(h);
  curl_slist_free_all(headers);
  curl_slist_free_all(connect);
  return a;
}

std::string json_text(const Json& j) { return j.dump(); }

// Signs up an account through the outbox; returns its access token.
std::string new_account(const std::string& email) {
  const std::string start = json_text({{"email", email}, {"password", "benchmark password 1"}});
  const Json challenge = *studio::parse_json(request("/api/mobile/v1/account/register", &start).body);
  const Json outbox = *studio::parse_json(request("/test-control/outbox?to=" + email).body);
  const std::string verify = json_text({{"challengeId", challenge["challengeId"]}, {"code", outbox["messages"][0]["code"]}});
  return studio::string_or(*studio::parse_json(request("/api/mobile/v1/account/register/verify", &verify).body),
                           "accessToken");
}

const std::vector<std::string>& card_ids() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (int i = 0; i < 60; ++i) out.push_back("comm.card.expression-" + std::to_string(i % 6));
    return out;
  }();
  return ids;
}

std::string batch(long long first_op, int count) {
  Json events = Json::array();
  for (int i = 0; i < count; ++i) {
    const long long op = first_op + i;
    events.push_back({{"operationId", "bench-" + std::to_string(op)}, {"eventKind", "explore_card"},
                      {"clientOffsetMs", 1000}, {"cardId", card_ids()[op % card_ids().size()]},
                      {"nodeId", "comm.expression.exec-brief"}, {"rawValue", (op % 5) / 4.0},
                      {"activeDwellMs", 3000 + op % 900}, {"afkCount", 0}, {"postAfkMs", 0}});
  }
  return json_text({{"trackId", "communication"}, {"locale", "zh-Hans"}, {"events", events}});
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// The server's resident memory right after it started, before any load.
double& rest_rss_mb() {
  static double mb = 0;
  return mb;
}

void add_memory(benchmark::State& state) {
  state.counters["rss_rest_mb"] = rest_rss_mb();
  state.counters["rss_now_mb"] = server().memory_mb("VmRSS");
  state.counters["rss_peak_mb"] = server().memory_mb("VmHWM");
}

void BM_EvidenceBatch100(benchmark::State& state) {
  static const std::string token = new_account("batch@example.com");
  static long long next_op = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    const std::string body = batch(next_op, 100);
    next_op += 100;
    const auto t0 = std::chrono::steady_clock::now();
    const Answer a = request("/api/v2/evidence/batch", &body, token);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (a.status != 200) state.SkipWithError("batch failed");
  }
  state.counters["p50_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  add_memory(state);
}
BENCHMARK(BM_EvidenceBatch100)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_LearnerMap10k(benchmark::State& state) {
  static const std::string token = [] {
    const std::string t = new_account("map@example.com");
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
    if (a.status != 200 || a.body.find("\"eventCount\":10000") == std::string::npos) state.SkipWithError("map failed");
  }
  state.counters["p50_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  add_memory(state);
}
BENCHMARK(BM_LearnerMap10k)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Concurrent1000(benchmark::State& state) {
  static const std::string token = new_account("many@example.com");
  long long errors = 0;
  for (auto _ : state) {
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 0L);
    struct Slot {
      CURL* h;
      std::string out;
      curl_slist* headers;
      curl_slist* connect;
    };
    std::vector<Slot> slots(1000);
    for (size_t i = 0; i < slots.size(); ++i) {
      const std::string path = i % 2 == 0 ? "/api/v1/system/liveness" : "/api/v2/tracks?brand=wexo&locale=zh-Hans";
      slots[i].h = make_handle(path, nullptr, i % 2 == 0 ? "" : token, &slots[i].out, &slots[i].headers, &slots[i].connect);
      // A thousand separate clients: each closes its connection once answered.
      curl_easy_setopt(slots[i].h, CURLOPT_FORBID_REUSE, 1L);
      curl_multi_add_handle(multi, slots[i].h);
    }
    int running = 0;
    do {
      curl_multi_perform(multi, &running);
      curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    } while (running > 0);
    for (auto& s : slots) {
      long status = 0;
      curl_easy_getinfo(s.h, CURLINFO_RESPONSE_CODE, &status);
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
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  server();
  rest_rss_mb() = server().memory_mb("VmRSS");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
