// Fuzzes the FTSC nodelist reader with arbitrary nodelist bytes and a fixed selection of nets.
#include "reader_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vale::fuzz::fuzz_reader('F', data, size);
}
