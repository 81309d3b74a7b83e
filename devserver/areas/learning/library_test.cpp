// Library sources over HTTPS: chapters found by the studio's own rule, the
// chosen ones compiled, the answer the client core maps into its record, the
// text kept only off the memory-only path, refused imports, and each
// learner listing and deleting only their own sources.
#include "account_helpers.h"

#include "api/dispatcher.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace studio::devserver {
namespace {

using namespace testing;

const std::string kSources = "/api/v2/library/sources";

// Four "Chapter N." lines and one "1.1" subsection line. The tests expect the detector to find
// four chapters with ids ch-1 to ch-4 in order, so editing this text shifts every index and count
// asserted below.
const std::string kExcerpt =
    "Chapter 1. Framing the Problem\nWhat is being decided, by whom, by when.\n"
    "1.1 Clarifying the ask\n"
    "Chapter 2. Evidence\nCollect three facts before an opinion.\n"
    "Chapter 3. Options\nAlways offer two concrete options with a default.\n"
    "Chapter 4. Follow-up\nClose with the next step and its owner.\n";

// Whether the stored row of `id` kept the text.
bool stored_text(const TestBackend& s, const std::string& id) {
  sqlite3* db = nullptr;
  // Opens the server's SQLite file directly and read-only, so the check sees what was actually
  // stored rather than what the API answers.
  sqlite3_open_v2((s.data_dir() / "devserver.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT content IS NOT NULL FROM library_sources WHERE id = ?", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  // content IS NOT NULL is 1 only when the import stored the text, because the route writes NULL
  // for memory-only sources. A missing row or a failed step also yields false.
  const bool kept = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return kept;
}

TEST(LibrarySources, ChosenChaptersAreCompiledAndTheClientMapsTheAnswer) {
  TestBackend s;
  const std::string token = access_token(register_account(s, "lib@example.com"));
  // The padded title checks trimming. Selecting ch-1 and ch-3 skips ch-2, so the compiled flags
  // differ by position.
  const Json request = {{"title", "  Decisions  "}, {"content", kExcerpt}, {"sourceType", "textbook_doc"},
                        {"selectedChapterIds", {"ch-1", "ch-3"}}, {"locale", "en"}};
  const HttpAnswer a = s.post(kSources, request, token);
  ASSERT_EQ(a.status, 200) << a.body;
  const Json& source = a.json()["source"];
  EXPECT_EQ(source["title"], "Decisions");
  // No ephemeralMemoryOnly was sent, so the route's default of true applies.
  EXPECT_EQ(source["ephemeralMemoryOnly"], true);
  // The stored digest must equal the client core's own sha256Hex of the same text.
  EXPECT_EQ(source["contentSha256"], call_json("sha256Hex", {{"text", kExcerpt}})["value"]);
  ASSERT_EQ(source["tocTree"].size(), 4u) << "the \"1.1\" line is not a chapter";
  EXPECT_EQ(source["tocTree"][2]["title"], "Chapter 3. Options");
  EXPECT_EQ(source["tocTree"][2]["compiled"], true);
  EXPECT_EQ(source["tocTree"][1]["compiled"], false);
  EXPECT_EQ(source["compiledChapterIds"], Json({"ch-1", "ch-3"}));
  // Each compiled chapter of this excerpt is far under 800 characters, so nodes_for rounds to 0
  // and clamps up to 2. Two chapters give 4 nodes, and 4 × 3 = 12 cards.
  EXPECT_EQ(a.json()["compiledNodeCount"], 4);
  EXPECT_EQ(a.json()["compiledCardCount"], 12);
  EXPECT_FALSE(stored_text(s, source["id"])) << "memory-only sources keep no text";

  Json mapping = request;
  mapping["rawSampleText"] = kExcerpt;
  mapping["answer"] = a.json();
  mapping["now"] = 0;
  // The client core's mapper gets the request, the raw text, the server's answer and a fixed now.
  // It must accept the answer's shape and yield two compiledNodes entries here, although
  // compiledNodeCount is 4.
  const Json mapped = call_json("byodMapBackendSource", mapping)["value"];
  ASSERT_TRUE(mapped.is_object()) << mapped.dump();
  EXPECT_EQ(mapped["compiledNodes"].size(), 2u);

  Json shelf = request;
  shelf["ephemeralMemoryOnly"] = false;
  // Turning memory-only off stores the text, and dropping the selection falls back to the first
  // two chapters.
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

TEST(LibrarySources, EachLearnerListsAndDeletesOnlyTheirOwn) {
  TestBackend s;
  const std::string mine = access_token(register_account(s, "mine@example.com"));
  const std::string theirs = access_token(register_account(s, "theirs@example.com"));
  // Imports with no selection and the default memory-only flag, then returns the new source's id.
  const auto import = [&](const std::string& token, const std::string& title) {
    const HttpAnswer a = s.post(kSources, {{"title", title}, {"content", kExcerpt}, {"locale", "en"}}, token);
    return string_or(a.json()["source"], "id");
  };
  const std::string first = import(mine, "First");
  const std::string second = import(mine, "Second");
  const std::string other = import(theirs, "Theirs");

  const HttpAnswer listed = s.get(kSources, mine);
  ASSERT_EQ(listed.status, 200) << listed.body;
  const Json& items = listed.json()["items"];
  ASSERT_EQ(items.size(), 2u) << listed.body;
  // second was imported after first, and list_sources orders by created_at descending.
  EXPECT_EQ(items[0]["source"]["id"], second) << "newest first";
  EXPECT_EQ(items[1]["source"]["title"], "First");
  EXPECT_EQ(items[0]["compiledTrackId"], "byod:" + second);
  // Cards are three per node, from kCardsPerNode.
  EXPECT_EQ(items[0]["compiledCardCount"], 3 * items[0]["compiledNodeCount"].get<long long>());
  EXPECT_EQ(s.get(kSources + "?limit=1", mine).json()["items"].size(), 1u);
  // A non-numeric limit is refused rather than replaced by the default of 50.
  EXPECT_EQ(s.get(kSources + "?limit=many", mine).code(), "INVALID_BODY");
  EXPECT_EQ(s.get(kSources).code(), "UNAUTHORIZED");

  // Evidence on the source's private track goes with it.
  const Json event = {{"operationId", "op-byod-1"}, {"eventKind", "explore_card"}, {"clientOffsetMs", 0},
                      {"nodeId", "byod-ch-1-n1"}, {"cardId", "c1"}, {"rawValue", 0.7}};
  // One event on the first source's private track, byod:<id>, so the test can show that deleting
  // the source removes its evidence.
  const std::string track = "byod:" + first;
  ASSERT_EQ(s.post("/api/v2/evidence/batch", {{"trackId", track}, {"locale", "en"}, {"events", {event}}}, mine).status,
            200);
  const auto events_on = [&](const std::string& t) {
    // The track map summary's eventCount counts the evidence on that track.
    return s.get("/api/v2/tracks/" + t + "/map", mine).json()["summary"]["eventCount"];
  };
  EXPECT_EQ(events_on(track), 1);

  struct Case {
    const char* name;
    std::string token;
    std::string id;
    long status;
    const char* code;
  };
  // The cases run in order: after the owner's delete, the same id reads as not found. Another
  // learner's id and an unknown id both give the same 404, because the lookup matches id and
  // account together.
  const Case cases[] = {
      {"another learner's source", mine, other, 404, "LIBRARY_SOURCE_NOT_FOUND"},
      {"an unknown id", mine, "src_nothing", 404, "LIBRARY_SOURCE_NOT_FOUND"},
      {"no token", "", first, 401, "UNAUTHORIZED"},
      {"the owner", mine, first, 200, ""},
      {"deleted already", mine, first, 404, "LIBRARY_SOURCE_NOT_FOUND"},
  };
  for (const auto& c : cases) {
    const HttpAnswer a = s.send("DELETE", kSources + "/" + c.id, nullptr, c.token);
    EXPECT_EQ(a.status, c.status) << c.name << " " << a.body;
    EXPECT_EQ(a.code(), c.code) << c.name;
  }
  // delete_source removed the track's evidence events in the same transaction as the source row.
  EXPECT_EQ(events_on(track), 0);
  ASSERT_EQ(s.get(kSources, mine).json()["items"].size(), 1u);
  // The other learner's source survives every delete made with the first token.
  EXPECT_EQ(s.get(kSources, theirs).json()["items"][0]["source"]["id"], other) << "untouched";
}

}  // namespace
}  // namespace studio::devserver
