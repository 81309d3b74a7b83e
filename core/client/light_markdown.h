// The lightweight Markdown of coach messages, camp lessons, review letters and
// task briefs: one block per non-empty line (rule, small heading, quotation,
// numbered row, bullet row, paragraph) and, inside a block, https links,
// bold, italic and code spans. Nothing else is recognised, so any text is
// safe to render: spans are data, never markup.
#pragma once

#include "api/json.h"

#include <string_view>

namespace studio {

// [{type: "rule"|"heading"|"quote"|"numbered"|"bullet"|"paragraph",
//   level? (2..4, headings), number? (text, numbered rows),
//   spans: [{type: "text"|"bold"|"italic"|"code"|"link", text, href?}]}]
Json parse_light_markdown(std::string_view text);

// The spans of one block's text.
Json parse_light_markdown_spans(std::string_view text);

}  // namespace studio
