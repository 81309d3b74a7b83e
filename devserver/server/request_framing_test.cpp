// Request bodies as they arrive on the wire, over raw TLS connections so
// that the request after each one shows whether its body was taken off the
// stream exactly: chunked bodies on every method, bodies the library would
// leave behind, the size cap, and framing that cannot be followed.
#include "account_helpers.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <sstream>

namespace studio::devserver {
namespace {

using namespace testing;

// One verified TLS connection to the test server, written and read raw.
// (Requests are sent one at a time: the library serves the next request of
// a connection only once new bytes arrive on its socket.)
class RawConnection {
 public:
  // Trusts only the test CA and checks that the certificate names "localhost"; any connect or
  // handshake failure leaves up_ false, so every exchange then returns "".
  explicit RawConnection(const TestBackend& server) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(ctx_, TestBackend::ca_file().c_str(), nullptr);
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // A server that never answers fails the test instead of hanging it.
    const timeval wait{20, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    SSL_set_tlsext_host_name(ssl_, "localhost");
    // Without set1_host, SSL_VERIFY_PEER would check the chain but not the name.
    SSL_set1_host(ssl_, "localhost");
    // Connect and handshake happen once here; exchange never reconnects.
    up_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && SSL_connect(ssl_) == 1;
  }
  // The SSL object is freed before its context and socket.
  ~RawConnection() {
    SSL_free(ssl_);
    ::close(fd_);
    SSL_CTX_free(ctx_);
  }

  // One whole answer (head and a Content-Length body), or "" when the
  // server closed the connection instead.
  std::string exchange(const std::string& wire) {
    // The whole request is sent with one write; an empty answer covers both a dead connection and
    // a failed write.
    if (!up_ || SSL_write(ssl_, wire.data(), static_cast<int>(wire.size())) <= 0) return "";
    std::string in;
    size_t head_end = std::string::npos;
    // Reads until the blank line ending the head.
    while ((head_end = in.find("\r\n\r\n")) == std::string::npos) {
      if (!read_more(in)) return "";
    }
    // The header is found by its exact spelling; with none, the body is taken as empty.
    const size_t at = in.find("Content-Length: ");
    const size_t length = at == std::string::npos ? 0 : std::stoul(in.substr(at + 16));
    // Waits for head, separator and the declared body length; extra bytes read stay in the result.
    while (in.size() < head_end + 4 + length) {
      if (!read_more(in)) return "";
    }
    return in;
  }

 private:
  // Returns false on close, error or the 20-second receive timeout, which the callers turn into
  // "".
  bool read_more(std::string& into) {
    char buffer[4096];
    const int n = SSL_read(ssl_, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }

  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  int fd_ = -1;
  bool up_ = false;
};

// Encodes with hex sizes: a 17-byte body in pieces of 7 gives chunks of 7, 7 and 3, then the "0"
// terminator; an empty body gives only the terminator.
std::string chunked(const std::string& body, size_t piece) {
  std::ostringstream out;
  for (size_t at = 0; at < body.size(); at += piece) {
    const std::string part = body.substr(at, piece);
    out << std::hex << part.size() << "\r\n" << part << "\r\n";
  }
  out << "0\r\n\r\n";
  return out.str();
}

// The caller supplies the framing header line; an empty token leaves out Authorization.
std::string request(const std::string& method, const std::string& path, const std::string& token,
                    const std::string& framing, const std::string& body) {
  std::string head = method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n";
  if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + framing + "\r\n" + body;
}

// A bodiless probe; it is answered as 200 only if the previous request's body was fully consumed.
const std::string kLiveness = "GET /api/v1/system/liveness HTTP/1.1\r\nHost: localhost\r\n\r\n";

TEST(RequestFraming, ChunkedBodiesAreReadOnEveryMethodAndTheConnectionStaysInStep) {
  TestBackend server;
  const std::string token = access_token(register_account(server, "chunks@example.com"));
  // A wrong password makes each account DELETE fail, so the token stays valid for every case and
  // the final check.
  const std::string close_me = "{\"currentPassword\":\"not-the-password-1\"}";
  struct Case {
    const char* name;
    std::string wire;
    const char* expected;
  };
  // The over-cap case sends kMaxBodyBytes plus about 20 bytes in 64 KiB chunks.
  const Case cases[] = {
      {"chunked DELETE", request("DELETE", "/api/mobile/v1/me", token, "Transfer-Encoding: chunked\r\n",
                                 chunked(close_me, 7)),
       "CURRENT_PASSWORD_INVALID"},
      {"chunked PATCH", request("PATCH", "/api/mobile/v1/account/profile", token, "Transfer-Encoding: chunked\r\n",
                                chunked("{\"displayName\":\"分块\"}", 5)),
       "\"displayName\":\"分块\""},
      {"sized DELETE", request("DELETE", "/api/mobile/v1/me", token,
                               "Content-Length: " + std::to_string(close_me.size()) + "\r\n", close_me),
       "CURRENT_PASSWORD_INVALID"},
      {"GET with a chunked body", request("GET", "/api/v1/system/liveness", "", "Transfer-Encoding: chunked\r\n",
                                          chunked("{\"x\":1}", 3)),
       "\"status\":\"alive\""},
      {"GET with a sized body", request("GET", "/api/v1/system/liveness", "", "Content-Length: 7\r\n", "{\"x\":1}"),
       "\"status\":\"alive\""},
      {"chunked DELETE over the cap",
       request("DELETE", "/api/mobile/v1/me", token, "Transfer-Encoding: chunked\r\n",
               chunked("{\"currentPassword\":\"" + std::string(kMaxBodyBytes, 'x') + "\"}", 65536)),
       "PAYLOAD_TOO_LARGE"},
  };
  // A fresh connection per case, then the probe on the same connection checks that the body was
  // taken off the stream exactly.
  for (const auto& c : cases) {
    RawConnection connection(server);
    const std::string answer = connection.exchange(c.wire);
    EXPECT_NE(answer.find(c.expected), std::string::npos) << c.name << "\n" << answer.substr(0, 600);
    const std::string next = connection.exchange(kLiveness);
    // rfind at position 0 tests that the answer starts with the status line.
    EXPECT_EQ(next.rfind("HTTP/1.1 200", 0), 0u) << c.name << ": the next request is answered as itself\n" << next;
  }
  // Confirms that no DELETE closed the account.
  EXPECT_EQ(server.get("/api/mobile/v1/account/sessions", token).status, 200) << "the account was not closed";
}

TEST(RequestFraming, FramingThatCannotBeFollowedEndsTheConnection) {
  TestBackend server;
  const Json registered = register_account(server, "frames@example.com");
  const std::string token = access_token(registered);
  struct Case {
    const char* name;
    std::string wire;
  };
  // Non-hex chunk size, chunk data longer than its size, an unsupported coding and a non-numeric
  // length.
  const Case cases[] = {
      {"chunk size not hex", request("DELETE", "/api/mobile/v1/me", token, "Transfer-Encoding: chunked\r\n",
                                     "zz\r\nabc\r\n0\r\n\r\n")},
      {"chunk longer than its size", request("DELETE", "/api/mobile/v1/me", token, "Transfer-Encoding: chunked\r\n",
                                             "2\r\nabcd\r\n0\r\n\r\n")},
      {"a transfer coding the server cannot read",
       request("POST", "/api/mobile/v1/account/logout", token, "Transfer-Encoding: gzip\r\n", "abc")},
      {"a length that is not a number", request("GET", "/api/v1/system/liveness", "", "Content-Length: 7x\r\n", "")},
  };
  for (const auto& c : cases) {
    RawConnection connection(server);
    const std::string answer = connection.exchange(c.wire);
    // Each is refused with 400 INVALID_BODY.
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << c.name << "\n" << answer;
    EXPECT_NE(answer.find("INVALID_BODY"), std::string::npos) << c.name;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.name;
    // An empty answer shows the server closed the connection instead of reading on.
    EXPECT_EQ(connection.exchange(kLiveness), "") << c.name << ": nothing more is read from the connection";
  }
  // The refused DELETE did not act on the account.
  EXPECT_EQ(server.get("/api/mobile/v1/account/sessions", token).status, 200) << "still signed in, not closed";
}

}  // namespace
}  // namespace studio::devserver
