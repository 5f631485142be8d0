// Numbers read from text: control-file arguments, net selectors, nodelist fields and dates.
#pragma once

#include <cstdint>
#include <string_view>

namespace vale {

// Reads a decimal number from the start of `s`: leading blanks are skipped, then an optional
// sign, digits, an optional "." with digits, and an optional exponent (E, e, D or d, an optional
// sign) taken only when a digit follows it. Reading stops at the first byte that cannot continue
// the number; text without a number gives 0. A number beyond the range of a double is infinite,
// one too small for it 0. No locale changes what is read.
double number_from_text(std::string_view s);

// Rounds to the nearest whole number, a half going to the even neighbour.
double round_half_even(double value);

// What whole_number does with a number outside -32768..32767.
enum class BeyondSixteenBits {
  kOverflow,     // throws GeneralError{kOverflow}: a number the operator wrote
  kHeldAtLimit,  // gives -32768 or 32767: a number of the host's date, which no report names
};

// Reads the number at the start of `text` as number_from_text does and rounds it half to even to
// a 16-bit whole number; outside -32768..32767 it does what `beyond` says.
std::int16_t whole_number(std::string_view text,
                          BeyondSixteenBits beyond = BeyondSixteenBits::kOverflow);

}  // namespace vale
