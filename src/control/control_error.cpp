/*
 * Turns a fault in the control file or a nodelist into an exception, and a caught exception into
 * text on the console. Statement handlers call report_control_error, whose throw leaves them at
 * once with a code and the offending text. print_control_report then has control_report_lines
 * choose the wording for that code, and adds place_line when the fault carries a line number.
 */
#include "control/control_error.hpp"

namespace vale {

// Sets only the code and the text, since the function is not told a file or line.
void report_control_error(ControlFaultCode code, std::string text) {
  throw ControlFault{code, std::move(text)};
}

std::vector<std::string> control_report_lines(ControlFaultCode code, const std::string& text) {
  const std::string shown = "   " + text;
  switch (code) {
    case ControlFaultCode::kUnknownCommand:
      return {"I could not understand the following command:", shown};
    case ControlFaultCode::kBoxTypeOutOfRange:
      // The label replaces the plain indented line: for BOXTYPE 7 the text is the whole statement,
      // giving "You specified: BOXTYPE 7".
      return {"Boxtype out of range, must be 0 through 4.", "   You specified: " + text};
    case ControlFaultCode::kNotOnOrOff:
      return {"I could not understand what you meant here:", shown, "",
              "This command requires either ON or OFF to be valid."};
    case ControlFaultCode::kTooManyNets:
      // The text is not shown for this code; the NODELIST handler passes an empty one.
      return {"I can only process a maximum of 100 net/region/zone numbers.",
              "You have defined too many of them in the VALE Control File."};
    case ControlFaultCode::kBadNodelistStatement:
      return {"I can't figure out this nodelist entry:",
              shown,
              "",
              "Correct syntax is as follows:",
              "   NODELIST VALE [d:][\\path\\path\\]FILENAME.EXT",
              "   NODELIST FTSC [d:][\\path\\path\\]FILENAME.EXT [net] [net] [etc.]",
              "   NODELIST FTSC [d:][\\path\\path\\]FILENAME.### [net] [net] [etc.]"};
    case ControlFaultCode::kNodelistNotFound:
      return {"I can't find a nodelist named " + text};
    case ControlFaultCode::kBadOwnLine:
      return {"Bad line in VALE-format nodelist:", shown};
    case ControlFaultCode::kBadFtscLine:
      return {"Bad line in FTSC-format nodelist:", shown};
    case ControlFaultCode::kTooManyExcludes:
      return {"VALE can only process up to 100 EXCLUDE statements.  You have used", "too many."};
    case ControlFaultCode::kBadColourWord:
      return {"I could not understand the colour here:",
              shown,
              "",
              "The colours are BLACK, RED, GREEN, BROWN, BLUE, MAGENTA, CYAN and WHITE,",
              "which also serve as backgrounds, and GREY, LIGHTRED, LIGHTGREEN, YELLOW,",
              "LIGHTBLUE, LIGHTMAGENTA, LIGHTCYAN and LIGHTWHITE."};
    case ControlFaultCode::kNodelistMismatch:
      return {"This nodelist does not match the check value in its first line:", shown, "",
              "It may be damaged or incomplete: fetch it again."};
    case ControlFaultCode::kNoBoardLeft:
      // The last two literals have no comma between them, so they join into one line: the message
      // has two lines, not three.
      return {"No board is left to list, so the earlier screens stay as they were.",
              "Check the nets and EXCLUDE statements of the control file and the nodelists they "
              "name."};
    case ControlFaultCode::kNoCheckValue:
      return {"This nodelist states no check value in its first line:", shown, "",
              "CHECKNODELIST ON accepts only nodelists that state one."};
  }
  // Reached only by a code without a case above; the switch has no default, so such a fault still
  // shows its text.
  return {shown};
}

void print_control_report(Console& console, const ControlFault& fault) {
  console.line_end();
  console.line_end();
  write_line(console, "Error in VALE Control File");
  console.bell();
  console.line_end();
  for (const std::string& line : control_report_lines(fault.code, fault.text)) {
    write_line(console, line);
  }
  // A line number of 0 means the fault has no single place, so no place is printed.
  if (fault.line > 0) write_line(console, place_line(fault.file, fault.line));
}

std::string place_line(std::string_view file, std::int64_t line) {
  return "(line " + std::to_string(line) + " of " + std::string(file) + ")";
}

}  // namespace vale
