#include "driver/reports.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/version.hpp"

namespace vale {

std::string console_number(long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  return (value < 0 ? "-" : " ") + digits + " ";
}

std::string console_number(float value) {
  char buf[64];
  double v = std::fabs(static_cast<double>(value));
  std::snprintf(buf, sizeof buf, "%.7g", v);
  if (std::strchr(buf, 'e') != nullptr) {
    // Keep the plain form for very small or very large values, 7 significant digits still.
    int exponent = static_cast<int>(std::floor(std::log10(v)));
    int decimals = exponent < 0 ? 6 - exponent : 0;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    return (value < 0 ? "-" : " ") + s + " ";
  }
  return (value < 0 ? "-" : " ") + std::string(buf) + " ";
}

void show_banner(Console& console) {
  console.set_banner_colour();
  console.line_end();
  console.line_end();
  write_line(console, std::string("ValeWriter Version ") + kProgramVersion + kMakersNotice);
  console.line_end();
}

void warn_no_nodes(Console& console) {
  console.line_end();
  console.text("There must be at least one node listed in input file!");
  console.bell();
  console.line_end();
}

void print_general_error_report(Console& console, const GeneralError& error) {
  console.line_end();
  console.line_end();
  write_line(console, "ERROR!");
  write_line(console, "Got Error Code" + console_number(static_cast<long>(error.code)) +
                          " at line" + console_number(0L) + " on device ");
}

void print_open_failure_report(Console& console, const OpenFailure& failure) {
  console.line_end();
  console.line_end();
  write_line(console, "ERROR!");
  write_line(console, "Could not open file " + failure.file_name);
}

void print_completion_report(Console& console, const std::string& time_of_day,
                             const std::string& date, float running_time) {
  console.line_end();
  console.line_end();
  write_line(console, "Compilation complete at " + time_of_day + " on " + date);
  write_line(console, "(Running time was" + console_number(running_time) + "seconds)");
}

}  // namespace vale
