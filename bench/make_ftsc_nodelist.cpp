// Writes a generated FTSC nodelist: make_ftsc_nodelist BOARDS FILE.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "ftsc_generator.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_ftsc_nodelist BOARDS FILE\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  vale::bench::write_ftsc_nodelist(out, std::atoi(argv[1]));
  // Closing before the test brings out errors of the last buffered write; a failed open shows here
  // too, as the stream keeps its failed state.
  out.close();
  if (!out) {
    std::cerr << "could not write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
