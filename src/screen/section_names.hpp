// The section names of a dialing directory, made so that SyncTERM reads back each one as written
// and tells every one from the others.
//
// SyncTERM keeps 30 bytes of an entry's name, compares names without regard to letter case and
// blanks at their ends, takes a "|" in a section name as a separator between alternative names
// (so "[Evil|Good BBS]" answers to a lookup of "Good BBS"), and keeps only the first of two
// sections whose names match. A name is therefore plain printable ASCII without "|", at most 30
// bytes, and unique in any letter case after that cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/recall_set.hpp"

namespace vale {

// The most bytes of a section name that SyncTERM keeps.
inline constexpr std::size_t kSectionNameMax = 30;

// Returns code page 437 text as a section name may hold it: its letters with marks written
// without them ("é" e, "Ä" A, "ß" ss, "æ" ae, Greek letters as their Latin letters), "|" and
// every other byte outside printable ASCII (control characters, DEL, graphics) made a blank,
// runs of blanks made one, trimmed. The text is not cut.
std::string section_text(std::string_view cp437);

// Hands out the section names of one directory, each unique in any letter case.
class SectionNames {
 public:
  // What a board gave take(): its name and node number.
  struct Board {
    std::string name;
    std::string node_number;
  };
  // Returns what board `board` gave take().
  using Recall = std::function<Board(std::uint32_t board)>;
  // The highest board number a directory that recalls its boards may be given.
  static constexpr std::uint32_t kHighestBoard = 0x7FFFFFFEu;

  // Names that hold what every board gave them: for a short directory.
  SectionNames() = default;
  // Names of at most `most_boards` boards numbered by their owner, which `recall` gives back:
  // the names hold eight bytes for each name taken, and where a name may be taken already they
  // recall the board that took it. Throws std::bad_alloc when `most_boards` are more than
  // kHighestBoard.
  SectionNames(std::size_t most_boards, Recall recall);
  SectionNames(const SectionNames&) = delete;
  SectionNames& operator=(const SectionNames&) = delete;

  // Returns the name for a board called `name` with `node_number` (both as section_text returns
  // them; `name` not empty), and takes it: `name` cut to kSectionNameMax bytes when no earlier
  // name has that; else "name (node number)", the name cut so that the whole fits; else
  // "name (node number) (2)", "(3)" and on, or "name (2)" ... for a board without a node number
  // (and where the node number and count would leave no room for the name). The first form is
  // for names that hold their boards, the second for names that recall board `board`.
  std::string take(std::string_view name, std::string_view node_number);
  std::string take(std::string_view name, std::string_view node_number, std::uint32_t board);

 private:
  // The name a board takes at its try `count`: 0 its name, 1 with its node number (none where
  // that leaves no room), 2 on with a count.
  static std::optional<std::string> name_at(std::string_view name, std::string_view node_number,
                                            std::uint32_t count);
  // The name, in capitals, of the member `member` of taken_.
  std::string member_name(std::uint32_t member) const;

  // The names taken, in capitals: a board's own name as the board's number, any other try as
  // kTryMark and its place in tries_.
  static constexpr std::uint32_t kTryMark = 0x80000000u;
  RecallSet taken_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tries_;  // board and try of a member
  // What each board gave, where the names hold them; else the recall.
  std::vector<Board> boards_;
  Recall recall_;
  // For a name and node number that took a count already, the next count to try: every count
  // below it is taken, so a board listed many times is named at once, not after every count.
  std::unordered_map<std::string, std::uint32_t> next_count_;
};

}  // namespace vale
