// The net selectors that reach further than one net: "*" (the whole list), "Z:*" (a zone)
// and "Z:N/*" or "N/*" (a region with its nets), read from a small list of three zones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodelist/nodelist_fixture.hpp"

namespace vale {
namespace {

using Nodes = std::vector<std::string>;

// Each line's node number is in its name, so the records say which lines were taken. A line
// before the first Zone line is 1:1/1; zone 1 holds Region 10 (nets 100 and 101) and Region 11
// (net 110) at its end; zone 2 a net directly under its Zone line and Region 24 at its end;
// zone 3 a net under its Zone line and Region 30 at the end of the file.
const std::string kThreeZones =
    ";A A list of three zones\r\n"
    ",1,n1:1/1,City,Sysop,1-555-0001,300\r\n"
    "Zone,1,n1:1/0,City,Sysop,1-555-0002,300\r\n"
    ",2,n1:1/2,City,Sysop,1-555-0003,300\r\n"
    "Region,10,n1:10/0,City,Sysop,1-555-0004,300\r\n"
    ",3,n1:10/3,City,Sysop,1-555-0005,300\r\n"
    "Host,100,n1:100/0,City,Sysop,1-555-0006,300\r\n"
    ",4,n1:100/4,City,Sysop,1-555-0007,300\r\n"
    "Hold,5,n1:100/5,City,Sysop,1-555-0008,300\r\n"
    ";S a comment inside net 100\r\n"
    "Host,101,n1:101/0,City,Sysop,1-555-0009,300\r\n"
    "Pvt,6,n1:101/6,City,Sysop,-Unpublished-,300\r\n"
    "Region,11,n1:11/0,City,Sysop,1-555-0010,300\r\n"
    "Host,110,n1:110/0,City,Sysop,1-555-0011,300\r\n"
    ",7,n1:110/7,City,Sysop,1-555-0012,300\r\n"
    "Zone,2,n2:2/0,City,Sysop,1-555-0013,300\r\n"
    ",8,n2:2/8,City,Sysop,1-555-0014,300\r\n"
    "Host,200,n2:200/0,City,Sysop,1-555-0015,300\r\n"
    ",9,n2:200/9,City,Sysop,1-555-0016,300\r\n"
    "Region,24,n2:24/0,City,Sysop,1-555-0017,300\r\n"
    "Host,2410,n2:2410/0,City,Sysop,1-555-0018,300\r\n"
    ",10,n2:2410/10,City,Sysop,1-555-0019,300\r\n"
    "Hub,11,n2:2410/11,City,Sysop,1-555-0020,300\r\n"
    "Zone,3,n3:3/0,City,Sysop,1-555-0021,300\r\n"
    "Host,300,n3:300/0,City,Sysop,1-555-0022,300\r\n"
    ",12,n3:300/12,City,Sysop,1-555-0023,300\r\n"
    "Region,30,n3:30/0,City,Sysop,1-555-0024,300\r\n"
    ",13,n3:30/13,City,Sysop,1-555-0025,300\r\n"
    "\x1a";

const Nodes kZone1 = {"1:1/1",   "1:1/0",   "1:1/2",   "1:10/0", "1:10/3",  "1:100/0",
                      "1:100/4", "1:101/0", "1:101/6", "1:11/0", "1:110/0", "1:110/7"};
const Nodes kZone2 = {"2:2/0",  "2:2/8",    "2:200/0",   "2:200/9",
                      "2:24/0", "2:2410/0", "2:2410/10", "2:2410/11"};
const Nodes kZone3 = {"3:3/0", "3:300/0", "3:300/12", "3:30/0", "3:30/13"};
const Nodes kRegion10 = {"1:10/0", "1:10/3", "1:100/0", "1:100/4", "1:101/0", "1:101/6"};
const Nodes kRegion24 = {"2:24/0", "2:2410/0", "2:2410/10", "2:2410/11"};

Nodes joined(Nodes a, const Nodes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(WideSelectionTest, EachFormAndItsOverlaps) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> selectors;
    const char* flags;
    Nodes nodes;            // the node numbers taken, in file order
    Nodes selects_nothing;  // the selectors the console names
  };
  const Case kCases[] = {
      {"the whole list", {"*"}, "", joined(joined(kZone1, kZone2), kZone3), {}},
      {"zone 1 with the lines before its Zone line", {"1:*"}, "", kZone1, {}},
      {"zone 1 by its Zone line's number", {"1/*"}, "", kZone1, {}},
      {"zone 1 by its Zone line's number with the zone", {"1:1/*"}, "", kZone1, {}},
      {"a zone", {"2:*"}, "", kZone2, {}},
      {"a zone by its Zone line", {"2:2/*"}, "", kZone2, {}},
      {"the last zone", {"3:*"}, "", kZone3, {}},
      {"a region with its nets", {"1:10/*"}, "", kRegion10, {}},
      {"a region of zone 1 without the zone", {"10/*"}, "", kRegion10, {}},
      {"a region at the end of a zone", {"1:11/*"}, "", {"1:11/0", "1:110/0", "1:110/7"}, {}},
      {"the region at the end of zone 2", {"2:24/*"}, "", kRegion24, {}},
      {"a region at the end of the file", {"3:30/*"}, "", {"3:30/0", "3:30/13"}, {}},
      {"a Host line: its net alone", {"1:100/*"}, "", {"1:100/0", "1:100/4"}, {}},
      {"a net under a Zone line", {"2:200/*"}, "", {"2:200/0", "2:200/9"}, {}},
      {"the plain form keeps its meaning: the region's own line", {"2:24"}, "", {"2:24/0"}, {}},
      {"the plain form of the Zone line: its nodes and the lines before it",
       {"1:1"},
       "",
       {"1:1/1", "1:1/0", "1:1/2"},
       {}},
      {"overlaps are taken once, in file order",
       {"2:2410", "2:*", "2:24/*", "1:100", "1:10/*"},
       "",
       joined(kRegion10, kZone2),
       {}},
      {"the whole list over a zone", {"3:*", "*"}, "", joined(joined(kZone1, kZone2), kZone3), {}},
      {"NOHOST with a region", {"1:10/*"}, "NOHOST", {"1:10/3", "1:100/4", "1:101/6"}, {}},
      {"NOHOST with the whole list",
       {"*"},
       "NOHOST",
       {"1:1/1", "1:1/2", "1:10/3", "1:100/4", "1:101/6", "1:110/7", "2:2/8", "2:200/9",
        "2:2410/10", "2:2410/11", "3:300/12", "3:30/13"},
       {}},
      {"NOPVT and NOHUB with a zone",
       {"1:*", "2:24/*"},
       "NOPVT NOHUB",
       {"1:1/1", "1:1/0", "1:1/2", "1:10/0", "1:10/3", "1:100/0", "1:100/4", "1:101/0", "1:11/0",
        "1:110/0", "1:110/7", "2:24/0", "2:2410/0", "2:2410/10"},
       {}},
      {"what selects nothing is named",
       {"2:99/*", "9:*", "24/*", "2:24/*", "1:999"},
       "",
       kRegion24,
       {"2:99/*", "9:*", "24/*", "1:999"}},
      {"a region whose lines NOHOST leaves out is not named",
       {"1:11/*", "3:30"},
       "NOHOST",
       {"1:110/7", "3:30/13"},
       {}},
  };
  for (const Case& c : kCases) {
    testing::NodelistRun run;
    Nodes nodes;
    for (const std::string& r : run.compile_ftsc(kThreeZones, c.selectors, c.flags)) {
      nodes.push_back(r.substr(0, r.find('|')));
    }
    EXPECT_EQ(nodes, c.nodes) << c.name;
    Nodes named;
    for (const std::string& event : run.console.events) {
      if (event.rfind("Warning: ", 0) == 0) named.push_back(event);
    }
    Nodes expected;
    for (const std::string& selector : c.selects_nothing) {
      expected.push_back("Warning: " + selector + " selects nothing in NODES.TXT.");
    }
    EXPECT_EQ(named, expected) << c.name;
  }
}

// Each form is one entry, so one statement may take whole zones and regions next to plain nets.
TEST(WideSelectionTest, EachFormIsOneEntryOfItsGroup) {
  testing::NodelistRun run;
  run.compile_ftsc(kThreeZones, {"*", "1:*", "2:24/*", "10/*", "3:300"});
  // 29 lines: the gauge at line 20 and at the end, and no warning.
  EXPECT_EQ(run.console.events,
            (Nodes{"\n", "[Compiling NODES.TXT/5 34]", "[Compiling NODES.TXT/5 50]"}));
}

}  // namespace
}  // namespace vale
