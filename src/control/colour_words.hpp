// Colour words: the names (BLACK to LIGHTWHITE) by which colour statements pick an entry of the
// colour tables of the settings record.
#pragma once

#include <string>
#include <string_view>

namespace vale {

// Returns the foreground string (ESC "[" and a colour pair) of a colour word matched without
// regard to case, GREY and GRAY being the same colour; the empty string for any other word,
// which the statement handler reports as a bad colour word.
std::string foreground_code_of(std::string_view word);

// Returns the background string (";40m" to ";47m") of one of the eight words BLACK to WHITE,
// matched without regard to case; the empty string for any other word, the light colours
// included.
std::string background_code_of(std::string_view word);

}  // namespace vale
