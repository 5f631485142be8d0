#include "screen/section_names.hpp"

#include <array>
#include <new>
#include <optional>
#include <tuple>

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

namespace {

std::size_t numbered(std::size_t most_boards) {
  if (most_boards > SectionNames::kHighestBoard) throw std::bad_alloc();
  return most_boards;
}

}  // namespace

SectionNames::SectionNames(std::size_t most_boards, Recall recall)
    : taken_(numbered(most_boards)), recall_(std::move(recall)) {}

std::optional<std::string> SectionNames::name_at(std::string_view name,
                                                 std::string_view node_number,
                                                 std::uint32_t count) {
  std::string with_node = " (" + std::string(node_number) + ")";
  // A board without a node number, or with one that would leave no room for the name, is told
  // apart by the count alone.
  if (node_number.empty() || with_node.size() >= kSectionNameMax) with_node.clear();
  std::string suffix;
  if (count == 1) {
    if (with_node.empty()) return std::nullopt;
    suffix = with_node;
  } else if (count >= 2) {
    suffix = with_node + " (" + std::to_string(count) + ")";
    if (suffix.size() >= kSectionNameMax) suffix = " (" + std::to_string(count) + ")";
  }
  std::string candidate(name.substr(0, kSectionNameMax - suffix.size()));
  trim_blanks(candidate);
  candidate += suffix;
  trim_blanks(candidate);
  return candidate;
}

std::string SectionNames::member_name(std::uint32_t member) const {
  std::uint32_t board = member;
  std::uint32_t count = 0;
  if (member >= kTryMark) std::tie(board, count) = tries_[member - kTryMark];
  const Board given = recall_ ? recall_(board) : boards_[board];
  return to_upper(name_at(given.name, given.node_number, count).value_or(""));
}

std::string SectionNames::take(std::string_view name, std::string_view node_number) {
  const auto board = static_cast<std::uint32_t>(boards_.size());
  if (board > kHighestBoard) throw std::bad_alloc();
  boards_.push_back({std::string(name), std::string(node_number)});
  return take(name, node_number, board);
}

std::string SectionNames::take(std::string_view name, std::string_view node_number,
                               std::uint32_t board) {
  auto recall = [this](std::uint32_t member) { return member_name(member); };
  if (board > kHighestBoard) throw std::bad_alloc();
  std::string key;
  for (std::uint32_t count = 0;; ++count) {
    if (count == 2) {
      // Past its own name and its node number: the counts this board's name took before.
      key = std::string(name) + '\0' + std::string(node_number);
      const auto next = next_count_.find(key);
      if (next != next_count_.end()) count = next->second;
    }
    std::optional<std::string> candidate = name_at(name, node_number, count);
    if (!candidate) continue;
    const bool own = count == 0;
    if (!own && tries_.size() > RecallSet::kHighestNumber - kTryMark) throw std::bad_alloc();
    const std::uint32_t member = own ? board : kTryMark + static_cast<std::uint32_t>(tries_.size());
    if (!taken_.insert(to_upper(*candidate), member, recall)) continue;
    if (!own) tries_.emplace_back(board, count);
    if (count >= 2) next_count_[key] = count + 1;
    return *candidate;
  }
}

}  // namespace vale
