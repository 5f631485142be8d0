// The three ways a run can fail, mirroring its three reports: a fault of the operator in the
// control file or a nodelist, a file that cannot be opened, and a general error with its code.
// They are raised where the fault is found and turned into a report by the run driver alone.
#pragma once

#include <string>

namespace vale {

// The faults of the control-file error report, each with the message of its own.
enum class ControlFaultCode {
  kUnknownCommand = 0,        // a keyword no statement has
  kBoxTypeOutOfRange = 1,     // BOXTYPE below 0 or above 4
  kNotOnOrOff = 2,            // a switch given neither ON nor OFF
  kTooManyNets = 3,           // more than 100 nodelist entries
  kBadNodelistStatement = 4,  // a NODELIST statement of another form
  kNodelistNotFound = 5,      // no file for a NODELIST statement
  kBadOwnLine = 6,            // a line of an own-format nodelist with too few commas
  kBadFtscLine = 7,           // a line of an FTSC nodelist with too few commas
  kTooManyExcludes = 8,       // more than 100 EXCLUDE statements
  kBadColourWord = 9,         // a colour statement whose word names no colour
  kNodelistMismatch = 10,     // with CHECKNODELIST ON, a nodelist that fails its check value
};

// A fault the operator has to mend: its code and the text the report shows.
struct ControlFault {
  ControlFaultCode code;
  std::string text;
};

// A file that could not be opened or created; `file_name` is the name as the run knows it.
struct OpenFailure {
  std::string file_name;
};

// Any other failure, with the error code the general error report prints.
struct GeneralError {
  int code;
};

// Error codes of the general error report.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kInternalError = 51;  // a failure of the program itself
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;

}  // namespace vale
