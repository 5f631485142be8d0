// Malformed and hostile input, failing disks and planted files: each gives its one clear outcome,
// nothing is written through a link, and an earlier goodbye screen stays intact.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/host_paths.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::rows_of;
using testing::run_binary;
using testing::ScratchDir;

namespace fs = std::filesystem;

// Feeds the program malformed lists, planted links and refused files, then checks its exit status,
// its last console row and what lies on disk. The tables of cases start the built program in a
// fresh directory for each case, while the FaultyRun tests call it in process through a file
// system whose hooks refuse a file or act just before one is made. Status 1 goes with an error in
// the control file or its lists, 2 with a failure such as a file that cannot be opened. These two
// texts stand in as the screens of an earlier run, so a failed run must leave them unchanged.
const std::string kEarlierPlain = "earlier plain screen";
const std::string kEarlierAnsi = "earlier ansi screen";

// The bytes follow from the seed alone, so a case gets the same input on every run and its
// expected outcome can be exact. The arithmetic is unsigned, so it wraps instead of overflowing.
std::string garbage(std::size_t size, unsigned seed, bool with_line_ends) {
  std::string s;
  unsigned x = seed;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    char c = static_cast<char>((x >> 16) & 0xff);
    // No field ends, comments, end marks or line ends but the ones put in.
    if (c == ',' || c == ';' || c == '\x1a' || c == '\n') c = 'x';
    s += c;
    // The index counts only generated bytes, so a break follows every 97th of them: a size of 5000
    // gives 51 breaks and 53 bytes after the last one.
    if (with_line_ends && i % 97 == 96) s += "\r\n";
  }
  return s;
}

// Tells whether console output holds a raw control byte other than the bell and the line end.
bool has_raw_control(const std::string& output) {
  for (char c : output) {
    // Where char is signed, a byte of 128 or more would be negative and pass for a control byte
    // below 32, so the comparison is made unsigned.
    auto u = static_cast<unsigned char>(c);
    if ((u < 32 && c != '\n' && c != '\a') || u == 127) return true;
  }
  return false;
}

TEST(HostileInputTest, BadInputGivesItsOneOutcome) {
  struct Case {
    const char* name;
    std::string control;
    std::string nodelist;  // written as LIST.TXT
    int status;
    std::string last_row;  // "" when only the status is checked
  };
  // Shared by cases that select net 106, so that the entry or the selector after it is what
  // decides the outcome.
  const std::string host = "Host,106,Net,City,Sysop,1-555-0106,9600\r\n";
  // 32768 is one more than a signed 16-bit number can hold, so that case sits right on the limit.
  // The entry with NUL bytes states its length, 43, because a string made from the bare literal
  // would end at the first NUL.
  const Case kCases[] = {
      {"Binary garbage as an FTSC list", "NODELIST FTSC LIST.TXT 106\r\n", garbage(5000, 7, true),
       1, ""},
      {"Binary garbage as an own-format list", "NODELIST VALE LIST.TXT\r\n",
       garbage(5000, 11, true), 1, ""},
      {"Garbage without line ends is one overlong line", "NODELIST FTSC LIST.TXT 106\r\n",
       garbage(100000, 13, false), 2, "Got Error Code 5  at line 0  on device LIST.TXT"},
      {"A line of 1 MB", "NODELIST VALE LIST.TXT\r\n",
       "a,b,c,d\r\n" + std::string(1 << 20, 'z') + "\r\n", 2,
       "Got Error Code 5  at line 0  on device LIST.TXT"},
      {"NUL bytes in the fields", "NODELIST FTSC LIST.TXT 106\r\n",
       host + std::string(",5,Na\0me,City,Sysop,1-555\0-0005,2400,V32B\r\n", 43), 0, ""},
      {"Node number beyond 16 bits", "NODELIST FTSC LIST.TXT 106\r\n",
       host + ",32768,Big,City,Sysop,1-555,300\r\n", 2,
       "Got Error Code 6  at line 0  on device LIST.TXT"},
      {"Net selector beyond 16 bits", "NODELIST FTSC LIST.TXT 1:99999\r\n", host, 2,
       "Got Error Code 6  at line 0  on device "},
      {"Zone beyond 16 bits in the list", "NODELIST FTSC LIST.TXT 106\r\n",
       "Zone,70000,Z,C,S,1-555,300\r\n", 2, "Got Error Code 6  at line 0  on device LIST.TXT"},
      {"CR-only nodelist is one line", "NODELIST VALE LIST.TXT\r\n",
       "a,b,c,d\rsecond,line,1:1/2,300\r", 0, ""},
      {"LF-only nodelist is read line by line", "NODELIST FTSC LIST.TXT 106\r\n",
       "Host,106,N,C,S,1-555,300\n,5,Five,C,S,1-555-5,300\nbad line\n", 1, "(line 3 of LIST.TXT)"},
      // One BBSNAME statement, so no BOXTYPE fault: the run ends for want of a board.
      {"CR-only control file is one statement", "BBSNAME Mine\rBOXTYPE 9\r", "", 1,
       "Check the nets and EXCLUDE statements of the control file and the nodelists they name."},
      {"LF-only control file is read line by line", ";comment\nNODELIST VALE LIST.TXT\nBOXTYPE 9\n",
       "", 1, "(line 3 of VALE.CTL)"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    dir.write("VALE.CTL", c.control);
    dir.write("LIST.TXT", c.nodelist);
    dir.write("GOODBYE.ASC", kEarlierPlain);
    dir.write("GOODBYE.ANS", kEarlierAnsi);
    auto r = run_binary(dir.path());
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.output;
    EXPECT_FALSE(has_raw_control(r.output)) << c.name;
    if (!c.last_row.empty()) {
      EXPECT_EQ(rows_of(r.output).back(), c.last_row) << c.name;
    }
    if (c.status == 1) {
      EXPECT_NE(r.output.find("Error in VALE Control File"), std::string::npos) << c.name;
    }
    // Whatever the failure, both screens must survive together: a new plain screen beside an old
    // ANSI one would also fail here.
    if (c.status != 0) {
      EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain) << c.name;
      EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi) << c.name;
    } else {
      EXPECT_NE(dir.read("GOODBYE.ASC"), kEarlierPlain) << c.name;
      // This matters for the list with NUL bytes in its fields, which is accepted with status 0:
      // the NULs must not reach the screen.
      EXPECT_EQ(dir.read("GOODBYE.ASC").find('\0'), std::string::npos) << c.name;
    }
    // Searching backwards from position 0 can match only at the start of the name, so 0 means that
    // a temporary file was left behind, after a success as well as after a failure.
    for (const std::string& name : dir.names()) {
      EXPECT_NE(name.rfind(kTempPrefix, 0), 0u) << c.name << ": " << name;
    }
  }
}

TEST(HostileInputTest, PlantedFilesAndDirectories) {
  struct Case {
    const char* name;
    std::function<void(const ScratchDir&)> plant;
    int status;
    std::string last_row;
  };
  // A link or plain file under a work file name must not stop the run, but a directory there does,
  // with status 2. The links point at a file that exists and at one that does not, since following
  // them would overwrite the first and create the second.
  const Case kCases[] = {
      {"Control file is a directory",
       [](const ScratchDir& d) {
         fs::remove(d.file("VALE.CTL"));
         fs::create_directory(d.file("VALE.CTL"));
       },
       2, "Could not open file VALE.CTL"},
      {"Link planted as VALEWORK.001",
       [](const ScratchDir& d) { fs::create_symlink(d.file("victim"), d.file("VALEWORK.001")); }, 0,
       ""},
      {"Link planted as VALEWORK.002",
       [](const ScratchDir& d) { fs::create_symlink(d.file("victim"), d.file("VALEWORK.002")); }, 0,
       ""},
      {"Dangling link planted as valework.002",
       [](const ScratchDir& d) { fs::create_symlink(d.file("nowhere"), d.file("valework.002")); },
       0, ""},
      {"Directory planted as VALEWORK.001",
       [](const ScratchDir& d) { fs::create_directory(d.file("VALEWORK.001")); }, 2,
       "Could not open file VALEWORK.001"},
      {"Stale work files of every case",
       [](const ScratchDir& d) {
         // Mixed case, another extension and no extension at all: the check after the run compares
         // upper-cased names by their first eight letters, so each of these must be gone.
         for (const char* n : {"VALEWORK.001", "valework.002", "VaLeWoRk.XYZ", "VALEWORK"}) {
           d.write(n, std::string(100, 'x'));
         }
       },
       0, ""},
      {"Read-only nodelist directory is still read",
       [](const ScratchDir& d) { ::chmod(d.file("LISTS").c_str(), 0555); }, 0, ""},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    dir.write("victim", "keep me");
    dir.write("LISTS/LIST.TXT", "One,555-1111,1:1/1,2400\r\nTwo,555-1111,1:1/2,2400\r\n");
    dir.write("VALE.CTL", "NODELIST VALE LISTS\\LIST.TXT\r\nNODUPE\r\n");
    dir.write("GOODBYE.ASC", kEarlierPlain);
    dir.write("GOODBYE.ANS", kEarlierAnsi);
    // Planting comes last, because some cases replace or restrict what the lines above have just
    // written.
    c.plant(dir);
    auto r = run_binary(dir.path());
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.output;
    if (!c.last_row.empty()) {
      EXPECT_EQ(rows_of(r.output).back(), c.last_row) << c.name;
    }
    EXPECT_EQ(dir.read("victim"), "keep me") << c.name;
    EXPECT_FALSE(dir.exists("nowhere")) << c.name;
    if (c.status == 0) {
      for (const std::string& n : dir.names()) {
        std::string upper = n;
        // The inner cast is needed because toupper is undefined for negative values, which a
        // signed char can hold.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(upper.rfind("VALEWORK", 0), 0u) << c.name << ": " << n;
      }
    } else {
      EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain) << c.name;
    }
  }
}

// A host whose file system misbehaves on cue, for the faults a test cannot make with real files
// while running as root.
class FaultyFileSystem : public FileSystem {
 public:
  using FileSystem::FileSystem;
  // The hooks do nothing by default, so a test sets only the one it needs and the other calls go
  // straight to the real file system.
  std::function<bool(std::string_view)> refuse_input = [](std::string_view) { return false; };
  std::function<bool(std::string_view)> refuse_output = [](std::string_view) { return false; };
  std::function<void(std::string_view)> before_record_file = [](std::string_view) {};

  std::unique_ptr<InputFile> open_input(std::string_view name) const override {
    // A null pointer is how a failed open is reported to the caller, so the tests can expect the
    // same message as for a real failure.
    if (refuse_input(name)) return nullptr;
    return FileSystem::open_input(name);
  }
  std::unique_ptr<OutputFile> create_output(std::string_view name) const override {
    if (refuse_output(name)) return nullptr;
    return FileSystem::create_output(name);
  }
  std::unique_ptr<RecordFile> create_record_file(std::string_view name) const override {
    // The hook runs before the file is made, which lets a test slip something under that name at
    // the last moment.
    before_record_file(name);
    return FileSystem::create_record_file(name);
  }
};

// The order of the members matters: files is built from the path of dir, so dir must be declared
// first, and it is then also destroyed last.
struct FaultyRun {
  ScratchDir dir;
  FaultyFileSystem files{dir.path(), dir.path()};
  FixedClock clock{"03-07-1992", 36000.0};
  std::string output;

  int run() { return testing::run_in_process(files, clock, output); }
};

TEST(HostileInputTest, UnreadableNodelistIsAnOpenFailure) {
  FaultyRun r;
  r.dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\n");
  r.dir.write("LIST.TXT", "One,555-1111,1:1/1,2400\r\n");
  // Only opens of LIST.TXT are counted, since the name is compared first. The first open makes the
  // count 1 and passes; the second makes it 2 and is refused.
  int opens = 0;
  // Readable when the statement looks for it, unreadable when the compilation opens it.
  r.files.refuse_input = [&](std::string_view name) { return name == "LIST.TXT" && ++opens > 1; };
  EXPECT_EQ(r.run(), 2);
  EXPECT_EQ(rows_of(r.output).back(), "Could not open file LIST.TXT");
  EXPECT_FALSE(r.dir.exists("GOODBYE.ASC"));
}

TEST(HostileInputTest, UnwritableOutputDirectoryIsAnOpenFailure) {
  FaultyRun r;
  r.dir.write("VALE.CTL", "ANSIOUTPUT SCREENS\\GOODBYE.ANS\r\n");
  r.dir.write("GOODBYE.ASC", kEarlierPlain);
  // Only the ANSI screen is refused. The plain one could be written, yet it must keep its earlier
  // text, so one refused screen holds back both.
  r.files.refuse_output = [](std::string_view name) { return name == "SCREENS\\GOODBYE.ANS"; };
  EXPECT_EQ(r.run(), 2);
  EXPECT_EQ(rows_of(r.output).back(), "Could not open file SCREENS\\GOODBYE.ANS");
  EXPECT_EQ(r.dir.read("GOODBYE.ASC"), kEarlierPlain);
  // The full listing also proves that no temporary remains. The work file does stay behind after
  // this failure.
  EXPECT_EQ(r.dir.names(), (std::vector<std::string>{"GOODBYE.ASC", "VALE.CTL", "VALEWORK.001"}));
}

TEST(HostileInputTest, LinkPlantedAsVALEWORK002DuringTheRunIsNotFollowed) {
  FaultyRun r;
  r.dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\nNODUPE\r\n");
  r.dir.write("LIST.TXT", "One,555-1111,1:1/1,2400\r\nTwo,555-2222,1:1/2,2400\r\n");
  r.dir.write("victim", "keep me");
  // A link that is there before the start does not stop the run, as the table of planted files
  // shows. This one appears just before the work file is created, and there the run must fail
  // rather than write through it.
  r.files.before_record_file = [&](std::string_view name) {
    if (name == "VALEWORK.002") {
      fs::create_symlink(r.dir.file("victim"), r.dir.file("VALEWORK.002"));
    }
  };
  EXPECT_EQ(r.run(), 2);
  EXPECT_EQ(rows_of(r.output).back(), "Could not open file VALEWORK.002");
  EXPECT_EQ(r.dir.read("victim"), "keep me");
  EXPECT_FALSE(r.dir.exists("GOODBYE.ASC"));
}

TEST(HostileInputTest, TwoRunsAtOnceNeverMixTheirWork) {
  ScratchDir dir;
  std::string list;
  // Every board has its own number, from 555-10000 to 555-29999, so NODUPE meets no equal numbers
  // here. EXCLUDE names the address of Board 7.
  for (int i = 0; i < 20000; ++i) {
    list += "Board " + std::to_string(i) + ",555-" + std::to_string(10000 + i) + ",1:1/" +
            std::to_string(i) + ",9600,V32B\r\n";
  }
  dir.write("LIST.TXT", list);
  dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\nNODUPE\r\nEXCLUDE 1:1/7\r\n");
  ASSERT_EQ(run_binary(dir.path()).status, 0);
  // A run on its own sets the standard that every later round is compared with.
  const std::string expected = dir.read("GOODBYE.ASC");
  int completed = 0, turned_away = 0;
  for (int round = 0; round < 5; ++round) {
    testing::BinaryResult a, b;
    std::thread first([&] { a = run_binary(dir.path()); });
    std::thread second([&] { b = run_binary(dir.path()); });
    // Each thread writes only its own result, and both are joined before either is read, so no
    // lock is needed.
    first.join();
    second.join();
    for (const testing::BinaryResult* r : {&a, &b}) {
      if (r->status == 0) {
        ++completed;
      } else {
        ++turned_away;
        EXPECT_EQ(r->status, 2);
        EXPECT_EQ(rows_of(r->output).back(), "Could not open file VALEWORK.001");
      }
    }
    EXPECT_EQ(dir.read("GOODBYE.ASC"), expected) << "round " << round;
    // The work file must be gone although one of the runs may have been turned away because of it.
    EXPECT_FALSE(dir.exists("VALEWORK.001"));
  }
  // Five rounds of two runs make ten results. At least five must be completions, an average of one
  // a round; either run may win, and both may complete when they do not overlap.
  EXPECT_GE(completed, 5);
  EXPECT_EQ(completed + turned_away, 10);
}

}  // namespace
}  // namespace vale

namespace vale {
namespace {

// The unprivileged user the program runs as where the tests run as root, for whom permissions
// count.
constexpr int kNobody = 65534;

// Root passes permission checks, so the program is started as another user. An unreadable nodelist
// gives status 1 and the line of its statement here, whereas one that turns unreadable only after
// the statement was accepted gives 2.
TEST(HostileInputTest, FilesAnotherUserCannotTouch) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  struct Case {
    const char* name;
    std::string control;
    std::function<void(const ScratchDir&)> protect;
    int status;
    std::string last_row;
  };
  const Case kCases[] = {
      {"Unreadable nodelist", "NODELIST VALE LIST.TXT\r\n",
       [](const ScratchDir& d) { ::chmod(d.file("LIST.TXT").c_str(), 0); }, 1,
       "(line 1 of VALE.CTL)"},
      {"Unreadable control file", "NODELIST VALE LIST.TXT\r\n",
       [](const ScratchDir& d) { ::chmod(d.file("VALE.CTL").c_str(), 0); }, 2,
       "Could not open file VALE.CTL"},
      {"Read-only screen directory",
       "NODELIST VALE LIST.TXT\r\nANSIOUTPUT SCREENS\\GOODBYE.ANS\r\n",
       [](const ScratchDir& d) {
         // Writing the screen also creates SCREENS, which must exist before its mode can be
         // changed.
         d.write("SCREENS/GOODBYE.ANS", kEarlierAnsi);
         ::chmod(d.file("SCREENS").c_str(), 0555);
       },
       2, "Could not open file SCREENS\\GOODBYE.ANS"},
      {"Read-only earlier screen", "NODELIST VALE LIST.TXT\r\n",
       [](const ScratchDir& d) { ::chmod(d.file("GOODBYE.ASC").c_str(), 0444); }, 2,
       "Could not open file GOODBYE.ASC"},
      {"Working directory the user may not write", "NODELIST VALE LIST.TXT\r\n",
       [](const ScratchDir& d) { ::chmod(d.path().c_str(), 0555); }, 2,
       "Could not open file VALEWORK.001"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    dir.write("VALE.CTL", c.control);
    dir.write("LIST.TXT", "One,555-1111,1:1/1,2400\r\n");
    dir.write("GOODBYE.ASC", kEarlierPlain);
    dir.write("GOODBYE.ANS", kEarlierAnsi);
    // Everything is opened to all users first, so that the one restriction set by protect is what
    // makes the run fail. Done in the other order, this would undo it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    for (const char* name : {"VALE.CTL", "LIST.TXT", "GOODBYE.ASC", "GOODBYE.ANS"}) {
      ::chmod(dir.file(name).c_str(), 0666);
    }
    c.protect(dir);
    testing::BinaryResult r = run_binary(dir.path(), {}, kNobody);
    // Status 127 is taken to mean that the program never started. The skip leaves the whole test,
    // so the remaining cases are not run either.
    if (r.status == 127) GTEST_SKIP() << "the program cannot be started as user nobody here";
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.output;
    // Every case here names its last row, so it is compared without the check for an empty one.
    EXPECT_EQ(rows_of(r.output).back(), c.last_row) << c.name;
    EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain) << c.name;
    EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi) << c.name;
    ::chmod(dir.path().c_str(), 0755);
  }
}

}  // namespace
}  // namespace vale
