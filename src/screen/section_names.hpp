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
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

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
  // Returns the name for a board called `name` with `node_number` (both as section_text returns
  // them; `name` not empty), and takes it: `name` cut to kSectionNameMax bytes when no earlier
  // name has that; else "name (node number)", the name cut so that the whole fits; else
  // "name (node number) (2)", "(3)" and on, or "name (2)" ... for a board without a node number
  // (and where the node number and count would leave no room for the name).
  std::string take(std::string_view name, std::string_view node_number);

 private:
  // Returns `name` cut so that it and `suffix` fit in kSectionNameMax bytes, followed by `suffix`
  // and trimmed, and takes it, when no name taken so far is that in any letter case.
  // Requires: suffix.size() < kSectionNameMax.
  std::optional<std::string> take_if_free(std::string_view name, std::string_view suffix);

  std::unordered_set<std::string> taken_;  // the names handed out, in capitals
};

}  // namespace vale
