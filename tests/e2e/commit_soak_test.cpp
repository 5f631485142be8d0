// Paged runs with a dialing directory, each stopped at a random moment by SIGKILL, SIGINT or
// SIGTERM: a run ended by INT or TERM leaves the earlier set, one that exited 0 left its own, and
// after a SIGKILL the next run puts the set back wholly to one run's before it reads its control
// file; after every following clean run the set is that run's and no temporary is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/output_set.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::BinaryOptions;
using testing::BinaryProcess;
using testing::run_binary;
using testing::ScratchDir;

const std::string kControl =
    "NODELIST VALE LIST.TXT\r\nLAYOUT INTERNET\r\nPAGEROWS 5\r\nASCIIOUTPUT GB#.ASC\r\n"
    "ANSIOUTPUT GB#.ANS\r\nSYNCTERMOUTPUT SYNCTERM.LST\r\n";

// The list of a run of kind `kind`: another number of boards, each named after its kind, so that
// every kind has a set of its own, of 60, 80 or 100 pages.
std::string list_of(int kind) {
  const int boards[] = {300, 400, 500};
  std::string list;
  for (int i = 0; i < boards[kind]; ++i) {
    list += "Kind " + std::to_string(kind) + " Board " + std::to_string(i) + ",555-" +
            std::to_string(10000 + i) + ",1:1/" + std::to_string(i) + ",9600,V32B,ITN:bbs" +
            std::to_string(i) + ".example.org\r\n";
  }
  return list;
}

// The set as it lies: every page of either name and the dialing directory, with their bytes.
std::map<std::string, std::string> set_in(const ScratchDir& dir) {
  std::map<std::string, std::string> set;
  for (const std::string& name : dir.names()) {
    if (name.rfind("GB", 0) == 0 || name == "SYNCTERM.LST") set[name] = dir.read(name);
  }
  return set;
}

// What a run leaves in the directory besides its set, the list and the control file.
std::vector<std::string> leftovers(const ScratchDir& dir) {
  std::vector<std::string> found;
  for (const std::string& name : dir.names()) {
    if (name.rfind("GB", 0) != 0 && name != "SYNCTERM.LST" && name != "LIST.TXT" &&
        name != "VALE.CTL") {
      found.push_back(name);
    }
  }
  return found;
}

// The kind whose whole set `set` is, or -1 when it is a mix or none.
int kind_of(const std::map<std::string, std::string>& set,
            const std::vector<std::map<std::string, std::string>>& sets) {
  for (std::size_t kind = 0; kind < sets.size(); ++kind) {
    if (set == sets[kind]) return static_cast<int>(kind);
  }
  return -1;
}

TEST(CommitSoakTest, RandomSignalsDuringPagedRunsLeaveSetsOfOneRun) {
  // The whole set of each kind, from a clean run.
  std::vector<std::map<std::string, std::string>> sets;
  std::chrono::duration<double> longest{0};
  for (int kind = 0; kind < 3; ++kind) {
    ScratchDir dir;
    dir.write("VALE.CTL", kControl);
    dir.write("LIST.TXT", list_of(kind));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_binary(dir.path()).status, 0);
    longest =
        std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start));
    sets.push_back(set_in(dir));
  }
  const auto reach = std::chrono::duration_cast<std::chrono::microseconds>(longest);

  std::mt19937 random(20260821);
  ScratchDir dir;
  dir.write("VALE.CTL", kControl);
  dir.write("LIST.TXT", list_of(0));
  ASSERT_EQ(run_binary(dir.path()).status, 0);
  int earlier = 0;
  int completed = 0, held = 0, kept = 0, repaired = 0;
  constexpr int kRounds = 50;
  for (int round = 0; round < kRounds; ++round) {
    const int kind = (earlier + 1 + static_cast<int>(random() % 2)) % 3;
    // A supervisor's TERM right behind an operator's INT is a second signal, which ends a run at
    // once anywhere but in its commit.
    const int signals[] = {SIGKILL, SIGINT, SIGTERM, SIGINT};
    const int pick = static_cast<int>(random() % 4);
    const int signal = signals[pick];
    const bool twice = pick == 3;
    // Every other round the signal comes once the commit has begun (its journal is there),
    // else at any moment of the run.
    const bool in_commit = round % 2 == 0;
    const auto delay = std::chrono::microseconds(random() % (in_commit ? 3000 : reach.count()));
    const std::string what = "round " + std::to_string(round) + ", " + strsignal(signal) +
                             (twice ? " and SIGTERM" : "") + (in_commit ? " in the commit" : "") +
                             " after " + std::to_string(delay.count()) + " us";
    dir.write("LIST.TXT", list_of(kind));
    testing::BinaryResult ended;
    {
      BinaryProcess p(dir.path(), BinaryOptions{});
      for (int wait = 0; in_commit && wait < 20000 && !dir.exists(kJournalName); ++wait) {
        int status = 0;
        if (::waitpid(p.pid(), &status, WNOHANG | WNOWAIT) == p.pid()) break;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      std::this_thread::sleep_for(delay);
      ::kill(p.pid(), signal);
      if (twice) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ::kill(p.pid(), SIGTERM);
      }
      ended = p.wait();
    }
    int now = kind_of(set_in(dir), sets);
    if (ended.signal == 0) {
      // Finished, or the signal came while its set went into place: the new set stands.
      EXPECT_EQ(ended.status, 0) << what << ended.output;
      EXPECT_EQ(now, kind) << what;
      ++completed;
      if (ended.output.find("came while the new files went into place") != std::string::npos) {
        ++held;
      }
    } else if (ended.signal != SIGKILL) {
      EXPECT_TRUE(ended.signal == signal || (twice && ended.signal == SIGTERM)) << what;
      EXPECT_EQ(now, earlier) << what;
      EXPECT_FALSE(dir.exists(kJournalName)) << what;
      ++kept;
    } else if (dir.exists(kJournalName)) {
      // Killed inside its commit: the next run repairs before anything else, here before it
      // finds that its control file names no nodelist.
      dir.write("VALE.CTL", "NODELIST VALE NONE.TXT\r\n");
      testing::BinaryResult next = run_binary(dir.path());
      EXPECT_EQ(next.status, 1) << what << next.output;
      EXPECT_NE(next.output.find("An interrupted commit was"), std::string::npos)
          << what << next.output;
      EXPECT_FALSE(dir.exists(kJournalName)) << what;
      now = kind_of(set_in(dir), sets);
      EXPECT_TRUE(now == earlier || now == kind) << what << " gave " << now;
      dir.write("VALE.CTL", kControl);
      ++repaired;
    } else {
      // Killed before its commit or after it.
      EXPECT_TRUE(now == earlier || now == kind) << what << " gave " << now;
    }
    // The following clean run of the next kind leaves its own whole set and nothing else.
    earlier = (kind + 1) % 3;
    dir.write("LIST.TXT", list_of(earlier));
    testing::BinaryResult clean = run_binary(dir.path());
    ASSERT_EQ(clean.status, 0) << what << clean.output;
    EXPECT_EQ(kind_of(set_in(dir), sets), earlier) << what;
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{}) << what;
  }
  // How the runs ended depends on the machine's speed; the tests of the commit and of the run
  // reach each way on cue, so these counts are only shown.
  std::cout << "completed " << completed << " (" << held
            << " with a signal held), earlier set kept " << kept << ", repaired " << repaired
            << " of " << kRounds << "\n";
}

}  // namespace
}  // namespace vale
