// Small UTF-8 text helpers shared by the rules that read what learners type.
#pragma once

#include <cstddef>
#include <string_view>

namespace studio {

// Removes white space at both ends as JavaScript's String#trim does: ASCII
// white space, no-break spaces, the Unicode space separators, line and
// paragraph separators, the ideographic space and the byte-order mark.
std::string_view trim_js(std::string_view text);

// Byte length of the white space (in String#trim's sense) starting at byte
// `at`, or 0 when none starts there.
size_t white_space_at(std::string_view text, size_t at);

// Number of code points (invalid bytes count one each).
size_t code_point_count(std::string_view text);

// The last `n` code points.
std::string_view last_code_points(std::string_view text, size_t n);

}  // namespace studio
