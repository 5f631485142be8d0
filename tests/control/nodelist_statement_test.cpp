/*
 * Checks how NODELIST statements become entries of the settings table, and how a name ending in
 * ".###" is resolved to one list of a series. The statement tests apply whole lines through the
 * control fixture and compare the stored entries, the fault raised and the console text. The
 * search tests call locate_nodelist directly, over a file system that records what is opened and
 * listed, so that they can check the cost of a search as well as its result. The order of a series
 * rests on the day of the year and on the date in the first line of each list, and the last tests
 * cover the day arithmetic by itself.
 */
#include "control/nodelist_statement.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/text.hpp"
#include "control/control_fixture.hpp"

namespace vale {
namespace {

using testing::ScratchDir;

// Holds the four fields of a stored entry that the tables compare. The type is 'F' for an FTSC
// list and 'G' for a VALE list, whose net stays empty.
struct Entry {
  char type;
  std::string path;
  std::string file;
  std::string net;
};

std::vector<Entry> entries_of(const Settings& s) {
  std::vector<Entry> out;
  for (const NodelistEntry& e : s.nodelist_entries) {
    out.push_back({e.entry_type, e.entry_path, e.entry_file, e.net_selector});
  }
  return out;
}

// Stands in the same namespace as Entry so that the comparison of two vectors finds it by
// argument-dependent lookup.
bool operator==(const Entry& a, const Entry& b) {
  return a.type == b.type && a.path == b.path && a.file == b.file && a.net == b.net;
}

// Lets a failed comparison print the fields of each entry instead of its raw bytes. The quotes
// make empty strings and stray blanks visible.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.type << " '" << e.path << "' '" << e.file << "' '" << e.net << "'}";
}

// A statement "NODELIST FTSC <file>" followed by the nets first..last.
std::string ftsc_with_nets(const std::string& file, int first, int last) {
  std::string line = "NODELIST FTSC " + file;
  for (int net = first; net <= last; ++net) line += " " + std::to_string(net);
  return line;
}

class NodelistStatementTest : public testing::ControlFixture {};

TEST_F(NodelistStatementTest, StatementsMakeTheirEntries) {
  // All the lists are empty and so state no date, which leaves the day number to decide. The
  // fixture's date, 03-07-1992, is day 067. Counting back from there passes 001, goes on at 366
  // and meets 213 before 199, so FIDO gives NODELIST.213. Names in small letters are there to show
  // that the lookup ignores case.
  dir.write("FIDO/NODELIST.213", "");
  dir.write("FIDO/NODELIST.199", "");
  dir.write("nodelist.060", "");
  dir.write("lists/local.txt", "");
  dir.write("NL/X.213", "");
  dir.write("a-rather-long-name.nodelist", "");
  struct Case {
    const char* line;
    std::vector<Entry> expected;
  };
  const Case kCases[] = {
      {"NODELIST FTSC C:\\FIDO\\NODELIST.### 250 1:105 2:2",
       {{'F', "C:\\FIDO\\", "NODELIST.213", "250"},
        {'F', "C:\\FIDO\\", "NODELIST.213", "1:105"},
        {'F', "C:\\FIDO\\", "NODELIST.213", "2:2"}}},
      {"nodelist ftsc nodelist.### 250", {{'F', "", "NODELIST.060", "250"}}},
      {"NODELIST FTSC NODELIST.### 1   2     3",
       {{'F', "", "NODELIST.060", "1"},
        {'F', "", "NODELIST.060", "2"},
        {'F', "", "NODELIST.060", "3"}}},
      {"NODELIST FTSC NODELIST.060 12345678901234567890",
       {{'F', "", "NODELIST.060", "1234567890123456"}}},
      // The longest net selector of 16-bit numbers is kept whole.
      {"NODELIST FTSC NODELIST.060 -32768:-32768/* 1337:1337/* * 2:*",
       {{'F', "", "NODELIST.060", "-32768:-32768/*"},
        {'F', "", "NODELIST.060", "1337:1337/*"},
        {'F', "", "NODELIST.060", "*"},
        {'F', "", "NODELIST.060", "2:*"}}},
      {"NODELIST FTSC NODELIST.060 1:100/0", {{'F', "", "NODELIST.060", "1:100/0"}}},
      {"NODELIST FTSC fido\\nodelist.199 250", {{'F', "FIDO\\", "NODELIST.199", "250"}}},
      {"NODELIST    VALE    C:\\LISTS\\local.txt   ", {{'G', "C:\\LISTS\\", "LOCAL.TXT", ""}}},
      {"NODELIST VALE c:/lists/local.txt", {{'G', "C:/LISTS/", "LOCAL.TXT", ""}}},
      {"NODELIST VALE \\lists\\LOCAL.TXT", {{'G', "\\LISTS\\", "LOCAL.TXT", ""}}},
      {"NODELIST VALE C:\\Lists/local.txt", {{'G', "C:\\LISTS/", "LOCAL.TXT", ""}}},
      {"NODELIST FTSC NL/X.### 250", {{'F', "NL/", "X.213", "250"}}},
      {"NODELIST VALE NODELIST.###", {{'G', "", "NODELIST.060", ""}}},
      {"NODELIST VALE a-rather-long-name.nodelist", {{'G', "", "A-RATHER-LONG-NAME.NODELIST", ""}}},
  };
  for (const Case& c : kCases) {
    // Statements add to the table, so without fresh settings each case would also see the entries
    // of the cases before it.
    settings = init_settings();
    auto fault = apply(c.line);
    // The message reads the fault only when the assertion fails, and then there is one, so the
    // dereference never meets an empty optional.
    ASSERT_FALSE(fault) << c.line << ": code " << static_cast<int>(fault->code) << " "
                        << fault->text;
    EXPECT_EQ(entries_of(settings), c.expected) << c.line;
  }
  // Read once after the whole table: no statement that succeeds may write on the console, not even
  // one that had to search a series.
  EXPECT_EQ(console_text(), "");
}

TEST_F(NodelistStatementTest, EntriesAccumulateInControlFileOrder) {
  dir.write("A.TXT", "");
  dir.write("B.TXT", "");
  ASSERT_FALSE(apply("NODELIST FTSC A.TXT 1 2"));
  ASSERT_FALSE(apply("NODELIST VALE B.TXT"));
  // A.TXT is named a second time after another list. Its net must be added at the end, not grouped
  // with the earlier entries of the same file.
  ASSERT_FALSE(apply("NODELIST FTSC A.TXT 3"));
  EXPECT_EQ(entries_of(settings), (std::vector<Entry>{{'F', "", "A.TXT", "1"},
                                                      {'F', "", "A.TXT", "2"},
                                                      {'G', "", "B.TXT", ""},
                                                      {'F', "", "A.TXT", "3"}}));
}

TEST_F(NodelistStatementTest, BadStatementsAreReportedAndStoreNothing) {
  // These files keep each case to the one fault it is about. MYLIST.TXT exists, so its statement
  // fails for the net after a VALE name and not for a missing file. NODELIST.060 exists, so
  // "C:NODELIST.###" fails for the missing backslash after the drive. SUBDIR exists but is a
  // directory, which does not count as a list.
  dir.write("MYLIST.TXT", "");
  dir.write("NODELIST.060", "");
  dir.write("SUBDIR/INSIDE.TXT", "");
  struct Case {
    const char* line;
    ControlFaultCode code;
    const char* text;
    const char* console;  // what is written before the report
  };
  // Only a plain name that was looked for in vain is announced on the console; a series without a
  // member and a misplaced colon raise their fault silently. A name with a misplaced colon is
  // reported as it was written, "c:nodelist.###", while other missing names come back in capitals.
  // A bad statement is echoed with its own spacing inside the argument, but without the blanks
  // around it.
  const Case kCases[] = {
      {"NODELIST VALE MYLIST.TXT 250", ControlFaultCode::kBadNodelistStatement,
       "NODELIST VALE MYLIST.TXT 250", ""},
      {"NODELIST FTSC NODELIST.###", ControlFaultCode::kBadNodelistStatement,
       "NODELIST FTSC NODELIST.###", ""},
      {"NODELIST FTSC", ControlFaultCode::kBadNodelistStatement, "NODELIST FTSC", ""},
      {"nodelist Fido X", ControlFaultCode::kBadNodelistStatement, "NODELIST Fido X", ""},
      {"NODELIST", ControlFaultCode::kBadNodelistStatement, "NODELIST ", ""},
      {"NODELIST    ftscx   NODELIST.060 1  ", ControlFaultCode::kBadNodelistStatement,
       "NODELIST ftscx   NODELIST.060 1", ""},
      {"NODELIST FTSC C:NODELIST.### 250", ControlFaultCode::kNodelistNotFound, "C:NODELIST.###",
       ""},
      {"NODELIST FTSC c:nodelist.### 250", ControlFaultCode::kNodelistNotFound, "c:nodelist.###",
       ""},
      {"NODELIST FTSC C:\\A:B\\NODELIST.### 250", ControlFaultCode::kNodelistNotFound,
       "C:\\A:B\\NODELIST.###", ""},
      {"NODELIST VALE C:", ControlFaultCode::kNodelistNotFound, "C:", ""},
      {"NODELIST FTSC  NODELIST.### 250", ControlFaultCode::kNodelistNotFound, "",
       "Could NOT find \n"},
      {"NODELIST VALE missing.txt", ControlFaultCode::kNodelistNotFound, "MISSING.TXT",
       "Could NOT find MISSING.TXT\n"},
      {"NODELIST VALE C:\\NONE\\x.txt", ControlFaultCode::kNodelistNotFound, "C:\\NONE\\X.TXT",
       "Could NOT find C:\\NONE\\X.TXT\n"},
      {"NODELIST VALE SUBDIR", ControlFaultCode::kNodelistNotFound, "SUBDIR",
       "Could NOT find SUBDIR\n"},
      {"NODELIST VALE SUBDIR\\", ControlFaultCode::kNodelistNotFound, "SUBDIR\\",
       "Could NOT find SUBDIR\\\n"},
      {"NODELIST FTSC C:\\NONE\\NODELIST.### 250", ControlFaultCode::kNodelistNotFound,
       "C:\\NONE\\NODELIST.###", ""},
      {"NODELIST VALE OTHER.###", ControlFaultCode::kNodelistNotFound, "OTHER.###", ""},
  };
  for (const Case& c : kCases) {
    // Empties the transcript, so that the console text compared below comes from this case alone.
    out.str("");
    settings = init_settings();
    auto fault = apply(c.line);
    ASSERT_TRUE(fault) << c.line;
    EXPECT_EQ(fault->code, c.code) << c.line;
    EXPECT_EQ(fault->text, c.text) << c.line;
    // A refused statement must leave no entry at all, since the loop of cases would not notice a
    // partly stored one otherwise.
    EXPECT_EQ(settings.nodelist_entry_count(), 0u) << c.line;
    EXPECT_EQ(console_text(), c.console) << c.line;
  }
}

TEST_F(NodelistStatementTest, TheTableHoldsAHundredEntriesInAll) {
  dir.write("NODELIST.060", "");
  dir.write("LOCAL.TXT", "");

  // Both kinds of entry share one limit: 99 nets and one VALE list make 100.
  ASSERT_FALSE(apply(ftsc_with_nets("NODELIST.###", 1, 99)));
  ASSERT_FALSE(apply("NODELIST VALE LOCAL.TXT"));
  ASSERT_EQ(settings.nodelist_entry_count(), 100u);
  EXPECT_EQ(settings.nodelist_entries.back().entry_type, 'G');
  // With the table full, even a statement of unknown type and one that names a missing file report
  // the limit. The limit therefore has to be checked before the type and before the file.
  for (const char* line : {"NODELIST VALE LOCAL.TXT", "NODELIST FTSC NODELIST.### 1",
                           "NODELIST FIDO X", "NODELIST VALE MISSING.TXT"}) {
    auto fault = apply(line);
    ASSERT_TRUE(fault) << line;
    EXPECT_EQ(fault->code, ControlFaultCode::kTooManyNets) << line;
    EXPECT_EQ(fault->text, "") << line;
  }
  EXPECT_EQ(settings.nodelist_entry_count(), 100u);
  EXPECT_EQ(console_text(), "") << "the limit is checked before the file is looked for";
}

TEST_F(NodelistStatementTest, AStatementThatWouldPassTheLimitStoresNone) {
  dir.write("NODELIST.060", "");
  // With 98 entries stored, three more nets would make 101. The statement must be refused as a
  // whole instead of storing the two that still fit; the two-net statement afterwards proves that
  // the places are still free and fills the table to exactly 100.
  ASSERT_FALSE(apply(ftsc_with_nets("NODELIST.###", 1, 98)));
  auto fault = apply("NODELIST FTSC NODELIST.### 250 1:105 2:2");
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->code, ControlFaultCode::kTooManyNets);
  EXPECT_EQ(settings.nodelist_entry_count(), 98u);
  ASSERT_FALSE(apply("NODELIST FTSC NODELIST.### 250 1:105"));
  EXPECT_EQ(settings.nodelist_entry_count(), 100u);
}

TEST_F(NodelistStatementTest, OneStatementMayListAHundredNetsButNotMore) {
  dir.write("NODELIST.060", "");
  // No reset is needed between the two statements: the refused one stores nothing, so the second
  // again starts from an empty table and may use all 100 places.
  auto fault = apply(ftsc_with_nets("NODELIST.###", 1, 101));
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->code, ControlFaultCode::kTooManyNets);
  EXPECT_EQ(settings.nodelist_entry_count(), 0u);
  ASSERT_FALSE(apply(ftsc_with_nets("NODELIST.###", 1, 100)));
  EXPECT_EQ(settings.nodelist_entry_count(), 100u);
  EXPECT_EQ(settings.nodelist_entries[99].net_selector, "100");
}

// A file system that records every existence test and every reading of a directory.
class RecordingFileSystem : public FileSystem {
 public:
  using FileSystem::FileSystem;
  // The existence test opens the file, so every test and every opening is recorded here once.
  std::unique_ptr<InputFile> open_input(std::string_view dos_name) const override {
    // The name is recorded before the base class is asked, so attempts that find no file are in
    // the list too.
    tried.emplace_back(dos_name);
    return FileSystem::open_input(dos_name);
  }
  std::vector<std::string> entry_names(std::string_view dos_dir) const override {
    listed.emplace_back(dos_dir);
    return FileSystem::entry_names(dos_dir);
  }
  // Mutable because the overridden functions are const and still have to add to these lists.
  mutable std::vector<std::string> tried;
  mutable std::vector<std::string> listed;
};

// Finds a ".###" series in `dir` on `date`.
struct SearchResult {
  std::string file;                      // empty when nothing was found
  std::optional<ControlFaultCode> code;  // the fault's code when nothing was found
  std::vector<std::string> tried;
  std::vector<std::string> listed;
};

// Runs one search with its own console and clock and gives back either the file found or the code
// of the fault. The day number matters only through the date, so the time of day is fixed at zero.
SearchResult search(const ScratchDir& dir, const std::string& date, const std::string& name) {
  RecordingFileSystem files(dir.path(), dir.path());
  std::ostringstream out;
  TranscriptConsole console(out);
  FixedClock clock(date, 0.0);
  Host host{files, console, clock};
  SearchResult result;
  try {
    NodelistLocation where = locate_nodelist(host, name);
    result.file = where.path + where.file;
  } catch (const ControlFault& fault) {
    result.code = fault.code;
    // Holds for the names used with this helper. A name with a misplaced colon is reported as
    // written, so in small letters it would fail this check.
    EXPECT_EQ(fault.text, to_upper(name));
  }
  EXPECT_EQ(out.str(), "") << "a series search prints nothing";
  // The recording file system ends with this function, so its lists are copied out, after success
  // and fault alike.
  result.tried = files.tried;
  result.listed = files.listed;
  return result;
}

// For example, the base "C:\FIDO\NODELIST" with the days 4 and 300 gives "C:\FIDO\NODELIST.004"
// and "C:\FIDO\NODELIST.300". The order of the days is kept, as it is the order of opening that is
// compared.
std::vector<std::string> series(const std::string& base, std::vector<int> days) {
  std::vector<std::string> names;
  for (int day : days) names.push_back(base + "." + three_digit_text(day));
  return names;
}

TEST(NodelistSearchTest, TakesTheNewestCountingBackFromToday) {
  struct Case {
    const char* name;
    std::vector<std::string> present;
    const char* date;
    const char* expected;
  };
  // The files are empty, so only the count back from today decides. For day 5 the order is 5, 4,
  // 3, 2, 1, 366, 365, 364 and so on down to 6, which is why 003 beats 364 and 006 is found last.
  // Day 366 is included even when the run falls in 1993, because the list may come from the leap
  // year before. 08-02-1992 is day 215, so 213 is nearer than 206.
  const Case kCases[] = {
      {"day 5 with 364 and 3", {"NODELIST.364", "NODELIST.003"}, "01-05-1992", "NODELIST.003"},
      {"day 5 with only 364", {"NODELIST.364"}, "01-05-1992", "NODELIST.364"},
      {"today's own list", {"NODELIST.005", "NODELIST.004"}, "01-05-1992", "NODELIST.005"},
      {"day 1 of the series", {"NODELIST.001", "NODELIST.366"}, "01-01-1993", "NODELIST.001"},
      {"the day after today comes last", {"NODELIST.006"}, "01-05-1992", "NODELIST.006"},
      {"leap year 366", {"NODELIST.366", "NODELIST.365"}, "01-02-1993", "NODELIST.366"},
      {"lower-case files", {"nodelist.213", "nodelist.206"}, "08-02-1992", "NODELIST.213"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    for (const std::string& name : c.present) dir.write(name, "");
    SearchResult r = search(dir, c.date, "nodelist.###");
    EXPECT_EQ(r.file, c.expected) << c.name;
  }
}

TEST(NodelistSearchTest, ReadsTheDirectoryOnceAndTestsOnlyTheDaysItLists) {
  ScratchDir dir;
  // The ending is that of today's day number, but the base name differs, so the file must not even
  // be opened.
  dir.write("FIDO/OTHER.005", "");
  SearchResult none = search(dir, "01-05-1992", "C:\\FIDO\\NODELIST.###");
  EXPECT_EQ(none.code, ControlFaultCode::kNodelistNotFound);
  EXPECT_EQ(none.listed, std::vector<std::string>{"C:\\FIDO\\"});
  EXPECT_EQ(none.tried, std::vector<std::string>{});

  // A listed day that is no readable file (here a directory) is tested and passed over; every
  // other listed day is opened once for the date of its first line.
  std::filesystem::create_directories(dir.file("FIDO/nodelist.004"));
  dir.write("FIDO/NODELIST.003", "");
  dir.write("FIDO/NODELIST.002", "");
  dir.write("FIDO/NODELIST.300", "");
  SearchResult found = search(dir, "01-05-1992", "C:\\FIDO\\NODELIST.###");
  EXPECT_EQ(found.file, "C:\\FIDO\\NODELIST.003");
  EXPECT_EQ(found.listed, std::vector<std::string>{"C:\\FIDO\\"});
  // The days come in counting order from day 5, not in the order of the directory. The search goes
  // on after 003 because a later candidate could state a later date; here none states one, so the
  // first readable list wins.
  EXPECT_EQ(found.tried, series("C:\\FIDO\\NODELIST", {4, 3, 2, 300}));
}

TEST(NodelistSearchTest, APlainNameIsTestedOnce) {
  ScratchDir dir;
  dir.write("LOCAL.TXT", "");
  SearchResult r = search(dir, "01-05-1992", "local.txt");
  EXPECT_EQ(r.file, "LOCAL.TXT");
  EXPECT_EQ(r.tried, std::vector<std::string>{"LOCAL.TXT"});
  EXPECT_TRUE(r.listed.empty()) << "a plain name needs no reading of the directory";
}

// The day number wraps every year, so the series is ordered by the date each list states.
TEST(NodelistSearchTest, TakesTheListOfTheLatestStatedDate) {
  // Only the date varies. The weekday, the day number 122 and the check value are the same in
  // every line, so a result can depend only on the stated date and on the ending of the file name.
  auto first_line = [](const std::string& date) {
    return ";A FidoNet Nodelist for Friday, " + date + " -- Day number 122 : 22374\r\n";
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name and first line
    const char* date;
    const char* expected;
  };
  // The run on 01-05-2026 is on day 5. Counting back alone would take 004, one day earlier, but
  // that list is of 2019 and 360 is of 2025. A stated date is not held against the clock, so one
  // after the run still wins. Counting back decides only between equal dates or when no list has
  // one. The ";S" line shows that a date in that kind of comment does not count.
  const Case kCases[] = {
      {"an old list with a day number just before today's loses",
       {{"NODELIST.004", first_line("January 4, 2019")},
        {"NODELIST.360", first_line("December 26, 2025")}},
       "01-05-2026",
       "NODELIST.360"},
      {"a date after the run's wins",
       {{"NODELIST.005", first_line("January 5, 2024")},
        {"NODELIST.010", first_line("January 10, 2025")}},
       "01-05-2025",
       "NODELIST.010"},
      {"equal dates: the first counting back from today",
       {{"NODELIST.003", first_line("May 2, 2014")}, {"NODELIST.122", first_line("May 2, 2014")}},
       "01-05-2015",
       "NODELIST.003"},
      {"a dated list beats one without a date",
       {{"NODELIST.005", "; no date here\r\n"}, {"NODELIST.300", first_line("May 2, 1990")}},
       "01-05-1992",
       "NODELIST.300"},
      {"no date anywhere: counting back from today",
       {{"NODELIST.300", ";S May 2, 2030\r\n"}, {"NODELIST.003", ""}},
       "01-05-1992",
       "NODELIST.003"},
      {"a date that does not exist is no date",
       {{"NODELIST.003", first_line("February 30, 2030")},
        {"NODELIST.300", first_line("May 2, 1990")}},
       "01-05-1992",
       "NODELIST.300"},
      {"a byte-order mark before the first line is no part of it",
       {{"NODELIST.003", "\xEF\xBB\xBF" + first_line("May 2, 2030")},
        {"NODELIST.300", first_line("May 2, 1990")}},
       "01-05-1992",
       "NODELIST.003"},
      {"only the first line counts",
       {{"NODELIST.003", ";A Nodelist\r\n;A for Friday, May 2, 2030\r\n"},
        {"NODELIST.300", first_line("May 2, 1990")}},
       "01-05-1992",
       "NODELIST.300"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    for (const auto& [name, line] : c.files) dir.write(name, line);
    EXPECT_EQ(search(dir, c.date, "NODELIST.###").file, c.expected) << c.name;
  }
}

// A candidate whose first line is too long to be a line is one without a date; one the device
// fails to read ends the search with a general error that names it, since it may be the newest.
TEST(NodelistSearchTest, AFirstLineThatCannotBeRead) {
  ScratchDir dir;
  dir.write("NODELIST.300",
            ";A FidoNet Nodelist for Friday, May 2, 1990 -- Day number 122 : 1\r\n");
  // Day 3 is met before day 300 when counting back from day 5. If the overlong line ended the
  // search, or if dates were ignored, the result could not be NODELIST.300.
  dir.write("NODELIST.003", std::string(40000, 'x') + "\r\n");
  EXPECT_EQ(search(dir, "01-05-1992", "NODELIST.###").file, "NODELIST.300");

  struct Unreadable : FileSystem {
    using FileSystem::FileSystem;
    std::unique_ptr<InputFile> open_input(std::string_view dos_name) const override {
      // Only this one candidate fails; other names go to the real directory. The comparison is in
      // capitals because the search asks for names in that form.
      if (dos_name != "NODELIST.003") return FileSystem::open_input(dos_name);
      // A descriptor of a directory: every read of it fails, as a failing disk's would.
      return std::make_unique<InputFile>(::open(directory.c_str(), O_RDONLY | O_DIRECTORY), 100);
    }
    std::string directory;
  } files(dir.path(), dir.path());
  // Must be set before the search starts, since open_input opens this path to get a descriptor
  // that cannot be read.
  files.directory = dir.path();
  std::ostringstream out;
  TranscriptConsole console(out);
  FixedClock clock("01-05-1992", 0.0);
  Host host{files, console, clock};
  // A return without an exception means that the broken list was skipped in favour of
  // NODELIST.300. The error expected is a GeneralError and not a ControlFault, as the control file
  // itself is in order; its device field carries the name of the list.
  try {
    locate_nodelist(host, "NODELIST.###");
    ADD_FAILURE() << "a list that cannot be read was passed over";
  } catch (const GeneralError& error) {
    EXPECT_EQ(error.code, kDiskMediaError);
    EXPECT_EQ(error.device, "NODELIST.003");
  }
}

// The five weekly tqwnet lists: .233 states 21 August 2026, the latest date of the five, so it is
// the newest whatever today's day number is (.226, of day 198, states 17 July 2026; .005 states
// 5 January 2024, .360 26 December 2025).
TEST(NodelistSearchTest, FindsTheRealWeeklySeries) {
  ScratchDir dir;
  for (const char* day : {"005", "122", "226", "233", "360"}) {
    std::string name = std::string("tqwnet.") + day;
    // The files are stored in small letters and the results below are in capitals, so this also
    // covers the lookup without regard to case on a series in a subdirectory.
    dir.write("NET/" + name, testing::real_data("tqwnet/" + name));
  }
  // The dates put today before, on and after the day numbers of the files: 08-21-2026 is day 233
  // itself, 12-26-2026 is day 360, and 01-05-2024 is day 5. On 01-04-2024 all five lists state a
  // date still to come, and the latest is chosen all the same.
  for (const char* date : {"01-05-2027", "12-26-2026", "01-05-2024", "01-04-2024", "08-19-2026",
                           "08-21-2026", "12-31-2024", "01-01-2030"}) {
    EXPECT_EQ(search(dir, date, "net/tqwnet.###").file, "NET/TQWNET.233") << date;
  }
  // Without .233 the latest is .226 of 17 July 2026, though day 226 comes after today's 198.
  std::filesystem::remove(dir.file("NET/tqwnet.233"));
  // Counting back from day 198 meets 122, 005 and 360 before 226, so only the stated date can
  // bring .226 to the front.
  EXPECT_EQ(search(dir, "07-17-2026", "net/tqwnet.###").file, "NET/TQWNET.226");
}

TEST(DayOfYearTest, CountsTheDaysOfTheGregorianYear) {
  struct Case {
    const char* date;
    const char* expected;
  };
  // The days around the end of February matter most. March 1 is day 31 + 29 + 1 = 61 in 2000, but
  // day 60 in 1900 and 2100, which are no leap years. August 1 of 1992 is the 213 days of seven
  // months in a leap year plus one, 214.
  const Case kCases[] = {
      {"01-01-1992", "001"}, {"01-05-1992", "005"}, {"02-29-1992", "060"}, {"03-01-2000", "061"},
      {"03-01-1900", "060"}, {"03-01-1991", "060"}, {"03-07-1992", "067"}, {"02-28-2100", "059"},
      {"03-01-2100", "060"}, {"12-31-1991", "365"}, {"12-31-1992", "366"}, {"12-31-2000", "366"},
      {"08-01-1992", "214"}, {"05-01-2014", "121"},
  };
  for (const Case& c : kCases) EXPECT_EQ(day_of_year_text(c.date), c.expected) << c.date;
}

TEST(DayOfYearTest, LeapYears) {
  struct Case {
    int year;
    bool leap;
  };
  // A year divisible by 4 is a leap year, except that a century must be divisible by 400: 1900 and
  // 2100 are not, 2000 and 2400 are.
  const Case kCases[] = {{1900, false}, {1991, false}, {1992, true}, {2000, true},
                         {2024, true},  {2100, false}, {2400, true}, {1993, false}};
  for (const Case& c : kCases) EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
}

TEST(DayOfYearTest, ThreeDigitsWithZerosInFront) {
  struct Case {
    int n;
    const char* expected;
  };
  // The text is compared with the ending of a list's file name, so day 5 has to become "005"; "5"
  // would match no member of a series.
  const Case kCases[] = {{1, "001"}, {5, "005"}, {45, "045"}, {100, "100"}, {366, "366"}};
  for (const Case& c : kCases) EXPECT_EQ(three_digit_text(c.n), c.expected) << c.n;
}

}  // namespace
}  // namespace vale
