#include "net/json_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace studio::host {
namespace {

std::string nested(std::size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonNesting, CountsArraysAndObjectsOutsideStrings) {
  struct Case {
    std::string text;
    std::size_t limit;
    bool exceeds;
  };
  const Case cases[] = {
      {"", 1, false},
      {R"({"a":[1,{"b":2}]})", 3, false},
      {R"({"a":[1,{"b":2}]})", 2, true},
      {R"({"a":"[[[[[[","b":"\"[[[["})", 1, false},  // brackets inside strings, escaped quotes
      {R"(["\\",[[]]])", 2, true},                    // an escaped backslash ends before the quote
      {"]]]]" + nested(2), 2, false},                 // stray closers do not lend depth
      {nested(kMaxJsonNesting), kMaxJsonNesting, false},
      {nested(kMaxJsonNesting + 1), kMaxJsonNesting, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_nesting_exceeds(c.text, c.limit), c.exceeds) << c.text.substr(0, 40);
  }
}

}  // namespace
}  // namespace studio::host
