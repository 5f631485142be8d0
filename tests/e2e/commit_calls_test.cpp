// The host calls of a paged run, counted by strace: what does not change while a run lives (the
// file mode creation mask, the running user and its group) is asked once a run, randomness for
// the spare names of many outputs is drawn at once, and a new file made with the mode it keeps is
// not given it again. Skipped where strace is not installed (Debian package strace) or may not
// trace here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::ScratchDir;

// Runs the built program in `dir` under strace; returns the number of calls of each name, or
// nothing when the run or strace failed.
std::map<std::string, long> calls_of_run(const ScratchDir& dir) {
  const std::string counts = dir.file("CALLS.TXT");
  // LeakSanitizer cannot work under a tracer; the rest of AddressSanitizer can.
  const std::string command = "cd '" + dir.path() +
                              "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                              "strace -f -qq -c -o '" +
                              counts + "' '" + VALEWRITER_BINARY + "' -q VALE.CTL > /dev/null 2>&1";
  std::map<std::string, long> calls;
  if (std::system(command.c_str()) != 0) return calls;
  // "% time  seconds  usecs/call  calls  [errors]  syscall", between two rows of dashes.
  std::istringstream table(dir.read("CALLS.TXT"));
  for (std::string row; std::getline(table, row);) {
    std::istringstream fields(row);
    std::string time, seconds, per_call, count, last, field;
    if (!(fields >> time >> seconds >> per_call >> count)) continue;
    last = count;
    while (fields >> field) last = field;
    if (time.find_first_not_of("0123456789.") != std::string::npos || last == "total") continue;
    calls[last] = std::stol(count);
  }
  return calls;
}

TEST(CommitCallsTest, WhatARunCannotChangeIsAskedOnceAndOneDrawNamesManyOutputs) {
  if (std::system("strace -f -qq -c -o /dev/null true > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace is not installed or may not trace here (Debian package strace)";
  }
  ScratchDir dir;
  // Twenty pages of one board each: forty outputs.
  std::string list;
  for (int i = 0; i < 20; ++i) {
    list += "Board " + std::to_string(i) + ",555-" + std::to_string(10000 + i) + ",1:1/" +
            std::to_string(i) + ",9600,V32B\r\n";
  }
  dir.write("LIST.TXT", list);
  dir.write(
      "VALE.CTL",
      "NODELIST VALE LIST.TXT\r\nASCIIOUTPUT GB#.ASC\r\nANSIOUTPUT GB#.ANS\r\nPAGEROWS 1\r\n");
  // Forty outputs; a few calls more than once a run, for what the start of a process may ask.
  constexpr long kOnceARun = 5;
  for (const char* run : {"as new files", "over the pages of the first run"}) {
    std::map<std::string, long> calls = calls_of_run(dir);
    ASSERT_FALSE(calls.empty()) << run;
    EXPECT_TRUE(dir.exists("GB20.ANS")) << run;
    EXPECT_LE(calls["umask"], 2) << run;
    EXPECT_LE(calls["geteuid"], kOnceARun) << run;
    EXPECT_LE(calls["getegid"], kOnceARun) << run;
    EXPECT_LE(calls["getrandom"], kOnceARun) << run;
    // The first run's files get what the mask leaves, the second's the mode of the first's.
    EXPECT_EQ(calls["fchmod"], 0) << run;
  }
}

}  // namespace
}  // namespace vale
