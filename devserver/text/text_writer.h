// Where language-model text comes from (act insight, coach letters, AI coach
// replies): an offline template writer by default, an OpenAI-compatible
// streaming provider when one is configured.
#pragma once

#include "api/json.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace studio::devserver {

struct WriteRequest {
  std::string purpose;       // "act_insight", "coach_letter" or "coach_reply"
  std::string locale;        // "zh-Hans", "en", "ja", "es", "de"
  std::string instructions;  // the system prompt for a language model
  std::string prompt;        // the user's turn for a language model
  Json facts = Json::object();  // the same content as data, for the template writer
};

struct WriteResult {
  bool ok = false;
  bool stopped = false;  // the receiver asked to stop
  std::string text;      // everything written
  std::string error;     // when not ok
};

// Receives each piece as it is written; returning false stops the writer.
using TextPieces = std::function<bool(std::string_view piece)>;

class TextWriter {
 public:
  virtual ~TextWriter() = default;
  virtual WriteResult write(const WriteRequest& request, const TextPieces& on_piece) = 0;
  // "template" or "llm" (shown as the insight's `source`).
  virtual std::string_view source() const = 0;
};

// The template writer, or the provider named by the environment
// (STUDIO_LLM_BASE_URL, STUDIO_LLM_API_KEY, STUDIO_LLM_MODEL).
std::unique_ptr<TextWriter> text_writer_from_environment();

}  // namespace studio::devserver
