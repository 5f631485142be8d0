// Times whole runs of the program on generated nodelists beside the durable floor of the same
// work (durable_floor: read the nodelist, write both screens' bytes, flush them and rename them
// into place) and beside `cat` of the same input and output bytes:
// full_run_bench BINARY FLOOR BOARDS...
// Run, floor and cat take turns, round after round, and each ratio is the median of the ratios
// of its rounds, so a machine that others share slows all three alike. Each run is a process of
// its own, so its peak resident memory is its own.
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
using vale::bench::Phones;

struct Measure {
  double seconds;
  long peak_kib;
  int status;
};

// Writes out whatever the last process left unwritten in the file system of `dir`, outside
// any timing. Without it the copy `cat` makes (about 50 MB, never flushed) is written back while
// the next process runs, and that process, the whole run, waits for it in its own flush: the
// run's flush took twice as long after `cat` as after the floor.
void settle(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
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
  std::string name;
  std::string control;
  std::string input;  // the nodelist the run reads
};

// The rounds of run, floor and cat for one scenario, and the line of the table. Returns false
// when the run fails or a round's screens differ from the first run's.
bool measure(const Scenario& s, const std::string& dir, const std::string& binary,
             const std::string& floor_program, int boards, int rounds) {
  std::ofstream(dir + "/VALE.CTL", std::ios::binary) << s.control;
  const std::string console = dir + "/console.txt";
  Measure first = run_once(dir, {binary}, console);
  if (first.status != 0) {
    std::fprintf(stderr, "%s: exit status %d\n", s.name.c_str(), first.status);
    return false;
  }
  // The floor writes the very bytes of the run's screens, taken from copies of them.
  fs::copy_file(dir + "/GOODBYE.ASC", dir + "/PLAIN.REF", fs::copy_options::overwrite_existing);
  fs::copy_file(dir + "/GOODBYE.ANS", dir + "/ANSI.REF", fs::copy_options::overwrite_existing);
  const std::vector<std::string> floor_argv = {floor_program, s.input,       "PLAIN.REF",
                                               "ANSI.REF",    "GOODBYE.ASC", "GOODBYE.ANS"};
  const std::vector<std::string> cat_argv = {"cat", s.input, "GOODBYE.ASC", "GOODBYE.ANS"};
  if (run_once(dir, floor_argv, console).status != 0) {
    std::fprintf(stderr, "%s: the floor failed\n", s.name.c_str());
    return false;
  }

  std::vector<double> run_s, floor_s, cat_s, to_floor, to_cat;
  long peak_kib = first.peak_kib;
  for (int r = 0; r < rounds; ++r) {
    settle(dir);
    Measure run = run_once(dir, {binary}, console);
    if (run.status != 0) return false;
    // Compared by another process: a child's peak memory counts the parent's, so it stays small.
    if (r == 0 && (run_once(dir, {"cmp", "-s", "GOODBYE.ASC", "PLAIN.REF"}, console).status != 0 ||
                   run_once(dir, {"cmp", "-s", "GOODBYE.ANS", "ANSI.REF"}, console).status != 0)) {
      std::fprintf(stderr, "%s: a second run wrote other bytes\n", s.name.c_str());
      return false;
    }
    settle(dir);
    Measure floor = run_once(dir, floor_argv, console);
    settle(dir);
    Measure cat = run_once(dir, cat_argv, dir + "/copy.bin");
    if (floor.status != 0 || cat.status != 0) return false;
    peak_kib = std::max(peak_kib, run.peak_kib);
    run_s.push_back(run.seconds);
    floor_s.push_back(floor.seconds);
    cat_s.push_back(cat.seconds);
    to_floor.push_back(run.seconds / floor.seconds);
    to_cat.push_back(run.seconds / cat.seconds);
  }
  const double in_mb = static_cast<double>(fs::file_size(dir + "/" + s.input)) / 1e6;
  const double out_mb = static_cast<double>(fs::file_size(dir + "/GOODBYE.ASC") +
                                            fs::file_size(dir + "/GOODBYE.ANS")) /
                        1e6;
  std::printf("%-26s %8d %7.1f %7.1f %8.1f %8.1f %8.2f %8.1f %6.2f %9.1f\n", s.name.c_str(), boards,
              in_mb, out_mb, median(run_s) * 1e3, median(floor_s) * 1e3, median(to_floor),
              median(cat_s) * 1e3, median(to_cat), static_cast<double>(peak_kib) / 1024.0);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: full_run_bench BINARY FLOOR BOARDS...\n");
    return 2;
  }
  const std::string binary = fs::absolute(argv[1]).string();
  const std::string floor_program = fs::absolute(argv[2]).string();
  std::printf("%-26s %8s %7s %7s %8s %8s %8s %8s %6s %9s\n", "run (100 nets, 100 EXCLUDE)",
              "boards", "in MB", "out MB", "run ms", "floor ms", "x floor", "cat ms", "x cat",
              "peak MiB");
  for (int a = 3; a < argc; ++a) {
    const int boards = std::atoi(argv[a]);
    const int rounds = boards >= 1000000 ? 5 : 11;
    char tmpl[] = "/tmp/valewriter-bench-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    {
      std::ofstream out(dir + "/NODELIST.001", std::ios::binary);
      vale::bench::write_ftsc_nodelist(out, boards);
      std::ofstream distinct(dir + "/DISTINCT.001", std::ios::binary);
      vale::bench::write_ftsc_nodelist(distinct, boards, Phones::kAllDistinct);
      // The same list as NODELIST.001 without a check value in its first line: not checked.
      std::ofstream unchecked(dir + "/UNCHECK.001", std::ios::binary);
      vale::bench::write_ftsc_nodelist(unchecked, boards, Phones::kSomeRepeated, false);
    }
    std::string nets;
    for (const std::string& net_text : vale::bench::selected_net_specs()) nets += " " + net_text;
    std::string excludes;
    for (const std::string& node : vale::bench::some_node_numbers(boards, 100)) {
      excludes += "EXCLUDE " + node + "\r\n";
    }
    const std::string head = "BBSNAME Bench\r\n" + excludes;
    std::vector<Scenario> scenarios = {
        {"FTSC", head + "NODELIST FTSC NODELIST.001" + nets + "\r\n", "NODELIST.001"},
        {"FTSC, NODUPE", head + "NODUPE\r\nNODELIST FTSC NODELIST.001" + nets + "\r\n",
         "NODELIST.001"},
        {"FTSC, NODUPE, all distinct",
         head + "NODUPE\r\nNODELIST FTSC DISTINCT.001" + nets + "\r\n", "DISTINCT.001"},
    };
    if (boards <= 100000) {
      scenarios.push_back(
          {"FTSC, not checked", head + "NODELIST FTSC UNCHECK.001" + nets + "\r\n", "UNCHECK.001"});
      write_own_nodelist(dir + "/LIST.TXT", boards);
      scenarios.push_back(
          {"own format", "BBSNAME Bench\r\nNODELIST VALE LIST.TXT\r\n", "LIST.TXT"});
    }
    for (const Scenario& s : scenarios) {
      if (!measure(s, dir, binary, floor_program, boards, rounds)) return 1;
    }
    fs::remove_all(dir);
  }
  return 0;
}
