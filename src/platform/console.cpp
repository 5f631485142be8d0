#include "platform/console.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include <iostream>

#include "common/cp437.hpp"
#include "common/progress.hpp"
#include "platform/signals.hpp"

namespace vale {

namespace {

// The columns of the terminal `out` writes to, or 80 when it does not tell.
std::size_t terminal_columns(std::FILE* out) {
  winsize size{};
  if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kScreenWidth;
}

// A terminal that can redraw a row in place: standard output is a terminal, and TERM names one
// that is not "dumb".
bool is_smart_terminal() {
  if (!::isatty(STDOUT_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

// The user's wish for no colour at all: NO_COLOR set to anything but the empty string.
bool colour_refused() {
  const char* no_color = std::getenv("NO_COLOR");
  return no_color != nullptr && *no_color != '\0';
}

}  // namespace

void write_line(Console& console, std::string_view cp437) {
  console.text(cp437);
  console.line_end();
}

void inform(Console& console, std::string_view cp437) {
  if (!console.shows_information()) return;
  console.line_end();
  console.text(cp437);
}

TerminalConsole::TerminalConsole(std::FILE* out, bool colours) : out_(out), colours_(colours) {}

void TerminalConsole::text(std::string_view cp437) {
  if (cp437.empty()) return;
  if (at_gauge_) {
    // Text written over a gauge replaces its row.
    std::fputs("\r\x1b[2K", out_);
    at_gauge_ = false;
  }
  std::string utf8 = utf8_from_cp437(cp437);
  std::fwrite(utf8.data(), 1, utf8.size(), out_);
  row_open_ = true;
}

void TerminalConsole::line_end() {
  std::fputs("\r\n", out_);
  at_gauge_ = false;
  row_open_ = false;
}

void TerminalConsole::bell() {
  std::fputc('\a', out_);
  std::fflush(out_);
  row_open_ = true;
}

void TerminalConsole::gauge(std::string_view row) {
  // A row wider than the terminal would wrap, and the next gauge would be drawn over its second
  // half only: cut to the width, it stays on one row. The width is asked each time, so a window
  // made narrower during the run is followed.
  row = row.substr(0, terminal_columns(out_));
  std::string utf8 = "\r" + utf8_from_cp437(row) + "\r";
  std::fwrite(utf8.data(), 1, utf8.size(), out_);
  std::fflush(out_);
  at_gauge_ = true;
}

void TerminalConsole::set_banner_colour() {
  if (!colours_) return;
  std::fputs("\x1b[1;37;40m", out_);
  coloured_ = true;
  set_colour_reset_on_abrupt_end(::fileno(out_));
}

void TerminalConsole::finish() {
  // The last row stays whole, as in a transcript: a warning of a quiet run, or a gauge a signal
  // stopped, is not drawn over by the shell's prompt.
  if (row_open_ || at_gauge_) std::fputs("\r\n", out_);
  row_open_ = false;
  at_gauge_ = false;
  if (coloured_) std::fputs("\x1b[0m", out_);
  coloured_ = false;
  std::fflush(out_);
  set_colour_reset_on_abrupt_end(-1);
}

TranscriptConsole::TranscriptConsole(std::ostream& out) : out_(out) {}

void TranscriptConsole::text(std::string_view cp437) {
  if (cp437.empty()) return;
  if (at_gauge_) {
    row_.clear();
    at_gauge_ = false;
  }
  for (char c : cp437) append_utf8_glyph(row_, static_cast<unsigned char>(c));
}

void TranscriptConsole::line_end() {
  if (at_gauge_) row_ = utf8_from_cp437(gauge_);
  out_ << row_ << '\n';
  row_.clear();
  at_gauge_ = false;
}

void TranscriptConsole::bell() {
  if (at_gauge_) {
    row_.clear();
    at_gauge_ = false;
  }
  row_ += '\a';
}

void TranscriptConsole::gauge(std::string_view row) {
  // The row is translated only when the cursor leaves it, so a gauge redrawn for every line of a
  // long nodelist costs a copy of 80 bytes.
  gauge_.assign(row);
  at_gauge_ = true;
}

void TranscriptConsole::finish() {
  if (at_gauge_) row_ = utf8_from_cp437(gauge_);
  if (!row_.empty()) out_ << row_ << '\n';
  row_.clear();
  at_gauge_ = false;
  out_.flush();
}

std::unique_ptr<Console> make_stdout_console() {
  if (is_smart_terminal()) return std::make_unique<TerminalConsole>(stdout, !colour_refused());
  return std::make_unique<TranscriptConsole>(std::cout);
}

}  // namespace vale
