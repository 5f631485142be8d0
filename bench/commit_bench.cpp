// Times the commit of a paged run beside many other files: commit_bench BINARY PAGES FILES. A
// directory holds FILES other files; the program writes PAGES pages of one board each into it,
// first as new files, then over the pages of that first run. Prints the median of five runs of
// each.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the program in `dir`; returns its running time in seconds, or a negative number when it
// failed.
double timed_run(const std::string& binary, const std::string& dir) {
  const std::string command = "cd '" + dir + "' && '" + binary + "' -q VALE.CTL";
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 2 ? std::atoi(argv[2]) : 300;
  const int file_count = argc > 3 ? std::atoi(argv[3]) : 20000;
  if (argc < 2 || pages < 1 || file_count < 0) {
    std::fprintf(stderr, "usage: commit_bench BINARY PAGES FILES\n");
    return 2;
  }
  const std::string binary = fs::absolute(argv[1]).string();
  std::string scratch = (fs::temp_directory_path() / "valewriter-commit-XXXXXX").string();
  if (::mkdtemp(scratch.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  for (int i = 0; i < file_count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/OTHER%05d.TXT", i);
    std::ofstream(scratch + name) << "";
  }
  {
    std::ofstream list(scratch + "/LIST.TXT");
    for (int i = 0; i < pages; ++i) {
      list << "Board " << i << ",555-" << 10000 + i << ",1:1/" << i << ",9600,V32B\r\n";
    }
    std::ofstream(scratch + "/VALE.CTL") << "NODELIST VALE LIST.TXT\r\nASCIIOUTPUT GB#.ASC\r\n"
                                            "ANSIOUTPUT GB#.ANS\r\nPAGEROWS 1\r\n";
  }
  std::vector<double> fresh, replacing;
  int status = 0;
  for (int round = 0; round < 5 && status == 0; ++round) {
    for (const auto& entry : fs::directory_iterator(scratch)) {
      if (entry.path().filename().string().rfind("GB", 0) == 0) fs::remove(entry.path());
    }
    fresh.push_back(timed_run(binary, scratch));
    replacing.push_back(timed_run(binary, scratch));
    if (fresh.back() < 0 || replacing.back() < 0) status = 1;
  }
  if (status == 0) {
    std::printf("%d pages beside %d files: %.3f s as new files, %.3f s over the earlier pages\n",
                pages, file_count, median(fresh), median(replacing));
  } else {
    std::fprintf(stderr, "a run of the program failed\n");
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return status;
}
