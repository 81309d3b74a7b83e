#include "server/https_server.h"

#include "server/request_body.h"
#include "server/unread_body.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <iostream>
#include <stdexcept>

namespace studio::devserver {
namespace {

constexpr int kListenBacklog = 4096;
constexpr int kReadTimeoutSeconds = 30;

// The packaged library listens with a backlog of 5, which refuses bursts of
// new connections; its listening socket is reachable from a subclass.
class Server : public httplib::SSLServer {
 public:
  using httplib::SSLServer::SSLServer;
  void widen_backlog() { ::listen(svr_sock_, kListenBacklog); }
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

IncomingRequest to_incoming(const httplib::Request& req) {
  IncomingRequest in;
  in.method = req.method == "HEAD" ? "GET" : req.method;
  const std::string& target = req.target;
  const size_t q = target.find('?');
  in.path = target.substr(0, q);
  if (q != std::string::npos) in.query = parse_query(std::string_view(target).substr(q + 1));
  for (const auto& [name, value] : req.headers) in.headers.emplace(lower(name), value);
  in.body = req.body;
  return in;
}

// The rest of a request on its TLS connection, read as the library reads:
// what OpenSSL holds already, else what arrives within the read timeout.
ByteSource tls_source(const httplib::Request& req) {
  SSL* ssl = const_cast<SSL*>(req.ssl);
  return [ssl](char* buffer, size_t n) -> long {
    if (ssl == nullptr) return -1;
    for (;;) {
      if (SSL_pending(ssl) == 0) {
        pollfd p{SSL_get_fd(ssl), POLLIN, 0};
        if (::poll(&p, 1, kReadTimeoutSeconds * 1000) <= 0) return -1;
      }
      const int got = SSL_read(ssl, buffer, static_cast<int>(std::min<size_t>(n, INT_MAX)));
      if (got > 0) return got;
      const int why = SSL_get_error(ssl, got);
      if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) return -1;
    }
  };
}

void set_error(httplib::Response& res, const char* code) {
  Reply r = error_reply(code);
  res.status = r.status;
  res.set_content(r.json_text(), r.content_type);
}

// Sends `r` whole, then ends the connection: a content provider that
// reports failure after writing everything makes the library close it.
void answer_and_close(httplib::Response& res, const Reply& r) {
  auto text = std::make_shared<std::string>(r.json_text());
  res.status = r.status;
  res.set_header("Connection", "close");
  res.set_content_provider(text->size(), r.content_type, [text](size_t offset, size_t length, httplib::DataSink& sink) {
    sink.write(text->data() + offset, length);
    return false;
  });
}

enum class BodyFraming { None, Sized, Chunked, Unknown };

BodyFraming framing_of(const httplib::Request& req) {
  if (req.has_header("Transfer-Encoding")) {
    // The library's own rule: chunked is the one transfer coding it decodes.
    return strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") == 0 ? BodyFraming::Chunked
                                                                                        : BodyFraming::Unknown;
  }
  return req.has_header("Content-Length") ? BodyFraming::Sized : BodyFraming::None;
}

// Library failures (before any route ran) in the envelope.
std::string library_error_code(int status) {
  switch (status) {
    case 413: return "PAYLOAD_TOO_LARGE";
    case 404: return "NOT_FOUND";
    case 405: return "METHOD_NOT_ALLOWED";
    default: return "INVALID_BODY";
  }
}

void write_reply(const Dispatched& d, httplib::Response& res) {
  const Reply& reply = d.reply;
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name, value);
  const std::optional<Fault>& fault = d.fault;

  if (fault && fault->malformed_body) {
    res.status = 200;
    res.set_content("{\"ok\":true,\"data\":{\"unterminated", "application/json; charset=utf-8");
    return;
  }
  const long long drop_after = fault ? fault->drop_after_bytes : -1;
  if (reply.stream) {
    StreamBody body = *reply.stream;
    res.set_chunked_content_provider(reply.content_type, [body, drop_after](size_t, httplib::DataSink& sink) {
      long long sent = 0;
      bool dropped = false;
      body([&](std::string_view piece) {
        if (dropped) return false;
        if (drop_after >= 0 && sent + static_cast<long long>(piece.size()) > drop_after) {
          piece = piece.substr(0, static_cast<size_t>(drop_after - sent));
          if (!piece.empty()) sink.write(piece.data(), piece.size());
          dropped = true;
          return false;
        }
        sent += static_cast<long long>(piece.size());
        return sink.write(piece.data(), piece.size());
      });
      if (dropped) return false;  // closes the connection without the last chunk
      sink.done();
      return true;
    });
    return;
  }
  std::string text = reply.raw ? *reply.raw : reply.json_text();
  if (drop_after >= 0) {
    const size_t keep = std::min(text.size(), static_cast<size_t>(drop_after));
    auto partial = std::make_shared<std::string>(text.substr(0, keep));
    res.set_chunked_content_provider(reply.content_type, [partial](size_t, httplib::DataSink& sink) {
      if (!partial->empty()) sink.write(partial->data(), partial->size());
      return false;
    });
    return;
  }
  res.set_content(std::move(text), reply.content_type);
}

}  // namespace

struct HttpsServer::Impl {
  const ServerConfig& config;
  const Dispatcher& dispatcher;
  std::unique_ptr<Server> server;
};

HttpsServer::HttpsServer(const ServerConfig& config, const TlsFiles& tls, const Dispatcher& dispatcher)
    : impl_(new Impl{config, dispatcher, nullptr}) {
  impl_->server = std::make_unique<Server>(tls.certificate_chain.c_str(), tls.private_key.c_str());
  if (!impl_->server->is_valid()) {
    throw std::runtime_error("cannot load the TLS certificate " + tls.certificate_chain.string());
  }
  Server& svr = *impl_->server;
  const int threads = std::max(4, config.threads);
  svr.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  svr.set_payload_max_length(kMaxBodyBytes);
  svr.set_keep_alive_max_count(1000);
  svr.set_keep_alive_timeout(10);
  svr.set_read_timeout(30, 0);
  svr.set_write_timeout(30, 0);
  svr.set_tcp_nodelay(true);

  const bool quiet = config.quiet;
  auto handle = [this, quiet](const httplib::Request& req, httplib::Response& res) {
    const auto started = std::chrono::steady_clock::now();
    IncomingRequest in = to_incoming(req);
    Dispatched d = impl_->dispatcher.dispatch(in);
    write_reply(d, res);
    if (!quiet) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      std::cerr << "[devserver] " << req.method << ' ' << in.path << " -> " << d.reply.status << " (" << ms.count()
                << " ms)" << std::endl;
    }
  };
  // Bodies the packaged library does not read as it should are read (or
  // refused) here, before it starts on them:
  // - a POST, PUT, PATCH or DELETE without a length: read until the
  //   connection closes by the library; such a request has no body;
  // - a body of another method, or a chunked DELETE: left unread by the
  //   library (and its bytes taken for the next request); read here like a
  //   POST body, with the same size cap;
  // - a transfer coding other than chunked: no way to find the body's end,
  //   so the connection is closed after the answer.
  svr.set_pre_routing_handler([handle](const httplib::Request& req, httplib::Response& res) {
    using Result = httplib::Server::HandlerResponse;
    const BodyFraming framing = framing_of(req);
    const bool library_reads = req.method == "POST" || req.method == "PUT" || req.method == "PATCH" ||
                               (req.method == "DELETE" && framing == BodyFraming::Sized);
    if (framing == BodyFraming::None) {
      if (!library_reads && req.method != "DELETE") return Result::Unhandled;
      handle(req, res);
      return Result::Handled;
    }
    if (library_reads && framing != BodyFraming::Unknown) return Result::Unhandled;

    UnreadBody body{BodyStatus::Broken, {}};
    if (framing == BodyFraming::Chunked) {
      body = read_chunked_body(tls_source(req), kMaxBodyBytes);
    } else if (framing == BodyFraming::Sized) {
      const std::string length = req.get_header_value("Content-Length");
      char* end = nullptr;
      const unsigned long long n = std::strtoull(length.c_str(), &end, 10);
      if (!length.empty() && std::isdigit(static_cast<unsigned char>(length[0])) && *end == '\0') {
        body = read_sized_body(tls_source(req), n, kMaxBodyBytes);
      }
    }
    switch (body.status) {
      case BodyStatus::Complete: {
        httplib::Request with_body = req;
        with_body.body = std::move(body.text);
        handle(with_body, res);
        break;
      }
      case BodyStatus::TooLarge:
        set_error(res, "PAYLOAD_TOO_LARGE");
        break;
      case BodyStatus::Broken:
        // The rest of the connection cannot be told apart from this body:
        // nothing more is read from it.
        answer_and_close(res, error_reply("INVALID_BODY"));
        break;
    }
    return Result::Handled;
  });
  svr.Get(".*", handle);
  svr.Post(".*", handle);
  svr.Put(".*", handle);
  svr.Patch(".*", handle);
  svr.Delete(".*", handle);
  svr.Options(".*", handle);
  svr.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty() || res.content_provider_) return httplib::Server::HandlerResponse::Unhandled;
    Reply r = error_reply(library_error_code(res.status), {}, res.status);
    res.set_content(r.json_text(), r.content_type);
    return httplib::Server::HandlerResponse::Handled;
  }));
  svr.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Reply r = error_reply("INTERNAL_ERROR");
    res.status = r.status;
    res.set_content(r.json_text(), r.content_type);
  });
}

HttpsServer::~HttpsServer() { stop(); }

int HttpsServer::bind() {
  Server& svr = *impl_->server;
  int port = impl_->config.port;
  if (port == 0) {
    port = svr.bind_to_any_port(impl_->config.host);
    if (port < 0) throw std::runtime_error("cannot bind " + impl_->config.host);
  } else if (!svr.bind_to_port(impl_->config.host, port)) {
    throw std::runtime_error("cannot bind " + impl_->config.host + ":" + std::to_string(port));
  }
  svr.widen_backlog();
  return port;
}

bool HttpsServer::run() { return impl_->server->listen_after_bind(); }

void HttpsServer::stop() {
  if (impl_ && impl_->server) impl_->server->stop();
}

bool HttpsServer::is_running() const { return impl_->server->is_running(); }

}  // namespace studio::devserver
