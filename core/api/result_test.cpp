/*
 * Tests for Result and for the clamp and trim helpers. Two small functions build results from a
 * digit check, pass errors upward and convert them to a wider value type. The Result tests check
 * values, error texts, moving an owned value out, the void form and the abort on reading a failed
 * value. The clamp and trim tests pin edge inputs: NaN and infinities, huge magnitudes, and white
 * space that is not ASCII.
 */
#include "api/clamp_and_trim.h"
#include "api/result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace studio {
namespace {

// c - '0' maps '0'..'9' to 0..9, so '4' yields 4. Any other character becomes an error whose text
// ends with that character.
Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return Error{std::string("not a digit: ") + c};
  return c - '0';
}

// Passes an inner error on unchanged.
Result<int> twice(char c) {
  auto digit = parse_digit(c);
  // The Error converts back into Result<int> through the Error constructor with its text
  // unchanged, so 'x' answers "not a digit: x".
  if (!digit) return digit.error();
  return *digit * 2;
}

TEST(Result, HoldsAValueOrAnErrorAndPassesErrorsOn) {
  Result<int> good = twice('4');
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 8);
  // error() on a success returns a shared empty Error, so its message is "".
  EXPECT_EQ(good.error().message, "");

  Result<int> bad = twice('x');
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "not a digit: x");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, MovesItsValueOut) {
  Result<std::unique_ptr<int>> owned = std::make_unique<int>(7);
  std::unique_ptr<int> taken = std::move(owned).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 7);

  // A text value is a value, never mistaken for an error.
  Result<std::string> text = "plain";
  EXPECT_TRUE(text.ok());
  EXPECT_EQ(text->size(), 5u);
}

// A function answering a wider type passes an inner result on whole.
Result<std::optional<int>> maybe_digit(char c) { return parse_digit(c); }

TEST(Result, ConvertsToAWiderValueTypeKeepingTheError) {
  // The Result<int> from parse_digit becomes Result<std::optional<int>> through the converting
  // constructor. '7' yields optional 7, and '?' keeps the error text.
  EXPECT_EQ(maybe_digit('7').value(), std::optional<int>(7));
  EXPECT_EQ(maybe_digit('?').error().message, "not a digit: ?");
}

TEST(Result, VoidResultIsSuccessUnlessGivenAnError) {
  Result<void> done;
  EXPECT_TRUE(done.ok());
  Result<void> failed = Error{"nothing to undo"};
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "nothing to undo");
}

TEST(ResultDeathTest, ReadingTheValueOfAnErrorAborts) {
  Result<int> bad = Error{"no"};
  // value() on an error calls std::abort, so the death test expects termination and accepts any
  // output.
  EXPECT_DEATH({ (void)bad.value(); }, "");
}

TEST(ClampAndTrim, Clamp01AndSaturation) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double in, clamped;
  } clamps[] = {{-0.5, 0}, {0.25, 0.25}, {1.5, 1}, {std::nan(""), 0}, {inf, 0}, {-inf, 0}};
  // NaN and both infinities clamp to 0, not to the nearer bound.
  for (const auto& c : clamps) EXPECT_EQ(clamp01(c.in), c.clamped) << c.in;

  // Fractions truncate toward zero (12.9 gives 12, -12.9 gives -12). Huge magnitudes saturate at
  // ±(2^53 − 1), and NaN gives 0.
  EXPECT_EQ(saturated_integer(12.9), 12);
  EXPECT_EQ(saturated_integer(-12.9), -12);
  EXPECT_EQ(saturated_integer(1e300), 9007199254740991LL);
  EXPECT_EQ(saturated_integer(-1e300), -9007199254740991LL);
  EXPECT_EQ(saturated_integer(std::nan("")), 0);
}

TEST(ClampAndTrim, TrimsAsciiWhiteSpaceOnly) {
  // All six ASCII white-space characters are stripped from both ends, including \v and \f.
  EXPECT_EQ(trim_text(" \t\n\v\f\rop-1 \r\n"), "op-1");
  EXPECT_EQ(trim_text("   "), "");
  EXPECT_EQ(trim_view("a b"), "a b");
  // A no-break space (U+00A0) is not ASCII white space and stays.
  EXPECT_EQ(trim_text("\xC2\xA0x"), "\xC2\xA0x");
}

}  // namespace
}  // namespace studio
