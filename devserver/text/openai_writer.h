// A writer backed by an OpenAI-compatible chat-completions endpoint,
// streamed: POST <base>/chat/completions with "stream": true, reading the
// server-sent "data:" lines and their choices[0].delta.content pieces.
#pragma once

#include "text/text_writer.h"

#include <chrono>
#include <string>

namespace studio::devserver {

struct OpenAiWriterConfig {
  std::string base_url;  // "https://provider.example/v1"; http only on loopback
  std::string api_key;   // sent as a Bearer token, never logged
  std::string model;
  std::chrono::milliseconds timeout{60000};
};

class OpenAiWriter : public TextWriter {
 public:
  explicit OpenAiWriter(OpenAiWriterConfig config) : config_(std::move(config)) {}
  WriteResult write(const WriteRequest& request, const TextPieces& on_piece) override;
  std::string_view source() const override { return "llm"; }

  // Whether a base URL may be used: https, or http to 127.0.0.1 / localhost.
  static bool acceptable_base_url(const std::string& url);

 private:
  OpenAiWriterConfig config_;
};

// Feeds raw stream bytes and hands out each delta's text (exposed for tests).
class ChatStreamDecoder {
 public:
  // Returns false when the receiver asked to stop.
  bool feed(std::string_view bytes, const TextPieces& on_piece);
  bool done() const { return done_; }

 private:
  std::string buffer_;
  bool done_ = false;
};

}  // namespace studio::devserver
