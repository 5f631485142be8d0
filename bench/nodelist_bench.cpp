// Compiles a generated FTSC nodelist of BOARDS boards and filters it with NODUPE and 100 EXCLUDE
// statements, as a run does, and prints boards per second for each pass and the peak resident
// memory; then compiles the list once more for "*", every line: nodelist_bench BOARDS. Each size
// runs in a process of its own, so the peak is its own.
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <streambuf>
#include <string>

#include "bench_host.hpp"
#include "common/crc16.hpp"
#include "control/settings.hpp"
#include "ftsc_generator.hpp"
#include "nodelist/compilation.hpp"
#include "nodelist/duplicate_filter.hpp"
#include "nodelist/exclusion_filter.hpp"
#include "nodelist/formatting_pass.hpp"
#include "nodelist/work_file.hpp"

namespace {

namespace fs = std::filesystem;

// This is the high-water mark of the whole process and never falls, so the figure beside a pass is
// the peak up to its end, not the memory of that pass alone.
long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

double seconds_of(const std::function<void()>& pass) {
  auto start = std::chrono::steady_clock::now();
  pass();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The rate counts the boards that enter a pass, not those that leave it: 100000 in and 96000 out
// in 0.5 s is 200000 boards/s.
void print_pass(const char* name, std::int64_t boards_in, std::int64_t boards_out, double seconds) {
  std::printf("  %-22s %8lld -> %8lld boards %9.3f s %12.0f boards/s   peak RSS %7ld KiB\n", name,
              static_cast<long long>(boards_in), static_cast<long long>(boards_out), seconds,
              static_cast<double>(boards_in) / seconds, peak_rss_kib());
}

}  // namespace

int main(int argc, char** argv) {
  const int boards = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (boards < 1) {
    std::cerr << "usage: nodelist_bench BOARDS\n";
    return 2;
  }
  std::string scratch = (fs::temp_directory_path() / "valewriter-bench-XXXXXX").string();
  if (mkdtemp(scratch.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  {
    std::ofstream out(scratch + "/NODELIST.365", std::ios::binary);
    vale::bench::write_ftsc_nodelist(out, boards);
  }
  const auto nodelist_bytes = fs::file_size(scratch + "/NODELIST.365");

  int status = 0;
  try {
    vale::bench::BenchHost bench_host(scratch);
    vale::Host& host = bench_host.host;
    vale::Settings settings = vale::init_settings();
    for (const std::string& net_text : vale::bench::selected_net_selectors()) {
      settings.nodelist_entries.push_back({'F', "C:\\", "NODELIST.365", net_text});
    }
    settings.exclude_list = vale::bench::some_node_numbers(boards, 100);
    settings.no_dupe = true;

    std::printf("%d boards, nodelist of %llu bytes, %zu net selectors, %zu EXCLUDE\n", boards,
                static_cast<unsigned long long>(nodelist_bytes), settings.nodelist_entry_count(),
                settings.exclude_count());
    std::printf("  %-22s %37s peak RSS %7ld KiB\n", "before the run", "", peak_rss_kib());
    vale::WorkFile work(host.files, vale::kWorkFileName);
    std::int64_t before = 0;
    double total = 0;
    double t = seconds_of([&] { vale::compile_nodelists(settings, host, work); });
    total += t;
    print_pass("compile", boards, work.record_count(), t);
    before = work.record_count();
    t = seconds_of([&] { vale::exclusion_filter(settings, host, work); });
    total += t;
    print_pass("exclusion filter", before, work.record_count(), t);
    before = work.record_count();
    t = seconds_of([&] { vale::duplicate_filter(host, work); });
    total += t;
    print_pass("duplicate filter", before, work.record_count(), t);
    before = work.record_count();
    int node_width = 0;
    t = seconds_of([&] { node_width = vale::formatting_pass(host.console, work); });
    total += t;
    print_pass("formatting pass", before, before, t);
    std::printf("  %-22s %8d -> %8lld boards %9.3f s %12.0f boards/s   node width %d\n", "all",
                boards, static_cast<long long>(work.record_count()), total,
                static_cast<double>(boards) / total, node_width);

    // The same list read whole by one "*", which takes every line: its Zone and Region lines and
    // the unselected nets too.
    vale::Settings whole = vale::init_settings();
    whole.nodelist_entries.push_back({'F', "C:\\", "NODELIST.365", "*"});
    vale::WorkFile every_line(host.files, vale::kSecondWorkFileName);
    t = seconds_of([&] { vale::compile_nodelists(whole, host, every_line); });
    print_pass("compile, *", boards, every_line.record_count(), t);

    // The check the compile pass made on the way, alone: the CRC over the bytes of the list.
    std::ifstream in(scratch + "/NODELIST.365", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::uint16_t value = 0;
    t = seconds_of([&] { value = vale::crc16(bytes); });
    std::printf("  %-22s %8.2f MB %20.3f s %12.0f MB/s     value %u\n", "CRC-16 of the list",
                static_cast<double>(bytes.size()) / 1e6, t,
                static_cast<double>(bytes.size()) / 1e6 / t, static_cast<unsigned>(value));
  } catch (...) {
    std::cerr << "the benchmark run failed\n";
    status = 1;
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return status;
}
