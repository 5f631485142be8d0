// Host path helpers shared by the files of the platform layer.
#pragma once

#include <string>

namespace vale {

// The prefix of the names of the temporary files this program makes beside its outputs.
inline constexpr const char* kTempPrefix = ".valewriter-";

// Returns the directory part of `path` ("." when it has none).
std::string parent_of(const std::string& path);
// Follows `path` through symbolic links to the name they finally lead to, which need not exist.
// Returns empty when the links go round in a circle or cannot be read.
std::string final_link_target(std::string path);

}  // namespace vale
