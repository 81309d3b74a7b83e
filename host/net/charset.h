// Response body decoding: the charset named in the content type, UTF-8
// otherwise, undecodable bytes becoming U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace studio::host {

// The charset parameter of a Content-Type value, lower-cased and unquoted;
// empty when absent.
std::string content_type_charset(std::string_view content_type);

// Decodes `body` to UTF-8 text. Unknown charset labels fall back to UTF-8.
std::string decode_body_text(std::string_view body, std::string_view content_type);

}  // namespace studio::host
