// The readers of bodies the HTTP library leaves unread, over a byte source
// that hands out its text a few bytes at a time: they take exactly the body
// off the stream (what follows stays for the next request), keep the size
// cap, and tell bad framing apart from an oversized body.
#include "server/unread_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace studio::devserver {
namespace {

// An in-memory byte source that hands out at most three bytes per call, so the readers must loop
// over short reads; at the end it returns 0, which they take as a cut stream.
struct Stream {
  std::string text;
  size_t at = 0;
  ByteSource source() {
    return [this](char* buffer, size_t n) -> long {
      const size_t take = std::min({n, text.size() - at, size_t{3}});
      std::memcpy(buffer, text.data() + at, take);
      at += take;
      return static_cast<long>(take);
    };
  }
  // What the reader left unconsumed, checked to prove it stopped at the body's end.
  std::string rest() const { return text.substr(at); }
};

const std::string kNext = "GET /next HTTP/1.1\r\n\r\n";

TEST(UnreadBody, ChunkedBodiesAreReadToTheirEndAndNoFurther) {
  struct Case {
    const char* name;
    std::string wire;
    BodyStatus status;
    std::string body;
  };
  const std::string big(40, 'x');
  // With the cap of 32 used below, two 0x14-byte chunks total 40, over the cap but far under the
  // 32 * 64 drain limit, so they are drained and dropped; sixteen hex digits exceed the 15
  // allowed; 5000 bytes exceed a line's 4096.
  const Case cases[] = {
      {"two chunks", "7\r\n{\"a\":1}\r\n2\r\n  \r\n0\r\n\r\n", BodyStatus::Complete, "{\"a\":1}  "},
      {"upper-case hex and extensions", "A;name=v\r\n0123456789\r\n0;end\r\n\r\n", BodyStatus::Complete, "0123456789"},
      {"a trailer", "3\r\nabc\r\n0\r\nX-Checksum: 1\r\n\r\n", BodyStatus::Complete, "abc"},
      {"empty body", "0\r\n\r\n", BodyStatus::Complete, ""},
      {"over the cap, drained", "14\r\n" + big.substr(0, 20) + "\r\n14\r\n" + big.substr(0, 20) + "\r\n0\r\n\r\n",
       BodyStatus::TooLarge, ""},
      {"not a hex size", "zz\r\nabc\r\n0\r\n\r\n", BodyStatus::Broken, ""},
      {"size without digits", ";x\r\n\r\n", BodyStatus::Broken, ""},
      {"a size too long to be real", "1000000000000000\r\n", BodyStatus::Broken, ""},
      {"chunk longer than its size", "2\r\nabc\r\n0\r\n\r\n", BodyStatus::Broken, ""},
      {"bare line feeds", "3\nabc\n0\n\n", BodyStatus::Broken, ""},
      {"cut in a chunk", "a\r\nabc", BodyStatus::Broken, ""},
      {"cut before the last chunk", "3\r\nabc\r\n", BodyStatus::Broken, ""},
      {"a size line without end", std::string(5000, '1'), BodyStatus::Broken, ""},
  };
  for (const auto& c : cases) {
    // Broken framing leaves the stream out of step, so only whole cases get kNext appended and a
    // check of what is left.
    const bool whole = c.status != BodyStatus::Broken;
    Stream s{c.wire + (whole ? kNext : "")};
    const UnreadBody b = read_chunked_body(s.source(), 32);
    EXPECT_EQ(b.status, c.status) << c.name;
    EXPECT_EQ(b.text, c.body) << c.name;
    if (whole) EXPECT_EQ(s.rest(), kNext) << c.name;
  }
}

TEST(UnreadBody, SizedBodiesTakeTheirLength) {
  Stream fits{"{\"a\":1}" + kNext};
  const UnreadBody a = read_sized_body(fits.source(), 7, 32);
  EXPECT_EQ(a.status, BodyStatus::Complete);
  EXPECT_EQ(a.text, "{\"a\":1}");
  EXPECT_EQ(fits.rest(), kNext);

  // 40 bytes against a cap of 32: read off the stream and dropped.
  Stream over{std::string(40, 'x') + kNext};
  EXPECT_EQ(read_sized_body(over.source(), 40, 32).status, BodyStatus::TooLarge);
  EXPECT_EQ(over.rest(), kNext);

  // Only 3 of the 7 bytes arrive before the source returns 0.
  Stream cut{"abc"};
  EXPECT_EQ(read_sized_body(cut.source(), 7, 32).status, BodyStatus::Broken);
  Stream huge{"abc"};
  // 2^40 is over 32 * 64, so the reader refuses without reading a byte.
  EXPECT_EQ(read_sized_body(huge.source(), 1ULL << 40, 32).status, BodyStatus::Broken) << "not drained for ever";
}

}  // namespace
}  // namespace studio::devserver
