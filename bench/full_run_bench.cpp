// Times whole runs of the program on generated nodelists beside the two floors of the same work
// (durable_floor: the durable floor, the least a safe replacement of both screens costs, and the
// job floor, that and the least traffic of the work files the run's passes need):
// full_run_bench BINARY FLOOR BOARDS...
// Run, floor and job floor take turns, round after round, and each ratio is the median of the
// ratios of its rounds, so a machine that others share slows all three alike. Each run is a
// process of its own, so its peak resident memory is its own. Then a paged run of 10,000 boards
// (back to back, and after a minute's rest) and the internet layout at 1,000,000 boards with
// NODUPE and a dialing directory.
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
#include "nodelist/node_record.hpp"

namespace {

namespace fs = std::filesystem;
using vale::bench::ListCounts;
using vale::bench::Phones;

struct Measure {
  double seconds;
  long peak_kib;
  int status;
};

// Writes out whatever the last process left unwritten in the file system of `dir`, outside
// any timing, so that no process waits in its own flush for what another left unwritten.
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

// The spread of the rounds around their median: half the distance between the second lowest
// and second highest value, as a share of the median.
double spread(std::vector<double> values) {
  if (values.size() < 4) return 0;
  std::sort(values.begin(), values.end());
  return (values[values.size() - 2] - values[1]) / 2 / median(values);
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
  // The records of the work file after the compilation and after each filter pass.
  std::vector<std::int64_t> records;
};

// The rounds of run, floor and job floor for one scenario, and the line of the table. Returns
// false when the run fails or a round's screens differ from the first run's.
bool measure(const Scenario& s, const std::string& dir, const std::string& binary,
             const std::string& floor_program, int boards, int rounds) {
  std::ofstream(dir + "/VALE.CTL", std::ios::binary) << s.control;
  const std::string console = dir + "/console.txt";
  Measure first = run_once(dir, {binary}, console);
  if (first.status != 0) {
    std::fprintf(stderr, "%s: exit status %d\n", s.name.c_str(), first.status);
    return false;
  }
  // The floors write as many bytes as the run's screens, from copies of them.
  fs::copy_file(dir + "/GOODBYE.ASC", dir + "/PLAIN.REF", fs::copy_options::overwrite_existing);
  fs::copy_file(dir + "/GOODBYE.ANS", dir + "/ANSI.REF", fs::copy_options::overwrite_existing);
  const std::vector<std::string> floor_argv = {floor_program, s.input,       "PLAIN.REF",
                                               "ANSI.REF",    "GOODBYE.ASC", "GOODBYE.ANS"};
  // The formatting pass and the rows each read the records once.
  std::vector<std::string> job_argv = floor_argv;
  job_argv.push_back(std::to_string(vale::kRecordSize));
  job_argv.push_back("2");
  for (std::int64_t count : s.records) job_argv.push_back(std::to_string(count));
  if (run_once(dir, floor_argv, console).status != 0 ||
      run_once(dir, job_argv, console).status != 0) {
    std::fprintf(stderr, "%s: a floor failed\n", s.name.c_str());
    return false;
  }

  std::vector<double> run_s, floor_s, job_s, to_floor, to_job;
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
    Measure job = run_once(dir, job_argv, console);
    if (floor.status != 0 || job.status != 0) return false;
    peak_kib = std::max(peak_kib, run.peak_kib);
    run_s.push_back(run.seconds);
    floor_s.push_back(floor.seconds);
    job_s.push_back(job.seconds);
    to_floor.push_back(run.seconds / floor.seconds);
    to_job.push_back(run.seconds / job.seconds);
  }
  const double in_mb = static_cast<double>(fs::file_size(dir + "/" + s.input)) / 1e6;
  const double out_mb =
      static_cast<double>(fs::file_size(dir + "/PLAIN.REF") + fs::file_size(dir + "/ANSI.REF")) /
      1e6;
  std::printf("%-30s %8d %6.1f %6.1f %8.1f %8.1f %8.1f %7.2f %7.2f %6.1f%% %8.1f\n", s.name.c_str(),
              boards, in_mb, out_mb, median(run_s) * 1e3, median(floor_s) * 1e3,
              median(job_s) * 1e3, median(to_floor), median(to_job), spread(to_job) * 100,
              static_cast<double>(peak_kib) / 1024.0);
  std::fflush(stdout);
  return true;
}

std::string temporary_directory() {
  char tmpl[] = "/tmp/valewriter-bench-XXXXXX";
  return ::mkdtemp(tmpl);
}

std::string all_nets() {
  std::string nets;
  for (const std::string& net_text : vale::bench::selected_net_selectors()) nets += " " + net_text;
  return nets;
}

// The scenarios of the table at `boards` boards: make bench's list, with and without NODUPE and
// the duplicate filter's worst case, and read whole by "*"; a list like a real one; at 100,000
// boards and fewer the list unchecked and the program's own format.
bool measure_size(const std::string& binary, const std::string& floor_program, int boards) {
  const int rounds = boards >= 1000000 ? 5 : 11;
  const std::string dir = temporary_directory();
  ListCounts bench_list;
  ListCounts distinct_list;
  ListCounts real_list;
  {
    std::ofstream out(dir + "/NODELIST.001", std::ios::binary);
    bench_list = vale::bench::write_ftsc_nodelist(out, boards);
    std::ofstream distinct(dir + "/DISTINCT.001", std::ios::binary);
    distinct_list = vale::bench::write_ftsc_nodelist(distinct, boards, Phones::kAllDistinct);
    std::ofstream real(dir + "/REAL.001", std::ios::binary);
    real_list = vale::bench::write_ftsc_nodelist(real, boards, Phones::kListLike);
    // The same list as NODELIST.001 without a check value in its first line: not checked.
    std::ofstream unchecked(dir + "/UNCHECK.001", std::ios::binary);
    vale::bench::write_ftsc_nodelist(unchecked, boards, Phones::kSomeRepeated, false);
  }
  const std::string nets = all_nets();
  const std::vector<std::string> nodes = vale::bench::some_node_numbers(boards, 100);
  std::string excludes;
  for (const std::string& node : nodes) excludes += "EXCLUDE " + node + "\r\n";
  const std::string head = "BBSNAME Bench\r\n" + excludes;
  // The exclusion pass keeps at most every record but those it names.
  const auto excluded = [&nodes](const ListCounts& list) {
    return list.records - static_cast<std::int64_t>(nodes.size());
  };
  const auto without_nodupe = [&](const ListCounts& list) {
    return std::vector<std::int64_t>{list.records, excluded(list)};
  };
  const auto with_nodupe = [&](const ListCounts& list) {
    return std::vector<std::int64_t>{list.records, excluded(list),
                                     std::min(excluded(list), list.distinct_phones)};
  };
  std::vector<Scenario> scenarios = {
      {"FTSC", head + "NODELIST FTSC NODELIST.001" + nets + "\r\n", "NODELIST.001",
       without_nodupe(bench_list)},
      // One net selector for the whole list: every line is taken, the unselected nets too.
      {"FTSC, * (every line)",
       head + "NODELIST FTSC NODELIST.001 *\r\n",
       "NODELIST.001",
       {bench_list.every_line_records,
        bench_list.every_line_records - static_cast<std::int64_t>(nodes.size())}},
      {"FTSC, NODUPE", head + "NODUPE\r\nNODELIST FTSC NODELIST.001" + nets + "\r\n",
       "NODELIST.001", with_nodupe(bench_list)},
      {"FTSC, NODUPE, all distinct", head + "NODUPE\r\nNODELIST FTSC DISTINCT.001" + nets + "\r\n",
       "DISTINCT.001", with_nodupe(distinct_list)},
      {"list-like", head + "NODELIST FTSC REAL.001" + nets + "\r\n", "REAL.001",
       without_nodupe(real_list)},
      {"list-like, NODUPE", head + "NODUPE\r\nNODELIST FTSC REAL.001" + nets + "\r\n", "REAL.001",
       with_nodupe(real_list)},
  };
  if (boards <= 100000) {
    scenarios.push_back({"FTSC, not checked", head + "NODELIST FTSC UNCHECK.001" + nets + "\r\n",
                         "UNCHECK.001", without_nodupe(bench_list)});
    write_own_nodelist(dir + "/LIST.TXT", boards);
    scenarios.push_back(
        {"own format", "BBSNAME Bench\r\nNODELIST VALE LIST.TXT\r\n", "LIST.TXT", {boards}});
  }
  for (const Scenario& s : scenarios) {
    if (!measure(s, dir, binary, floor_program, boards, rounds)) return false;
  }
  fs::remove_all(dir);
  return true;
}

// The paged runs that come each after a rest, and the rest.
constexpr int kRestedRounds = 3;
constexpr int kRestSeconds = 61;

// A paged run: `boards` boards in pages of 7 rows, each run replacing the pages of the one
// before it, round after round, then a few times after a rest.

bool measure_pages(const std::string& binary, int boards) {
  const std::string dir = temporary_directory();
  {
    std::ofstream out(dir + "/NODELIST.001", std::ios::binary);
    vale::bench::write_ftsc_nodelist(out, boards);
  }
  std::ofstream(dir + "/VALE.CTL", std::ios::binary)
      << "BBSNAME Bench\r\nPAGEROWS 7\r\nNODELIST FTSC NODELIST.001" << all_nets() << "\r\n";
  const std::string console = dir + "/console.txt";
  if (run_once(dir, {binary}, console).status != 0) return false;
  std::vector<double> run_s;
  for (int r = 0; r < 11; ++r) {
    settle(dir);
    Measure run = run_once(dir, {binary}, console);
    if (run.status != 0) return false;
    run_s.push_back(run.seconds);
  }
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("GOODBYE", 0) == 0) ++files;
  }
  std::printf("paged run, PAGEROWS 7: %d boards, %zu files, %.1f ms (spread %.1f%%)\n", boards,
              files, median(run_s) * 1e3, spread(run_s) * 100);
  std::fflush(stdout);
  // Back to back, each round makes its 2,858 new files while ext4 still passes over the inodes
  // the rounds before it freed (it reuses none freed within the last minute), and while the
  // previous round's old pages are still being freed. A nightly run meets a disk a day after
  // the last one: so a few runs more, each after a minute without a run.
  std::vector<double> rested_s;
  for (int r = 0; r < kRestedRounds; ++r) {
    ::sleep(kRestSeconds);
    settle(dir);
    Measure run = run_once(dir, {binary}, console);
    if (run.status != 0) return false;
    rested_s.push_back(run.seconds);
  }
  std::sort(rested_s.begin(), rested_s.end());
  std::printf("paged run after %d s without a run, %d times: %.1f ms (%.1f to %.1f)\n",
              kRestSeconds, kRestedRounds, median(rested_s) * 1e3, rested_s.front() * 1e3,
              rested_s.back() * 1e3);
  std::fflush(stdout);
  fs::remove_all(dir);
  return true;
}

// The internet layout with NODUPE (the set of addresses) and a dialing directory (the set of
// section names), every board with a telnet address of its own: its time and peak resident
// memory.
bool measure_internet(const std::string& binary, int boards) {
  const std::string dir = temporary_directory();
  {
    std::ofstream out(dir + "/NODELIST.001", std::ios::binary);
    vale::bench::write_ftsc_nodelist(out, boards, Phones::kAllDistinct, true, true);
  }
  std::ofstream(dir + "/VALE.CTL", std::ios::binary)
      << "BBSNAME Bench\r\nLAYOUT INTERNET\r\nNODUPE\r\nSYNCTERMOUTPUT SYNCTERM.LST\r\n"
      << "NODELIST FTSC NODELIST.001" << all_nets() << "\r\n";
  const std::string console = dir + "/console.txt";
  std::vector<double> run_s;
  long peak_kib = 0;
  for (int r = 0; r < 3; ++r) {
    settle(dir);
    Measure run = run_once(dir, {binary}, console);
    if (run.status != 0) return false;
    run_s.push_back(run.seconds);
    peak_kib = std::max(peak_kib, run.peak_kib);
  }
  std::printf("internet layout, NODUPE, SYNCTERMOUTPUT: %d boards, %.1f ms, peak %.1f MiB\n",
              boards, median(run_s) * 1e3, static_cast<double>(peak_kib) / 1024.0);
  std::fflush(stdout);
  fs::remove_all(dir);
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
  std::printf("%-30s %8s %6s %6s %8s %8s %8s %7s %7s %7s %8s\n", "run (100 nets, 100 EXCLUDE)",
              "boards", "in MB", "out MB", "run ms", "floor ms", "job ms", "x floor", "x job",
              "spread", "peak MiB");
  for (int a = 3; a < argc; ++a) {
    if (!measure_size(binary, floor_program, std::atoi(argv[a]))) return 1;
  }
  if (!measure_pages(binary, 10000) || !measure_internet(binary, 1000000)) return 1;
  return 0;
}
