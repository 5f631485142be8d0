// The program's version text, shown by the banner and the goodbye screen's credit line.
#pragma once

namespace vale {

inline constexpr const char* kProgramVersion = "V2.10";
inline constexpr const char* kMakersNotice = " - written by the ValeWriter authors";

}  // namespace vale
