// The one loop that hands bytes to a file until all of them are taken, for the screens (write)
// and the work files (pwrite).
#pragma once

#include <cerrno>
#include <cstddef>

#include "common/failure.hpp"
#include "platform/errors.hpp"

namespace vale {

// Hands `count` bytes at `data` to `write_some(data, count, offset)` (offset counted from the
// first byte) until it has taken all of them; a call interrupted by a signal is made again. Throws
// GeneralError with the code of errno on a failure, and with kDeviceIoError when a call takes
// nothing, which would otherwise be retried for ever.
template <typename WriteSome>
void write_fully(WriteSome&& write_some, const char* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    auto n = write_some(data + done, count - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw GeneralError{error_code_of_errno(errno)};
    }
    if (n == 0) throw GeneralError{kDeviceIoError};
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace vale
