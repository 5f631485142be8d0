// Times whole runs of the program on generated nodelists and compares them with `cat` over the
// same input and output bytes, the floor no run can beat: full_run_bench BINARY BOARDS...
// Each run is a process of its own, so its peak resident memory is its own.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ftsc_generator.hpp"

namespace {

namespace fs = std::filesystem;

struct Measure {
  double seconds;
  long peak_kib;
  int status;
};

// Runs `argv` in `dir` with stdout to `out_path`; returns wall time, peak RSS and exit status.
Measure run_once(const std::string& dir, const std::vector<std::string>& argv,
                 const std::string& out_path) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    std::vector<char*> args;
    std::vector<std::string> copies(argv);
    for (auto& a : copies) args.push_back(a.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss,
          WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The median of five runs (the peak is the largest seen).
Measure median_of_five(const std::string& dir, const std::vector<std::string>& argv,
                       const std::string& out_path) {
  std::vector<Measure> runs;
  for (int i = 0; i < 5; ++i) runs.push_back(run_once(dir, argv, out_path));
  std::sort(runs.begin(), runs.end(),
            [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
  Measure m = runs[2];
  for (const Measure& r : runs) m.peak_kib = std::max(m.peak_kib, r.peak_kib);
  return m;
}

void write_own_nodelist(const std::string& path, int boards) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < boards; ++i) {
    out << "Board_" << i << "_of_the_list,1-" << 200 + i % 700 << "-" << 1000 + (i % 9000)
        << ",1:" << 100 + i % 50 << "/" << i << ",9600,CM,XA" << (i % 3 == 0 ? ",V32B,V42B" : "")
        << (i % 7 == 0 ? ",HST" : "") << "\r\n";
  }
}

struct Scenario {
  const char* name;
  std::string control;
  std::string input;  // the nodelist the run reads
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: full_run_bench BINARY BOARDS...\n");
    return 2;
  }
  const std::string binary = fs::absolute(argv[1]).string();
  std::printf("%-22s %8s %8s %7s %7s %9s %10s %8s %9s %8s %6s\n", "run", "boards", "rows", "in MB",
              "out MB", "wall ms", "boards/s", "MB/s", "peak KiB", "cat ms", "x cat");
  for (int a = 2; a < argc; ++a) {
    const int boards = std::atoi(argv[a]);
    char tmpl[] = "/tmp/valewriter-bench-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    {
      std::ofstream out(dir + "/NODELIST.001", std::ios::binary);
      vale::bench::write_ftsc_nodelist(out, boards);
    }
    write_own_nodelist(dir + "/LIST.TXT", boards);
    std::string nets;
    for (const std::string& net_text : vale::bench::selected_net_specs()) nets += " " + net_text;
    std::string excludes;
    for (const std::string& node : vale::bench::some_node_numbers(boards, 100)) {
      excludes += "EXCLUDE " + node + "\r\n";
    }
    const std::string ftsc = "BBSNAME Bench\r\nNODELIST FTSC NODELIST.001" + nets + "\r\n";
    const Scenario scenarios[] = {
        {"FTSC, every net", ftsc, "NODELIST.001"},
        {"FTSC, NODUPE+EXCLUDE", ftsc + "NODUPE\r\n" + excludes, "NODELIST.001"},
        {"own format", "BBSNAME Bench\r\nNODELIST VALE LIST.TXT\r\n", "LIST.TXT"},
    };
    for (const Scenario& s : scenarios) {
      std::ofstream(dir + "/VALE.CTL", std::ios::binary) << s.control;
      Measure run = median_of_five(dir, {binary}, dir + "/console.txt");
      if (run.status != 0) {
        std::fprintf(stderr, "%s: exit status %d\n", s.name, run.status);
        return 1;
      }
      const double in_mb = static_cast<double>(fs::file_size(dir + "/" + s.input)) / 1e6;
      const double out_mb = static_cast<double>(fs::file_size(dir + "/GOODBYE.ASC") +
                                                fs::file_size(dir + "/GOODBYE.ANS")) /
                            1e6;
      std::ifstream plain(dir + "/GOODBYE.ASC", std::ios::binary);
      long lines = 0;
      for (std::string l; std::getline(plain, l);) ++lines;
      const long rows = lines - 18;  // less the header's 15 lines and the footer's 3
      Measure floor =
          median_of_five(dir, {"cat", s.input, "GOODBYE.ASC", "GOODBYE.ANS"}, dir + "/copy.bin");
      std::printf("%-22s %8d %8ld %7.2f %7.2f %9.1f %10.0f %8.1f %9ld %8.1f %6.2f\n", s.name,
                  boards, rows, in_mb, out_mb, run.seconds * 1e3, boards / run.seconds,
                  in_mb / run.seconds, run.peak_kib, floor.seconds * 1e3,
                  run.seconds / floor.seconds);
    }
    fs::remove_all(dir);
  }
  return 0;
}
