// Text helpers shared by every subsystem. Text is bytes of code page 437; only the blank (32)
// counts as white space and only a to z change case.
#pragma once

#include <string>
#include <string_view>

namespace vale {

// Removes every blank at the start and then at the end of `s`, in place.
void trim_blanks(std::string& s);

// Returns `s` without its leading and trailing blanks.
std::string_view trimmed(std::string_view s);

// Returns `c` in capitals: a to z turned into A to Z, every other byte as it is. Without a branch,
// so that a loop over a text is done many bytes at a time.
inline char upper_case(char c) {
  return static_cast<char>(c - (c >= 'a' && c <= 'z' ? 'a' - 'A' : 0));
}

// True when `name` begins with a DOS drive: a letter, a to z in either case, and a colon ("C:").
inline bool starts_with_drive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && upper_case(name[0]) >= 'A' &&
         upper_case(name[0]) <= 'Z';
}

// True for the decimal digits 0 to 9.
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True for the letters A to Z and a to z.
inline bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Returns `s` with a to z turned into A to Z; every other byte stays.
std::string to_upper(std::string_view s);

// Puts `s` into `out` with a to z turned into A to Z, reusing the storage of `out`.
void to_upper_into(std::string& out, std::string_view s);

// Returns at most `count` bytes of `s` from `position` on; empty when `s` is shorter than that.
std::string_view text_at(std::string_view s, std::size_t position, std::size_t count);

// Returns the first `width` bytes of `s`, padded on the right with blanks to `width`.
std::string fixed_width(std::string_view s, std::size_t width);

// The line end of every line the system writes (it reads lines ended by LF as well).
inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace vale
