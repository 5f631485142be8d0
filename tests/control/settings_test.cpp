/*
 * Checks how complete_colours joins the background to the other colours of a Settings record.
 * init_settings leaves each colour as an open escape sequence, such as "\x1b[1;36", and the call
 * appends the background, such as ";44m", whose m closes it. The record is changed in place.
 */
#include "control/settings.hpp"

#include <gtest/gtest.h>

namespace vale {
namespace {

TEST(CompleteColoursTest, EveryElementColourEndsInTheBackgroundOnce) {
  Settings settings = init_settings();
  settings.header_color = "";  // a colour statement whose word was not a colour word
  settings.background_color = ";44m";
  complete_colours(settings);
  // The background is appended even to an empty colour, so here it stands alone.
  EXPECT_EQ(settings.header_color, ";44m");
  EXPECT_EQ(settings.our_name_color, "\x1b[1;33;44m");
  EXPECT_EQ(settings.border_color, "\x1b[1;37;44m");
  EXPECT_EQ(settings.name_color, "\x1b[1;32;44m");
  EXPECT_EQ(settings.num_digit_color, "\x1b[1;35;44m");
  EXPECT_EQ(settings.num_dash_color, "\x1b[0;33;44m");
  EXPECT_EQ(settings.node_digit_color, "\x1b[1;31;44m");
  EXPECT_EQ(settings.node_dash_color, "\x1b[0;35;44m");
  EXPECT_EQ(settings.no_color, "\x1b[0;31;44m");
  EXPECT_EQ(settings.yes_color, "\x1b[1;33;44m");
  EXPECT_EQ(settings.baud_color, "\x1b[1;34;44m");
  EXPECT_EQ(settings.last_line_color, "\x1b[1;33;44m");
  // The background must not be appended to itself.
  EXPECT_EQ(settings.background_color, ";44m");
}

TEST(CompleteColoursTest, AnEmptyBackgroundLeavesTheColoursAsTheyAre) {
  Settings settings = init_settings();
  settings.background_color = "";
  complete_colours(settings);
  EXPECT_EQ(settings.header_color, "\x1b[1;36");
  EXPECT_EQ(settings.border_color, "\x1b[1;37");
}

}  // namespace
}  // namespace vale
