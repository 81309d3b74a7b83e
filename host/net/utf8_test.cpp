/*
 * Table-driven tests of the UTF-8 helpers and the charset functions: the prefix drain fed frame by
 * frame like a stream, lossy decoding, reading the charset parameter of a Content-Type, and
 * decoding a body to UTF-8 text. Each case streams its name or input into the failure message, so
 * a failing row can be found.
 */
#include "net/charset.h"
#include "net/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace studio::host {
namespace {

// One replacement character as a std::string, so expected outputs can be built with +.
const std::string R(kReplacementChar);

// Feeds `frames` one after another through the drain, as the stream proxy does.
std::vector<std::string> drain_frames(const std::vector<std::string>& frames, std::string* rest) {
  std::vector<std::string> pieces;
  std::string pending;
  for (const auto& f : frames) {
    // Each frame is appended before draining, and the drain loop runs until it returns nothing. A
    // character split across frames is therefore delivered whole once its last byte arrives, and
    // whatever stays in pending comes back through rest.
    pending += f;
    while (auto piece = drain_utf8_prefix(pending)) pieces.push_back(*piece);
  }
  *rest = pending;
  return pieces;
}

// The expected pieces show where the drain cuts: a valid prefix goes out before a malformed
// sequence, which becomes its own replacement piece. When a lead byte rejects the byte after it,
// as in the surrogate case, the lead gives one replacement and each following byte, now a stray
// continuation, gives another.
TEST(PrefixDrain, DeliversWholeCharactersInBodyOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> frames;
    std::vector<std::string> pieces;
    std::string rest;
  } cases[] = {
      {"empty", {""}, {}, ""},
      {"ascii in one frame", {"data: hi\n\n"}, {"data: hi\n\n"}, ""},
      {"two-byte char split", {"a\xC3", "\xA9" "b"}, {"a", "\xC3\xA9" "b"}, ""},
      {"only the first byte", {"\xC3"}, {}, "\xC3"},
      {"three-byte char over three frames", {"\xE8", "\xAF", "\xAD!"}, {"\xE8\xAF\xAD!"}, ""},
      {"four-byte char split", {"\xF0\x9F", "\x98\x80"}, {"\xF0\x9F\x98\x80"}, ""},
      {"stray continuation byte", {"ab\x80" "cd"}, {"ab", R, "cd"}, ""},
      {"invalid lead byte", {"\xFF" "x"}, {R, "x"}, ""},
      {"truncated sequence then ascii", {"\xE8\xAF" "x"}, {R, "x"}, ""},
      {"overlong encoding", {"\xC0\xAF"}, {R, R}, ""},
      {"surrogate", {"\xED\xA0\x80"}, {R, R, R}, ""},
      {"above U+10FFFF", {"\xF4\x90\x80\x80"}, {R, R, R, R}, ""},
      {"incomplete tail kept", {"ok\xE8\xAF"}, {"ok"}, "\xE8\xAF"},
  };
  for (const auto& c : cases) {
    std::string rest;
    EXPECT_EQ(drain_frames(c.frames, &rest), c.pieces) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
}

// An incomplete tail at the end of the input becomes a single replacement, whereas the drain keeps
// such a tail waiting for more bytes.
TEST(Utf8Lossy, ReplacesEachMalformedSequence) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"\xE8\xAF\xAD\xE5\xB8\x86", "\xE8\xAF\xAD\xE5\xB8\x86"},
      {"a\x80" "b", "a" + R + "b"},
      {"end\xE8\xAF", "end" + R},
      {"\xF0\x9F\x98", R},
      {"\xE0\x80\x80", R + R + R},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.in), c.out) << c.in;
}

// The expected values are lower case, with quotes and surrounding spaces removed, and an absent
// parameter gives an empty string.
TEST(Charset, ReadsTheContentTypeParameter) {
  struct Case {
    const char* content_type;
    const char* charset;
  } cases[] = {
      {"text/plain", ""},
      {"text/plain; charset=UTF-8", "utf-8"},
      {"text/html;charset=\"ISO-8859-1\"", "iso-8859-1"},
      {"application/json; q=1; Charset = GBK ", "gbk"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_charset(c.content_type), c.charset) << c.content_type;
}

// Bodies whose charset is missing, unknown or carries a suffix fall back to lossy UTF-8. The last
// case expects bytes the declared charset cannot decode to become a replacement after the decoded
// prefix.
TEST(Charset, DecodesDeclaredCharsetsWithReplacement) {
  struct Case {
    std::string body, content_type, text;
  } cases[] = {
      {"caf\xE9", "text/plain; charset=iso-8859-1", "caf\xC3\xA9"},
      {"\x93quoted\x94", "text/plain; charset=windows-1252", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
      {"\xD3\xEF\xB7\xAB", "text/plain; charset=gbk", "\xE8\xAF\xAD\xE5\xB8\x86"},
      {"\x82\xA0", "text/plain; charset=shift_jis", "\xE3\x81\x82"},
      {std::string("h\0i\0", 4), "text/plain; charset=utf-16le", "hi"},
      {"ok\xFF", "text/plain", "ok" + R},
      {"ok\xFF", "text/plain; charset=no-such-charset", "ok" + R},
      {"ok\xFF", "text/plain; charset=utf-8//IGNORE", "ok" + R},
      {"\xD3\xEF\xFF", "text/plain; charset=gb2312", "\xE8\xAF\xAD" + R},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_body_text(c.body, c.content_type), c.text) << c.content_type;
}

}  // namespace
}  // namespace studio::host
