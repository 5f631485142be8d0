// The check of a FidoNet nodelist against the value its first line states. A list cut short by
// a broken download or unpack still reads as a list, only a shorter one; the stated value is
// what tells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/crc16.hpp"
#include "common/line_reader.hpp"
#include "control/settings.hpp"
#include "platform/console.hpp"

namespace vale {

// Returns the check value that `first_line` states: the line begins with ";A" and ends with ":"
// and a number of 1 to 5 digits, with blanks allowed around the number. Returns nothing for any
// other line; a list that begins with one is not checked.
std::optional<std::uint32_t> stated_check_value(std::string_view first_line);

// Takes the bytes behind the first line's line end and tells whether their CRC-16, without the
// end-of-file bytes (26) at the very end, is the stated value. A transfer may pad the file with
// any number of them; one anywhere else is a byte of the list.
class NodelistCheck : public ByteObserver {
 public:
  explicit NodelistCheck(std::uint32_t stated) : stated_(stated) {}

  void take(std::string_view bytes) override;

  // Returns true when the bytes taken so far, seen as the whole rest of the file, match.
  bool matches() const;

 private:
  std::uint32_t stated_;
  Crc16 crc_;  // every byte taken but the end-of-file bytes behind the last other byte
  std::uint64_t held_end_of_file_ = 0;  // end-of-file bytes taken since the last other byte
};

// Tells the operator that the nodelist `name` does not match its check value: with CHECKNODELIST
// on, ends the run by control fault 10 with `name` as its text; otherwise writes the two lines of
// the warning below the row the cursor stands on, leaving the cursor behind the second, and the
// run goes on.
void report_check_mismatch(const Settings& settings, Console& console, const std::string& name);

// With CHECKNODELIST on, ends the run by control fault 12 with `name` as its text: the nodelist
// states no check value in its first line (it is empty, cut inside that line, or begins with
// another line). Without it, does nothing: such a list is read unchecked.
void refuse_unchecked(const Settings& settings, const std::string& name);

}  // namespace vale
