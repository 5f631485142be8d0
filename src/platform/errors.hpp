// The host's errno values as the error codes of the general error report.
#pragma once

namespace vale {

// Returns the error code of the general error report for an errno value.
int error_code_of_errno(int err);

// Throws the GeneralError of an errno value.
[[noreturn]] void throw_errno(int err);

}  // namespace vale
