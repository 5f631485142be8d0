#include "common/progress.hpp"

#include <cmath>

#include "common/text.hpp"
#include "platform/console.hpp"

namespace vale {

namespace {
constexpr char kLeftEnd = static_cast<char>(204);
constexpr char kBar = static_cast<char>(205);
constexpr char kRightEnd = static_cast<char>(185);
}  // namespace

std::string progress_row(std::string_view label, std::int64_t total, std::int64_t done) {
  std::size_t bar = kGaugeBarWidth;
  if (total > 0) {
    double length = std::floor(static_cast<double>(done) / static_cast<double>(total) * 50.0);
    if (length < 0) length = 0;
    if (length < static_cast<double>(kGaugeBarWidth)) bar = static_cast<std::size_t>(length);
  }
  std::string row = fixed_width(label, kGaugeLabelWidth);
  row += kLeftEnd;
  row.append(bar, kBar);
  row.resize(kScreenWidth - 1, ' ');
  row += kRightEnd;
  return row;
}

void show_progress(Console& console, std::string_view label, std::int64_t total,
                   std::int64_t done) {
  console.gauge(progress_row(label, total, done));
}

}  // namespace vale
