/*
 * Copies text through, replacing each {name} found in values. An unknown name or an unclosed brace
 * is copied literally.
 */
#include "areas/camps/fill_template.h"

namespace studio::devserver {

std::string fill_template(std::string_view text, const TemplateValues& values) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      const size_t close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        // The key runs to the first '}'. For "{a{b}" the key "a{b" is tried, then "{b}".
        auto it = values.find(text.substr(i + 1, close - i - 1));
        if (it != values.end()) {
          out += it->second;
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

}  // namespace studio::devserver
