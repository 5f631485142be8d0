/*
 * Reduces each update to a bar length and compares it with the last one drawn.
 */
#include "platform/gauge.hpp"

#include <utility>

namespace vale {

Gauge::Gauge(Console& console, std::string label) : console_(console), label_(std::move(label)) {}

void Gauge::show(std::int64_t total, std::int64_t done) {
  // Returns before last_bar_ changes, so that it records drawn bars only.
  if (!console_.shows_information()) return;
  const std::size_t bar = bar_length(total, done);
  if (bar == last_bar_) return;
  last_bar_ = bar;
  console_.gauge(progress_row(label_, total, done));
}

}  // namespace vale
