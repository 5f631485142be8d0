/*
 * Checks that Gauge passes a row on to the console just when the bar has changed, so that long
 * jobs do not redraw it for each step. The bar has done * 50 / total characters, rounded down.
 */
#include "platform/gauge.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_console.hpp"

namespace vale {
namespace {

using testing::RecordingConsole;

TEST(GaugeTest, DrawsEachBarOnceWhenThereAreMoreUpdatesThanBarSteps) {
  struct Case {
    const char* name;
    std::int64_t total;
    std::vector<std::string> expected;  // the bars drawn, in order
  };
  std::vector<std::string> every_step;
  // With 1000 rows the bar grows every 20 rows, so 1001 updates give 51 bars, from 0 to 50.
  for (int bar = 0; bar <= 50; ++bar) every_step.push_back("[Rows " + std::to_string(bar) + "]");
  std::vector<std::string> from_one;  // 1 of 7 is already 7 bar characters
  for (int done = 1; done <= 7; ++done) {
    // Gives 7, 14, 21, 28, 35, 42 and 50.
    from_one.push_back("[Rows " + std::to_string(done * 50 / 7) + "]");
  }
  const Case kCases[] = {
      {"1000 rows, 51 bars", 1000, every_step},
      {"100,000 rows, 51 bars", 100000, every_step},
      {"7 rows, 7 bars", 7, from_one},
  };
  for (const Case& c : kCases) {
    RecordingConsole console;
    Gauge gauge(console, "Rows");
    // The short case starts at 1, as a start at 0 would put an empty bar in front of the expected
    // ones.
    for (std::int64_t done = c.total < 50 ? 1 : 0; done <= c.total; ++done) {
      gauge.show(c.total, done);
    }
    EXPECT_EQ(console.events, c.expected) << c.name;
  }
}

TEST(GaugeTest, DrawsTheRowOfItsLabel) {
  std::vector<std::string> rows;
  // Keeps the full row instead of the short event form. It holds a reference, so the vector is
  // declared first and outlives the console.
  class Rows : public RecordingConsole {
   public:
    explicit Rows(std::vector<std::string>& rows) : rows_(rows) {}
    void gauge(std::string_view row) override { rows_.emplace_back(row); }

   private:
    std::vector<std::string>& rows_;
  } console(rows);
  Gauge gauge(console, "Compiling NODELIST.122/3");
  gauge.show(3, 1);
  gauge.show(3, 1);
  // A total of 0 is drawn as a full bar, the same row as 1 of 1.
  gauge.show(0, 0);
  EXPECT_EQ(rows, (std::vector<std::string>{progress_row("Compiling NODELIST.122/3", 3, 1),
                                            progress_row("Compiling NODELIST.122/3", 1, 1)}));
}

}  // namespace
}  // namespace vale
