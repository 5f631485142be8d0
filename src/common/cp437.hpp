// Translation of code page 437 bytes to UTF-8 for the console.
#pragma once

#include <string>
#include <string_view>

namespace vale {

// Returns the UTF-8 form of code page 437 text. Every control byte (0 to 31 and 127) is shown as
// its code page 437 glyph, never raw, so text from files cannot drive the terminal; the byte 0 is
// shown as a blank.
std::string utf8_from_cp437(std::string_view cp437);

// Appends the UTF-8 form of one code page 437 byte to `out`, as utf8_from_cp437 does.
void append_utf8_glyph(std::string& out, unsigned char byte);

}  // namespace vale
