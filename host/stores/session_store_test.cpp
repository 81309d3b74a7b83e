/*
 * Tests the session store through its functions and through the command registry, using a fake
 * keychain whose items map a service and account pair to text, plus a memory fallback. Table tests
 * cover token splitting and its failure texts, the keychain service and account names, and single
 * load or save steps from a given file and keychain state. Each step checks the answer, the file
 * and its mode, and the keychain afterwards. Further tests cover a missing file, a keychain that
 * refuses items, folder and write failures, and argument decoding through the registry.
 */
#include "stores/session_store.h"

#include "stores/private_files.h"
#include "stores/store_commands.h"
#include "stores/store_test_support.h"

#include <gtest/gtest.h>

namespace studio::host {
namespace {
using namespace testing;

// The service names are written out in full, so any change to the header constants makes these
// tests fail.
constexpr const char* W = "com.mirathen.wexo.desktop.credentials";
constexpr const char* L = "com.zentrovaai.studio.credentials";
using Items = std::map<FakeKeychain::Key, std::string>;

TEST(SplitSessionTokens, TakesOutTrimmedTokensAndSortsTheRest) {
  // 200000 opening brackets and as many closing ones inside an object; the split must refuse this
  // with the invalid JSON prefix.
  const std::string deep_payload = "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  struct Case {
    const char* text;
    const char* metadata;  // empty: fails with `error` (as a prefix)
    // These are the expected tokens after trimming; each is absent when blank, missing or not a
    // string.
    std::optional<std::string> access, refresh;
    const char* error;
  } cases[] = {
      {R"({"id":"u1","accessToken":"  tok  ","refreshToken":""})", R"({"id":"u1"})", "tok", {}, ""},
      {R"({"accessToken":null,"refreshToken":5,"x":1})", R"({"x":1})", {}, {}, ""},
      {"{\"accessToken\":\"\\u3000a b\\u00a0\\n\",\"refreshToken\":\" \\t \"}", "{}", "a b", {}, ""},
      {R"({"refreshToken":"r","b":{"d":1,"c":2},"a":[3]})", R"({"a":[3],"b":{"c":2,"d":1}})", {}, "r", ""},
      {R"({"中":1,"z":2,"A":0})", R"({"A":0,"z":2,"中":1})", {}, {}, ""},
      {"[1,2]", "", {}, {}, "Session payload must be a JSON object"},
      {"\"text\"", "", {}, {}, "Session payload must be a JSON object"},
      {"null", "", {}, {}, "Session payload must be a JSON object"},
      {"not json", "", {}, {}, "Invalid session JSON: "},
      {"{\"a\":1", "", {}, {}, "Invalid session JSON: "},
      // Nesting deep enough to exhaust the stack in the JSON library is refused.
      {deep_payload.c_str(), "", {}, {}, "Invalid session JSON: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = split_session_tokens(c.text);
    // A non-empty expected metadata text marks a case that must succeed.
    if (*c.metadata) {
      ASSERT_TRUE(result.ok()) << result.error().message;
      const auto& split = *result;
      EXPECT_EQ(split.metadata.dump(), c.metadata);
      EXPECT_EQ(split.secret.access_token, c.access);
      EXPECT_EQ(split.secret.refresh_token, c.refresh);
      // has_tokens must be true exactly when either expected token is present.
      EXPECT_EQ(split.has_tokens, c.access || c.refresh);
    } else {
      ASSERT_FALSE(result.ok());
      // rfind with position 0 returns 0 only when the message begins with the expected prefix.
      EXPECT_EQ(result.error().message.rfind(c.error, 0), 0u) << result.error().message;
    }
  }
}

// Failure texts reach the page and the logs: they tell where and what, never
// the payload's text.
TEST(SplitSessionTokens, FailureTextsNeverRepeatThePayload) {
  struct Case {
    std::string text;
    const char* expected;
  } cases[] = {
      {R"({"id":"u1","accessToken":"SECRET-123)", "Invalid session JSON: syntax error while parsing value - "
                                                  "invalid string: missing closing quote at line 1, column 36"},
      {"{\"refreshToken\":\"SECRET-123\n\"}",
       "Invalid session JSON: syntax error while parsing value - invalid string: control character U+000A (LF) "
       "must be escaped to \\u000A or \\n at line 2, column 0"},
      {"{\"accessToken\":\"SECRET-123\"\nSECRET-456}",
       "Invalid session JSON: syntax error while parsing object - invalid literal at line 2, column 1"},
      {R"({"accessToken":"SECRET-123\q"})", "Invalid session JSON: syntax error while parsing value - invalid "
                                             "string: forbidden character after backslash at line 1, column 28"},
      {R"({"accessToken":"SECRET-123\ud800"})",
       "Invalid session JSON: syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be "
       "followed by U+DC00..U+DFFF at line 1, column 33"},
      {R"({"accessToken":"x","n":1e999})", "Invalid session JSON: number overflow at line 1, column 28"},
      {"{\"accessToken\":\"SECRET-123\xff\"}",
       "Invalid session JSON: syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 1, "
       "column 27"},
  };
  // Each message must match exactly, keeping the parse position and kind, and must contain neither
  // the SECRET marker nor the overflowing number.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = split_session_tokens(c.text);
    ASSERT_FALSE(result.ok());
    const std::string& message = result.error().message;
    EXPECT_EQ(message, c.expected);
    EXPECT_EQ(message.find("SECRET"), std::string::npos);
    EXPECT_EQ(message.find("1e999"), std::string::npos);
  }
}

TEST(KeychainNames, ServiceByEditionAccountBySanitisedId) {
  struct Case {
    const char* edition;
    const char* service;
    const char* account;
  } cases[] = {
      {"wexo-cn", W, "session:wexo-cn"},
      {"WEXO-locked", W, "session:WEXO-locked"},
      {"zentrova-global", L, "session:zentrova-global"},
      {"", L, "session:guest"},
      {"../x", L, "session:___x"},
  };
  // Ids containing "wexo" in any case map to W, and all others to L. The account uses the
  // sanitized id, so "" becomes "guest" and "../x" becomes "___x".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edition);
    EXPECT_EQ(keychain_service_for_edition(c.edition), c.service);
    EXPECT_EQ(keychain_account_for_edition(c.edition), c.account);
  }
  // The encoder writes accessToken before refreshToken, and {} when there are no tokens. The
  // decoder drops the non-string access token and the unknown key, and rejects an array and
  // non-JSON text.
  EXPECT_EQ(encode_token_secret({"a", "r"}), R"({"accessToken":"a","refreshToken":"r"})");
  EXPECT_EQ(encode_token_secret({}), "{}");
  EXPECT_EQ(decode_token_secret(R"({"refreshToken":"r","accessToken":7,"x":1})"),
            (KeychainTokenSecret{std::nullopt, "r"}));
  EXPECT_FALSE(decode_token_secret("[]"));
  EXPECT_FALSE(decode_token_secret("garbage"));
}

// Each test gets its own temporary folder, fake keychain and memory fallback, joined into one
// context by make_test_context.
class SessionStore : public ::testing::Test {
 protected:
  void SetUp() override { ctx_ = make_test_context(tmp_.path(), keychain_, &fallback_); }
  // This is where the store puts its sessions folder for a context rooted in the temporary folder.
  fs::path sessions() const { return tmp_.path() / "data" / "app" / "sessions"; }

  TempDir tmp_;
  std::shared_ptr<FakeKeychain> keychain_ = std::make_shared<FakeKeychain>();
  MemoryCredentialFallback fallback_;
  std::shared_ptr<StoreContext> ctx_;
};

// One step of the store from a given state: the file and keychain before,
// the answer (JSON of the result, or the failure text) and the state after.
TEST_F(SessionStore, StepsFromEachState) {
  // An absent file_before or file_after means no file. keychain_before is loaded into the fake,
  // and keychain_after must equal its items exactly, so an extra or leftover item fails the case.
  struct Case {
    const char* name;
    const char* edition;
    const char* file_name;
    std::optional<std::string> file_before;
    Items keychain_before;
    bool load;  // else save `payload`
    std::optional<std::string> payload;
    std::string answer;  // a failure text ends in "…" when only its start is fixed
    std::optional<std::string> file_after;
    Items keychain_after;
  } cases[] = {
      {"save trims the access token and drops the empty refresh token", "wexo-cn", "wexo-cn.json", {}, {},
       false, R"({"id":"u1","accessToken":"  tok  ","refreshToken":""})", "null", R"({"id":"u1"})",
       {{{W, "session:wexo-cn"}, R"({"accessToken":"tok"})"}}},
      {"load joins the keychain tokens back", "wexo-cn", "wexo-cn.json", R"({"id":"u1"})",
       {{{W, "session:wexo-cn"}, R"({"accessToken":"tok"})"}}, true, {},
       R"("{\"accessToken\":\"tok\",\"id\":\"u1\"}")", R"({"id":"u1"})",
       {{{W, "session:wexo-cn"}, R"({"accessToken":"tok"})"}}},
      {"save without tokens deletes both services' secrets", "wexo-cn", "wexo-cn.json", R"({"id":"old"})",
       {{{W, "session:wexo-cn"}, "{}"}, {{L, "session:wexo-cn"}, "{}"}, {{W, "session:other"}, "{}"}}, false,
       R"({"id":"u1","accessToken":null,"refreshToken":""})", "null", R"({"id":"u1"})",
       {{{W, "session:other"}, "{}"}}},
      {"blank payload clears the session", "wexo-cn", "wexo-cn.json", R"({"id":"u1"})",
       {{{W, "session:wexo-cn"}, "{}"}, {{L, "session:wexo-cn"}, "{}"}}, false, " \n\t", "null", {}, {}},
      {"absent payload clears the session", "wexo-cn", "wexo-cn.json", R"({"id":"u1"})",
       {{{W, "session:wexo-cn"}, "{}"}}, false, {}, "null", {}, {}},
      {"array payload changes nothing", "wexo-cn", "wexo-cn.json", R"({"id":"u1"})",
       {{{W, "session:wexo-cn"}, "{}"}}, false, R"([{"accessToken":"x"}])",
       "Session payload must be a JSON object", R"({"id":"u1"})", {{{W, "session:wexo-cn"}, "{}"}}},
      {"text that is not JSON changes nothing", "wexo-cn", "wexo-cn.json", R"({"id":"u1"})", {}, false,
       "accessToken=x", "Invalid session JSON: …", R"({"id":"u1"})", {}},
      {"missing file means no session, whatever the keychain holds", "wexo-cn", "wexo-cn.json", {},
       {{{W, "session:wexo-cn"}, R"({"accessToken":"a"})"}}, true, {}, "null", {},
       {{{W, "session:wexo-cn"}, R"({"accessToken":"a"})"}}},
      {"tokens kept in the file move to the keychain", "wexo-cn", "wexo-cn.json",
       R"({"accessToken":"a","id":"u1","refreshToken":" r "})", {}, true, {},
       R"("{\"accessToken\":\"a\",\"id\":\"u1\",\"refreshToken\":\"r\"}")", R"({"id":"u1"})",
       {{{W, "session:wexo-cn"}, R"({"accessToken":"a","refreshToken":"r"})"}}},
      {"a legacy-service secret is copied forward and left in place", "wexo-cn", "wexo-cn.json",
       R"({"id":"u1"})", {{{L, "session:wexo-cn"}, R"({"refreshToken":"r"})"}}, true, {},
       R"("{\"id\":\"u1\",\"refreshToken\":\"r\"}")", R"({"id":"u1"})",
       {{{W, "session:wexo-cn"}, R"({"refreshToken":"r"})"}, {{L, "session:wexo-cn"}, R"({"refreshToken":"r"})"}}},
      {"an unreadable secret falls back to the legacy one", "wexo-cn", "wexo-cn.json", R"({"id":"u1"})",
       {{{W, "session:wexo-cn"}, "garbage"}, {{L, "session:wexo-cn"}, R"({"accessToken":"a"})"}}, true, {},
       R"("{\"accessToken\":\"a\",\"id\":\"u1\"}")", R"({"id":"u1"})",
       {{{W, "session:wexo-cn"}, R"({"accessToken":"a"})"}, {{L, "session:wexo-cn"}, R"({"accessToken":"a"})"}}},
      {"the global edition lives in the legacy service itself", "zentrova-global", "zentrova-global.json",
       R"({"id":"g"})", {{{L, "session:zentrova-global"}, R"({"accessToken":"a"})"}}, true, {},
       R"("{\"accessToken\":\"a\",\"id\":\"g\"}")", R"({"id":"g"})",
       {{{L, "session:zentrova-global"}, R"({"accessToken":"a"})"}}},
      {"a corrupt file clears the session completely", "wexo-cn", "wexo-cn.json", "{\"id\":",
       {{{W, "session:wexo-cn"}, "{}"}, {{L, "session:wexo-cn"}, "{}"}}, true, {}, "null", {}, {}},
      {"dots and a slash cannot leave the sessions folder", "../x", "___x.json", {}, {}, false,
       R"({"id":"u","accessToken":"a"})", "null", R"({"id":"u"})",
       {{{L, "session:___x"}, R"({"accessToken":"a"})"}}},
      {"an empty edition is the guest", "", "guest.json", {}, {}, false, R"({"id":"u","refreshToken":"r"})",
       "null", R"({"id":"u"})", {{{L, "session:guest"}, R"({"refreshToken":"r"})"}}},
      {"a file that is not UTF-8 fails the load", "wexo-cn", "wexo-cn.json", "{\"id\":\"\xff\"}", {}, true, {},
       "Failed to read session: stream did not contain valid UTF-8", "{\"id\":\"\xff\"}", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty data folder and its own keychain items, so no state leaks
    // from one case to the next.
    fs::remove_all(tmp_.path() / "data");
    const fs::path file = sessions() / c.file_name;
    if (c.file_before) write_text(file, *c.file_before);
    keychain_->items = c.keychain_before;

    // An absent payload is passed as a null pointer, which takes the clear path of save.
    CommandResult r = c.load ? load_auth_session(*ctx_, c.edition)
                             : save_auth_session(*ctx_, c.edition, c.payload ? &*c.payload : nullptr);
    // A result is dumped as JSON, so a success without a value reads "null" and a loaded session
    // reads as a quoted JSON string.
    const std::string answer = r.ok() ? r.value().dump() : r.message();
    // The ellipsis takes three bytes in UTF-8. So a trailing "…" is cut with substr(size - 3), and
    // only the start of the failure text is compared.
    if (c.answer.size() > 3 && c.answer.substr(c.answer.size() - 3) == "…") {
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(answer.rfind(c.answer.substr(0, c.answer.size() - 3), 0), 0u) << answer;
    } else {
      EXPECT_EQ(answer, c.answer);
    }
    if (c.file_after) {
      EXPECT_EQ(read_text(file), *c.file_after);
      // Files the store wrote must be owner read-write only; a file left as the case wrote it is
      // not checked.
      if (c.file_before != c.file_after) EXPECT_EQ(mode_of(file), 0600u);
    } else {
      EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(keychain_->items, c.keychain_after);
    // The only file in the sessions folder is the edition's own.
    for (const auto& entry : fs::directory_iterator(sessions())) EXPECT_EQ(entry.path(), file);
    // The sessions folder must be owner-only after every step, including steps that fail.
    EXPECT_EQ(mode_of(sessions()), 0700u);
  }
}

TEST_F(SessionStore, MissingFileDoesNotTouchTheKeychain) {
  keychain_->items = {{{W, "session:wexo-cn"}, R"({"accessToken":"a"})"}};
  EXPECT_TRUE(load_auth_session(*ctx_, "wexo-cn").value().is_null());
  // The load returns null without reading the keychain, so the fake's call log stays empty.
  EXPECT_TRUE(keychain_->log.empty());
}

TEST_F(SessionStore, MemoryFallbackServesThisProcessOnly) {
  // With the keychain refusing items, the tokens go to this context's memory fallback and only the
  // metadata reaches the file.
  keychain_->available = false;
  const std::string payload = R"({"id":"u1","accessToken":"a","refreshToken":"r"})";
  ASSERT_TRUE(save_auth_session(*ctx_, "wexo-cn", &payload).ok());
  EXPECT_EQ(read_text(sessions() / "wexo-cn.json"), R"({"id":"u1"})");
  // In the same process, the load joins the memory copy back in.
  EXPECT_EQ(load_auth_session(*ctx_, "wexo-cn").value(), R"({"accessToken":"a","id":"u1","refreshToken":"r"})");

  // A restart: same files and keychain, a fresh process-wide map.
  MemoryCredentialFallback after_restart;
  auto restarted = make_test_context(tmp_.path(), keychain_, &after_restart);
  // The fresh fallback holds no tokens and the keychain has none, so only the metadata comes back.
  EXPECT_EQ(load_auth_session(*restarted, "wexo-cn").value(), R"({"id":"u1"})");

  // Once the keychain takes the tokens the memory copy goes.
  keychain_->available = true;
  const std::string again = R"({"id":"u1","accessToken":"b"})";
  // This time the keychain takes the new token, so the first context's memory copy is erased, and
  // the restarted context finds the token in the keychain.
  ASSERT_TRUE(save_auth_session(*ctx_, "wexo-cn", &again).ok());
  EXPECT_FALSE(fallback_.get("wexo-cn"));
  EXPECT_EQ(load_auth_session(*restarted, "wexo-cn").value(), R"({"accessToken":"b","id":"u1"})");

  // Clearing removes a memory copy as well.
  keychain_->available = false;
  ASSERT_TRUE(save_auth_session(*ctx_, "wexo-cn", &again).ok());
  ASSERT_TRUE(fallback_.get("wexo-cn"));
  // A null payload goes through delete_session_secret, which also erases the fallback key.
  ASSERT_TRUE(save_auth_session(*ctx_, "wexo-cn", nullptr).ok());
  EXPECT_FALSE(fallback_.get("wexo-cn"));
}

TEST_F(SessionStore, DirectoryFailuresEndTheCommandBeforeAnyEffect) {
  keychain_->items = {{{W, "session:wexo-cn"}, "{}"}};
  const std::string payload = R"({"id":"u1","accessToken":"a"})";

  // When the data folder cannot be resolved, both commands fail with the resolver's text behind
  // the store's prefix.
  ctx_->app_data_dir = []() -> Result<fs::path> { return Error{"no home directory is known"}; };
  EXPECT_EQ(save_auth_session(*ctx_, "wexo-cn", &payload).message(),
            "Failed to resolve app_data_dir: no home directory is known");
  EXPECT_EQ(load_auth_session(*ctx_, "wexo-cn").message(), "Failed to resolve app_data_dir: no home directory is known");

  const fs::path blocker = tmp_.path() / "blocker";
  // A file in place of the data folder makes creating the private sessions folder fail. The
  // keychain keeps its items, and its empty log shows it was never called.
  write_text(blocker, "a file where the data folder should be");
  ctx_->app_data_dir = [blocker]() -> Result<fs::path> { return blocker; };
  auto r = save_auth_session(*ctx_, "wexo-cn", &payload);
  EXPECT_EQ(r.message().rfind("Failed to create private dir: ", 0), 0u) << r.message();
  EXPECT_EQ(keychain_->items, (Items{{{W, "session:wexo-cn"}, "{}"}}));
  EXPECT_TRUE(keychain_->log.empty());
}

TEST_F(SessionStore, FailedFileWriteHasAlreadyUpdatedTheKeychain) {
  // A file inside a folder named like the session file makes that path a non-empty directory. The
  // atomic commit then fails after the keychain has already been written.
  write_text(sessions() / "wexo-cn.json" / "blocked", "");
  const std::string payload = R"({"id":"u1","accessToken":"a"})";
  auto r = save_auth_session(*ctx_, "wexo-cn", &payload);
  EXPECT_EQ(r.message().rfind("Failed to commit file atomically: ", 0), 0u) << r.message();
  EXPECT_EQ(keychain_->items, (Items{{{W, "session:wexo-cn"}, R"({"accessToken":"a"})"}}));
}

TEST_F(SessionStore, CommandsDecodeTheirArgumentsThroughTheRegistry) {
  CommandRegistry registry;
  register_store_commands(registry, ctx_);
  auto save = registry.call_blocking(
      "save_auth_session",
      Json{{"editionId", "wexo-cn"}, {"payload", R"({"id":"u1","accessToken":"a"})"}, {"extra", 1}});
  ASSERT_TRUE(save.ok()) << save.message();
  EXPECT_EQ(registry.call_blocking("load_auth_session", Json{{"editionId", "wexo-cn"}}).value(),
            R"({"accessToken":"a","id":"u1"})");
  // A non-string editionId fails argument decoding, and the message names the argument, the
  // command and the type that was found.
  EXPECT_EQ(registry.call_blocking("load_auth_session", Json{{"editionId", 7}}).message(),
            "invalid args `editionId` for command `load_auth_session`: invalid type: integer `7`, expected a string");
  // Without a payload the session is cleared.
  ASSERT_TRUE(registry.call_blocking("save_auth_session", Json{{"editionId", "wexo-cn"}, {"payload", nullptr}}).ok());
  EXPECT_TRUE(registry.call_blocking("load_auth_session", Json{{"editionId", "wexo-cn"}}).value().is_null());
  // Clearing also removed the keychain item, leaving the fake empty.
  EXPECT_TRUE(keychain_->items.empty());
}

}  // namespace
}  // namespace studio::host
