/*
 * Serves the vault over the host's asset scheme. The query names the edition and account, the
 * method picks load, save or delete, and the store command's result becomes a plain-text response.
 * Query values are split on "&" and "=" and form-decoded before use. Responses are never cached,
 * and large loads may come gzipped when the query asks.
 */
#include "stores/vault_endpoint.h"

#include "stores/gzip_text.h"
#include "stores/vault_store.h"

namespace studio::host {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string form_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

AssetResponse text_answer(int status, std::string text) {
  AssetResponse r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.body = std::move(text);
  // Every answer, errors included, carries no-store, so the page never reads a cached vault.
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

// Below this a document crosses the scheme in a few pieces anyway.
constexpr std::size_t kGzipFrom = 64 * 1024;

AssetResponse answer_of(const CommandResult& result, bool gzip_allowed = false) {
  if (!result.ok()) return text_answer(500, result.message());
  // A success without text answers 204 with an empty body. That covers a never-saved load, a save
  // and a delete.
  if (!result.value().is_string()) return text_answer(204, {});
  // The file's text: moved out of the result, never copied.
  std::string text = std::move(const_cast<Json&>(result.value()).get_ref<std::string&>());
  if (gzip_allowed && text.size() >= kGzipFrom) {
    // If packing fails the plain text is sent instead. A packed body is typed as octet-stream and
    // flagged by the encoding header.
    if (auto packed = gzip_text(text)) {
      AssetResponse r = text_answer(200, std::move(*packed));
      r.content_type = "application/octet-stream";
      r.headers.emplace_back(std::string(kVaultEncodingHeader), "gzip");
      return r;
    }
  }
  return text_answer(200, std::move(text));
}

}  // namespace

std::optional<std::string> query_value(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t eq = pair.find('=');
    if (form_decode(pair.substr(0, eq)) == key) {
      // Keys are compared whole after decoding, so "ab=1" does not match "a". The first match
      // wins, and a key with no "=" yields an empty value.
      return eq == std::string_view::npos ? std::string() : form_decode(pair.substr(eq + 1));
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

AssetResponse handle_vault_request(const StoreContext& ctx, const HostRequest& request) {
  const auto edition = query_value(request.query, "editionId");
  const auto account = query_value(request.query, "accountId");
  // Both ids are checked before the method, so even an unknown method without ids answers 400.
  if (!edition) return text_answer(400, "missing editionId");
  if (!account) return text_answer(400, "missing accountId");
  if (request.method == "GET") {
    const bool gzip_allowed = query_value(request.query, "encoding").value_or("") == "gzip";
    return answer_of(load_learner_vault(ctx, *edition, *account), gzip_allowed);
  }
  if (request.method == "PUT") {
    if (!request.body) return text_answer(400, "missing payload");
    const std::optional<std::string_view> payload = request.body->bytes();
    if (!payload) return text_answer(400, "could not read the request body");
    // Only the exact value "1" asks to keep the previous file aside.
    const bool aside = query_value(request.query, "keepPreviousAside").value_or("") == "1";
    return answer_of(save_learner_vault(ctx, *edition, *account, *payload, aside));
  }
  if (request.method == "DELETE") return answer_of(delete_learner_vault(ctx, *edition, *account));
  return text_answer(405, "method not allowed");
}

}  // namespace studio::host
