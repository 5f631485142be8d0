// The three ways a run can fail, mirroring its three reports: a fault of the operator in the
// control file or a nodelist, a file that cannot be opened, and a general error with its code.
// They are raised where the fault is found and turned into a report by the run driver alone.
#pragma once

#include <string>

namespace vale {

// A fault the operator has to mend: control error code 0 to 8 and the text the report shows.
struct ControlFault {
  int code;
  std::string text;
};

// A file that could not be opened or created; `file_name` is the name as the run knows it.
struct OpenFailure {
  std::string file_name;
};

// Any other failure, with the error code the general error report prints.
struct GeneralError {
  int code;
  std::string device;
};

// Error codes of the general error report.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;

}  // namespace vale
