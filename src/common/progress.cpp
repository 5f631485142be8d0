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

std::size_t bar_length(std::int64_t total, std::int64_t done) {
  if (total <= 0) return kGaugeBarWidth;
  double length = std::floor(static_cast<double>(done) / static_cast<double>(total) * 50.0);
  if (length < 0) length = 0;
  if (length >= static_cast<double>(kGaugeBarWidth)) return kGaugeBarWidth;
  return static_cast<std::size_t>(length);
}

std::string progress_row(std::string_view label, std::int64_t total, std::int64_t done) {
  const std::size_t bar = bar_length(total, done);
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

void Gauge::show(std::int64_t total, std::int64_t done) {
  std::size_t bar = bar_length(total, done);
  if (bar == last_bar_) return;
  last_bar_ = bar;
  console_.gauge(progress_row(label_, total, done));
}

}  // namespace vale
