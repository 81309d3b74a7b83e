/*
 * Starts the real studio-devserver binary as a child process and gives the benchmarks a libcurl
 * client for it, plus timing and memory counters. The constructor forks the server on an OS-chosen
 * port, reads that port from the server's stdout, and records where its CA file sits. make_handle
 * and request send HTTPS to the server through a host-to-loopback mapping that trusts that CA.
 * timed, percentile and add_memory turn each benchmark's samples and the server's /proc status
 * into counters. server() must create the process before any handle is built, because make_handle
 * reads its port and CA path.
 */
#include "bench_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>

#ifndef STUDIO_DEVSERVER_BINARY
#error "the benchmark needs STUDIO_DEVSERVER_BINARY"
#endif

namespace studio::devserver::bench {

namespace fs = std::filesystem;

ServerProcess::ServerProcess() {
  char tmpl[] = "/tmp/studio-devserver-bench-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp");
  dir_ = tmpl;
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  // The child points its stdout at the pipe and replaces itself with the server; `--port 0` lets
  // the OS pick a free port, and exit code 127 marks a failed exec.
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execl(STUDIO_DEVSERVER_BINARY, "studio-devserver", "--port", "0", "--data-dir", dir_.c_str(), "--quiet",
            "--test-control", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // Lines are read until the ready message; if the child dies first, the pipe hits end of file,
  // fgets returns null and port_ stays 0.
  FILE* f = ::fdopen(out[0], "r");
  char line[256] = {0};
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "devserver ready on port %d", &port_) == 1) break;
  }
  if (port_ == 0) throw std::runtime_error("the devserver did not start");
  // make_handle passes this file as CURLOPT_CAINFO, so it lies inside the data directory the
  // server was given.
  ca_ = (dir_ / "tls" / "ca.pem").string();
}

// SIGTERM and then waitpid, so the child is reaped before its directory is deleted; the error_code
// overload keeps remove_all from throwing out of the destructor.
ServerProcess::~ServerProcess() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

// Scans /proc/<pid>/status token by token for "<field>:" and converts the kB value after it to
// MiB, so 51200 kB gives 50.0. It returns 0 when the field is absent or the file cannot be read.
double ServerProcess::memory_mb(const char* field) const {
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

// A function-local static, so the first caller starts the server and the destructor stops it at
// program exit.
ServerProcess& server() {
  static ServerProcess s;
  return s;
}

Json Answer::json() const {
  auto parsed = parse_json(body);
  return parsed ? *parsed : Json();
}

namespace {

// The libcurl write callback appends each chunk to the std::string in `u`; returning s*n tells
// libcurl every byte was taken.
size_t collect(char* d, size_t s, size_t n, void* u) {
  static_cast<std::string*>(u)->append(d, s * n);
  return s * n;
}

}  // namespace

CURL* make_handle(const std::string& path, const std::string* body, const std::string& token, std::string* out,
                  curl_slist** headers, curl_slist** connect, const char* method) {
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
    // The size is set before COPYPOSTFIELDS so libcurl copies exactly that many bytes; the copy
    // means `body` need not outlive the handle.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body->c_str());
  }
  if (method != nullptr) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method);
  return h;
}

Answer request(const std::string& path, const std::string* body, const std::string& token, const char* method) {
  Answer a;
  curl_slist *headers = nullptr, *connect = nullptr;
  CURL* h = make_handle(path, body, token, &a.body, &headers, &connect, method);
  // status stays 0 when the transfer fails; body may still hold whatever arrived before the
  // failure.
  if (curl_easy_perform(h) == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &a.status);
  curl_easy_cleanup(h);
  // The lists are freed only after curl_easy_cleanup, because the handle uses them until then.
  curl_slist_free_all(headers);
  curl_slist_free_all(connect);
  return a;
}

Answer post(const std::string& path, const Json& body, const std::string& token) {
  const std::string text = body.dump();
  return request(path, &text, token);
}

Account new_account(const std::string& email) {
  // Registration, reading the code from the test-control outbox, then verification; the session's
  // user.userId and accessToken become the Account.
  const Json challenge = post("/api/mobile/v1/account/register", {{"email", email}, {"password", "benchmark password 1"}}).json();
  const Json outbox = request("/test-control/outbox?to=" + email).json();
  const Json session = post("/api/mobile/v1/account/register/verify",
                            {{"challengeId", challenge["challengeId"]}, {"code", outbox["messages"][0]["code"]}})
                           .json();
  return Account{string_or(object_or_empty(session, "user"), "userId"), string_or(session, "accessToken")};
}

// The call is timed before its result is checked, so a failing iteration still adds a sample
// before the benchmark stops with an error.
void timed(benchmark::State& state, const std::function<bool()>& call) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool fine = call();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (!fine) {
      state.SkipWithError("request failed");
      break;
    }
  }
  state.counters["p50_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
}

// Nearest rank with rounding: for 200 samples and p=0.99 the index is 0.99*199+0.5 = 197.51, which
// truncates to 197. An empty vector gives 0.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// The server's resident memory right after it started, before any load.
double& rest_rss_mb() {
  // A static so main can store the idle reading once through the returned reference.
  static double mb = 0;
  return mb;
}

void add_memory(benchmark::State& state) {
  state.counters["rss_rest_mb"] = rest_rss_mb();
  state.counters["rss_now_mb"] = server().memory_mb("VmRSS");
  state.counters["rss_peak_mb"] = server().memory_mb("VmHWM");
}

}  // namespace studio::devserver::bench
