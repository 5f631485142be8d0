// The progress gauge of one phase of the run, drawn on the console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/progress.hpp"
#include "platform/console.hpp"

namespace vale {

// Shows how far a phase has come, for callers that update it for every line or row: the row is
// built and drawn only when its bar changes, so a phase of 100,000 rows draws it at most 51 times.
// What the console shows is the same as when every update is drawn.
class Gauge {
 public:
  // Requires: `console` outlives the gauge, and nothing but this gauge draws on the console's
  // row between the first and the last call of show.
  Gauge(Console& console, std::string label);

  // Draws progress_row(label, total, done) over the cursor's row, unless the row drawn last has
  // the same bar.
  void show(std::int64_t total, std::int64_t done);

 private:
  Console& console_;
  std::string label_;
  std::size_t last_bar_ = kGaugeBarWidth + 1;  // none drawn yet
};

}  // namespace vale
