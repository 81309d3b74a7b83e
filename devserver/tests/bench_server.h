// The reference backend for the benchmarks: the real studio-devserver
// process on loopback (so its memory is measured alone), test control on,
// and a plain libcurl client that reaches it over verified TLS.
#pragma once

#include "api/json.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace studio::devserver::bench {

class ServerProcess {
 public:
  ServerProcess();
  ~ServerProcess();
  // VmRSS or VmHWM of the server, in MiB.
  double memory_mb(const char* field) const;
  int port() const { return port_; }
  const std::string& ca() const { return ca_; }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = 0;
  int port_ = 0;
  std::string ca_;
};

// The one server of the run, started on first use.
ServerProcess& server();

struct Answer {
  long status = 0;
  std::string body;
  Json json() const;
};

// A handle for `path` (with `body` as a POST unless `method` says otherwise)
// whose answer goes to `out`; the lists are the caller's to free.
CURL* make_handle(const std::string& path, const std::string* body, const std::string& token, std::string* out,
                  curl_slist** headers, curl_slist** connect, const char* method = nullptr);
Answer request(const std::string& path, const std::string* body = nullptr, const std::string& token = {},
               const char* method = nullptr);
Answer post(const std::string& path, const Json& body, const std::string& token = {});

struct Account {
  std::string user_id;
  std::string token;
};
// Signs up an account through the outbox.
Account new_account(const std::string& email);

double percentile(std::vector<double> v, double p);
// Runs `call` once per iteration, timing each; sets p50_ms / p99_ms.
void timed(benchmark::State& state, const std::function<bool()>& call);

// The server's resident memory right after it started, before any load.
double& rest_rss_mb();
// rss_rest_mb, rss_now_mb and rss_peak_mb counters.
void add_memory(benchmark::State& state);

}  // namespace studio::devserver::bench
