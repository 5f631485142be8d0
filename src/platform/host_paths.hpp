// Host path helpers shared by the files of the platform layer.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/file_id.hpp"

namespace vale {

// The prefix of the names of the temporary files this program makes beside its outputs.
inline constexpr const char* kTempPrefix = ".valewriter-";

// Returns the directory part of `path` ("." when it has none).
std::string parent_of(const std::string& path);
// Returns the last part of `path`.
std::string base_of(const std::string& path);
// Follows `path` through symbolic links to the name they finally lead to, which need not exist.
// Returns empty when the links go round in a circle or cannot be read. Where that name exists
// and `found` is given, sets `found` to what it is (the walk looked at it last). `known`, where
// given with a file type (st_mode not 0), is what `path` itself is, found by the caller's look at
// it a moment before, so that the walk need not look again.
std::string final_link_target(std::string path, struct stat* found = nullptr,
                              const struct stat* known = nullptr);

// The identity of the file that `st` describes.
inline FileId id_of(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Tells whether a directory is shared as /tmp is: writable by every user, with the sticky bit
// that lets each remove only its own files.
inline bool is_shared_directory(const struct stat& dir) {
  return (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
}

}  // namespace vale
