// Times the search for the newest file of a ".###" series in a directory of many files, the worst
// case: the only file of the series is the last of the 366 days tried, in other letter case:
// series_search_bench FILES. Prints the median time of one NODELIST statement's search.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_host.hpp"
#include "common/failure.hpp"
#include "control/nodelist_statement.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int file_count = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (file_count < 1) {
    std::fprintf(stderr, "usage: series_search_bench FILES\n");
    return 2;
  }
  std::string scratch = (fs::temp_directory_path() / "valewriter-search-XXXXXX").string();
  if (::mkdtemp(scratch.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  // 31 December of a leap year is day 366: the search tries 366 down to 1, so day 001 is last.
  std::ofstream(scratch + "/nodelist.001") << "";
  for (int i = 1; i < file_count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/FILE%05d.DAT", i);
    std::ofstream(scratch + name) << "";
  }

  int status = 0;
  try {
    vale::bench::BenchHost bench_host(scratch);
    vale::Host& host = bench_host.host;
    std::vector<double> seconds;
    std::string found;
    for (int round = 0; round < 9; ++round) {
      auto start = std::chrono::steady_clock::now();
      found = vale::locate_nodelist(host, "NODELIST.###").file;
      seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("series search beside %d files: %.2f ms a NODELIST statement (found %s)\n",
                file_count, seconds[seconds.size() / 2] * 1e3, found.c_str());
  } catch (const vale::ControlFault& fault) {
    std::fprintf(stderr, "the search failed: control fault %d\n", static_cast<int>(fault.code));
    status = 1;
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return status;
}
