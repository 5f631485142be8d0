#include "common/line_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.hpp"
#include "support/string_source.hpp"

namespace vale {
namespace {

using testing::StringSource;

// What the reader must deliver: the bytes split at every LF, a CR right before that LF dropped
// with it, a last line without a line end kept, nothing after a final line end; and for each line
// the bytes of its line end.
struct Split {
  std::vector<std::string> lines;
  std::vector<std::size_t> ends;
};

Split plain_split(const std::string& bytes) {
  Split s;
  std::size_t start = 0;
  for (;;) {
    std::size_t p = bytes.find('\n', start);
    if (p == std::string::npos) break;
    const bool cr = p > start && bytes[p - 1] == '\r';
    s.lines.push_back(bytes.substr(start, p - start - (cr ? 1 : 0)));
    s.ends.push_back(cr ? 2 : 1);
    start = p + 1;
  }
  if (start < bytes.size()) {
    s.lines.push_back(bytes.substr(start));
    s.ends.push_back(0);
  }
  return s;
}

struct Reading {
  std::vector<std::string> lines;
  std::vector<std::size_t> ends;  // line_end_size after each line
};

Reading read_all(const std::string& bytes, std::size_t block_size) {
  StringSource source(bytes);
  LineReader reader(source, block_size);
  Reading r;
  std::string line;
  while (reader.read_line(line)) {
    r.lines.push_back(line);
    r.ends.push_back(reader.line_end_size());
  }
  // Past the end every call says so, reads nothing and leaves the line alone.
  const int reads = source.reads;
  line = "untouched";
  EXPECT_FALSE(reader.read_line(line));
  EXPECT_EQ(line, "untouched");
  EXPECT_EQ(source.reads, reads);
  return r;
}

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

struct Case {
  const char* name;
  std::string bytes;
};

std::vector<Case> cases() {
  std::string nul_lines = std::string("ab\0cd\r\n\0\0\r\n", 11) + std::string("\0x", 2);
  return {
      {"TwoLines", "A\r\nB\r\n"},
      {"NoFinalLineEnd", "A\r\nB"},
      {"TwoEmptyLines", "\r\n\r\n"},
      {"Empty", ""},
      {"OnlyCr", "\r"},
      {"OnlyLf", "\n"},
      {"OnlyCrLf", "\r\n"},
      {"LoneCrAndLf", "a\rb\nc\r\r\n\n\r\nd\r"},
      {"CrOnlyFile", repeat('x', 50) + "\r" + repeat('y', 50) + "\r"},
      {"LfOnlyFile", repeat('x', 50) + "\n" + repeat('y', 50) + "\n"},
      {"LfNoFinalLineEnd", "A\nB"},
      {"LfTwoEmptyLines", "\n\n"},
      {"LfAfterCrCr", "a\r\r\nb\r\r"},
      {"MixedLineEnds", "dos\r\nunix\n\r\nlone\rcr\n\nlast\r\n"},
      {"NulBytes", nul_lines},
      {"EofCharacterLine", "A\r\n\x1a"},
      {"LfEofCharacterLine", "A\n\x1a"},
      {"ManyShortLines",
       [] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += std::to_string(i) + (i % 7 == 0 ? "\r" : "") + "\r\n";
         return s;
       }()},
      {"ManyShortLinesMixed",
       [] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
         return s;
       }()},
  };
}

TEST(LineReaderTest, AgreesWithPlainSplitAtEveryBlockSize) {
  for (const Case& c : cases()) {
    const Split expected = plain_split(c.bytes);
    for (std::size_t block = 1; block <= c.bytes.size() + 2; ++block) {
      Reading r = read_all(c.bytes, block);
      EXPECT_EQ(r.lines, expected.lines) << c.name << " block " << block;
      EXPECT_EQ(r.ends, expected.ends) << c.name << " block " << block;
    }
  }
}

// The lines and their line ends, spelled out, so the reference split above is checked too.
TEST(LineReaderTest, LineEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<std::size_t> ends;
  };
  const Case kCases[] = {
      {"CrLf", "A\r\nB\r\n", {"A", "B"}, {2, 2}},
      {"Lf", "A\nB\n", {"A", "B"}, {1, 1}},
      {"LastLineWithoutEnd", "A\nB", {"A", "B"}, {1, 0}},
      {"Mixed", "A\r\nB\nC", {"A", "B", "C"}, {2, 1, 0}},
      {"LoneCrStaysInTheLine", "a\rb\n", {"a\rb"}, {1}},
      {"OnlyTheLastCrBelongsToTheEnd", "a\r\r\n", {"a\r"}, {2}},
      {"CrAtTheEndOfTheFileStays", "a\nb\r", {"a", "b\r"}, {1, 0}},
      {"EmptyLines", "\n\r\n", {"", ""}, {1, 2}},
  };
  for (const Case& c : kCases) {
    const Split s = plain_split(c.bytes);
    EXPECT_EQ(s.lines, c.lines) << c.name;
    EXPECT_EQ(s.ends, c.ends) << c.name;
    for (std::size_t block : {1u, 2u, 3u, 4096u}) {
      Reading r = read_all(c.bytes, block);
      EXPECT_EQ(r.lines, c.lines) << c.name << " block " << block;
      EXPECT_EQ(r.ends, c.ends) << c.name << " block " << block;
    }
  }
}

// Lines around the default block size and the longest line, cut at block sizes that put the
// block boundaries at and around every interesting place.
TEST(LineReaderTest, LongLinesAgreeWithPlainSplit) {
  const std::vector<std::size_t> lengths = {4094, 4095, 4096, 4097, 8191, 32767};
  const std::vector<std::size_t> blocks = {1,    2,    3,    7,    64,   4093,
                                           4094, 4095, 4096, 4097, 4098, 8192};
  for (std::size_t length : lengths) {
    std::vector<std::string> files;
    for (const char* end : {"\r\n", "\n"}) {
      files.push_back(repeat('a', length) + end + "next" + end);
      files.push_back(std::string("x") + end + repeat('b', length) + end);
      files.push_back("12345678" + std::string(end) + repeat('d', length) + end + repeat('e', 10));
    }
    files.push_back(repeat('c', length));
    files.push_back(repeat('f', length - 1) + "\r");  // the CR is the line's own last byte
    files.push_back("1234567\n" + repeat('g', length) + "\r\n" + repeat('h', length) + "\n");
    for (const std::string& bytes : files) {
      const Split expected = plain_split(bytes);
      for (std::size_t block : blocks) {
        if (block < 64 && length > 4097) continue;  // tiny blocks over long lines prove nothing new
        Reading r = read_all(bytes, block);
        EXPECT_EQ(r.lines, expected.lines) << length << " block " << block;
        EXPECT_EQ(r.ends, expected.ends) << length << " block " << block;
      }
    }
  }
}

TEST(LineReaderTest, CrLfSplitAcrossEveryBoundary) {
  // The CR of each line end falls on the last byte of a block for some block size.
  std::string bytes = "0123456789\r\n" + repeat('z', 4083) + "\r\n";  // CR at byte 4096
  ASSERT_EQ(bytes.size(), 4096u + 1);
  for (std::size_t block : {4096u, 4095u, 4097u, 11u, 12u, 13u}) {
    Reading r = read_all(bytes, block);
    ASSERT_EQ(r.lines.size(), 2u) << block;
    EXPECT_EQ(r.lines[1], repeat('z', 4083));
  }
}

TEST(LineReaderTest, CrLfAndLfSplitAcrossEveryBoundaryOfTheDefaultBlock) {
  // The line ends of the second line move across the boundary of the first block, byte by byte.
  for (const char* end : {"\r\n", "\n"}) {
    for (std::size_t length = 4090; length <= 4100; ++length) {
      const std::string bytes = "A" + std::string(end) + repeat('z', length) + end + "B" + end;
      Reading r = read_all(bytes, kDefaultBlockSize);
      EXPECT_EQ(r.lines, (std::vector<std::string>{"A", repeat('z', length), "B"})) << length;
    }
  }
}

TEST(LineReaderTest, LineOverLimitIsIllegalFunctionCall) {
  for (const std::string& bytes :
       {repeat('a', 32768) + "\r\nb\r\n", "b\r\n" + repeat('a', 32768), repeat('a', 40000) + "\r",
        repeat('a', 32768) + "\nb\n", "b\n" + repeat('a', 32767) + "\r\r\n",
        "b\n" + repeat('a', 32767) + "\r"}) {
    for (std::size_t block : {4096u, 1000u, 65536u}) {
      StringSource source(bytes);
      LineReader reader(source, block);
      std::string line;
      try {
        while (reader.read_line(line)) {
          EXPECT_LE(line.size(), kMaxLineLength);
        }
        ADD_FAILURE() << "no failure, block " << block;
      } catch (const GeneralError& e) {
        EXPECT_EQ(e.code, 5);
      }
    }
  }
}

TEST(LineReaderTest, LinesBeforeAnOverlongLineAreDelivered) {
  StringSource source("first\r\n" + repeat('a', 50000) + "\r\n");
  LineReader reader(source);
  std::string line;
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "first");
  EXPECT_THROW(reader.read_line(line), GeneralError);
}

TEST(LineReaderTest, ReadsWholeBlocksNotLines) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  StringSource source(bytes);
  LineReader reader(source);
  std::string line;
  int count = 0;
  while (reader.read_line(line)) ++count;
  EXPECT_EQ(count, 10000);
  EXPECT_LE(source.reads, static_cast<int>(bytes.size() / kDefaultBlockSize) + 2);
}

// Collects what the reader hands on.
struct Collector : ByteObserver {
  void take(std::string_view bytes) override { seen.append(bytes); }
  std::string seen;
};

TEST(LineReaderTest, ObserverSeesEveryByteBehindTheFirstLineOnceAtEveryBlockSize) {
  for (const Case& c : cases()) {
    for (std::size_t block = 1; block <= c.bytes.size() + 2; ++block) {
      StringSource source(c.bytes);
      LineReader reader(source, block);
      Collector rest;
      std::string first;
      if (reader.read_line(first)) {
        // Behind the first line comes its own line end, whatever it is, or nothing.
        std::size_t end = first.size();
        if (c.bytes.compare(end, 2, "\r\n") == 0) {
          end += 2;
        } else if (end < c.bytes.size() && c.bytes[end] == '\n') {
          end += 1;
        }
        reader.observe_rest(rest);
        std::string line;
        while (reader.read_line(line)) {
        }
        EXPECT_EQ(rest.seen, c.bytes.substr(end)) << c.name << " block " << block;
      }
    }
  }
}

TEST(LineReaderTest, ObservingCostsNoSecondRead) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  int reads_unobserved = 0;
  for (bool observed : {false, true}) {
    StringSource source(bytes);
    LineReader reader(source);
    Collector all;
    if (observed) reader.observe_rest(all);  // before the first line: the whole file
    std::string line;
    while (reader.read_line(line)) {
    }
    EXPECT_EQ(all.seen, observed ? bytes : "");
    if (!observed) reads_unobserved = source.reads;
    EXPECT_EQ(source.reads, reads_unobserved) << observed;
  }
}

// An empty line that starts the buffer, at the start of the file or of a block read behind a line
// that ended the block before, has no byte before it to be a CR: the reader must not look there.
// (The sanitizer build reports a look before the buffer.)
TEST(LineReaderTest, AnEmptyLineAtTheStartOfTheBufferIsAnLfAlone) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t block_size;
    std::vector<std::string> lines;
    std::vector<std::size_t> ends;
  };
  const Case kCases[] = {
      {"the first line", "\nab\r\n", 4096, {"", "ab"}, {1, 2}},
      {"the first line of a file of one LF", "\n", 4096, {""}, {1}},
      {"the first line of the second block", "abc\n\nxy", 4, {"abc", "", "xy"}, {1, 1, 0}},
      {"a CR LF line before it", "ab\r\n\r\n", 4, {"ab", ""}, {2, 2}},
  };
  for (const Case& c : kCases) {
    const Reading r = read_all(c.bytes, c.block_size);
    EXPECT_EQ(r.lines, c.lines) << c.name;
    EXPECT_EQ(r.ends, c.ends) << c.name;
  }
}

TEST(LineReaderTest, EmptyFileHasNoLines) {
  StringSource source("");
  LineReader reader(source);
  std::string line = "untouched";
  EXPECT_FALSE(reader.read_line(line));
  EXPECT_FALSE(reader.read_line(line));
  EXPECT_EQ(line, "untouched");
  EXPECT_EQ(source.reads, 0);
}

// A byte-order mark at the very start is no part of the first line, at every block size; the
// bytes each line took, summed, are the whole file; the lines are numbered from 1.
TEST(LineReaderTest, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<std::size_t> taken;
  };
  const Case kCases[] = {
      {"mark before a DOS file",
       "\xEF\xBB\xBF"
       "BBSNAME X\r\nNOHUB\r\n",
       {"BBSNAME X", "NOHUB"},
       {14, 7}},
      {"mark before an empty first line", "\xEF\xBB\xBF\nA", {"", "A"}, {4, 1}},
      {"mark alone", "\xEF\xBB\xBF", {}, {}},
      {"mark later in the file stays",
       "A\r\n\xEF\xBB\xBF"
       "B",
       {"A",
        "\xEF\xBB\xBF"
        "B"},
       {3, 4}},
      {"two marks: the second stays", "\xEF\xBB\xBF\xEF\xBB\xBFX", {"\xEF\xBB\xBFX"}, {7}},
      {"part of a mark stays",
       "\xEF\xBB"
       "A\r\n",
       {"\xEF\xBB"
        "A"},
       {5}},
      {"no mark", "A\r\nBC\n", {"A", "BC"}, {3, 3}},
  };
  for (const Case& c : kCases) {
    for (std::size_t block = 1; block <= c.bytes.size() + 2; ++block) {
      StringSource source(c.bytes);
      LineReader reader(source, block);
      EXPECT_EQ(reader.line_number(), 0) << c.name;
      std::vector<std::string> lines;
      std::vector<std::size_t> taken;
      std::string line;
      while (reader.read_line(line)) {
        lines.push_back(line);
        taken.push_back(reader.bytes_taken());
        EXPECT_EQ(reader.line_number(), static_cast<std::int64_t>(lines.size())) << c.name;
      }
      EXPECT_EQ(lines, c.lines) << c.name << " block " << block;
      EXPECT_EQ(taken, c.taken) << c.name << " block " << block;
    }
  }
}

// A fault raised while the lines of a file are read lies in the line read last; a general error
// is on that file's device, unless a file read or written inside named it first.
TEST(LineReaderTest, FaultsRaisedWhileReadingArePlacedAtTheLineReadLast) {
  StringSource source("one\r\ntwo\r\nthree\r\n");
  LineReader reader(source);
  std::string line;
  try {
    read_lines_of("LIST.TXT", reader, [&] {
      while (reader.read_line(line)) {
        if (line == "two") throw ControlFault{ControlFaultCode::kBadOwnLine, line};
      }
    });
    ADD_FAILURE() << "no fault";
  } catch (const ControlFault& fault) {
    EXPECT_EQ(fault.file, "LIST.TXT");
    EXPECT_EQ(fault.line, 2);
  }
  try {
    read_lines_of("LIST.TXT", reader, [] {
      throw ControlFault{ControlFaultCode::kBadOwnLine, "", "OTHER.TXT", 7};
    });
  } catch (const ControlFault& fault) {
    EXPECT_EQ(fault.file, "OTHER.TXT");
    EXPECT_EQ(fault.line, 7);
  }
  for (const char* inner : {"", "VALEWORK.001"}) {
    try {
      read_lines_of("LIST.TXT", reader,
                    [inner] { on_device(inner, [] { throw GeneralError{kDiskFull}; }); });
    } catch (const GeneralError& error) {
      EXPECT_EQ(error.device, *inner ? inner : "LIST.TXT");
      EXPECT_EQ(error.code, kDiskFull);
    }
  }
}

}  // namespace
}  // namespace vale

namespace vale {
namespace {

// A reader that takes over inside a file numbers its lines on and takes three bytes like a
// byte-order mark's for the bytes of its first line.
TEST(LineReaderTest, ContinuesAfterTheLinesReadElsewhere) {
  testing::StringSource source("\xEF\xBB\xBFthird\r\nfourth\n");
  LineReader reader(source, 4);
  reader.continue_after(2);
  std::string line;
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "\xEF\xBB\xBFthird");
  EXPECT_EQ(reader.line_number(), 3);
  EXPECT_EQ(reader.bytes_taken(), 10u);
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "fourth");
  EXPECT_EQ(reader.line_number(), 4);
  EXPECT_FALSE(reader.read_line(line));
}

// What a reader that takes over is handed: the bytes read and not delivered, and where reading
// goes on.
TEST(LineReaderTest, TellsWhatItReadAndDidNotDeliver) {
  testing::StringSource source("one\r\ntwo\r\nthree\r\n");
  LineReader reader(source, 8);
  std::string line;
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(reader.unread(), "two");
  EXPECT_EQ(reader.read_position(), 8);
  EXPECT_EQ(reader.observer(), nullptr);
}

}  // namespace
}  // namespace vale
