/*
 * Builds a nodelist from the board count alone, with no random source, so equal arguments give
 * equal bytes. The body goes to memory first, because the opening line may state a CRC of what
 * follows it. The selectors and node numbers are derived from the same net constants and size rule
 * as the lines, so node numbers match a list only when both are asked for with the same board
 * count.
 */
#include "ftsc_generator.hpp"

#include <sstream>
#include <string>

#include "common/crc16.hpp"

namespace vale::bench {

namespace {

constexpr int kFirstNet = 100;
constexpr int kUnselectedNet = 999;

// The remainder goes to the first nets, so the sizes add up to `boards`: 250 boards give 3 each to
// nets 0 to 49 and 2 each to the rest.
int boards_in_net(int boards, int net_index) {
  return boards / kSelectedNets + (net_index < boards % kSelectedNets ? 1 : 0);
}

std::string telephone(int serial) {
  std::string digits = std::to_string(1000000 + serial % 9000000);
  return "1-" + std::to_string(200 + serial / 9000000) + "-" + digits.substr(1, 3) + "-" +
         digits.substr(4);
}

// Writes every line behind the first one.
void write_lines(std::ostream& out, int boards, Phones phones) {
  out << ";A\r\n";
  out << "Zone,1,Generated_Zone,Anywhere,Zone_Coordinator,1-555-555-0001,9600,CM,XA\r\n";
  int serial = 0;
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
    }
    out << ";S Net " << net << "\r\n";
    const int count = boards_in_net(boards, n);
    // The serial runs on through all nets while the node restarts at 0, which keeps board names
    // unique.
    for (int node = 0; node < count; ++node, ++serial) {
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
      const bool repeats = phones == Phones::kSomeRepeated;
      const int phone_serial = repeats && serial % 25 == 24 ? serial - 1 : serial;
      // Node 850 is a multiple of both 50 and 17: its line is a Hub, yet its number is withheld
      // too.
      const bool unpublished = repeats && node % 17 == 0 && node > 0;
      out << ",Board_" << serial << "_of_Net_" << net << ",City_" << node % 300 << ",Sysop_"
          << serial << "," << (unpublished ? "-Unpublished-" : telephone(phone_serial))
          << ",9600,CM,XA";
      if (serial % 3 == 0) out << ",V32B,V42B";
      if (serial % 7 == 0) out << ",HST";
      if (serial % 11 == 0) out << ",MO";
      out << ",INA:board" << serial << ".example.net,IBN\r\n";
      if (node % 100 == 99)
        out << "Down," << 9000 + node << ",Gone,Nowhere,Nobody,-Unpublished-,300\r\n";
    }
  }
  out << ";E End of the generated nodelist\r\n";
}

}  // namespace

void write_ftsc_nodelist(std::ostream& out, int boards, Phones phones, bool check_value) {
  std::ostringstream lines;
  write_lines(lines, boards, phones);
  const std::string rest = lines.str();
  out << ";A Generated nodelist with " << boards << " boards";
  // The CRC leaves out this first line and the closing 0x1A byte.
  if (check_value) out << " : " << crc16(rest);
  out << "\r\n" << rest << "\x1a";
}

std::vector<std::string> selected_net_specs() {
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
    // Such a net has no node besides its Host, and size - 1 could be a zero divisor. Skipping it
    // can make the result shorter than `count`.
    if (size < 2) continue;
    // The node stays within 1 to size - 1, so a Host is never named: with 1000 boards each net has
    // 10, and i = 3 gives 1 + 21 % 9 = 4, hence 1:103/4.
    nodes.push_back("1:" + std::to_string(kFirstNet + n) + "/" +
                    std::to_string(1 + (i * 7) % (size - 1)));
  }
  return nodes;
}

}  // namespace vale::bench
