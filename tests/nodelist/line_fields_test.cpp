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
    std::string_view rest = c.line;
    std::string_view field;
    EXPECT_EQ(cut_field(rest, field), c.cut) << c.name;
    EXPECT_EQ(field, c.field) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
}

TEST(LineFieldsTest, SubstituteBlanksTurnsUnderscoresAndControlCharactersIntoBlanks) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  std::string expected = every_byte;
  for (int b = 0; b < 32; ++b) expected[b] = ' ';
  expected['_'] = ' ';
  EXPECT_EQ(substitute_blanks(every_byte), expected);
  EXPECT_EQ(substitute_blanks(""), "");
}

TEST(LineFieldsTest, CapabilityIsAPlainSubstringSearch) {
  EXPECT_EQ(capability("CM,XA,V32B", "V32"), kOffered);
  EXPECT_EQ(capability("XHSTX", "HST"), kOffered);
  EXPECT_EQ(capability("CM,XA,V3,2", "V32"), kNotOffered);
  EXPECT_EQ(capability("", "MNP"), kNotOffered);
  EXPECT_EQ(capability("hst", "HST"), kNotOffered);  // the readers put the flags in capitals first
}

}  // namespace
}  // namespace vale
