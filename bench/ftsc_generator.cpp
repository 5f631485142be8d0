/*
 * Builds a synthetic nodelist and, while producing its lines, counts what a run should get from
 * them. write_ftsc_nodelist lets write_lines make everything behind the first line, then puts that
 * line, with or without a check value, in front. Nothing is random, so equal arguments give equal
 * bytes. The selector functions share the net numbering and boards_in_net with the writer, so the
 * nodes they name lie in the list if both are given the same number of boards.
 */
#include "ftsc_generator.hpp"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>

#include "common/crc16.hpp"

namespace vale::bench {

namespace {

constexpr int kFirstNet = 100;
constexpr int kUnselectedNet = 999;

// The first boards % kSelectedNets nets take one board more, so the sizes add up to `boards`: 250
// boards give nets 0 to 49 three each and the others two. Below 100 boards the last nets are
// empty.
int boards_in_net(int boards, int net_index) {
  return boards / kSelectedNets + (net_index < boards % kSelectedNets ? 1 : 0);
}

// Adding 1000000 keeps the leading zeros of a small serial: 1234 becomes 1001234, whose first
// digit is left out, and gives 1-200-001-234.
std::string telephone(int serial) {
  std::string digits = std::to_string(1000000 + serial % 9000000);
  return "1-" + std::to_string(200 + serial / 9000000) + "-" + digits.substr(1, 3) + "-" +
         digits.substr(4);
}

// What a board line of a list like a real one is, by its place among every 100 board lines: 8
// Down, 8 Hold and 13 that list the board before them again.
enum class LineKind { kBoard, kDown, kHold, kRepeat };

// The three tables have no place in common, so the order in which kind_of tests them does not
// matter.
constexpr int kDownPlaces[] = {7, 19, 31, 43, 55, 67, 79, 91};
constexpr int kHoldPlaces[] = {3, 15, 27, 39, 51, 63, 75, 87};
constexpr int kRepeatPlaces[] = {5, 11, 17, 23, 29, 35, 41, 47, 53, 59, 71, 83, 95};

template <std::size_t N>
bool is_one_of(int place, const int (&places)[N]) {
  return std::find(std::begin(places), std::end(places), place) != std::end(places);
}

LineKind kind_of(int serial, int node, Phones phones) {
  // Node 0 stays a board whatever its place, because its line is the Host line that opens the net.
  // Serial 0 is such a line, so a repeat always has a listed board to copy.
  if (phones != Phones::kListLike || node == 0) return LineKind::kBoard;
  const int place = serial % 100;
  if (is_one_of(place, kDownPlaces)) return LineKind::kDown;
  if (is_one_of(place, kHoldPlaces)) return LineKind::kHold;
  if (is_one_of(place, kRepeatPlaces)) return LineKind::kRepeat;
  return LineKind::kBoard;
}

// Writes every line behind the first one.
ListCounts write_lines(std::ostream& out, int boards, Phones phones, bool telnet) {
  ListCounts counts;
  out << ";A\r\n";
  out << "Zone,1,Generated_Zone,Anywhere,Zone_Coordinator,1-555-555-0001,9600,CM,XA\r\n";
  std::int64_t unselected_lines = 1;
  int serial = 0;
  // The telephone number and address of the last board listed, which a repeat lists again.
  std::string last_phone;
  int last_address = -1;
  for (int n = 0; n < kSelectedNets; ++n) {
    const int net = kFirstNet + n;
    if (n % 10 == 0) {
      out << "Region," << 10 + n / 10 << ",Region_" << n / 10
          << ",Somewhere,Region_Coordinator,1-555-555-0010,9600,CM\r\n";
      // A net nobody selects, read and skipped.
      out << "Host," << kUnselectedNet << ",Unselected_Net,Nowhere,Nobody,1-555-555-0999,2400\r\n";
      for (int node = 1; node <= 20; ++node) {
        out << "," << node << ",Unselected_" << node << ",Nowhere,Nobody,1-555-555-0999,2400\r\n";
      }
      // The Region line, the Host line and its 20 nodes. Ten such groups and the Zone line make
      // 221.
      unselected_lines += 1 + 1 + 20;
    }
    out << ";S Net " << net << "\r\n";
    const int count = boards_in_net(boards, n);
    for (int node = 0; node < count; ++node, ++serial) {
      const LineKind kind = kind_of(serial, node, phones);
      if (kind == LineKind::kDown || kind == LineKind::kHold) {
        out << (kind == LineKind::kDown ? "Down," : "Hold,") << node << ",Board_" << serial
            << "_of_Net_" << net << ",City_" << node % 300 << ",Sysop_" << serial << ","
            << telephone(serial) << ",9600,CM,XA,INA:board" << serial << ".example.net,IBN\r\n";
        // Leaves before the counts and the last phone and address change, so a repeat behind a
        // Down or Hold line copies the last board that was listed.
        continue;
      }
      // Node 0 is the Host line itself; every 50th a Hub, every 17th a private board.
      if (node == 0) {
        out << "Host," << net;
      } else if (node % 50 == 0) {
        out << "Hub," << node;
      } else if (node % 17 == 0) {
        out << "Pvt," << node;
      } else {
        out << "," << node;
      }
      const bool repeats = phones != Phones::kAllDistinct;
      const bool unpublished = repeats && node % 17 == 0 && node > 0;
      std::string phone = "-Unpublished-";
      int address = serial;
      if (kind == LineKind::kRepeat) {
        phone = last_phone;
        address = last_address;
      } else if (!unpublished) {
        // Serial 24 takes the number of serial 23, serial 49 that of 48.
        phone = telephone(repeats && serial % 25 == 24 ? serial - 1 : serial);
      }
      ++counts.records;
      // Each unpublished record counts as distinct. Other numbers are compared with the record
      // just before, the one a repeat copies.
      if (phone == "-Unpublished-" || phone != last_phone) ++counts.distinct_phones;
      if (address != last_address) ++counts.distinct_addresses;
      last_phone = phone;
      last_address = address;
      out << ",Board_" << serial << "_of_Net_" << net << ",City_" << node % 300 << ",Sysop_"
          << serial << "," << phone << ",9600,CM,XA";
      if (serial % 3 == 0) out << ",V32B,V42B";
      if (serial % 7 == 0) out << ",HST";
      if (serial % 11 == 0) out << ",MO";
      out << ",INA:board" << address << ".example.net," << (telnet ? "ITN" : "IBN") << "\r\n";
      // This line enters none of the counts, since Down lines are not compiled.
      if (node % 100 == 99)
        out << "Down," << 9000 + node << ",Gone,Nowhere,Nobody,-Unpublished-,300\r\n";
    }
  }
  out << ";E End of the generated nodelist\r\n";
  counts.every_line_records = counts.records + unselected_lines;
  return counts;
}

}  // namespace

ListCounts write_ftsc_nodelist(std::ostream& out, int boards, Phones phones, bool check_value,
                               bool telnet) {
  // The lines are held in memory because the first line, written before them, may need their check
  // value. That value covers neither the first line nor the closing end-of-file byte.
  std::ostringstream lines;
  const ListCounts counts = write_lines(lines, boards, phones, telnet);
  const std::string rest = lines.str();
  out << ";A Generated nodelist with " << boards << " boards";
  if (check_value) out << " : " << crc16(rest);
  out << "\r\n" << rest << "\x1a";
  return counts;
}

std::vector<std::string> selected_net_selectors() {
  std::vector<std::string> nets_named;
  for (int n = 0; n < kSelectedNets; ++n)
    nets_named.push_back("1:" + std::to_string(kFirstNet + n));
  return nets_named;
}

std::vector<std::string> some_node_numbers(int boards, int count) {
  std::vector<std::string> nodes;
  for (int i = 0; i < count; ++i) {
    const int n = i % kSelectedNets;
    const int size = boards_in_net(boards, n);
    // Avoids a remainder by zero below, so small lists can return fewer than `count` nodes.
    if (size < 2) continue;
    // The node lies between 1 and size - 1, never the Host line. With 10,000 boards, i = 20 gives
    // 1 + 140 % 99 = 42, so 1:120/42.
    nodes.push_back("1:" + std::to_string(kFirstNet + n) + "/" +
                    std::to_string(1 + (i * 7) % (size - 1)));
  }
  return nodes;
}

}  // namespace vale::bench
