// Test support for the nodelist subsystem: a host over a scratch directory, a settings record whose
// nodelist entries a test lists by hand, the work file, and what a run left in both.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.hpp"
#include "control/settings.hpp"
#include "nodelist/compilation.hpp"
#include "nodelist/node_record.hpp"
#include "nodelist/work_file.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "platform/host.hpp"
#include "support/recording_console.hpp"
#include "support/scratch.hpp"

namespace vale::testing {

inline std::string without_trailing_blanks(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

// A record as one line: node number, name, telephone and speed without their trailing blanks
// (leading blanks stay), separated by "|", then the capability words in record order MNP, HST,
// V32, V42 as M, H, V and 4 when offered, "-" when not offered and "?" for any other value.
inline std::string summary(const NodeRecord& r) {
  auto mark = [](std::int16_t word, char offered) {
    return word == kOffered ? offered : word == kNotOffered ? '-' : '?';
  };
  std::string caps = {mark(r.mnp, 'M'), mark(r.hst, 'H'), mark(r.v32, 'V'), mark(r.v42, '4')};
  return without_trailing_blanks(r.node_number) + "|" + without_trailing_blanks(r.name) + "|" +
         without_trailing_blanks(r.phone) + "|" + without_trailing_blanks(r.baud) + "|" + caps;
}

// The summaries of the records held in the bytes of a work file.
inline std::vector<std::string> summaries_of(const std::string& bytes) {
  EXPECT_EQ(bytes.size() % kRecordSize, 0u) << "a work file holds whole records";
  std::vector<std::string> out;
  NodeRecord record;
  for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    decode_record(bytes.data() + at, record);
    out.push_back(summary(record));
  }
  return out;
}

// A scratch directory that is the working directory and the root ("C:\FIDO\X" is FIDO/X in it),
// a recording console, the settings at their defaults and a fresh VALEWORK.001.
class NodelistRun {
 public:
  // Adds one FTSC entry per net selector, all naming `path` + `file`.
  void add_ftsc(const std::string& file, std::initializer_list<const char*> net_selectors,
                const std::string& path = "") {
    for (const char* net_text : net_selectors)
      settings.nodelist_entries.push_back({'F', path, file, net_text});
  }
  // Adds an entry for a nodelist in the program's own format.
  void add_own(const std::string& file, const std::string& path = "") {
    settings.nodelist_entries.push_back({'G', path, file, ""});
  }
  // Sets the node filters named in `words` (NOHOST NOHUB NOPVT NOMO HSTMEANSMNP V32MEANSMNP).
  void set_flags(std::string_view words) {
    std::istringstream in{std::string(words)};
    for (std::string word; in >> word;) {
      if (word == "NOHOST")
        settings.no_host = true;
      else if (word == "NOHUB")
        settings.no_hub = true;
      else if (word == "NOPVT")
        settings.no_pvt = true;
      else if (word == "NOMO")
        settings.no_mo = true;
      else if (word == "HSTMEANSMNP")
        settings.hst_means_mnp = true;
      else if (word == "V32MEANSMNP")
        settings.v32_means_mnp = true;
      else
        ADD_FAILURE() << "unknown flag " << word;
    }
  }
  void compile() { compile_nodelists(settings, host, work); }
  // Writes `nodelist` as NODES.TXT, reads it for `net_selectors` with the filters `flags` and
  // returns the records on disk.
  std::vector<std::string> compile_ftsc(const std::string& nodelist,
                                        std::initializer_list<const char*> net_selectors,
                                        std::string_view flags = "") {
    dir.write("NODES.TXT", nodelist);
    add_ftsc("NODES.TXT", net_selectors);
    set_flags(flags);
    compile();
    return records();
  }
  // The records of VALEWORK.001 as they stand on disk, after the buffered ones are written out.
  std::vector<std::string> records() {
    work.flush();
    return summaries_of(dir.read(kWorkFileName));
  }

  // The summaries of the last `count` records of VALEWORK.001, and an empty list when it holds
  // another number of records than a multiple of `count`.
  std::vector<std::string> last_records(std::size_t count) {
    const auto n = static_cast<std::int64_t>(count);
    if (n == 0 || work.record_count() % n != 0) return {};
    std::vector<std::string> out;
    NodeRecord r;
    for (std::int64_t i = work.record_count() - n + 1; i <= work.record_count(); ++i) {
      work.read(i, r);
      out.push_back(summary(r));
    }
    return out;
  }

  ScratchDir dir;
  FileSystem files{dir.path(), dir.path()};
  RecordingConsole console;
  FixedClock clock{"03-07-1992", 36000.0};
  Host host{files, console, clock};
  Settings settings = init_settings();
  WorkFile work{files, kWorkFileName};
};

// One NodelistRun for a whole test.
class NodelistFixture : public ::testing::Test, public NodelistRun {};

}  // namespace vale::testing
