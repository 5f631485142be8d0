#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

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

// The bytes a terminal console writes for a banner, a gauge, a line and the end of the output.
std::string terminal_bytes(bool colours) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&bytes, &size);
  {
    TerminalConsole console(stream, colours);
    console.set_banner_colour();
    console.gauge(progress_row("Reading Control File", 10, 10));
    write_line(console, "Formatting...");
    console.finish();
  }
  std::fclose(stream);
  std::string shown(bytes, size);
  std::free(bytes);
  return shown;
}

TEST(TerminalConsoleTest, WithoutColoursNoColourIsSetOrReset) {
  const std::string coloured = terminal_bytes(true);
  EXPECT_EQ(coloured.rfind("\x1b[1;37;40m", 0), 0u) << coloured;
  EXPECT_EQ(coloured.substr(coloured.size() - 4), "\x1b[0m");
  const std::string plain = terminal_bytes(false);
  EXPECT_FALSE(std::regex_search(plain, std::regex("\x1b\\[[0-9;]*m"))) << plain;
  // The gauge is still redrawn in place, and cleared when text replaces it.
  EXPECT_EQ(plain.rfind("\rReading Control File", 0), 0u) << plain;
  EXPECT_NE(plain.find("\r\x1b[2KFormatting...\r\n"), std::string::npos) << plain;
}

// Output that ends inside a row (a quiet run's warning, a gauge a signal stopped) is ended by
// finish, before the colour is reset, so the shell's prompt draws below it.
TEST(TerminalConsoleTest, FinishEndsTheLastRow) {
  struct Case {
    const char* name;
    void (*write)(Console&);
    const char* ending;  // what the output ends with
  };
  const Case kCases[] = {
      {"text", [](Console& c) { c.text("It may be damaged or incomplete."); },
       "incomplete.\r\n\x1b[0m"},
      {"gauge", [](Console& c) { c.gauge(progress_row("Compiling X", 2, 1)); },
       "\u2563\r\r\n\x1b[0m"},
      {"a line already ended", [](Console& c) { write_line(c, "done"); }, "done\r\n\x1b[0m"},
      {"bell",
       [](Console& c) {
         c.text("Warning");
         c.bell();
       },
       "Warning\a\r\n\x1b[0m"},
  };
  for (const Case& c : kCases) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* stream = ::open_memstream(&bytes, &size);
    {
      TerminalConsole console(stream);
      console.set_banner_colour();
      c.write(console);
      console.finish();
      console.finish();  // a second finish adds nothing
    }
    std::fclose(stream);
    const std::string shown(bytes, size);
    std::free(bytes);
    const std::string ending = c.ending;
    ASSERT_GE(shown.size(), ending.size()) << c.name;
    EXPECT_EQ(shown.substr(shown.size() - ending.size()), ending) << c.name;
  }
}

}  // namespace
}  // namespace vale
