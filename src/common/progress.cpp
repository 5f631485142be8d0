/*
 * Scales progress to a bar length and sets the bar into a row of fixed width.
 */
#include "common/progress.hpp"

#include <cmath>

#include "common/text.hpp"

namespace vale {

namespace {
constexpr char kLeftEnd = static_cast<char>(204);
constexpr char kBar = static_cast<char>(205);
constexpr char kRightEnd = static_cast<char>(185);
}  // namespace

std::size_t bar_length(std::int64_t total, std::int64_t done) {
  if (total <= 0) return kGaugeBarWidth;
  // 1 of 3 gives 16.67, floored to 16. Both bounds are checked before the cast, which is undefined
  // for a value out of range.
  const double length = std::floor(static_cast<double>(done) / static_cast<double>(total) *
                                   static_cast<double>(kGaugeBarWidth));
  if (length < 0) return 0;
  if (length >= static_cast<double>(kGaugeBarWidth)) return kGaugeBarWidth;
  return static_cast<std::size_t>(length);
}

std::string progress_row(std::string_view label, std::int64_t total, std::int64_t done) {
  std::string row = fixed_width(label, kGaugeLabelWidth);
  row += kLeftEnd;
  row.append(bar_length(total, done), kBar);
  // Label, end mark and a full bar take 28 + 1 + 50 = 79 columns, so this pads and never cuts.
  row.resize(kScreenWidth - 1, ' ');
  row += kRightEnd;
  return row;
}

}  // namespace vale
