/*
 * Drives handle_vault_request with hand-built requests over a temporary store and checks the
 * status, body and headers that come back. Bodies come from two small RequestBody subclasses: one
 * returns its text, the other cannot be read. Gzipped answers are inflated with zlib and compared
 * byte for byte.
 */
#include "stores/vault_endpoint.h"

#include "stores/store_test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace studio::host {
namespace {
using namespace testing;

class TextBody : public RequestBody {
 public:
  explicit TextBody(std::string text) : text_(std::move(text)) {}
  // The view points into the body's own string, so it stays valid while the body object lives.
  std::optional<std::string_view> bytes() const override { return std::string_view(text_); }

 private:
  std::string text_;
};

// A body the toolkit failed to read (the page went away mid-upload).
class BrokenBody : public RequestBody {
 public:
  std::optional<std::string_view> bytes() const override { return std::nullopt; }
};

std::string gunzip(const std::string& packed) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
  EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  // A fixed 4 MiB output buffer is filled in one inflate call. Any text that inflates larger would
  // not reach Z_STREAM_END, and the check would fail.
  std::string out(1 << 22, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

std::optional<std::string> header(const AssetResponse& r, std::string_view name) {
  for (const auto& [n, v] : r.headers) {
    // The first header with that name wins.
    if (n == name) return v;
  }
  return std::nullopt;
}

HostRequest request(const char* method, const char* query, std::optional<std::string> body = std::nullopt) {
  // The fields are method, path, query and body. The body stays null unless one is given, which is
  // how the "missing payload" step is built.
  HostRequest r{method, std::string(kVaultEndpointPath), query, nullptr};
  if (body) r.body = std::make_shared<TextBody>(*body);
  return r;
}

TEST(VaultEndpoint, SavesLoadsAndDeletesTheRawText) {
  TempDir tmp;
  auto ctx = make_test_context(tmp.path(), nullptr, nullptr);
  // Text that a JSON message would have to escape arrives as it was sent.
  const std::string text = "{\"note\":\"a \\\"q\\\" \\u0000 结营 😀\\n\"}";
  struct Step {
    const char* method;
    const char* query;
    std::optional<std::string> body;
    int status;
    std::string answer;
  } steps[] = {
      {"GET", "editionId=wexo-cn&accountId=user_42", {}, 204, ""},
      {"PUT", "editionId=wexo-cn&accountId=user_42", text, 204, ""},
      {"GET", "accountId=user%5F42&editionId=wexo-cn", {}, 200, text},
      {"PUT", "editionId=wexo-cn&accountId=user_42&keepPreviousAside=1", "{}", 204, ""},
      {"GET", "editionId=wexo-cn&accountId=user_42", {}, 200, "{}"},
      {"DELETE", "editionId=wexo-cn&accountId=user_42", {}, 204, ""},
      {"GET", "editionId=wexo-cn&accountId=user_42", {}, 204, ""},
      {"GET", "editionId=wexo-cn", {}, 400, "missing accountId"},
      {"PUT", "editionId=wexo-cn&accountId=a", {}, 400, "missing payload"},
      {"POST", "editionId=wexo-cn&accountId=a", "{}", 405, "method not allowed"},
  };
  // The steps run in order on one store. The third GET reorders the keys and sends "%5F", which
  // decodes to the same account. The keep-aside PUT moves the stored text away before writing
  // "{}", and the DELETE then removes only the main file.
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.method) + " " + s.query);
    AssetResponse r = handle_vault_request(*ctx, request(s.method, s.query, s.body));
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(r.body, s.answer);
  }
  // The aside copy outlives the delete and is named from the fixed clock.
  EXPECT_EQ(read_text(tmp.path() / "data" / "app" / "vaults" / "wexo-cn" / "user_42.json.unreadable-1700000000"),
            text);
}

TEST(VaultEndpoint, FailuresAnswerTheCommandsText) {
  TempDir tmp;
  auto ctx = make_test_context(tmp.path(), nullptr, nullptr);
  // Resolving the data directory is the first step every vault command takes, so this failure
  // reaches the response unchanged.
  ctx->app_data_dir = []() -> Result<fs::path> { return Error{"no home directory is known"}; };
  AssetResponse r = handle_vault_request(*ctx, request("PUT", "editionId=e&accountId=a", "{}"));
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "Failed to resolve app_data_dir: no home directory is known");
}

TEST(VaultEndpoint, AnUnreadableBodyIsRefusedAndTheStoredTextKept) {
  TempDir tmp;
  auto ctx = make_test_context(tmp.path(), nullptr, nullptr);
  ASSERT_EQ(handle_vault_request(*ctx, request("PUT", "editionId=e&accountId=a", "{\"kept\":1}")).status, 204);
  // Built directly, since the request helper only makes readable bodies.
  HostRequest broken{"PUT", std::string(kVaultEndpointPath), "editionId=e&accountId=a", std::make_shared<BrokenBody>()};
  AssetResponse r = handle_vault_request(*ctx, broken);
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.body, "could not read the request body");
  // The refused PUT never reached the store, so the earlier text is still there.
  EXPECT_EQ(handle_vault_request(*ctx, request("GET", "editionId=e&accountId=a")).body, "{\"kept\":1}");
}

// Large documents come gzipped only when the page asks; the text inflates
// back byte for byte. Small ones, and pages that do not ask, get the text.
TEST(VaultEndpoint, LargeLoadsAreGzippedWhenAsked) {
  TempDir tmp;
  auto ctx = make_test_context(tmp.path(), nullptr, nullptr);
  std::string large = "{\"eventLedger\":[";
  while (large.size() < 300 * 1024) large += "{\"operationId\":\"op\",\"note\":\"结营 \\\"q\\\"\"},";
  large += "{}]}";
  ASSERT_EQ(handle_vault_request(*ctx, request("PUT", "editionId=e&accountId=big", large)).status, 204);
  ASSERT_EQ(handle_vault_request(*ctx, request("PUT", "editionId=e&accountId=small", "{}")).status, 204);

  AssetResponse packed = handle_vault_request(*ctx, request("GET", "editionId=e&accountId=big&encoding=gzip"));
  EXPECT_EQ(packed.status, 200);
  EXPECT_EQ(header(packed, kVaultEncodingHeader), "gzip");
  EXPECT_LT(packed.body.size(), large.size() / 4);
  EXPECT_EQ(gunzip(packed.body), large);

  AssetResponse plain = handle_vault_request(*ctx, request("GET", "editionId=e&accountId=big"));
  EXPECT_EQ(header(plain, kVaultEncodingHeader), std::nullopt);
  EXPECT_EQ(plain.body, large);

  // Under the threshold the text comes plain even when gzip is asked.
  AssetResponse small = handle_vault_request(*ctx, request("GET", "editionId=e&accountId=small&encoding=gzip"));
  EXPECT_EQ(header(small, kVaultEncodingHeader), std::nullopt);
  EXPECT_EQ(small.body, "{}");
}

TEST(VaultEndpoint, QueryValuesAreFormDecoded) {
  // "+" decodes to a space, and the percent escapes decode to the UTF-8 bytes of one character.
  EXPECT_EQ(query_value("a=1&editionId=%E5%AD%A6+x&b", "editionId"), "学 x");
  // A key with no "=", or with nothing after it, yields an empty value rather than nullopt.
  EXPECT_EQ(query_value("b&a=", "a"), "");
  EXPECT_EQ(query_value("b", "b"), "");
  EXPECT_EQ(query_value("ab=1", "a"), std::nullopt);
}

}  // namespace
}  // namespace studio::host
