// The row of a progress gauge: a label, a bar of up to 50 characters between the end marks of the
// double-line box style, the right end mark in column 80. Building the row is kept apart from
// drawing it, which the console does (platform/gauge.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vale {

inline constexpr std::size_t kGaugeLabelWidth = 28;
inline constexpr std::size_t kGaugeBarWidth = 50;
inline constexpr std::size_t kScreenWidth = 80;
static_assert(kGaugeLabelWidth + 1 + kGaugeBarWidth + 1 <= kScreenWidth);

// Returns the number of bar characters for `done` of `total`: floor(done / total * 50), at most 50;
// a total of 0 or less gives a full bar.
std::size_t bar_length(std::int64_t total, std::int64_t done);

// Returns the 80-column gauge row in code page 437: the label cut or padded to 28 columns, the
// left end mark, bar_length(total, done) bar characters, blanks, and the right end mark in
// column 80.
std::string progress_row(std::string_view label, std::int64_t total, std::int64_t done);

}  // namespace vale
