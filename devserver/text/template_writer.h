// The offline writer: deterministic texts assembled from the request's
// facts, delivered in small pieces like a streaming model would.
#pragma once

#include "text/text_writer.h"

namespace studio::devserver {

class TemplateWriter : public TextWriter {
 public:
  WriteResult write(const WriteRequest& request, const TextPieces& on_piece) override;
  std::string_view source() const override { return "template"; }

  // The whole text for a request (what write() delivers in pieces).
  static std::string compose(const WriteRequest& request);
};

}  // namespace studio::devserver
