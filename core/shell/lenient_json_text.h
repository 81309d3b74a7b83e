// Mends the two faults that make otherwise sound stored text unreadable to a
// strict JSON reader, so that one bad character cannot cost a learner their
// whole vault:
// - a lone UTF-16 surrogate escape (what `JSON.stringify` writes for a string
//   cut in the middle of an emoji) becomes "\ufffd";
// - a number too large for a double ("1e999") is treated as absent: its
//   object member or array element is left out, so the field's default
//   applies when the document is merged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace studio {

// The mended text, or std::nullopt when there was nothing to mend. Text with
// other faults stays faulty: the strict reader still refuses it.
std::optional<std::string> mend_json_text(std::string_view text);

}  // namespace studio
