// studio-devserver: the reference backend for development, demos and tests.
//   studio-devserver [--host 127.0.0.1] [--port 8443] [--data-dir DIR]
//                    [--test-control] [--threads N] [--quiet]
// The data folder (default: $XDG_DATA_HOME/studio-devserver) keeps the
// database, the development CA and the update signing key; the CA's
// certificate and the key's public half are what a development studio
// trusts. Prints "devserver ready on port N" when serving.
#include "areas/demo/demo_seed.h"
#include "areas/updates/update_signing.h"
#include "server/backend.h"
#include "tls/dev_certificates.h"

#include <malloc.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace studio::devserver;

fs::path default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return fs::path(xdg) / "studio-devserver";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : ".") / ".local" / "share" / "studio-devserver";
}

bool is_loopback(const std::string& host) { return host == "127.0.0.1" || host == "::1" || host == "localhost"; }

int usage(const char* why) {
  std::cerr << "studio-devserver: " << why << "\n"
            << "usage: studio-devserver [--host ADDR] [--port N] [--data-dir DIR] [--test-control] [--threads N] "
               "[--quiet]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ServerConfig config;
  config.data_dir = default_data_dir();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--test-control") {
      config.test_control = true;
    } else if (arg == "--quiet") {
      config.quiet = true;
    } else if (arg == "--host" || arg == "--port" || arg == "--data-dir" || arg == "--threads") {
      const char* v = value();
      if (v == nullptr) return usage("missing value");
      if (arg == "--host") config.host = v;
      if (arg == "--data-dir") config.data_dir = v;
      if (arg == "--port" || arg == "--threads") {
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        if (end == v || *end != '\0' || n < 0 || n > 65535) return usage("not a number");
        (arg == "--port" ? config.port : config.threads) = static_cast<int>(n);
      }
    } else {
      return usage(("unknown argument " + arg).c_str());
    }
  }
  // Test control can rewrite the clock and read sign-in codes: loopback only.
  if (config.test_control && !is_loopback(config.host)) return usage("--test-control is only allowed on loopback");

  // Few malloc arenas: with one per worker thread, memory freed after a large
  // request (a learner map of many events) stays reserved in each of them.
  mallopt(M_ARENA_MAX, 2);

  // Signals are taken by one thread that stops the server.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  try {
    const DevCertificates certs = ensure_dev_certificates(config.data_dir / "tls", development_host_names());
    // The portal's update signing key, made now so a development studio can trust it from its start.
    std::string update_key;
    try {
      update_key = updates::ensure_signing_key(config.data_dir / "update-signing").public_file.string();
    } catch (const std::exception& e) {
      update_key = std::string("unavailable (") + e.what() + ")";
    }
    Backend backend(config, TlsFiles{certs.server_certificate, certs.server_key});
    std::thread stopper([&] {
      int sig = 0;
      sigwait(&signals, &sig);
      backend.stop();
    });
    stopper.detach();
    std::cerr << "studio-devserver: https://" << config.host << ":" << backend.port() << "\n"
              << "  data folder     " << config.data_dir.string() << "\n"
              << "  development CA  " << certs.ca_certificate.string() << "\n"
              << "  update key      " << update_key << "\n"
              << "  test control    " << (config.test_control ? "on" : "off") << "\n"
              << seed_demo_data(backend.services()) << std::flush;
    std::cout << "devserver ready on port " << backend.port() << std::endl;
    return backend.run() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "studio-devserver: " << e.what() << std::endl;
    return 1;
  }
}
