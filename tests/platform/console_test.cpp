/*
 * Feeds TranscriptConsole text, gauges, bells and line ends and compares the plain stream it
 * writes. A gauge stays pending until a line end or finish() prints it, or until a later gauge or
 * text takes its place.
 */
#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "common/progress.hpp"

namespace vale {
namespace {

TEST(TranscriptConsoleTest, RowsFollowTheCursor) {
  std::ostringstream out;
  TranscriptConsole console(out);
  console.line_end();
  write_line(console, "banner");
  console.gauge(progress_row("First", 10, 1));
  console.gauge(progress_row("First", 10, 10));  // replaces the row
  console.line_end();                            // keeps it
  console.gauge(progress_row("Second", 10, 5));
  console.text("Could NOT find X");  // replaces the gauge
  console.line_end();
  console.text("warning");
  console.bell();
  console.line_end();
  console.text("last");
  console.finish();
  // The label is filled up to 28 columns: 5 for "First" and 23 blanks.
  std::string full = "First" + std::string(23, ' ') + "\u2560";
  for (int i = 0; i < 50; ++i) full += "\u2550";
  full += "\u2563";
  EXPECT_EQ(out.str(), "\nbanner\n" + full + "\nCould NOT find X\nwarning\a\nlast\n");
}

TEST(TranscriptConsoleTest, ControlBytesFromFilesAreShownAsGlyphs) {
  std::ostringstream out;
  TranscriptConsole console(out);
  // The length is given because the literal holds a NUL, which would end the string early. CR and
  // LF become glyphs too, so text cannot break the row.
  console.text(std::string("a\x1b[2J\r\n\x07\x7f\0z", 11));
  console.finish();
  EXPECT_EQ(out.str(), "a\u2190[2J\u266a\u25d9\u2022\u2302 z\n");
}

TEST(TranscriptConsoleTest, GaugeLeftLastIsPrintedAtFinish) {
  std::ostringstream out;
  TranscriptConsole console(out);
  console.gauge(progress_row("G", 1, 1));
  console.finish();
  EXPECT_EQ(out.str().substr(0, 1), "G");
  EXPECT_EQ(out.str().back(), '\n');
}

}  // namespace
}  // namespace vale
