// Library sources over HTTPS: chapters found by the studio's own rule, the
// chosen ones compiled, the answer the client core maps into its record, the
// text kept only off the memory-only path, and refused imports.
#include "account_helpers.h"

#include "api/dispatcher.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace studio::devserver {
namespace {

using namespace testing;

const std::string kSources = "/api/v2/library/sources";

const std::string kExcerpt =
    "Chapter 1. Framing the Problem\nWhat is being decided, by whom, by when.\n"
    "1.1 Clarifying the ask\n"
    "Chapter 2. Evidence\nCollect three facts before an opinion.\n"
    "Chapter 3. Options\nAlways offer two concrete options with a default.\n"
    "Chapter 4. Follow-up\nClose with the next step and its owner.\n";

// Whether the stored row of `id` kept the text.
bool stored_text(const TestBackend& s, const std::string& id) {
  sqlite3* db = nullptr;
  sqlite3_open_v2((s.data_dir() / "devserver.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT content IS NOT NULL FROM library_sources WHERE id = ?", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  const bool kept = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return kept;
}

TEST(LibrarySources, ChosenChaptersAreCompiledAndTheClientMapsTheAnswer) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "lib@example.com"));
  const Json request = {{"title", "  Decisions  "}, {"content", kExcerpt}, {"sourceType", "textbook_doc"},
                        {"selectedChapterIds", {"ch-1", "ch-3"}}, {"locale", "en"}};
  const HttpAnswer a = s.post(kSources, request, token);
  ASSERT_EQ(a.status, 200) << a.body;
  const Json& source = a.json()["source"];
  EXPECT_EQ(source["title"], "Decisions");
  EXPECT_EQ(source["ephemeralMemoryOnly"], true);
  EXPECT_EQ(source["contentSha256"], call_json("sha256Hex", {{"text", kExcerpt}})["value"]);
  ASSERT_EQ(source["tocTree"].size(), 4u) << "the \"1.1\" line is not a chapter";
  EXPECT_EQ(source["tocTree"][2]["title"], "Chapter 3. Options");
  EXPECT_EQ(source["tocTree"][2]["compiled"], true);
  EXPECT_EQ(source["tocTree"][1]["compiled"], false);
  EXPECT_EQ(source["compiledChapterIds"], Json({"ch-1", "ch-3"}));
  EXPECT_EQ(a.json()["compiledNodeCount"], 4);
  EXPECT_EQ(a.json()["compiledCardCount"], 12);
  EXPECT_FALSE(stored_text(s, source["id"])) << "memory-only sources keep no text";

  Json mapping = request;
  mapping["rawSampleText"] = kExcerpt;
  mapping["answer"] = a.json();
  mapping["now"] = 0;
  const Json mapped = call_json("byodMapBackendSource", mapping)["value"];
  ASSERT_TRUE(mapped.is_object()) << mapped.dump();
  EXPECT_EQ(mapped["compiledNodes"].size(), 2u);

  Json shelf = request;
  shelf["ephemeralMemoryOnly"] = false;
  shelf.erase("selectedChapterIds");
  const HttpAnswer kept = s.post(kSources, shelf, token);
  ASSERT_EQ(kept.status, 200) << kept.body;
  EXPECT_EQ(kept.json()["source"]["compiledChapterIds"], Json({"ch-1", "ch-2"})) << "no selection: the first two";
  EXPECT_TRUE(stored_text(s, kept.json()["source"]["id"]));
}

TEST(LibrarySources, BadImportsAreRefused) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "lb@example.com"));
  struct Case {
    const char* name;
    Json body;
    std::string token;
    const char* code;
  };
  const Case cases[] = {
      {"no token", {{"content", kExcerpt}}, "", "UNAUTHORIZED"},
      {"blank text", {{"content", "  \n "}}, token, "INVALID_BODY"},
      {"text not a text", {{"content", Json::array({"a"})}}, token, "INVALID_BODY"},
      {"no text", {{"title", "x"}}, token, "INVALID_BODY"},
      {"text too large", {{"content", std::string(100001, 'x')}}, token, "INVALID_BODY"},
      {"other source type", {{"content", kExcerpt}, {"sourceType", "video"}}, token, "INVALID_BODY"},
      {"only unknown chapters", {{"content", kExcerpt}, {"selectedChapterIds", {"ch-9"}}}, token, "INVALID_BODY"},
      {"chapter id not a text", {{"content", kExcerpt}, {"selectedChapterIds", {1}}}, token, "INVALID_BODY"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.post(kSources, c.body, c.token).code(), c.code) << c.name;
}

}  // namespace
}  // namespace studio::devserver
