/*
 * Checks the escape-code pieces that colour words stand for. A foreground piece opens the sequence
 * without closing it, and a background piece carries the final "m", so YELLOW on BLUE joins to ESC
 * "[1;33" and ";44m".
 */
#include "control/colour_words.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vale {
namespace {

TEST(ColourWordsTest, EveryWordGivesItsForegroundAndTheFirstEightABackground) {
  struct Case {
    const char* word;
    const char* pair;
    const char* background;  // empty: the word names no background
  };
  // The eight words with a background have intensity 0, the others 1, with the colour digit
  // running from 0 to 7 in both groups. GREY and GRAY share one code.
  const Case kCases[] = {
      {"BLACK", "0;30", ";40m"}, {"RED", "0;31", ";41m"},    {"GREEN", "0;32", ";42m"},
      {"BROWN", "0;33", ";43m"}, {"BLUE", "0;34", ";44m"},   {"MAGENTA", "0;35", ";45m"},
      {"CYAN", "0;36", ";46m"},  {"WHITE", "0;37", ";47m"},  {"GREY", "1;30", ""},
      {"GRAY", "1;30", ""},      {"LIGHTRED", "1;31", ""},   {"LIGHTGREEN", "1;32", ""},
      {"YELLOW", "1;33", ""},    {"LIGHTBLUE", "1;34", ""},  {"LIGHTMAGENTA", "1;35", ""},
      {"LIGHTCYAN", "1;36", ""}, {"LIGHTWHITE", "1;37", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(foreground_code_of(c.word), std::string("\x1b[") + c.pair) << c.word;
    EXPECT_EQ(background_code_of(c.word), c.background) << c.word;
  }
}

TEST(ColourWordsTest, WordsMatchInAnyCase) {
  for (const char* word : {"cyan", "Cyan", "CYAN", "cYaN"}) {
    EXPECT_EQ(foreground_code_of(word), "\x1b[0;36") << word;
    EXPECT_EQ(background_code_of(word), ";46m") << word;
  }
  EXPECT_EQ(foreground_code_of("lightMagenta"), "\x1b[1;35");
}

TEST(ColourWordsTest, OtherWordsGiveTheEmptyString) {
  // The lookup does not trim and wants the whole word: a blank, a tab or an extra letter at either
  // end makes it unknown.
  for (const char* word : {"", "PURPLE", "DARKBLUE", "LIGHT RED", " RED", "RED ", "RED\t", "REDS",
                           "LIGHT", "\xe9RED"}) {
    EXPECT_EQ(foreground_code_of(word), "") << word;
    EXPECT_EQ(background_code_of(word), "") << word;
  }
}

}  // namespace
}  // namespace vale
