// Where a file lies: the device and inode that every name of one file shares.
#pragma once

#include <cstdint>

namespace vale {

struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

}  // namespace vale
