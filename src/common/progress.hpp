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

// Returns the number of bar characters for `done` of `total`: floor(done / total * 50), at most 50;
// a total of 0 or less gives a full bar.
std::size_t bar_length(std::int64_t total, std::int64_t done);

// Returns the 80-column gauge row in code page 437: the label cut or padded to 28 columns, the
// left end mark, floor(done / total * 50) bar characters (at most 50; a total of 0 or less draws a
// full bar), blanks, and the right end mark in column 80.
std::string progress_row(std::string_view label, std::int64_t total, std::int64_t done);

// Draws the gauge row on the console, in place of the row the cursor stands on; the cursor is
// left at column 1 of that row.
void show_progress(Console& console, std::string_view label, std::int64_t total, std::int64_t done);

// The gauge of one phase, for callers that update it for every line or row: the row is built and
// drawn only when its bar changes, so a phase of 100,000 rows draws it at most 51 times. What the
// console shows is the same as when every update is drawn.
class Gauge {
 public:
  Gauge(Console& console, std::string label) : console_(console), label_(std::move(label)) {}
  void show(std::int64_t total, std::int64_t done);

 private:
  Console& console_;
  std::string label_;
  std::size_t last_bar_ = kGaugeBarWidth + 1;  // none drawn yet
};

}  // namespace vale
