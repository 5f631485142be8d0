// The box styles of the goodbye screen, and which style each of its two files uses.
// Five styles of eleven code page 437 characters each: 0 plain ASCII, 1 single lines, 2 double
// lines, 3 double horizontals with single verticals, 4 single horizontals with double verticals.
#pragma once

#include <array>
#include <cstddef>

#include "control/settings.hpp"

namespace vale {

// One box style, its characters in the order the table lists them.
struct BoxStyle {
  char top_left;
  char top_right;
  char bottom_left;
  char bottom_right;
  char vertical;      // every column border of the heading rows and the listing rows
  char horizontal;    // the runs of the top, separator and bottom lines
  char bottom_joint;  // a horizontal with a branch upward
  char top_joint;     // a horizontal with a branch downward
  char right_joint;   // a vertical with a branch to the left
  char left_joint;    // a vertical with a branch to the right
  char cross;
};

inline constexpr std::size_t kBoxStyleCount = 5;

// The plain file always uses this style, whatever BOXTYPE says.
inline constexpr int kPlainBoxStyle = 0;

// Returns the built-in table of the five styles, indexed 0 to 4.
const std::array<BoxStyle, kBoxStyleCount>& box_styles();

// Returns style `index`. Requires: 0 <= index <= 4 (BOXTYPE admits nothing else); an index
// outside the table gives style 0 rather than reading past it.
const BoxStyle& box_style(int index);

// Returns the box style that `box_type` selects: the value rounded half to even (2.5 is style 2,
// 3.5 style 4).
int box_style_index(float box_type);

// Returns the style of the ANSI file: the one that BOXTYPE chose, rounded half to even.
const BoxStyle& ansi_box_style(const Settings& settings);

}  // namespace vale
