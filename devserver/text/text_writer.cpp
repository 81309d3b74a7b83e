/*
 * Chooses the text writer at startup from STUDIO_LLM_* variables. An unset base URL gives the
 * template writer. A base URL that is not accepted, or a missing model, prints a warning and also
 * falls back to the template writer.
 */
#include "text/text_writer.h"

#include "text/openai_writer.h"
#include "text/template_writer.h"

#include <cstdlib>
#include <iostream>

namespace studio::devserver {

std::unique_ptr<TextWriter> text_writer_from_environment() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v != nullptr ? v : "");
  };
  // The timeout keeps its default of 60000 ms. An empty key means no Authorization header is sent.
  OpenAiWriterConfig config{env("STUDIO_LLM_BASE_URL"), env("STUDIO_LLM_API_KEY"), env("STUDIO_LLM_MODEL")};
  if (config.base_url.empty()) return std::make_unique<TemplateWriter>();
  if (!OpenAiWriter::acceptable_base_url(config.base_url) || config.model.empty()) {
    std::cerr << "studio-devserver: STUDIO_LLM_BASE_URL must be https (or loopback http) and STUDIO_LLM_MODEL set; "
                 "using the template writer" << std::endl;
    return std::make_unique<TemplateWriter>();
  }
  return std::make_unique<OpenAiWriter>(std::move(config));
}

}  // namespace studio::devserver
