/*
 * Finds a colour word by linear search, ignoring case, and uses its index to pick the code from
 * the foreground or background table. An unknown word gives an empty string; blanks are not
 * trimmed, so "RED " matches nothing.
 */
#include "control/colour_words.hpp"

#include <cstddef>

#include "common/text.hpp"
#include "control/settings.hpp"

namespace vale {

namespace {

struct ColourWord {
  std::string_view word;
  std::size_t index;  // into the colour tables
};

// In table order; only the first eight name a background as well.
constexpr ColourWord kColourWords[] = {
    {"BLACK", 0},      {"RED", 1},         {"GREEN", 2},   {"BROWN", 3},      {"BLUE", 4},
    {"MAGENTA", 5},    {"CYAN", 6},        {"WHITE", 7},   {"GREY", 8},       {"GRAY", 8},
    {"LIGHTRED", 9},   {"LIGHTGREEN", 10}, {"YELLOW", 11}, {"LIGHTBLUE", 12}, {"LIGHTMAGENTA", 13},
    {"LIGHTCYAN", 14}, {"LIGHTWHITE", 15},
};
// The background search stops after WHITE, so "YELLOW" has a code only as a foreground; a word
// inserted earlier would push WHITE out.
constexpr std::size_t kBackgroundWords = 8;

}  // namespace

std::string foreground_code_of(std::string_view word) {
  const std::string upper = to_upper(word);
  for (const ColourWord& c : kColourWords) {
    if (upper == c.word) return foreground_colors()[c.index];
  }
  return "";
}

std::string background_code_of(std::string_view word) {
  const std::string upper = to_upper(word);
  for (std::size_t i = 0; i < kBackgroundWords; ++i) {
    if (upper == kColourWords[i].word) return background_colors()[kColourWords[i].index];
  }
  return "";
}

}  // namespace vale
