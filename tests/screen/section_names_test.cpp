// Section names of the dialing directory: plain printable ASCII, at most 30 bytes, unique in any
// letter case.
#include "screen/section_names.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace vale {
namespace {

TEST(SectionNamesTest, TextASectionNameMayHold) {
  struct Case {
    std::string cp437;
    std::string text;
  };
  const Case kCases[] = {
      {"Plain Board 1", "Plain Board 1"},
      {"Evil|Good BBS", "Evil Good BBS"},
      {"||a||", "a"},
      {"Tab\tDEL\x7f"
       "CR\rNUL" +
           std::string(1, '\0') + "end",
       "Tab DEL CR NUL end"},
      {"  runs   of    blanks  ", "runs of blanks"},
      // Letters of code page 437 without their marks, the ligatures and sharp s spelt out.
      {"\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f", "CueaaaaceeeiiiAA"},
      {"\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9f", "EaeAEooouuyOUf"},
      {"\xa0\xa1\xa2\xa3\xa4\xa5", "aiounN"},
      {"\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xeb\xed\xee", "assGpSsmtFThOdfe"},
      // Signs and graphics are no letters: blanks.
      {"Price \x9b\x9c\x9d\x9e end", "Price end"},
      {"\xc9\xcd\xbb Box \xb0\xb1\xb2\xdb \xfe", "Box"},
      {"x\xec"
       "y\xef"
       "z\xf0"
       "w\xff",
       "x y z w"},
      {"\xb3", ""},
      {"", ""},
      // Brackets, ";", "=" and ":" stay: SyncTERM reads the name up to the last "]".
      {"The Wrong Number ][", "The Wrong Number ]["},
      {"a=b;c:d", "a=b;c:d"},
  };
  for (const Case& c : kCases) EXPECT_EQ(section_text(c.cp437), c.text) << c.cp437;
}

TEST(SectionNamesTest, UniqueInAnyCaseWithinThirtyBytes) {
  struct Take {
    const char* name;
    const char* node_number;
    const char* taken;
  };
  const Take kTakes[] = {
      {"Retro BBS", "1:2/3", "Retro BBS"},
      {"RETRO bbs", "1:2/4", "RETRO bbs (1:2/4)"},
      {"Retro BBS", "1:2/4", "Retro BBS (1:2/4) (2)"},
      {"Retro BBS", "", "Retro BBS (2)"},  // not "Retro BBS ()"
      {"Retro BBS", "", "Retro BBS (3)"},
      // Cut to 30 bytes, blanks at the cut dropped.
      {"Thirty One Characters Long Nam", "1:1/1", "Thirty One Characters Long Nam"},
      {"Thirty One Characters Long Name", "1:1/2", "Thirty One Characters (1:1/2)"},
      {"Thirty One Characters Long Name", "1:1/2", "Thirty One Charact (1:1/2) (2)"},
      {"Exactly Twenty Nine Bytes Her More", "", "Exactly Twenty Nine Bytes Her"},
      {"Exactly Twenty Nine Bytes Her", "", "Exactly Twenty Nine Bytes (2)"},
      // The longest node number leaves 12 bytes for the name, and a count beside it 8.
      {"Zone Net Node Point", "32767:32767/327", "Zone Net Node Point"},
      {"Zone Net Node Point", "32767:32767/327", "Zone Net Nod (32767:32767/327)"},
      {"Zone Net Node Point", "32767:32767/327", "Zone Net (32767:32767/327) (2)"},
      // A variant made for an earlier board is taken like any name.
      {"Taken (1:1/9)", "1:1/8", "Taken (1:1/9)"},
      {"Taken", "1:1/9", "Taken"},
      {"Taken", "1:1/9", "Taken (1:1/9) (2)"},
  };
  // Names that hold their boards, and names that ask for a board back by its number.
  SectionNames names;
  std::vector<SectionNames::Board> given;
  int recalls = 0;
  SectionNames recalling(std::size(kTakes), [&](std::uint32_t board) {
    ++recalls;
    return given.at(board);
  });
  for (const Take& t : kTakes) {
    const std::string taken = names.take(t.name, t.node_number);
    EXPECT_EQ(taken, t.taken) << t.name;
    EXPECT_LE(taken.size(), kSectionNameMax) << taken;
    given.push_back({t.name, t.node_number});
    const auto board = static_cast<std::uint32_t>(given.size() - 1);
    EXPECT_EQ(recalling.take(t.name, t.node_number, board), t.taken) << t.name;
  }
  // A board is recalled only where a name may be taken: at least once for every name taken.
  EXPECT_GE(recalls, 10);
  EXPECT_LE(recalls, 40);
}

TEST(SectionNamesTest, TooManyBoardsToNumber) {
  EXPECT_THROW(SectionNames(std::size_t{SectionNames::kHighestBoard} + 1,
                            [](std::uint32_t) { return SectionNames::Board{}; }),
               std::bad_alloc);
}

TEST(SectionNamesTest, CountAloneWhereTheNodeNumberLeavesNoRoom) {
  SectionNames names;
  const std::string node(27, '9');  // " (" + 27 + ")" is 30 bytes
  EXPECT_EQ(names.take("Board", node), "Board");
  EXPECT_EQ(names.take("Board", node), "Board (2)");
  EXPECT_EQ(names.take("board", node), "board (3)");
}

}  // namespace
}  // namespace vale
