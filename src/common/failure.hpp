// The three ways a run can fail, mirroring its three reports: a fault of the operator in the
// control file or a nodelist, a file that cannot be opened, and a general error with its code.
// They are raised where the fault is found and turned into a report by the run driver alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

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
  kNoBoardLeft = 11,          // no board is left to list after the filters
  kNoCheckValue = 12,         // with CHECKNODELIST ON, a nodelist that states no check value
};

// A fault the operator has to mend: its code, the text the report shows and, for a fault that
// lies in one line of a file, that line.
struct ControlFault {
  ControlFaultCode code;
  std::string text;
  // The file as the run names it and the number of the line, counted from 1 with every line of
  // the file (comments too); a line of 0 for a fault of a whole file or of the run, which the
  // report places nowhere.
  std::string file = {};
  std::int64_t line = 0;
};

// A file that could not be opened or created; `file_name` is the name as the run knows it.
struct OpenFailure {
  std::string file_name;
};

// Any other failure, with the error code the general error report prints and, for a failure
// while a named file is read or written, that name as the control file or the run gave it (its
// device); empty where no file is involved.
struct GeneralError {
  int code;
  std::string device = {};
};

// Runs `step`, which reads or writes the file `name`, and returns what it returns. A general
// error it raises that names no device yet gets `name`: the innermost name is the one that
// counts, so a work file written while a nodelist is read is named itself.
template <typename Step>
decltype(auto) on_device(std::string_view name, Step&& step) {
  try {
    return std::forward<Step>(step)();
  } catch (GeneralError& error) {
    if (error.device.empty()) error.device = name;
    throw;
  }
}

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
