// End-to-end runs of the built program in scratch directories.
#include <gtest/gtest.h>

#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::rows_of;
using testing::run_binary;
using testing::ScratchDir;

// Checks the built program from outside: exit status, piped output and files. The banner is in the
// third row, after two blank ones, as in an in-process run.
TEST(BinaryTest, CommentAndOneBoard) {
  ScratchDir dir;
  dir.write("VALE.CTL", std::string("; a comment\r\n") + testing::kOneBoardStatement);
  testing::write_one_board(dir);
  auto r = run_binary(dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << "escape sequences in piped output";
  std::vector<std::string> rows = rows_of(r.output);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[2], "ValeWriter Version V2.10 - written by the ValeWriter authors");
  // The program runs on the real clock, so only the start of the row can be compared; rfind gives
  // 0 when the row begins with the text.
  EXPECT_EQ(rows[rows.size() - 2].rfind("Compilation complete at ", 0), 0u);
  EXPECT_TRUE(dir.exists("GOODBYE.ASC"));
}

TEST(BinaryTest, MissingControlFileExitsTwo) {
  ScratchDir dir;
  auto r = run_binary(dir.path(), {"missing.ctl"});
  EXPECT_EQ(r.status, 2);
  // The argument was lower case; the report shows the name in upper case.
  EXPECT_EQ(rows_of(r.output).back(), "Could not open file MISSING.CTL");
  EXPECT_TRUE(dir.names().empty());
}

TEST(BinaryTest, HelpAndVersionExitZeroAndTouchNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string first_row;
  };
  // The last two cases put the quiet option first: it must not silence a text that was asked for.
  const Case kCases[] = {
      {{"--help"}, "Usage: valewriter [control-file]"},
      {{"-h"}, "Usage: valewriter [control-file]"},
      {{"/?"}, "Usage: valewriter [control-file]"},
      {{"--version"}, "ValeWriter Version V2.10 - written by the ValeWriter authors"},
      {{"-q", "--help"}, "Usage: valewriter [control-file]"},
      {{"--quiet", "--version"}, "ValeWriter Version V2.10 - written by the ValeWriter authors"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    // An ordinary run deletes leftover work files, so this one surviving shows that the program
    // stopped before its clean-up. There is no control file here either, and status 0 shows that
    // none was looked for.
    dir.write("VALEWORK.002", "left alone");
    auto r = run_binary(dir.path(), c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    std::vector<std::string> rows = rows_of(r.output);
    // front() on an empty vector is undefined, hence the ASSERT.
    ASSERT_FALSE(rows.empty()) << c.args[0];
    EXPECT_EQ(rows.front(), c.first_row) << c.args[0];
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << c.args[0];
    EXPECT_EQ(dir.names(), std::vector<std::string>{"VALEWORK.002"}) << c.args[0];
  }
}

TEST(BinaryTest, AControlFileNamedLikeAnOptionIsReachedThroughItsDirectory) {
  ScratchDir dir;
  // The fault is deliberate: its report names the file and line, which proves that this file was
  // read and the word not taken for an option.
  dir.write("--help", "BOXTYPE 9\r\n");
  auto r = run_binary(dir.path(), {"./--help"});
  EXPECT_EQ(r.status, 1) << r.output;
  // The directory part keeps the word from starting with a dash. The report shows the name in
  // upper case although the file was found under its lower-case name.
  EXPECT_EQ(rows_of(r.output).back(), "(line 1 of ./--HELP)");
}

// A control file and two lists whose run prints every row of information: the banner, the gauges,
// the filters, "Formatting...", the pages and the completion report.
void write_busy_run(const ScratchDir& dir, const std::string& extra) {
  // Two boards with the same telephone number but different addresses, in the VALE format;
  // NODES.TXT below is in the FTSC format.
  dir.write("LOCAL.TXT", "One,555-1111,1:1/1,2400,V32\r\nTwo,555-1111,1:1/2,9600,HST\r\n");
  dir.write("NODES.TXT",
            "Host,106,Net,City,Sysop,1-555-0106,9600,HST,INA:net.example.org\r\n"
            ",5,Five,City,Sysop,1-555-0005,2400,MNP\r\n,6,Six,City,Sysop,-Unpublished-,2400\r\n");
  // EXCLUDE takes out node 5 of net 106, and PAGEROWS 1 puts one board on a page, so there are
  // several pages. The text in extra follows the last line end, so it must be empty or whole
  // statements with line ends of their own.
  dir.write("VALE.CTL",
            "NODELIST VALE LOCAL.TXT\r\nNODELIST FTSC NODES.TXT 106\r\nNODUPE\r\n"
            "EXCLUDE 1:106/5\r\nPAGEROWS 1\r\n" +
                extra);
}

TEST(QuietRunTest, AGoodRunPrintsNothingAndWritesWhatItWould) {
  for (const char* option : {"-q", "--quiet"}) {
    for (const char* layout : {"", "LAYOUT INTERNET\r\n"}) {
      // The same input goes into two directories, one for a normal run and one for a quiet run, so
      // neither can see the other's files.
      ScratchDir loud, quiet;
      write_busy_run(loud, layout);
      write_busy_run(quiet, layout);
      const auto shown = run_binary(loud.path());
      ASSERT_EQ(shown.status, 0) << shown.output;
      // These two checks make sure that the normal run had something to say; otherwise an empty
      // quiet output would prove little.
      ASSERT_NE(shown.output.find("Filtering out"), std::string::npos) << shown.output;
      ASSERT_NE(shown.output.find("Wrote "), std::string::npos) << shown.output;
      const auto r = run_binary(quiet.path(), {option});
      EXPECT_EQ(r.status, 0) << option << layout;
      EXPECT_EQ(r.output, "") << option << layout;
      EXPECT_EQ(quiet.names(), loud.names()) << option << layout;
      // The lists of names were just compared, so going through one of them covers both
      // directories; the files must then agree byte for byte.
      for (const std::string& name : loud.names()) {
        EXPECT_EQ(quiet.read(name), loud.read(name)) << name;
      }
    }
  }
}

// A quiet run that ends with a report, or goes on after a warning, prints that and nothing else.
TEST(QuietRunTest, AFaultOrAWarningIsAllThatIsPrinted) {
  struct Case {
    const char* name;
    std::string control;
    std::string list;  // written as LIST.TXT
    int status;
    std::string output;
  };
  // Each output is the whole text, bells and blank lines included, so a banner or gauge that
  // slipped through would fail. A warning alone leaves the status at 0, while "no board left"
  // prints its warning and then the report, with 1. Writing to /dev/full fails though it can be
  // opened, which gives a general error; the missing directory NOWHERE gives an open failure
  // instead. The bad list line is reported by its place in LIST.TXT, not in the control file.
  const Case kCases[] = {
      {"control fault", "BBSNAME X\r\nBOXTYPE 9\r\n", "", 1,
       "\n\nError in VALE Control File\n\a\nBoxtype out of range, must be 0 through 4.\n"
       "   You specified: BOXTYPE 9\n(line 2 of VALE.CTL)\n"},
      {"missing list", "NODELIST VALE GONE.TXT\r\n", "", 1,
       "Could NOT find GONE.TXT\n\n\nError in VALE Control File\n\a\n"
       "I can't find a nodelist named GONE.TXT\n(line 1 of VALE.CTL)\n"},
      {"bad list line", "NODELIST VALE LIST.TXT\r\n", "One,555-1111,1:1/1,2400\r\nTwo\r\n", 1,
       "\n\nError in VALE Control File\n\a\nBad line in VALE-format nodelist:\n   Two\n"
       "(line 2 of LIST.TXT)\n"},
      {"general error", "NODELIST VALE LIST.TXT\r\nASCIIOUTPUT /dev/full\r\n",
       "One,555-1111,1:1/1,2400\r\n", 2,
       "\n\nERROR!\nGot Error Code 61  at line 0  on device /dev/full\n"},
      {"open failure", "NODELIST VALE LIST.TXT\r\nASCIIOUTPUT NOWHERE\\BYE.ASC\r\n",
       "One,555-1111,1:1/1,2400\r\n", 2, "\n\nERROR!\nCould not open file NOWHERE\\BYE.ASC\n"},
      {"check value warning", "NODELIST FTSC LIST.TXT 106\r\n",
       ";A A list for Friday -- Day number 67 : 1\r\nHost,106,Net,City,Sysop,1-555-0106,9600\r\n",
       0,
       "\nWarning: LIST.TXT does not match the check value in its first line.\n"
       "It may be damaged or incomplete.\n"},
      {"net that selects nothing", "NODELIST FTSC LIST.TXT 106 107\r\nEXCLUDE 1:106/9\r\n",
       "Host,106,Net,City,Sysop,1-555-0106,9600\r\n", 0,
       "\nWarning: 107 selects nothing in LIST.TXT.\n"
       "Warning: EXCLUDE 1:106/9 matches no board.\n"},
      {"list that states no check value", "CHECKNODELIST ON\r\nNODELIST FTSC LIST.TXT 106\r\n",
       "Host,106,Net,City,Sysop,1-555-0106,9600\r\n", 1,
       "\n\nError in VALE Control File\n\a\n"
       "This nodelist states no check value in its first line:\n   LIST.TXT\n\n"
       "CHECKNODELIST ON accepts only nodelists that state one.\n"},
      {"no board left", "NODELIST FTSC LIST.TXT 107\r\n",
       "Host,106,Net,City,Sysop,1-555-0106,9600\r\n", 1,
       "\nWarning: 107 selects nothing in LIST.TXT.\n"
       "There must be at least one node listed in input file!\a\n\n\n"
       "Error in VALE Control File\n\a\n"
       "No board is left to list, so the earlier screens stay as they were.\n"
       "Check the nets and EXCLUDE statements of the control file and the nodelists they name.\n"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    dir.write("VALE.CTL", c.control);
    // An empty list means that no LIST.TXT is made, not that an empty one is.
    if (!c.list.empty()) dir.write("LIST.TXT", c.list);
    const auto r = run_binary(dir.path(), {"-q"});
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.output, c.output) << c.name;
  }
}

TEST(CommandLineBinaryTest, DoubleDashEndsTheOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* file;  // the control file, which holds a fault
    const char* last_row;
  };
  // Whatever follows the double dash is a file name, even a word that would print the usage text;
  // an option before it, such as -q, still counts.
  const Case kCases[] = {
      {{"--", "-odd.ctl"}, "-odd.ctl", "(line 1 of -ODD.CTL)"},
      {{"-q", "--", "--help"}, "--help", "(line 1 of --HELP)"},
      {{"--", "/?"}, "/?", "(line 1 of /?)"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    // This name is an absolute path, so it cannot be seeded in the scratch directory; the open
    // failure that names it is the proof that it was taken as a file.
    if (std::string(c.file) == "/?") {
      // Not the usage text: the file ? in the root, which is not there.
      const auto r = run_binary(dir.path(), c.args);
      EXPECT_EQ(r.status, 2) << c.file;
      EXPECT_EQ(rows_of(r.output).back(), "Could not open file /?") << c.file;
      continue;
    }
    dir.write(c.file, "BOXTYPE 9\r\n");
    const auto r = run_binary(dir.path(), c.args);
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_EQ(rows_of(r.output).back(), c.last_row) << c.file;
  }
}

// A word that looks like an option and is none is refused before anything is touched: no banner,
// no file read, made or deleted.
TEST(CommandLineBinaryTest, UnknownOptionsAreRefused) {
  // Besides misspelt words these are near misses: a lone dash, a long word after one dash, a short
  // form that does not exist for the version, and a value given to an option that takes none.
  const std::vector<std::vector<std::string>> kCases = {
      {"--hlep"}, {"-x", "VALE.CTL"}, {"-q", "--qiet"}, {"-"}, {"-help"}, {"-v"}, {"--quiet=yes"},
  };
  for (const std::vector<std::string>& args : kCases) {
    ScratchDir dir;
    dir.write("VALE.CTL", "BBSNAME X\r\n");
    dir.write("VALEWORK.002", "left alone");
    const auto r = run_binary(dir.path(), args);
    // The refused word is the first, except after a valid -q: {"-q", "--qiet"} gives --qiet, while
    // {"-x", "VALE.CTL"} gives -x.
    const std::string& word = args.size() > 1 && args[0] == "-q" ? args[1] : args[0];
    EXPECT_EQ(r.status, 2) << word;
    EXPECT_EQ(r.output, "valewriter: unknown option " + word + "\nTry 'valewriter --help'.\n");
    // VALEWORK.002 would be gone if the run had reached its clean-up of work files.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"VALE.CTL", "VALEWORK.002"})) << word;
  }
}

}  // namespace
}  // namespace vale
