// Fuzzes the reader of the program's own comma format with arbitrary nodelist bytes.
#include "reader_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vale::fuzz::fuzz_reader('G', data, size);
}
