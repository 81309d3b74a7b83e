/*
 * Sends a prompt to an OpenAI-compatible chat-completions endpoint through libcurl and passes the
 * streamed reply on piece by piece. write() builds the JSON request and shares a Transfer with
 * on_data for that one call. on_data hands each successful chunk to a ChatStreamDecoder, which
 * splits server-sent lines and forwards each delta's content to the caller's receiver. If the
 * receiver returns false, the transfer is aborted and write() reports a stopped but successful
 * result.
 */
#include "text/openai_writer.h"

#include "server/reply.h"

#include <curl/curl.h>

namespace studio::devserver {
namespace {

// Per-call state shared with the libcurl callback through CURLOPT_WRITEDATA; status stays 0 until
// the first chunk reads it from the handle.
struct Transfer {
  ChatStreamDecoder decoder;
  const TextPieces* on_piece = nullptr;
  std::string text;
  bool stopped = false;
  std::string error_body;
  long status = 0;
  CURL* handle = nullptr;
};

// Returning size * n accepts a chunk; returning 0 makes libcurl fail the transfer with a write
// error.
size_t on_data(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view bytes(data, size * n);
  if (t->status == 0) curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &t->status);
  if (t->status != 200) {
    // A non-200 body is kept only until it passes 4096 bytes and is never decoded as a stream.
    if (t->error_body.size() < 4096) t->error_body.append(bytes);
    return size * n;
  }
  const bool go_on = t->decoder.feed(bytes, [&](std::string_view piece) {
    // The text is kept before the receiver sees it, so a piece the receiver refuses still ends up
    // in the result.
    t->text.append(piece);
    return (*t->on_piece)(piece);
  });
  if (!go_on) {
    t->stopped = true;
    return 0;  // aborts the transfer
  }
  return size * n;
}

}  // namespace

// An unfinished line stays in buffer_ between calls and is decoded once its newline arrives. Lines
// not starting with "data:", data that is not JSON, entries without choices and empty content are
// skipped.
bool ChatStreamDecoder::feed(std::string_view bytes, const TextPieces& on_piece) {
  buffer_.append(bytes);
  size_t start = 0;
  for (;;) {
    const size_t end = buffer_.find('\n', start);
    if (end == std::string::npos) break;
    std::string_view line(buffer_.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.rfind("data:", 0) != 0) continue;
    line.remove_prefix(5);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line == "[DONE]") {
      done_ = true;
      continue;
    }
    auto chunk = parse_json(line);
    if (!chunk) continue;
    const Json& choices = array_or_empty(*chunk, "choices");
    if (choices.empty()) continue;
    const std::string piece = string_or(object_or_empty(choices[0], "delta"), "content");
    // When the receiver refuses, the lines after this one stay buffered and false is returned at
    // once.
    if (!piece.empty() && !on_piece(piece)) {
      buffer_.erase(0, start);
      return false;
    }
  }
  // Only complete lines are dropped; after feeding "data: {…}\n\ndata: {", the trailing "data: {"
  // waits for the next call.
  buffer_.erase(0, start);
  return true;
}

bool OpenAiWriter::acceptable_base_url(const std::string& url) {
  if (url.rfind("https://", 0) == 0) return url.size() > 8;
  // Plain http only to this machine: the port must be digits up to the path,
  // so "http://localhost:1@elsewhere" cannot name another host.
  for (const std::string_view loopback : {"http://127.0.0.1:", "http://localhost:"}) {
    if (url.rfind(loopback, 0) != 0) continue;
    const size_t port_end = url.find('/', loopback.size());
    const std::string_view port = std::string_view(url).substr(loopback.size(), port_end - loopback.size());
    return !port.empty() && port.find_first_not_of("0123456789") == std::string_view::npos;
  }
  return false;
}

WriteResult OpenAiWriter::write(const WriteRequest& request, const TextPieces& on_piece) {
  WriteResult result;
  if (!acceptable_base_url(config_.base_url)) {
    result.error = "the language model's address must use https";
    return result;
  }
  Json messages = Json::array();
  messages.push_back({{"role", "system"}, {"content", request.instructions}});
  messages.push_back({{"role", "user"}, {"content", request.prompt}});
  const std::string body = dump_json({{"model", config_.model}, {"stream", true}, {"messages", messages}});
  std::string url = config_.base_url;
  while (!url.empty() && url.back() == '/') url.pop_back();
  url += "/chat/completions";

  Transfer t;
  t.on_piece = &on_piece;
  CURL* h = curl_easy_init();
  t.handle = h;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Accept: text/event-stream");
  if (!config_.api_key.empty()) {
    headers = curl_slist_append(headers, ("Authorization: Bearer " + config_.api_key).c_str());
  }
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  // CURLOPT_POSTFIELDS does not copy body, which stays in scope until perform returns.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(config_.timeout.count()));
  const CURLcode rc = curl_easy_perform(h);
  // Read again after the transfer, because on_data does not run when no body arrives.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &t.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);

  result.text = std::move(t.text);
  // stopped is tested first because an aborted transfer also leaves rc as an error. A 200 answer
  // that yields no text counts as a failure.
  if (t.stopped) {
    result.ok = true;
    result.stopped = true;
  } else if (rc != CURLE_OK) {
    result.error = std::string("language model unreachable: ") + curl_easy_strerror(rc);
  } else if (t.status != 200) {
    result.error = "language model answered HTTP " + std::to_string(t.status);
  } else if (result.text.empty()) {
    result.error = "language model sent no text";
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace studio::devserver
