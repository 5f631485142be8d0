/*
 * Feeds tables of short texts through the helpers that take a nodelist line apart and compares the
 * results exactly. One cuts a line at its commas, one turns raw text into a field of a given
 * width, one reduces a flag list to names, and one sets a record's capability words from such a
 * list. Output strings are often filled beforehand, so a helper that appended instead of
 * overwriting would fail.
 */
#include "nodelist/line_fields.hpp"

#include <gtest/gtest.h>

#include "nodelist/node_record.hpp"

namespace vale {
namespace {

TEST(LineFieldsTest, CutFieldTakesTheTextBeforeTheNextComma) {
  struct Case {
    const char* name;
    std::string_view line;
    bool cut;
    std::string_view field, rest;
  };
  const Case kCases[] = {
      {"Middle", "a,b,c", true, "a", "b,c"}, {"EmptyField", ",b", true, "", "b"},
      {"CommaLast", "a,", true, "a", ""},    {"NoComma", "abc", false, "", "abc"},
      {"Empty", "", false, "", ""},
  };
  for (const Case& c : kCases) {
    // The call shortens this view in place. Without a comma it returns false and leaves the view
    // whole, so "abc" is still there to be taken as the last field.
    std::string_view rest = c.line;
    std::string_view field;
    EXPECT_EQ(cut_field(rest, field), c.cut) << c.name;
    EXPECT_EQ(field, c.field) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
}

TEST(LineFieldsTest, StoreFieldTurnsUnderscoresAndControlCharactersIntoBlanks) {
  std::string every_byte;
  // Counts in an int because a char cannot reach 256 and the loop would never end.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  std::string expected = every_byte;
  for (int b = 0; b < 32; ++b) expected[b] = ' ';
  expected['_'] = ' ';
  std::string field = "reused";
  // The width equals the 256 bytes of the value, so neither cutting nor padding hides a changed
  // byte; 127 and above must come through as they are.
  store_field(field, every_byte, every_byte.size());
  EXPECT_EQ(field, expected);
  store_field(field, "", 0);
  EXPECT_EQ(field, "");
}

TEST(LineFieldsTest, StoreFieldCutsAndPadsToTheWidth) {
  struct Case {
    const char* name;
    std::string_view value;
    std::size_t width;
    const char* field;
  };
  const Case kCases[] = {
      {"Padded", "ab_c", 6, "ab c  "},
      {"Cut", "abcdefgh", 5, "abcde"},
      {"ControlAtTheCut", "abcd\x1b", 5, "abcd "},
      {"EmptyPadded", "", 3, "   "},
  };
  for (const Case& c : kCases) {
    std::string field(40, 'x');  // the record buffer's earlier field
    store_field(field, c.value, c.width);
    EXPECT_EQ(field, c.field) << c.name;
  }
}

TEST(LineFieldsTest, FlagNamesAreTheFlagsInCapitalsCutAtTheirColons) {
  struct Case {
    std::string_view flags, names;
  };
  // The first colon of a flag ends its name, so "ITN:host:23:x" gives ITN, while commas stay even
  // around empty names: "a:b,,c:d," becomes "A,,C,".
  const Case kCases[] = {
      {"CM,XA,V32B,V42B", "CM,XA,V32B,V42B"},
      {"cm,v32b", "CM,V32B"},
      {"INA:bbs.mortal.example", "INA"},
      {"CM,IBN:mnp.example,ITN:hst.example:2323,V34", "CM,IBN,ITN,V34"},
      {"INA:mo.example,MO", "INA,MO"},
      {"ITN:host:23:x,IBN", "ITN,IBN"},
      {"a:b,,c:d,", "A,,C,"},
      {"", ""},
      {":", ""},
      {":x", ""},
      {"X:", "X"},
      {"U", "U"},
      {"IBN:24555", "IBN"},
      {"HST V32 MNP", "HST V32 MNP"},  // the own format may separate its flags by blanks
  };
  std::string names = "left over from the line before";
  for (const Case& c : kCases) {
    flag_names_into(names, c.flags);
    EXPECT_EQ(names, c.names) << c.flags;
  }
}

TEST(LineFieldsTest, CapabilitiesComeFromFlagNamesOnly) {
  struct Case {
    std::string_view flags;
    std::string caps;  // H, V, M, 4 when offered, in record order HST, V32, MNP, V42
  };
  // Matches are found inside a name but not across a comma: XHSTX offers HST, while "V3,2" and
  // "H,ST" offer nothing.
  const Case kCases[] = {
      {"V32B", "-V--"},
      {"V32B,V42B", "-V-4"},
      {"HST,MNP", "H-M-"},
      {"xhst,v32bis,mnp5,v42b", "HVM4"},
      {"INA:bbs.mortal.example", "----"},
      {"ITN:hst.example:2323", "----"},
      {"IBN:mnp.example", "----"},
      {"INA:v32.v42.example,V34", "----"},
      {"CM,INA:hst.example,HST", "H---"},
      {"", "----"},
      // A plain search of the names, byte for byte, anywhere in them.
      {"XHSTX", "H---"},
      {"CM,XA,V3,2", "----"},
      {"HS", "----"},
      {"V32", "-V--"},
      {"VV32,MMNP", "-VM-"},
      {"HSTV32MNPV42", "HVM4"},
      {"V4V42,H,ST", "---4"},
  };
  std::string names;
  for (const Case& c : kCases) {
    NodeRecord r;
    read_capabilities(c.flags, r, names);
    const std::string caps = {r.hst == kOffered ? 'H' : '-', r.v32 == kOffered ? 'V' : '-',
                              r.mnp == kOffered ? 'M' : '-', r.v42 == kOffered ? '4' : '-'};
    EXPECT_EQ(caps, c.caps) << c.flags;
  }
}

}  // namespace
}  // namespace vale
