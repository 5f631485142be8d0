// The one loop that hands bytes to a file until all of them are taken, for the screens (write),
// the work files (pwrite) and the commit's journal (write).
#pragma once

#include <cerrno>
#include <cstddef>

#include "common/failure.hpp"
#include "platform/errors.hpp"

namespace vale {

// Hands `count` bytes at `data` to `write_some(data, count, offset)` (offset counted from the
// first byte) until it has taken all of them; a call interrupted by a signal is made again.
// Returns 0, or the errno value of a failure, and EIO when a call takes nothing, which would
// otherwise be retried for ever.
template <typename WriteSome>
int write_all(WriteSome&& write_some, const char* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    auto n = write_some(data + done, count - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Writes as write_all() does; throws GeneralError with the code of the failure's errno value.
template <typename WriteSome>
void write_fully(WriteSome&& write_some, const char* data, std::size_t count) {
  if (int err = write_all(write_some, data, count)) throw GeneralError{error_code_of_errno(err)};
}

}  // namespace vale
