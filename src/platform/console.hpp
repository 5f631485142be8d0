// The console of the run: an 80-column screen that shows plain lines and progress gauges.
#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace vale {

// What the run writes to the console. Text is code page 437; control bytes in it are shown as
// glyphs, never sent raw. Line ends and the bell are written only through their own calls.
class Console {
 public:
  virtual ~Console() = default;
  // Writes text at the cursor. Text written where a gauge was left replaces the gauge's row.
  virtual void text(std::string_view cp437) = 0;
  // Ends the current row; the cursor moves to column 1 of the next row.
  virtual void line_end() = 0;
  // Writes the bell character (code 7).
  virtual void bell() = 0;
  // Draws an 80-column gauge row over the row the cursor stands on and leaves the cursor at its
  // column 1, so the next gauge draws over it and a line end keeps it.
  virtual void gauge(std::string_view row) = 0;
  // Sets bright white on black for everything that follows.
  virtual void set_banner_colour() = 0;
  // Ends the run's output: the last row is printed and the terminal colour is reset.
  virtual void finish() = 0;

  // Tells whether the console shows what only informs: the banner, the gauges, the rows of the
  // phases and the completion report. A quiet console shows only warnings and reports, so a run
  // that goes well prints nothing.
  bool shows_information() const { return !quiet_; }
  void set_quiet(bool quiet) { quiet_ = quiet; }

 private:
  bool quiet_ = false;
};

// Writes `text` and a line end.
void write_line(Console& console, std::string_view cp437);

// Starts a row of information (a phase: "Formatting...") below the cursor's row, unless the
// console is quiet.
void inform(Console& console, std::string_view cp437);

// A console on a terminal: UTF-8, colours (unless told to go without), gauges redrawn in place,
// each cut to the terminal's width so that it stays on one row.
class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(std::FILE* out, bool colours = true);
  void text(std::string_view cp437) override;
  void line_end() override;
  void bell() override;
  void gauge(std::string_view row) override;
  void set_banner_colour() override;
  void finish() override;

 private:
  std::FILE* out_;
  bool colours_;
  bool at_gauge_ = false;
  bool row_open_ = false;  // text stands on the cursor's row, which no line end has ended
  bool coloured_ = false;
};

// A console whose output is not a terminal: no escape sequences; what is printed is the final
// screen, row by row. A row is printed with "\n" when the cursor leaves it.
class TranscriptConsole : public Console {
 public:
  explicit TranscriptConsole(std::ostream& out);
  void text(std::string_view cp437) override;
  void line_end() override;
  void bell() override;
  void gauge(std::string_view row) override;
  void set_banner_colour() override {}
  void finish() override;

 private:
  std::ostream& out_;
  std::string row_;    // UTF-8 of the current row
  std::string gauge_;  // code page 437 of the gauge the cursor stands on, if any
  bool at_gauge_ = false;
};

// Returns the console for the process's standard output: a terminal console when it is a
// terminal and TERM is set and not "dumb", a transcript console otherwise. A terminal console
// shows no colour when NO_COLOR is set and not empty (no-color.org).
std::unique_ptr<Console> make_stdout_console();

}  // namespace vale
