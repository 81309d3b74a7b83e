// The offline writer: deterministic texts assembled from the request's
// facts, delivered in small pieces like a streaming model would.
#pragma once

#include "text/text_writer.h"

#include <chrono>

namespace studio::devserver {

class TemplateWriter : public TextWriter {
 public:
  // `piece_delay`: the pause between pieces, so replies arrive as a stream.
  explicit TemplateWriter(std::chrono::milliseconds piece_delay = std::chrono::milliseconds(15))
      : piece_delay_(piece_delay) {}
  WriteResult write(const WriteRequest& request, const TextPieces& on_piece) override;
  std::string_view source() const override { return "template"; }

  // The whole text for a request (what write() delivers in pieces).
  static std::string compose(const WriteRequest& request);

 private:
  std::chrono::milliseconds piece_delay_;
};

}  // namespace studio::devserver
