#include "common/number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/failure.hpp"

namespace vale {
namespace {

TEST(NumberFromTextTest, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    double value;
  };
  const Case kCases[] = {
      {"", 0},           {"   ", 0},     {"42", 42},     {"   42", 42},  {"\t42", 0},
      {"-7", -7},        {"+7", 7},      {"3.25", 3.25}, {".5", 0.5},    {"5.", 5},
      {".", 0},          {"-", 0},       {"+.5", 0.5},   {"- 5", 0},     {"1e3", 1000},
      {"1E+3", 1000},    {"2d2", 200},   {"2D-1", 0.2},  {"1e", 1},      {"1e+", 1},
      {"1ex", 1},        {"e5", 0},      {".e5", 0},     {"106/5", 106}, {"1:250", 1},
      {"12abc", 12},     {"1.2.3", 1.2}, {"4.5 ", 4.5},  {"007", 7},     {"1,5", 1},
      {"-0.25e1", -2.5}, {"1e-400", 0},
  };
  for (const Case& c : kCases) EXPECT_DOUBLE_EQ(number_from_text(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(number_from_text("1e400")));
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

TEST(NumberFromTextTest, SixteenBitValuesOrOverflow) {
  struct Case {
    double value;
    int expected;
  };
  const Case kCases[] = {{32767, 32767},     {-32768, -32768}, {32766.5, 32766},
                         {-32768.5, -32768}, {250.4, 250},     {0.5, 0}};
  for (const Case& c : kCases) EXPECT_EQ(to_int16(c.value), c.expected) << c.value;

  for (double value :
       {32767.5, 32768.0, -32769.0, -32768.6, 1e10, std::numeric_limits<double>::infinity()}) {
    try {
      to_int16(value);
      ADD_FAILURE() << value << " was taken";
    } catch (const GeneralError& error) {
      EXPECT_EQ(error.code, kOverflow) << value;
    }
  }
}

}  // namespace
}  // namespace vale
