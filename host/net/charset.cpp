/*
 * Decodes an HTTP response body to UTF-8 text using the charset named in its Content-Type.
 * content_type_charset pulls out that label, and decode_body_text maps it to an iconv encoding
 * name and converts with iconv. It falls back to utf8_lossy when the label is empty, is a UTF-8
 * alias, or is refused by convert.
 */
#include "net/charset.h"

#include "net/utf8.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>

namespace studio::host {

namespace {

// Strips only spaces and tabs, then lower-cases; the unsigned char cast keeps tolower defined for
// bytes above 0x7F.
std::string lower_trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool is_utf8_label(const std::string& label) {
  // An empty label means the Content-Type had no charset parameter, so UTF-8 is assumed.
  return label.empty() || label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8";
}

// iconv names for the labels browsers map to a different encoding than iconv
// would (latin1 means windows-1252 on the web; gb2312 and gbk read as GB18030).
std::string iconv_name(const std::string& label) {
  if (label == "iso-8859-1" || label == "latin1" || label == "us-ascii" || label == "ascii" ||
      label == "l1" || label == "iso_8859-1") {
    return "WINDOWS-1252";
  }
  if (label == "gb2312" || label == "gbk" || label == "x-gbk" || label == "gb18030") return "GB18030";
  // Any other label goes to iconv as it stands; if iconv does not know it, convert fails and the
  // caller falls back to UTF-8.
  return label;
}

// Converts with iconv, replacing every sequence iconv rejects by U+FFFD.
bool convert(std::string_view body, const std::string& from, std::string& out) {
  // Plain labels only: iconv would read suffixes such as "//IGNORE" as options.
  for (char c : from) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != ':') {
      return false;
    }
  }
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  out.reserve(body.size() * 2);
  // iconv takes a non-const input pointer but only advances it and reads through it.
  char* in = const_cast<char*>(body.data());
  std::size_t in_left = body.size();
  char buffer[4096];
  while (true) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    // Once the input is used up, a call with null input flushes any pending shift-state output;
    // the loop ends only when that flush succeeds.
    std::size_t rc = in_left == 0 ? iconv(cd, nullptr, nullptr, &dst, &dst_left)
                                  : iconv(cd, &in, &in_left, &dst, &dst_left);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc != static_cast<std::size_t>(-1)) {
      if (in_left == 0) break;
      continue;
    }
    // The output buffer filled up; its bytes were already appended above, so the next pass starts
    // with an empty buffer.
    if (errno == E2BIG) continue;
    // EILSEQ: an undecodable byte; EINVAL: an incomplete tail.
    out.append(kReplacementChar);
    // An incomplete trailing sequence gets one U+FFFD for the whole tail and ends the conversion.
    if (errno == EINVAL) break;
    // Skips one rejected byte and resets the conversion state, so two rejected bytes in a row give
    // two U+FFFD.
    ++in;
    --in_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return true;
}

}  // namespace

std::string content_type_charset(std::string_view content_type) {
  // The media type before the first ';' is never read as a parameter. Example: `text/html;
  // Charset="ISO-8859-1"` gives the name "charset" and the value "iso-8859-1" once it is trimmed,
  // lower-cased and unquoted.
  std::size_t pos = content_type.find(';');
  while (pos != std::string_view::npos) {
    std::string_view param = content_type.substr(pos + 1);
    std::size_t next = param.find(';');
    std::string_view item = param.substr(0, next);
    std::size_t eq = item.find('=');
    if (eq != std::string_view::npos && lower_trim(item.substr(0, eq)) == "charset") {
      std::string value = lower_trim(item.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
      }
      return value;
    }
    // next is measured from pos + 1, so the next ';' sits at pos + 1 + next.
    pos = next == std::string_view::npos ? next : pos + 1 + next;
  }
  return {};
}

std::string decode_body_text(std::string_view body, std::string_view content_type) {
  const std::string label = content_type_charset(content_type);
  if (!is_utf8_label(label)) {
    std::string out;
    // If convert fails on the label, the body is decoded as UTF-8.
    if (convert(body, iconv_name(label), out)) return out;
  }
  return utf8_lossy(body);
}

}  // namespace studio::host
