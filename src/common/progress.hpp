// The one-row progress gauge of the console: a label, a bar of up to 50 characters between the
// end marks of the double-line box style, the right end mark in column 80.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vale {

class Console;

inline constexpr std::size_t kGaugeLabelWidth = 28;
inline constexpr std::size_t kGaugeBarWidth = 50;
inline constexpr std::size_t kScreenWidth = 80;

// Returns the 80-column gauge row in code page 437: the label cut or padded to 28 columns, the
// left end mark, floor(done / total * 50) bar characters (at most 50; a total of 0 or less draws a
// full bar), blanks, and the right end mark in column 80.
std::string progress_row(std::string_view label, std::int64_t total, std::int64_t done);

// Draws the gauge row on the console, in place of the row the cursor stands on; the cursor is
// left at column 1 of that row.
void show_progress(Console& console, std::string_view label, std::int64_t total, std::int64_t done);

}  // namespace vale
