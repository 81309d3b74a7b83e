// The loopback HTTPS server of the gateway and updater tests
// (host/net/testdata/tls_test_server.py), started once per test program and
// trusted through the HTTP client's test transport. Header-only: test code.
#pragma once

#include "net/allow_list.h"
#include "net/http_client.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#ifndef STUDIO_SOURCE_DIR
#error "tests need STUDIO_SOURCE_DIR"
#endif

namespace studio::host::testing {

class TlsTestServer {
 public:
  // Host names the server's certificate covers, all mapped to 127.0.0.1.
  static std::vector<std::string> hosts() {
    std::vector<std::string> out;
    for (Flavour f : {Flavour::China, Flavour::Global}) {
      for (const auto& h : allowed_api_hosts(f)) out.push_back(h);
    }
    return out;
  }

  static TlsTestServer& instance() {
    static TlsTestServer server;
    return server;
  }

  int port() const { return port_; }
  const std::filesystem::path& workdir() const { return workdir_; }
  std::string ca_file() const { return (workdir_ / "ca.pem").string(); }
  // https://HOST:PORT + path, on a host of the table.
  std::string url(const std::string& host, const std::string& path) const {
    return "https://" + host + ":" + std::to_string(port_) + path;
  }
  std::filesystem::path files_dir() const { return workdir_ / "files"; }

  // A loopback port nothing listens on, for refused connections.
  static constexpr int kClosedPort = 1;

  HttpTestTransport transport() const {
    HttpTestTransport t;
    t.ca_file = ca_file();
    for (const auto& h : hosts()) {
      for (int port : {port_, kClosedPort}) t.resolve.push_back(h + ":" + std::to_string(port) + ":127.0.0.1");
    }
    return t;
  }

  ~TlsTestServer() {
    if (to_child_ >= 0) ::close(to_child_);  // the server stops on end of input
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(workdir_, ec);
  }

 private:
  TlsTestServer() {
    char tmpl[] = "/tmp/studio-tls-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
    workdir_ = tmpl;
    int in_pipe[2], out_pipe[2];
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
    const std::string script = std::string(STUDIO_SOURCE_DIR) + "/host/net/testdata/tls_test_server.py";
    std::vector<std::string> args{"python3", script, workdir_.string()};
    for (const auto& h : hosts()) args.push_back(h);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in_pipe[0], 0);
      ::dup2(out_pipe[1], 1);
      ::close(in_pipe[1]);
      ::close(out_pipe[0]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp("python3", argv.data());
      ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    to_child_ = in_pipe[1];
    FILE* out = ::fdopen(out_pipe[0], "r");
    char line[1024] = {0};
    if (out == nullptr || std::fgets(line, sizeof line, out) == nullptr) {
      throw std::runtime_error("the TLS test server did not start");
    }
    std::fclose(out);
    port_ = nlohmann::json::parse(line).at("port").get<int>();
    set_http_test_transport(transport());
  }

  std::filesystem::path workdir_;
  pid_t pid_ = -1;
  int to_child_ = -1;
  int port_ = 0;
};

}  // namespace studio::host::testing
