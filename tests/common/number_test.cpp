/*
 * Table-driven checks of how a number is read from the front of a text, how ties are rounded and
 * how the result is brought into the sixteen-bit range. number_from_text and round_half_even are
 * tested alone first, then whole_number, whose results show both behaviours at once. whole_number
 * runs in two modes: by default a value out of range throws GeneralError with kOverflow, while
 * kHeldAtLimit returns the nearer limit.
 */
#include "common/number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/failure.hpp"

namespace vale {
namespace {

TEST(NumberFromTextTest, ReadsTheNumberAtTheStart) {
  struct Case {
    std::string text;
    double value;
  };
  // Blanks in front are passed over, a tab is not. E and D in either case start an exponent, but
  // one without digits is dropped, so "3e+" reads as 3.
  const Case kCases[] = {
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"42", 42},
      {"   42", 42},
      {"\t42", 0},
      {"-7", -7},
      {"-1", -1},
      {"+7", 7},
      {"3.25", 3.25},
      {"2.5", 2.5},
      {".5", 0.5},
      {"5.", 5},
      {".", 0},
      {"-", 0},
      {"+.5", 0.5},
      {"- 5", 0},
      {"1e3", 1000},
      {"1E+3", 1000},
      {"1e2", 100},
      {"1E+2", 100},
      {"1D2", 100},
      {"2d2", 200},
      {"2D-1", 0.2},
      {"1e", 1},
      {"1e+", 1},
      {"3e", 3},
      {"3e+", 3},
      {"1ex", 1},
      {"e5", 0},
      {".e5", 0},
      {"106/5", 106},
      {"1:250", 1},
      {"1:105", 1},
      {"12abc", 12},
      {"4.5x", 4.5},
      {"1.2.3", 1.2},
      {"4.5 ", 4.5},
      {"007", 7},
      {"1,5", 1},
      {"-0.25e1", -2.5},
      {"1e-400", 0},
      {"-1e-400", 0},
      // Beyond the fifteen digits read directly.
      {"123456789012345678", 123456789012345678.0},
      {"0.000001234", 0.000001234},
      // Too small for a double, however it is written.
      {"0." + std::string(400, '0') + "1", 0},
      {"0.001e-99999999999", 0},
  };
  // EXPECT_DOUBLE_EQ takes 0 and -0 as equal, so "-1e-400" may underflow to a zero of either sign.
  for (const Case& c : kCases) EXPECT_DOUBLE_EQ(number_from_text(c.text), c.value) << c.text;

  struct Infinite {
    std::string text;
    bool negative;
  };
  // Size is judged after the exponent is applied: 0.000111... with e320 is about 1.1e316, past the
  // largest double of about 1.8e308.
  const Infinite kInfinite[] = {
      {"1e400", false},
      {"-1e400", true},
      {"1" + std::string(400, '0'), false},
      {"-0.01e99999999999", true},
      {"0.000" + std::string(400, '1') + "e320", false},
  };
  for (const Infinite& c : kInfinite) {
    const double value = number_from_text(c.text);
    EXPECT_TRUE(std::isinf(value)) << c.text;
    EXPECT_EQ(std::signbit(value), c.negative) << c.text;
  }
}

TEST(NumberFromTextTest, HalvesRoundToTheEvenNeighbour) {
  struct Case {
    double value;
    double rounded;
  };
  const Case kCases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2}, {3.5, 4}, {-0.5, 0},
                         {-1.5, -2}, {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}};
  for (const Case& c : kCases) EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
}

TEST(WholeNumberTest, SixteenBitValuesRoundHalfToEven) {
  struct Case {
    const char* text;
    int expected;
  };
  // Rounding comes before the range check: "-32768.5" ties to the even -32768 and is still in
  // range.
  const Case kCases[] = {
      {"32767", 32767},   {"-32768", -32768}, {"32766.5", 32766}, {"-32768.5", -32768},
      {"32767.4", 32767}, {"250.4", 250},     {"0.5", 0},         {"2.5", 2},
      {"3.5", 4},         {"-2.5", -2},       {"  106/5", 106},   {"x", 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(whole_number(c.text), c.expected) << c.text;
    EXPECT_EQ(whole_number(c.text, BeyondSixteenBits::kHeldAtLimit), c.expected) << c.text;
  }
}

TEST(WholeNumberTest, BeyondSixteenBitsOverflowsOrIsHeldAtTheLimit) {
  struct Case {
    const char* text;
    int held;
  };
  // "32767.5" ties to the even 32768, one past the limit, and so overflows.
  const Case kCases[] = {
      {"32767.5", 32767}, {"32768", 32767}, {"-32769", -32768}, {"-32768.6", -32768},
      {"1e9", 32767},     {"1e10", 32767},  {"1e400", 32767},   {"-1e400", -32768},
  };
  for (const Case& c : kCases) {
    try {
      whole_number(c.text);
      // Reached only when nothing was thrown; the held mode below is checked in either case.
      ADD_FAILURE() << c.text << " was taken";
    } catch (const GeneralError& error) {
      EXPECT_EQ(error.code, kOverflow) << c.text;
    }
    EXPECT_EQ(whole_number(c.text, BeyondSixteenBits::kHeldAtLimit), c.held) << c.text;
  }
}

}  // namespace
}  // namespace vale
