// The passes over the finished work file: exclusion, duplicate telephone numbers, formatting.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "nodelist/duplicate_filter.hpp"
#include "nodelist/exclusion_filter.hpp"
#include "nodelist/formatting_pass.hpp"
#include "nodelist/line_fields.hpp"
#include "nodelist/nodelist_fixture.hpp"

namespace vale {
namespace {

using Records = std::vector<std::string>;

// Text is padded or cut to the field widths, as in a stored record, so blanks passed in at the
// front survive. The modem words keep their defaults, which records() shows as "----".
NodeRecord board(const std::string& node_number, const std::string& phone,
                 const std::string& name = "Board") {
  NodeRecord r;
  r.name = fixed_width(name, kNameWidth);
  r.phone = fixed_width(phone, kPhoneWidth);
  r.node_number = fixed_width(node_number, kNodeNumberWidth);
  r.baud = fixed_width("9600", kBaudWidth);
  return r;
}

class FiltersTest : public testing::NodelistFixture {
 protected:
  // Appends one record per node number, each with its own telephone number.
  void append_nodes(const std::vector<std::string>& node_numbers) {
    // The counter is raised before use, so the first board gets 1001. ExclusionThenDuplicates
    // relies on that number.
    int phone = 1000;
    for (const std::string& node : node_numbers) work.append(board(node, std::to_string(++phone)));
  }
  Records node_numbers() {
    Records out;
    for (const std::string& r : records()) out.push_back(r.substr(0, r.find('|')));
    return out;
  }
};

TEST(ExclusionFilterTest, RemovesRecordsWhoseTrimmedNodeNumberIsListed) {
  struct Case {
    const char* name;
    Records nodes;
    Records excluded;
    Records kept;
    Records unmatched;  // the entries that the console names as matching no board
  };
  // Entries are compared with the whole node number after blanks at both ends are dropped, and
  // nothing is completed or folded: 106/5 does not reach 1:106/5, and "local" removes " local "
  // but neither "LOCAL" nor "loc al".
  const Case kCases[] = {
      {"FullAddressExcludes", {"1:106/5", "1:106/6"}, {"1:106/5"}, {"1:106/6"}, {}},
      {"AddressWithoutZoneExcludesNothing",
       {"1:106/5", "1:106/6"},
       {"106/5"},
       {"1:106/5", "1:106/6"},
       {"106/5"}},
      {"FirstAndLastAreTested", {"1:1/1", "1:1/2", "1:1/3"}, {"1:1/3", "1:1/1"}, {"1:1/2"}, {}},
      {"LoneRecord", {"1:1/1"}, {"1:1/1"}, {}, {}},
      {"AllExcluded", {"1:1/1", "1:1/2"}, {"1:1/2", "1:1/1"}, {}, {}},
      {"OneEntryRemovesTwoRecords", {"1:1/1", "1:1/2", "1:1/1"}, {"1:1/1"}, {"1:1/2"}, {}},
      {"OwnFormatNodeTrimmedButCaseKept",
       {" local ", "LOCAL", "loc al"},
       {"local"},
       {"LOCAL", "loc al"},
       {}},
      {"NothingMatchesOrderKept",
       {"1:1/3", "1:1/1", "1:1/2"},
       {"9:9/9"},
       {"1:1/3", "1:1/1", "1:1/2"},
       {"9:9/9"}},
      {"NoRecords", {}, {"1:1/1"}, {}, {"1:1/1"}},
      // Named in statement order, each statement once, trimmed as stored; one that matched
      // is never named, however often it is written.
      {"UnmatchedInStatementOrder",
       {"1:1/1", "1:1/2"},
       {" 2:2/2 ", "1:1/2", "1:1/9", "2:2/2", "1:1/2"},
       {"1:1/1"},
       {"2:2/2", "1:1/9", "2:2/2"}},
      {"CaseCountsForTheMatch", {"LOCAL"}, {"local"}, {"LOCAL"}, {"local"}},
  };
  for (const Case& c : kCases) {
    // Each case needs its own run, since records, settings and console events left by one case
    // would spill into the next.
    testing::NodelistRun run;
    int phone = 1000;
    for (const std::string& node : c.nodes) run.work.append(board(node, std::to_string(++phone)));
    run.settings.exclude_list = c.excluded;
    exclusion_filter(run.settings, run.host, run.work);
    EXPECT_EQ(run.work.record_count(), static_cast<std::int64_t>(c.kept.size())) << c.name;
    Records kept;
    for (const std::string& r : run.records()) {
      kept.push_back(testing::without_trailing_blanks(r.substr(0, r.find('|'))));
    }
    EXPECT_EQ(kept, c.kept) << c.name;
    // The pass rewrites the list, so this also checks that no second file stays beside the work
    // file.
    EXPECT_EQ(run.dir.names(), Records{"VALEWORK.001"}) << c.name;
    // The heading appears even when there are no records. Every warning follows it, each after its
    // own line break.
    Records expected_console = {"\n", "Filtering out excluded nodes..."};
    for (const std::string& entry : c.unmatched) {
      expected_console.push_back("\n");
      expected_console.push_back("Warning: EXCLUDE " + entry + " matches no board.");
    }
    EXPECT_EQ(run.console.events, expected_console) << c.name;
  }
}

// A long list is looked at on several threads, a read-ahead's worth of records at a time: the
// records kept, their order and the warnings are as for a short one.
TEST(ExclusionFilterTest, ALongListKeepsTheSameRecordsInOrder) {
  testing::NodelistRun run;
  constexpr int kBoards = 40000;  // more than the filter's threads start at, three read-aheads
  // The division drops a remainder, giving the number of whole records in one read-ahead. Records
  // per_read and per_read + 1 therefore lie on either side of the first edge.
  const int per_read = static_cast<int>(kWorkFileReadBytes / kRecordSize);
  // Record 39998 carries node 7, so one entry has to remove two boards that lie in different
  // read-aheads. Neither 7 nor 39998 is a multiple of three, so the rule for every third board
  // does not cover them.
  for (int i = 1; i <= kBoards; ++i) {
    // Board 7 is listed again in the last read-ahead.
    const int node = i == kBoards - 2 ? 7 : i;
    run.work.append(board("1:1/" + std::to_string(node), std::to_string(1000 + i)));
  }
  // Every third board, and those at the edges of the read-aheads.
  std::set<int> excluded = {1, 7, per_read, per_read + 1, 2 * per_read + 3, kBoards};
  for (int i = 3; i < kBoards; i += 3) excluded.insert(i);
  for (int node : excluded) run.settings.exclude_list.push_back("1:1/" + std::to_string(node));
  // A repeated entry whose board was found must not be reported as unmatched.
  run.settings.exclude_list.push_back("1:1/7");
  // This number is above the 40000 boards, which makes it the only entry that may cause a warning.
  run.settings.exclude_list.push_back("1:1/99999");
  exclusion_filter(run.settings, run.host, run.work);
  Records expected;
  for (int i = 1; i <= kBoards; ++i) {
    // Position 39998 is left out by hand because its record bears node 7, not its own position.
    if (excluded.count(i) == 0 && i != kBoards - 2) expected.push_back("1:1/" + std::to_string(i));
  }
  Records kept;
  for (const std::string& r : run.records()) kept.push_back(r.substr(0, r.find('|')));
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(run.console.events, (Records{"\n", "Filtering out excluded nodes...", "\n",
                                         "Warning: EXCLUDE 1:1/99999 matches no board."}));
}

TEST_F(FiltersTest, ExclusionKeepsRecordsByteForByte) {
  // Blanks at the edges of all three text fields and two set modem words would show up any
  // trimming or re-encoding of a record that is merely kept.
  NodeRecord odd = board(" 1:106/7 ", " 555-0007 ", " Blank Edges ");
  odd.hst = kOffered;
  odd.v42 = kOffered;
  work.append(board("1:106/5", "555-0005"));
  work.append(odd);
  work.flush();
  // Skipping one record length leaves exactly the bytes of the second record, taken before the
  // filter runs. The flush above is needed so that both records are on disk.
  const std::string second = dir.read(kWorkFileName).substr(kRecordSize);
  settings.exclude_list = {"1:106/5"};
  exclusion_filter(settings, host, work);
  EXPECT_EQ(dir.read(kWorkFileName), second);
}

TEST(DuplicateFilterTest, FirstRecordOfEachTrimmedTelephoneNumberSurvives) {
  struct Case {
    const char* name;
    Records phones;
    std::vector<int> kept;  // indexes into phones
  };
  // Only a telephone that names a number can be a duplicate. In the mixed case, index 3 repeats
  // 1-555-0001 and index 7 repeats 9, so those two go, while the repeated "Unpublished-", empty
  // and 0-0-0 entries all stay.
  const Case kCases[] = {
      {"BlanksAtTheEndsDoNotCount", {"555-1234", " 555-1234  ", "555-1234 "}, {0}},
      {"InnerDifferencesCount", {"555-1234", "5551234", "555 1234"}, {0, 1, 2}},
      {"EmptyPhonesNameNoNumber", {"", "555", "   ", ""}, {0, 1, 2, 3}},
      {"PlaceholdersNameNoNumber",
       {"Unpublished-", "555", "Unpublished-", "000-0-0-0-0", "000-0-0-0-0", "00-00-000000"},
       {0, 1, 2, 3, 4, 5}},
      {"PlaceholdersAndRealDuplicatesMixed",
       {"Unpublished-", "1-555-0001", "Unpublished-", "1-555-0001", "", "9", "", "9", "0-0-0",
        "1-555-0002", "0-0-0"},
       {0, 1, 2, 4, 5, 6, 8, 9, 10}},
      {"OneDigitOneToNineIsANumber", {"0-0-1", "0-0-1", "-1-", "-1-"}, {0, 2}},
      {"OrderOfSurvivorsUnchanged", {"2", "1", "2", "3", "1", "4"}, {0, 1, 3, 5}},
      {"NoDuplicates", {"1", "2", "3"}, {0, 1, 2}},
      {"TwoRecords", {"7", "7"}, {0}},
      {"CaseCounts", {"5abc", "5ABC", "5abc"}, {0, 1}},
  };
  for (const Case& c : kCases) {
    testing::NodelistRun run;
    for (std::size_t i = 0; i < c.phones.size(); ++i) {
      run.work.append(board("1:1/" + std::to_string(i), c.phones[i]));
    }
    run.work.flush();
    // The expected file is cut from these original bytes, record i starting at i times the record
    // size, so a survivor that was altered or moved fails the comparison.
    const std::string before = run.dir.read(kWorkFileName);
    std::string expected;
    for (int i : c.kept) expected += before.substr(kRecordSize * i, kRecordSize);
    duplicate_filter(run.host, run.work);
    EXPECT_EQ(run.work.record_count(), static_cast<std::int64_t>(c.kept.size())) << c.name;
    EXPECT_EQ(run.dir.read(kWorkFileName), expected) << c.name;
    EXPECT_EQ(run.dir.names(), Records{"VALEWORK.001"}) << c.name;
    EXPECT_EQ(run.console.events, (Records{"\n", "Filtering out duplicate telephone numbers..."}))
        << c.name;
  }
}

// The filter hands the numbers to its set in groups: a list of many groups, with placeholders,
// numbers repeated inside a group and across groups, keeps what one record after another would.
TEST(DuplicateFilterTest, ManyRecordsKeepTheFirstOfEachNumber) {
  testing::NodelistRun run;
  std::set<std::string> seen;
  std::string expected;
  for (int i = 0; i < 75; ++i) {
    // The squares modulo 23 repeat at short and long distances: boards 11 and 12 both get 555-6,
    // and boards 1 and 22 both get 555-1. Every fifth board has a placeholder instead.
    const std::string phone = i % 5 == 0 ? "Unpublished-" : "555-" + std::to_string(i * i % 23);
    run.work.append(board("1:1/" + std::to_string(i), phone, "Board " + std::to_string(i)));
    // Without a flush for each record, the slice taken below could miss the record just appended.
    run.work.flush();
    // The test order matters: a placeholder is kept without entering the set, and a real number is
    // kept only when its insertion is new.
    if (!names_a_number(phone) || seen.insert(phone).second) {
      expected += run.dir.read(kWorkFileName).substr(kRecordSize * i, kRecordSize);
    }
  }
  duplicate_filter(run.host, run.work);
  EXPECT_EQ(run.dir.read(kWorkFileName), expected);
  EXPECT_EQ(run.work.record_count(), static_cast<std::int64_t>(expected.size() / kRecordSize));
}

// A list longer than a read-ahead: the first record of each number is kept across the edges of
// the records read ahead at a time, and those kept are written out as they were.
TEST(DuplicateFilterTest, ALongListKeepsTheFirstOfEachNumberAcrossItsReadAheads) {
  testing::NodelistRun run;
  std::set<std::string> seen;
  std::string expected;
  char bytes[kRecordSize];
  for (int i = 0; i < 40000; ++i) {
    // With i up to 39999 the square is 1599920001, which still fits a 32-bit int; a list longer
    // than 46341 records would overflow. Boards i and i + 9973 share a remainder, so numbers recur
    // throughout the list, as with 555-1 for boards 1 and 9974.
    const std::string phone = i % 7 == 0 ? "Unpublished-" : "555-" + std::to_string(i * i % 9973);
    const NodeRecord record = board("1:1/" + std::to_string(i), phone);
    run.work.append(record);
    if (!names_a_number(phone) || seen.insert(phone).second) {
      // Encoding the record in memory gives the bytes it should have on disk, without flushing and
      // reading back a growing file 40000 times.
      WorkFile::encode(record, kRecordSize, bytes);
      expected.append(bytes, kRecordSize);
    }
  }
  duplicate_filter(run.host, run.work);
  EXPECT_EQ(run.work.record_count(), static_cast<std::int64_t>(expected.size() / kRecordSize));
  // Survivors of a long list may still be pending in the work file's buffer, so they are written
  // out before the bytes are compared.
  run.work.flush();
  EXPECT_EQ(run.dir.read(kWorkFileName), expected);
}

TEST(DuplicateFilterTest, ANumberNeedsADigitOneToNine) {
  struct Case {
    std::string_view phone;
    bool number;
  };
  // One digit from 1 to 9 anywhere is enough, whatever surrounds it: 000-0-0-0-9 and "Call 5"
  // count, while text without digits or with zeros alone does not. The duplicate tests above use
  // the same function to build their expected results, so this table is what pins the rule down.
  const Case kCases[] = {
      {"Unpublished-", false},
      {"-Unpublished-", false},
      {"000-0-0-0-0", false},
      {"00-00-000000", false},
      {"", false},
      {"   ", false},
      {"PSTN", false},
      {"0", false},
      {"1", true},
      {"000-0-0-0-9", true},
      {"1-555-0106", true},
      {"Call 5", true},
  };
  for (const Case& c : kCases) EXPECT_EQ(names_a_number(c.phone), c.number) << c.phone;
}

// With fewer than two records there is nothing to compare, so the pass ends before its heading.
// The exclusion pass differs: it prints its heading even for an empty list.
TEST_F(FiltersTest, DuplicateFilterDoesNothingForOneRecordOrNone) {
  duplicate_filter(host, work);
  EXPECT_EQ(work.record_count(), 0);
  work.append(board("1:1/1", "555"));
  duplicate_filter(host, work);
  EXPECT_EQ(work.record_count(), 1);
  EXPECT_TRUE(console.events.empty());
  EXPECT_EQ(dir.names(), Records{"VALEWORK.001"});
  EXPECT_EQ(records(), Records{"1:1/1|Board|555|9600|----"});
}

TEST_F(FiltersTest, FtscTelephonesThatDifferOnlyBeforeTheLastTwelveAreDuplicates) {
  // The FTSC reader keeps the last twelve characters of a telephone, so 1-713-555-0106 and
  // 9-713-555-0106 are both stored as 713-555-0106, which node 3 states outright. Nodes 1 and 3
  // thus repeat the Host's number and only node 2 stays with it.
  dir.write("NODES.TXT",
            "Host,106,Net,L,S,1-713-555-0106,9600\r\n"
            ",1,Same_Tail,L,S,9-713-555-0106,9600\r\n"
            ",2,Other,L,S,1-713-555-0107,9600\r\n"
            ",3,Short,L,S,713-555-0106,9600\r\n");
  add_ftsc("NODES.TXT", {"106"});
  compile();
  settings.no_dupe = true;
  duplicate_filter(host, work);
  EXPECT_EQ(records(), (Records{"1:106/0|Net|713-555-0106|9600|----",
                                "1:106/2|Other|713-555-0107|9600|----"}));
}

TEST_F(FiltersTest, ExclusionThenDuplicates) {
  append_nodes({"1:1/1", "1:1/2"});
  work.append(board("1:1/3", "1001"));  // same number as 1:1/1, which is excluded first
  settings.exclude_list = {"1:1/1"};
  // Exclusion has to run first. The other way round, 1:1/3 would be dropped as a repeat of 1:1/1,
  // which would then be excluded itself, and the number 1001 would vanish from the list.
  exclusion_filter(settings, host, work);
  duplicate_filter(host, work);
  EXPECT_EQ(node_numbers(), (Records{"1:1/2", "1:1/3"}));
}

TEST_F(FiltersTest, FormattingPassMeasuresTrimmedNodeNumbers) {
  struct Case {
    const char* name;
    Records nodes;
    int width;
  };
  // The result is the longest node number once blanks at its ends are gone: 1:106/1234 gives 10,
  // and " 1:2 / 3 " gives 7 because its inner blanks count. The last address has 20 characters,
  // but board() has already cut it to the 15 of the field.
  const Case kCases[] = {
      {"NoRecords", {}, 0},
      {"Longest", {"1:2/3", "1:106/1234", "2:20/0"}, 10},
      {"BlanksAtTheEndsDoNotCount", {"  1:2/3  "}, 5},
      {"InnerBlanksCount", {" 1:2 / 3 "}, 7},
      {"AtMostTheFieldWidth", {"-32768:-32767/-32768"}, 15},
  };
  for (const Case& c : kCases) {
    testing::NodelistRun run;
    for (const std::string& node : c.nodes) run.work.append(board(node, "555"));
    // An empty work file gives width 0 rather than an error, and the heading is still printed.
    EXPECT_EQ(formatting_pass(run.console, run.work), c.width) << c.name;
    EXPECT_EQ(run.console.events, (Records{"\n", "Formatting..."})) << c.name;
  }
}

}  // namespace
}  // namespace vale
