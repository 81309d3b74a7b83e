// Upper- and lower-casing of UTF-8 text as the web view does it for the
// scripts our learners type: ASCII, Latin-1, Latin Extended-A and
// Extended Additional, Greek, Cyrillic and full-width Latin. Characters
// outside those blocks (CJK among them) have no case and are kept; invalid
// UTF-8 bytes are kept as they are.
#pragma once

#include <string>
#include <string_view>

namespace studio {

// "é" -> "É", "ß" -> "SS", "ÿ" -> "Ÿ", as String.prototype.toUpperCase.
std::string to_upper_utf8(std::string_view text);

// "É" -> "é", "Σ" -> "σ", "İ" -> "i̇", as String.prototype.toLowerCase
// (final sigma excepted: "Σ" always becomes "σ", which is enough for search).
std::string to_lower_utf8(std::string_view text);

}  // namespace studio
