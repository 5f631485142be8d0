// The FidoNet nodelist of 2 May 2014 (NODELIST.122, all zones, 3,587 lines) compiled for several
// selections, and compiled and filtered with every pass on the console as the operator sees it.
// The expected records were taken from the file by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "nodelist/duplicate_filter.hpp"
#include "nodelist/exclusion_filter.hpp"
#include "nodelist/formatting_pass.hpp"
#include "nodelist/nodelist_fixture.hpp"

namespace vale {
namespace {

using Records = std::vector<std::string>;

// Each case compiles the whole list anew and is judged by the number of records, the first and the
// last of them, so a change in their order fails as well as a lost or extra record.
TEST(RealNodelistTest, Selections) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> nets_named;
    const char* flags;
    std::size_t count;
    // Compared only when the count is above zero; the net that never occurs leaves both empty.
    std::string first, last;
    std::string also;  // a record that must be among them, or empty
  };
  // Several cases repeat a selection with other flags, so the difference is the flag's effect:
  // NOHUB takes 2:222 from 5 records to 4, while HSTMEANSMNP keeps all 31 and turns 2:2410/302
  // from -HV- into MHV-.
  const Case kCases[] = {
      {"ZoneLineAndTheSystemsBehindIt",
       {"2:2"},
       "",
       5,
       "2:2/0|Eur (122)|32-3-4480880|33600|----",
       "2:2/1003|Zone Pointlist Keeper|-69-83837052|9600|--V4",
       "2:2/20|FTSC Chair|Unpublished-|300|----"},
      {"Region",
       {"2:20"},
       "",
       2,
       "2:20/0|Sweden|46-31-960447|33600|----",
       "2:20/228|HAM-BOX|358-18-23168|9600|--V4",
       ""},
      {"RegionWithoutItsCoordinator",
       {"2:20"},
       "NOHOST",
       1,
       "2:20/228|HAM-BOX|358-18-23168|9600|--V4",
       "2:20/228|HAM-BOX|358-18-23168|9600|--V4",
       ""},
      {"TwoNets",
       {"2:201", "2:203"},
       "",
       26,
       "2:201/0|Capital Net|6-8-53043088|9600|----",
       "2:203/444|www.fidonet.m.nu/echomail|Unpublished-|300|----",
       "2:201/148|www.fidoreader.com|Unpublished-|300|----"},
      {"TwoNetsWithoutPvtAndHub",
       {"2:201", "2:203"},
       "NOPVT NOHUB",
       17,
       "2:201/0|Capital Net|6-8-53043088|9600|----",
       "2:203/412|Jamten-TCL.m.nu|46-63-133330|9600|--V-",
       "2:201/614|44:an|46-8-6598148|9600|--V4"},
      {"NetWithAHub",
       {"2:222"},
       "",
       5,
       "2:222/0|Southwest Finland Net|58-2-2407755|9600|----",
       "2:222/50|The Black Force|58-2-6469525|9600|---4",
       "2:222/2|BCG-Box|58-2-2404036|9600|----"},
      {"NetWithoutItsHub",
       {"2:222"},
       "NOHUB",
       4,
       "2:222/0|Southwest Finland Net|58-2-2407755|9600|----",
       "2:222/50|The Black Force|58-2-6469525|9600|---4",
       ""},
      {"HstWithoutHstMeansMnp",
       {"2:2410", "2:5063"},
       "",
       31,
       "2:2410/0|FidoNet-Berlin|-30-84709845|9600|---4",
       "2:5063/89|dsd station|00-00-000000|300|----",
       "2:2410/302|Peter's Node|-30-74375002|9600|-HV-"},
      {"HstMeansMnp",
       {"2:2410", "2:5063"},
       "HSTMEANSMNP",
       31,
       "2:2410/0|FidoNet-Berlin|-30-84709845|9600|---4",
       "2:5063/89|dsd station|00-00-000000|300|----",
       "2:2410/302|Peter's Node|-30-74375002|9600|MHV-"},
      {"NoMo",
       {"2:5063"},
       "NOMO",
       7,
       "2:5063/44|INTEGRAL BBS|861-262-6362|9600|--V4",
       "2:5063/89|dsd station|00-00-000000|300|----",
       "2:5063/51|neTTo BBS|861-262-6340|9600|--V-"},
      {"NetThatNeverOccurs", {"2:9999"}, "", 0, "", "", ""},
  };
  const std::string nodelist = testing::real_data("NODELIST.122");
  for (const Case& c : kCases) {
    // A run of its own for each case, so no records or flags carry over from the case before.
    testing::NodelistRun run;
    Records r = run.compile_ftsc(nodelist, c.nets_named, c.flags);
    // Must stop the test on a mismatch: front() and back() below are undefined on an empty vector.
    ASSERT_EQ(r.size(), c.count) << c.name;
    if (r.empty()) continue;
    EXPECT_EQ(r.front(), c.first) << c.name;
    EXPECT_EQ(r.back(), c.last) << c.name;
    if (!c.also.empty()) {
      EXPECT_NE(std::find(r.begin(), r.end(), c.also), r.end()) << c.name << ": " << c.also;
    }
  }
}

TEST(RealNodelistTest, GaugeOfTheWholeFileDrawsEachBarOnce) {
  testing::NodelistRun run;
  run.compile_ftsc(testing::real_data("NODELIST.122"), {"2:201", "2:203", "2:2"});
  // 3,587 lines, looked at every 20 lines: the first 20 are 903 of 284,678 bytes, no bar yet,
  // and from there each of the 50 bar steps is drawn once.
  Records expected = {"\n"};
  // Bars 0 to 50 are 51 draws, 52 events with the leading line end. The whole vector is compared,
  // so a bar skipped or drawn twice fails.
  for (int bar = 0; bar <= 50; ++bar) {
    expected.push_back("[Compiling NODES.TXT/3 " + std::to_string(bar) + "]");
  }
  EXPECT_EQ(run.console.events, expected);
}

// The passes share one work file, each working on what the one before left: 17 records compiled,
// 16 after the exclusions, 14 after the duplicates.
TEST(RealNodelistTest, CompiledAndFilteredOnTheConsole) {
  testing::ScratchDir dir;
  dir.write("FIDO/NODELIST.122", testing::real_data("NODELIST.122"));
  FileSystem files(dir.path(), dir.path());
  std::ostringstream out;
  TranscriptConsole console(out);
  FixedClock clock{"03-07-1992", 36000.0};
  Host host{files, console, clock};
  WorkFile work(files, kWorkFileName);
  Settings settings = init_settings();
  settings.no_pvt = true;
  settings.no_hub = true;
  settings.no_dupe = true;
  settings.nodelist_entries = {{'F', "C:\\FIDO\\", "NODELIST.122", "2:201"},
                               {'F', "C:\\FIDO\\", "NODELIST.122", "2:203"}};
  // The second entry has no zone, so it excludes nothing.
  settings.exclude_list = {"2:201/604", "201/394"};

  compile_nodelists(settings, host, work);
  ASSERT_EQ(work.record_count(), 17);
  exclusion_filter(settings, host, work);
  ASSERT_EQ(work.record_count(), 16);
  // 2:201/111 shares its number with the Host of net 201, 2:203/208 with the Host of net 203.
  duplicate_filter(host, work);
  ASSERT_EQ(work.record_count(), 14);
  // The result equals the length of the longest address kept: 2:201/2146 has 10 characters, the
  // others at most 9.
  EXPECT_EQ(formatting_pass(console, work), 10);  // 2:201/2146
  console.finish();

  // The full row is 80 columns: a label of 24, 4 spaces, and 50 bars between two end pieces.
  std::string full_gauge = "Compiling NODELIST.122/2" + std::string(4, ' ') + "\u2560";
  for (int i = 0; i < 50; ++i) full_gauge += "\u2550";
  full_gauge += "\u2563";
  // Both entries share a single gauge row, and only the exclusion that matched nothing is warned
  // about.
  EXPECT_EQ(testing::rows_of(out.str()),
            (Records{"", full_gauge, "Filtering out excluded nodes...",
                     "Warning: EXCLUDE 201/394 matches no board.",
                     "Filtering out duplicate telephone numbers...", "Formatting..."}));

  // The file is read back by name, not through the work file object, so its records have to be
  // written out first.
  work.flush();
  Records kept = testing::summaries_of(dir.read(kWorkFileName));
  Records nodes;
  // Keeps the address alone: "2:203/0|..." becomes "2:203/0".
  for (const std::string& r : kept) nodes.push_back(r.substr(0, r.find('|')));
  // The order is that of the compiled records, not of the node numbers. 2:201/604 is gone and
  // 2:201/394 stays; of each shared telephone number the Host, 2:201/0 or 2:203/0, is the one
  // kept.
  EXPECT_EQ(nodes, (Records{"2:201/0", "2:201/394", "2:201/614", "2:201/133", "2:201/310",
                            "2:201/368", "2:201/388", "2:201/408", "2:201/437", "2:201/229",
                            "2:201/262", "2:201/2146", "2:203/0", "2:203/412"}));
  // Besides the list's directory only the work file is left, so the passes leave no other file
  // behind.
  EXPECT_EQ(dir.names(), (Records{"FIDO", "VALEWORK.001"}));
}

}  // namespace
}  // namespace vale
