#include "stores/vault_endpoint.h"

#include "stores/store_test_support.h"

#include <gtest/gtest.h>

namespace studio::host {
namespace {
using namespace testing;

class TextBody : public RequestBody {
 public:
  explicit TextBody(std::string text) : text_(std::move(text)) {}
  std::string_view bytes() const override { return text_; }

 private:
  std::string text_;
};

HostRequest request(const char* method, const char* query, std::optional<std::string> body = std::nullopt) {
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
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.method) + " " + s.query);
    AssetResponse r = handle_vault_request(*ctx, request(s.method, s.query, s.body));
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(r.body, s.answer);
  }
  EXPECT_EQ(read_text(tmp.path() / "data" / "app" / "vaults" / "wexo-cn" / "user_42.json.unreadable-1700000000"),
            text);
}

TEST(VaultEndpoint, FailuresAnswerTheCommandsText) {
  TempDir tmp;
  auto ctx = make_test_context(tmp.path(), nullptr, nullptr);
  ctx->app_data_dir = []() -> Result<fs::path> { return Error{"no home directory is known"}; };
  AssetResponse r = handle_vault_request(*ctx, request("PUT", "editionId=e&accountId=a", "{}"));
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "Failed to resolve app_data_dir: no home directory is known");
}

TEST(VaultEndpoint, QueryValuesAreFormDecoded) {
  EXPECT_EQ(query_value("a=1&editionId=%E5%AD%A6+x&b", "editionId"), "学 x");
  EXPECT_EQ(query_value("b&a=", "a"), "");
  EXPECT_EQ(query_value("b", "b"), "");
  EXPECT_EQ(query_value("ab=1", "a"), std::nullopt);
}

}  // namespace
}  // namespace studio::host
