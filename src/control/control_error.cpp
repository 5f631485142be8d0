#include "control/control_error.hpp"

namespace vale {

void report_control_error(int code, std::string text) { throw ControlFault{code, std::move(text)}; }

void print_control_report(Console& console, const ControlFault& fault) {
  console.line_end();
  console.line_end();
  write_line(console, "Error in VALE Control File");
  console.bell();
  console.line_end();
  write_line(console, "   " + fault.text);
}

}  // namespace vale
