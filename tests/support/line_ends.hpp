// Test support: a text with other line ends, as a file saved by a Unix editor, or edited by
// several editors over the years, holds it.
#pragma once

#include <string>

namespace vale::testing {

enum class LineEnds {
  kCrLf,   // as written
  kLf,     // every CR LF made an LF
  kMixed,  // every second CR LF made an LF, starting with the first
};

inline const char* name_of(LineEnds style) {
  return style == LineEnds::kCrLf ? "CR LF" : style == LineEnds::kLf ? "LF" : "mixed";
}

// Returns `crlf_text`, whose lines end with CR LF, with its line ends as `style` says. A CR or LF
// that is not part of a CR LF stays as it is.
inline std::string with_line_ends(const std::string& crlf_text, LineEnds style) {
  if (style == LineEnds::kCrLf) return crlf_text;
  std::string out;
  bool lf_next = true;
  for (std::size_t i = 0; i < crlf_text.size(); ++i) {
    if (crlf_text[i] == '\r' && i + 1 < crlf_text.size() && crlf_text[i + 1] == '\n') {
      if (style == LineEnds::kLf || lf_next) {
        out += '\n';
      } else {
        out += "\r\n";
      }
      lf_next = !lf_next;
      ++i;
      continue;
    }
    out += crlf_text[i];
  }
  return out;
}

inline constexpr LineEnds kEveryLineEnds[] = {LineEnds::kCrLf, LineEnds::kLf, LineEnds::kMixed};

}  // namespace vale::testing
