// libFuzzer target: the light Markdown parser and the draft redaction on
// arbitrary text (lessons and letters come from the backend, drafts from the
// learner); any crash, overflow or undefined behaviour is a finding.
#include "client/light_markdown.h"
#include "client/redaction.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)studio::parse_light_markdown(text);
  (void)studio::redact_coach_draft(text);
  return 0;
}
