/*
 * Builds the server in dependency order: database, text writer (taken from the environment when
 * none is given), services, routes, dispatcher and HTTPS front. The port is bound before any
 * serving starts.
 */
#include "server/backend.h"

#include "server/route_modules.h"
#include "storage/sqlite_storage.h"
#include "text/text_writer.h"

namespace studio::devserver {

Backend::Backend(ServerConfig config, const TlsFiles& tls, std::unique_ptr<TextWriter> writer)
    : config_(std::move(config)), outbox_(!config_.quiet), writer_(std::move(writer)) {
  std::filesystem::create_directories(config_.data_dir);
  storage_ = SqliteStorage::open(config_.data_dir / "devserver.sqlite3");
  if (!writer_) writer_ = text_writer_from_environment();
  services_.reset(new Services{config_, *storage_, clock_, outbox_, faults_, *writer_});
  register_all_routes(routes_, *services_);
  dispatcher_ = std::make_unique<Dispatcher>(*services_, routes_);
  https_ = std::make_unique<HttpsServer>(config_, tls, *dispatcher_);
  port_ = https_->bind();
}

Backend::~Backend() { stop(); }

bool Backend::run() { return https_->run(); }

void Backend::start() {
  thread_ = std::thread([this] { https_->run(); });
  // Waits for the background loop to report running, for up to 2,500 polls of 2 ms, about five
  // seconds.
  for (int i = 0; i < 2500 && !https_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (!https_->is_running()) throw std::runtime_error("the HTTPS server did not start");
}

void Backend::stop() {
  if (https_) https_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace studio::devserver
