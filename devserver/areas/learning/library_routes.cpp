// Library sources: a learner's private book or notes. The chapters are found
// by the studio core's own chapter-line rule (the one the import wizard
// shows), the chosen ones are compiled into a private track, and the text is
// kept only when the learner did not ask for memory-only processing. A
// learner lists and deletes only their own sources.
#include "areas/learning/learning_routes.h"
#include "engine/source_import.h"
#include "server/auth.h"
#include "server/call.h"
#include "server/clock.h"

#include <sodium.h>

#include <algorithm>
#include <cmath>

namespace studio::devserver::learning {
namespace {

constexpr size_t kMaxSelectedChapters = 50;
constexpr int kCardsPerNode = 3;
constexpr long long kMaxListed = 100;

std::string sha256_hex(std::string_view text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

// The table of contents: each detected chapter with its position and the
// size of the text up to the next chapter (an even share when a title cannot
// be found in the text, as with the default chapters).
Json toc_tree(const std::string& content, const std::string& locale) {
  const Json chapters = byod::detect_chapters(content, locale);
  const size_t n = std::max<size_t>(1, chapters.size());
  std::vector<size_t> starts;
  size_t from = 0;
  for (const auto& c : chapters) {
    const size_t at = content.find(string_or(c, "title"), from);
    starts.push_back(at);
    if (at != std::string::npos) from = at + 1;
  }
  Json toc = Json::array();
  for (size_t i = 0; i < chapters.size(); ++i) {
    long long chars = static_cast<long long>(code_points(content) / n);
    if (starts[i] != std::string::npos) {
      size_t end = content.size();
      for (size_t j = i + 1; j < starts.size(); ++j) {
        if (starts[j] != std::string::npos) {
          end = starts[j];
          break;
        }
      }
      chars = static_cast<long long>(code_points(std::string_view(content).substr(starts[i], end - starts[i])));
    }
    toc.push_back({{"chapterId", string_or(chapters[i], "id")},
                   {"title", string_or(chapters[i], "title")},
                   {"index", static_cast<long long>(i + 1)},
                   {"estimatedCharCount", chars},
                   {"compiled", false}});
  }
  return toc;
}

// Nodes a compiled chapter yields: two, and one more per ~800 characters, at most six.
long long nodes_for(long long chars) { return std::clamp<long long>(std::llround(chars / 800.0), 2, 6); }

Reply import_source(Call& call) {
  Fields f = call.fields();
  const std::string locale = f.optional_text("locale", 16).value_or("zh-Hans");
  std::string title = f.optional_text("title", 120).value_or("");
  title.erase(0, title.find_first_not_of(" \t\n\r"));
  title.erase(title.find_last_not_of(" \t\n\r") + 1);
  if (title.empty()) title = "Private Study Book";
  const std::string content = f.text("content", byod::kMaxSourceChars);
  if (auto problem = byod::text_problem(content, locale)) throw ApiError("INVALID_BODY", *problem);
  const std::string type = f.optional_text("sourceType", 40).value_or("textbook_doc");
  if (type != "textbook_doc") throw ApiError("INVALID_BODY", "字段 sourceType 应为 textbook_doc。");
  const bool ephemeral = f.optional_boolean("ephemeralMemoryOnly").value_or(true);
  const std::vector<std::string> selected = f.text_list("selectedChapterIds", kMaxSelectedChapters, 64);

  Json toc = toc_tree(content, locale);
  Json compiled_ids = Json::array();
  long long nodes = 0;
  for (size_t i = 0; i < toc.size(); ++i) {
    Json& chapter = toc[i];
    const std::string id = chapter["chapterId"];
    const bool chosen = selected.empty() ? i < 2 : std::find(selected.begin(), selected.end(), id) != selected.end();
    if (!chosen) continue;
    chapter["compiled"] = true;
    compiled_ids.push_back(id);
    nodes += nodes_for(chapter["estimatedCharCount"].get<long long>());
  }
  if (compiled_ids.empty()) throw ApiError("INVALID_BODY", "字段 selectedChapterIds 不含任何识别出的章节。");

  const std::string id = new_id("src_");
  const std::string track_id = "byod:" + id;
  const Json source = {{"id", id},
                       {"title", title},
                       {"contentSha256", sha256_hex(content)},
                       {"ephemeralMemoryOnly", ephemeral},
                       {"tocTree", toc},
                       {"compiledChapterIds", compiled_ids},
                       {"createdAt", iso_time(call.now_ms())}};
  call.sql().execute(
      "INSERT INTO library_sources (id, account_id, title, content_sha256, ephemeral, content, source, "
      "compiled_track_id, compiled_node_count, compiled_card_count, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, call.account_id(), title, source["contentSha256"].get<std::string>(), ephemeral ? 1LL : 0LL,
       ephemeral ? SqlValue(nullptr) : SqlValue(content), dump_json(source), track_id, nodes, nodes * kCardsPerNode,
       call.now_ms()});
  return ok({{"source", source},
             {"compiledTrackId", track_id},
             {"compiledNodeCount", nodes},
             {"compiledCardCount", nodes * kCardsPerNode}},
            200);
}

// Newest first, each as the import answered it.
Reply list_sources(Call& call) {
  long long limit = 50;
  if (auto q = call.query("limit")) {
    char* end = nullptr;
    limit = std::strtoll(q->c_str(), &end, 10);
    if (q->empty() || *end != '\0') throw ApiError("INVALID_BODY", "参数 limit 应为数字。");
    limit = std::clamp(limit, 1LL, kMaxListed);
  }
  const SqlRows rows = call.sql().query(
      "SELECT source, compiled_track_id, compiled_node_count, compiled_card_count FROM library_sources "
      "WHERE account_id = ? ORDER BY created_at DESC, id DESC LIMIT ?",
      {call.account_id(), limit});
  Json items = Json::array();
  for (const SqlRow& r : rows) {
    auto source = parse_json(r.text(0));
    items.push_back({{"source", source ? *source : Json::object()},
                     {"compiledTrackId", r.text(1)},
                     {"compiledNodeCount", r.integer(2)},
                     {"compiledCardCount", r.integer(3)}});
  }
  return ok({{"items", std::move(items)}});
}

// The source, its kept text and the evidence of its private track go together.
Reply delete_source(Call& call) {
  const std::string& id = call.param("sourceId");
  call.sql().transaction([&] {
    const auto row = call.sql().query_one(
        "SELECT compiled_track_id FROM library_sources WHERE id = ? AND account_id = ?", {id, call.account_id()});
    if (!row) throw ApiError("LIBRARY_SOURCE_NOT_FOUND");
    call.sql().execute("DELETE FROM evidence_events WHERE account_id = ? AND track_id = ?",
                       {call.account_id(), row->text(0)});
    call.sql().execute("DELETE FROM library_sources WHERE id = ? AND account_id = ?", {id, call.account_id()});
  });
  return ok(Json::object());
}

}  // namespace

void register_library_routes(RouteTable& routes) {
  routes.add("POST", "/api/v2/library/sources", Access::Account, import_source, {.idempotent = true});
  routes.add("GET", "/api/v2/library/sources", Access::Account, list_sources);
  routes.add("DELETE", "/api/v2/library/sources/{sourceId}", Access::Account, delete_source);
}

}  // namespace studio::devserver::learning
