#include "text/text_writer.h"

#include "text/template_writer.h"

namespace studio::devserver {

std::unique_ptr<TextWriter> text_writer_from_environment() { return std::make_unique<TemplateWriter>(); }

}  // namespace studio::devserver
