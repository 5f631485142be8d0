/*
 * Keeps the style table as compile-time data and turns the configured box type into one of its
 * rows: the float setting is rounded to an index, and an index outside the table falls back to the
 * plain row before the lookup.
 */
#include "screen/box_styles.hpp"

#include "common/number.hpp"

namespace vale {

namespace {

// Codes above 127 do not fit a signed char, and the braces of the table would reject that
// narrowing without the explicit cast.
constexpr char b(int code) { return static_cast<char>(code); }

}  // namespace

const std::array<BoxStyle, kBoxStyleCount>& box_styles() {
  static constexpr std::array<BoxStyle, kBoxStyleCount> kStyles = {{
      {'+', '+', '+', '+', '|', '-', '+', '+', '+', '+', '+'},
      {b(218), b(191), b(192), b(217), b(179), b(196), b(193), b(194), b(180), b(195), b(197)},
      {b(201), b(187), b(200), b(188), b(186), b(205), b(202), b(203), b(185), b(204), b(206)},
      {b(213), b(184), b(212), b(190), b(179), b(205), b(207), b(209), b(181), b(198), b(216)},
      {b(214), b(183), b(211), b(189), b(186), b(196), b(208), b(210), b(182), b(199), b(215)},
  }};
  return kStyles;
}

const BoxStyle& box_style(int index) {
  if (index < 0 || index >= static_cast<int>(kBoxStyleCount)) index = kPlainBoxStyle;
  return box_styles()[static_cast<std::size_t>(index)];
}

int box_style_index(float box_type) {
  return static_cast<int>(round_half_even(static_cast<double>(box_type)));
}

const BoxStyle& ansi_box_style(const Settings& settings) {
  return box_style(box_style_index(settings.box_type));
}

}  // namespace vale
