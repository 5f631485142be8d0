// Writes a generated FTSC nodelist: make_ftsc_nodelist BOARDS FILE [list-like | all-distinct |
// telnet], and prints how many records it gives a run, and how many of them NODUPE keeps. A
// telnet list is all distinct, every board with a telnet address (the internet layout's bench).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "ftsc_generator.hpp"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: make_ftsc_nodelist BOARDS FILE [list-like | all-distinct | telnet]\n";
    return 2;
  }
  using vale::bench::Phones;
  Phones phones = Phones::kSomeRepeated;
  const std::string kind = argc == 4 ? argv[3] : "";
  if (kind == "list-like") {
    phones = Phones::kListLike;
  } else if (kind == "all-distinct" || kind == "telnet") {
    phones = Phones::kAllDistinct;
  } else if (!kind.empty()) {
    std::cerr << "make_ftsc_nodelist: no list of the kind " << kind << "\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  const vale::bench::ListCounts counts =
      vale::bench::write_ftsc_nodelist(out, std::atoi(argv[1]), phones, true, kind == "telnet");
  out.close();
  if (!out) {
    std::cerr << "could not write " << argv[2] << "\n";
    return 1;
  }
  std::cout << counts.records << " records, " << counts.distinct_phones
            << " of distinct telephone numbers, " << counts.distinct_addresses
            << " of distinct addresses\n";
  return 0;
}
