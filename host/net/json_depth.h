// Guard against deeply nested JSON: the JSON library parses and writes
// nested values recursively, so a few hundred kilobytes of "[[[[…" from a
// page, a file or a server would exhaust the stack. Checked before parsing.
#pragma once

#include <cstddef>
#include <string_view>

namespace studio::host {

// Deeper than any document the studio reads or writes.
inline constexpr std::size_t kMaxJsonNesting = 512;

// True when arrays and objects in `text` (outside strings) nest deeper than
// `limit`. Makes no other judgement on whether the text is valid JSON.
bool json_nesting_exceeds(std::string_view text, std::size_t limit = kMaxJsonNesting);

}  // namespace studio::host
