// What every area's routes share: storage, the clock, the outbox, fault
// injection, the text writer and the server's configuration.
#pragma once

#include "server/clock.h"
#include "server/faults.h"
#include "server/outbox.h"
#include "storage/database.h"
#include "text/text_writer.h"

#include <filesystem>
#include <string>

namespace studio::devserver {

struct ServerConfig {
  std::string host = "127.0.0.1";
  int port = 8443;  // 0: any free port
  std::filesystem::path data_dir;  // database, TLS files, update signing key
  bool test_control = false;
  bool quiet = false;  // no console output (tests)
  int threads = 64;
};

struct Services {
  const ServerConfig& config;
  Storage& storage;
  Clock& clock;
  Outbox& outbox;
  Faults& faults;
  TextWriter& writer;
};

}  // namespace studio::devserver
