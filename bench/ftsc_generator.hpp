// A generator of FTSC nodelists of any size, for the benchmark: a Zone line, then nets of equal
// size under Region and Host lines, with hubs, private boards, Down lines, comments and an
// unselected net between the selected ones, as real nodelists have them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vale::bench {

// How many nets the boards are spread over; each is selected by one net selector.
inline constexpr int kSelectedNets = 100;

// Which telephone numbers the generated boards have, and which lines a run leaves out.
enum class Phones {
  kSomeRepeated,  // every 25th board repeats the number before it, private boards are unpublished
  kAllDistinct,   // every board a number of its own: the most the duplicate filter must remember
  // As kSomeRepeated, and of every 100 board lines 8 are Down, 8 Hold (neither listed) and 13
  // list the board before them again, its telephone number and telnet address: 29% of the lines
  // that a run with NODUPE does not list, as in a real list.
  kListLike,
};

// How many records the lines of a generated nodelist give a run.
struct ListCounts {
  std::int64_t records = 0;             // records compiled: every selected line but Down and Hold
  std::int64_t distinct_phones = 0;     // records NODUPE keeps in the modem layout
  std::int64_t distinct_addresses = 0;  // records NODUPE keeps in the internet layout (telnet)
  // Records compiled when "*" selects every line: the selected ones and the Zone line, the Region
  // lines and the unselected nets
  std::int64_t every_line_records = 0;
};

// Writes a nodelist of `boards` selected board lines (CR LF line ends, the end-of-file byte last)
// to `out`. With kSomeRepeated the duplicate filter has work to do. With `check_value` the first
// line states the check value of the rest of the file, as published lists do, so a run checks
// it; without, the run reads the same list unchecked. With `telnet` every board offers telnet
// (an ITN flag beside its INA address), so the internet layout lists it by its address and puts it
// in the dialing directory. Returns what the lines give a run.
ListCounts write_ftsc_nodelist(std::ostream& out, int boards, Phones phones = Phones::kSomeRepeated,
                               bool check_value = true, bool telnet = false);

// The net selectors ("1:100" ...) that select every board of the generated nodelist.
std::vector<std::string> selected_net_selectors();

// Node numbers of boards in the generated nodelist, `count` of them, spread over its nets.
std::vector<std::string> some_node_numbers(int boards, int count);

}  // namespace vale::bench
