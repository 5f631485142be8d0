#include "screen/section_names.hpp"

#include <array>
#include <optional>

#include "common/text.hpp"

namespace vale {

namespace {

// The ASCII spelling of each code page 437 byte from 128 on; empty for one that is no letter.
constexpr std::array<std::string_view, 128> kLetterSpellings = [] {
  std::array<std::string_view, 128> spellings{};
  // 0x80 to 0xA5: the Latin letters with marks, the currency signs among them no letters.
  constexpr std::string_view kLatin[] = {
      "C", "u",  "e",  "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "A", "A",  //
      "E", "ae", "AE", "o", "o", "o", "u", "u", "y", "O", "U", "",  "",  "",  "",  "f",  //
      "a", "i",  "o",  "u", "n", "N"};
  // 0xE0 to 0xEE: the Greek letters, 0xE1 doing for the German sharp s.
  constexpr std::string_view kGreek[] = {"a", "ss", "G", "p", "S", "s", "m", "t",
                                         "F", "Th", "O", "d", "",  "f", "e"};
  static_assert(std::size(kLatin) == 0xA6 - 0x80 && std::size(kGreek) == 0xEF - 0xE0);
  for (std::size_t i = 0; i < std::size(kLatin); ++i) spellings[i] = kLatin[i];
  for (std::size_t i = 0; i < std::size(kGreek); ++i) spellings[0xE0 - 0x80 + i] = kGreek[i];
  return spellings;
}();

// Appends the spelling of one byte to `out`, a run of blanks kept to one.
void append_spelling(std::string& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  std::string_view spelling(&c, 1);
  if (byte >= 0x80) {
    spelling = kLetterSpellings[byte - 0x80];
  } else if (byte < 0x20 || byte == 0x7F || c == '|') {
    spelling = {};
  }
  if (spelling.empty() || spelling == " ") {
    if (out.empty() || out.back() != ' ') out += ' ';
  } else {
    out += spelling;
  }
}

}  // namespace

std::string section_text(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) append_spelling(out, c);
  trim_blanks(out);
  return out;
}

std::optional<std::string> SectionNames::take_if_free(std::string_view name,
                                                      std::string_view suffix) {
  std::string candidate(name.substr(0, kSectionNameMax - suffix.size()));
  trim_blanks(candidate);
  candidate += suffix;
  trim_blanks(candidate);
  if (!taken_.insert(to_upper(candidate)).second) return std::nullopt;
  return candidate;
}

std::string SectionNames::take(std::string_view name, std::string_view node_number) {
  if (std::optional<std::string> taken = take_if_free(name, "")) return *taken;
  std::string with_node = " (" + std::string(node_number) + ")";
  // A board without a node number, or with one that would leave no room for the name, is told
  // apart by the count alone.
  if (node_number.empty() || with_node.size() >= kSectionNameMax) with_node.clear();
  if (!with_node.empty()) {
    if (std::optional<std::string> taken = take_if_free(name, with_node)) return *taken;
  }
  for (std::size_t n = 2;; ++n) {
    std::string suffix = with_node + " (" + std::to_string(n) + ")";
    if (suffix.size() >= kSectionNameMax) suffix = " (" + std::to_string(n) + ")";
    if (std::optional<std::string> taken = take_if_free(name, suffix)) return *taken;
  }
}

}  // namespace vale
