#include "platform/read_ahead.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/failure.hpp"
#include "common/line_reader.hpp"
#include "platform/signals.hpp"

namespace vale {
namespace {

// A source over a string that notes every read it is asked for, and from a chosen byte on fails
// (a device error) or holds nothing more (a file shorter than its length said).
class NotedSource : public ByteSource {
 public:
  explicit NotedSource(std::string bytes, std::int64_t length = -1)
      : bytes_(std::move(bytes)),
        length_(length < 0 ? static_cast<std::int64_t>(bytes_.size()) : length) {}
  std::int64_t length() const override { return length_; }
  std::size_t read_at(std::int64_t position, char* buffer, std::size_t count) override {
    reads.emplace_back(position, count);
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    if (sigismember(&mask, SIGTERM) == 0) signals_taken = true;
    const auto pos = static_cast<std::size_t>(position);
    if (position + static_cast<std::int64_t>(count) > fail_from) throw GeneralError{kDeviceIoError};
    if (pos >= bytes_.size()) return 0;
    const std::size_t n = std::min(count, bytes_.size() - pos);
    std::memcpy(buffer, bytes_.data() + pos, n);
    return n;
  }

  std::vector<std::pair<std::int64_t, std::size_t>> reads;
  std::int64_t fail_from = INT64_MAX;  // a read that reaches this byte fails
  bool signals_taken = false;          // a read ran where SIGTERM was not blocked

 private:
  std::string bytes_;
  std::int64_t length_;
};

struct Collector : ByteObserver {
  void take(std::string_view bytes) override { seen.append(bytes); }
  std::string seen;
};

// What a line reader of `piece` delivers from `source`, directly or through a ReadAhead of
// `blocks` blocks of `block` bytes; the bytes behind the first line are observed.
struct Reading {
  std::vector<std::string> lines;
  std::vector<std::size_t> taken;
  std::string observed;
  int failure = 0;  // the code of the general error the reading ended by
  bool ahead = false;
};

Reading read_all(NotedSource& source, std::size_t piece, std::size_t block = 0,
                 std::size_t blocks = 0) {
  Reading r;
  Collector rest;
  auto read = [&](ByteSource& from) {
    LineReader reader(from, piece);
    std::string line;
    try {
      while (reader.read_line(line)) {
        r.lines.push_back(line);
        r.taken.push_back(reader.bytes_taken());
        if (reader.line_number() == 1) reader.observe_rest(rest);
      }
    } catch (const GeneralError& e) {
      r.failure = e.code;
    }
  };
  if (block == 0) {
    read(source);
  } else {
    ReadAhead ahead(source, piece, block, blocks);
    r.ahead = ahead.reads_ahead();
    read(ahead);
    ahead.finish();
  }
  r.observed = rest.seen;
  return r;
}

std::vector<std::string> texts() {
  std::string many;
  for (int i = 0; i < 300; ++i) many += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  return {
      many,
      "\xEF\xBB\xBF;A first\r\nsecond\r\n\r\nlast without an end",
      "one\r\ntwo\r",
      "\r\n\r\n\n\n\r\r\n",
      std::string(100, 'x') + "\r\n" + std::string(37, 'y'),
  };
}

TEST(ReadAheadTest, LinesAndObservedBytesAreTheSameAtEveryPieceAndBlockSize) {
  for (const std::string& text : texts()) {
    for (std::size_t piece = 1; piece <= 9; ++piece) {
      NotedSource direct_source(text);
      const Reading direct = read_all(direct_source, piece);
      for (std::size_t per_block : {1, 2, 5}) {
        for (std::size_t blocks : {1, 2, 3}) {
          NotedSource source(text);
          const Reading r = read_all(source, piece, piece * per_block, blocks);
          const std::string where = "piece " + std::to_string(piece) + " block " +
                                    std::to_string(piece * per_block) + " x" +
                                    std::to_string(blocks);
          EXPECT_EQ(r.ahead, text.size() > piece) << where;
          EXPECT_EQ(r.lines, direct.lines) << where;
          EXPECT_EQ(r.taken, direct.taken) << where;
          EXPECT_EQ(r.observed, direct.observed) << where;
          // The source is asked for the very pieces it is asked for without the thread.
          EXPECT_EQ(source.reads, direct_source.reads) << where;
        }
      }
    }
  }
}

TEST(ReadAheadTest, AFailedPieceFailsWhereTheReaderComesToIt) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "board " + std::to_string(i) + "\r\n";
  for (std::int64_t fail_from : {1, 64, 65, 500, 1000, 1601}) {
    NotedSource direct_source(text);
    direct_source.fail_from = fail_from;
    const Reading direct = read_all(direct_source, 64);
    NotedSource source(text);
    source.fail_from = fail_from;
    const Reading r = read_all(source, 64, 256, 2);
    EXPECT_TRUE(r.ahead);
    EXPECT_EQ(direct.failure, kDeviceIoError) << fail_from;
    EXPECT_EQ(r.failure, kDeviceIoError) << fail_from;
    EXPECT_EQ(r.lines, direct.lines) << fail_from;
    // The thread reads no piece behind the one that failed.
    EXPECT_EQ(source.reads, direct_source.reads) << fail_from;
  }
}

TEST(ReadAheadTest, ASourceShorterThanItSaidEndsWhereItsBytesEnd) {
  const std::string text = "one\r\ntwo\r\nthree\r\nfour";
  NotedSource direct_source(text, 400);
  const Reading direct = read_all(direct_source, 8);
  NotedSource source(text, 400);
  const Reading r = read_all(source, 8, 16, 2);
  EXPECT_TRUE(r.ahead);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(r.lines, direct.lines);
  EXPECT_EQ(r.observed, "two\r\nthree\r\nfour");
  EXPECT_EQ(source.reads, direct_source.reads);
}

TEST(ReadAheadTest, ASourceOfOnePieceIsReadWithoutAThread) {
  NotedSource source("one\r\ntwo\r\n");
  ReadAhead ahead(source, 10, 40, 2);
  EXPECT_FALSE(ahead.reads_ahead());
  Collector rest;
  EXPECT_FALSE(ahead.observe_from(0, rest));
  LineReader reader(ahead, 10);
  std::string line;
  ASSERT_TRUE(reader.read_line(line));
  reader.observe_rest(rest);
  while (reader.read_line(line)) {
  }
  EXPECT_EQ(rest.seen, "two\r\n");
}

TEST(ReadAheadTest, TheThreadTakesNoSignalAndReadsOnlyAFewBlocksAhead) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "board " + std::to_string(i) + "\r\n";
  NotedSource source(text);
  {
    ReadAhead ahead(source, 16, 64, 2);
    ASSERT_TRUE(ahead.reads_ahead());
    LineReader reader(ahead, 16);
    std::string line;
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line, "board 0");
    // Left here, the thread stops with the ReadAhead, however much is still to read.
  }
  EXPECT_FALSE(source.reads.empty());
  // Two blocks of four pieces, and the piece the reader is at when the thread stops, at most.
  EXPECT_LE(source.reads.size(), 2u * 4u + 1u);
  EXPECT_FALSE(source.signals_taken);
}

// Tells whether a thread of this process is listed by `name`.
bool thread_listed(const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string listed;
    if (std::getline(comm, listed) && listed == name) return true;
  }
  return false;
}

TEST(ReadAheadTest, TheThreadIsListedByItsName) {
  NotedSource source(std::string(1000, 'x'));
  ReadAhead ahead(source, 16, 64, 2);
  ASSERT_TRUE(ahead.reads_ahead());
  EXPECT_TRUE(thread_listed(kReaderThreadName));
}

TEST(ReadAheadTest, ANotedSignalEndsTheRunAtTheNextRead) {
  std::string text(1000, 'x');
  NotedSource source(text);
  ReadAhead ahead(source, 16, 64, 2);
  char buffer[16];
  EXPECT_EQ(ahead.read_at(0, buffer, 16), 16u);
  note_signal(SIGTERM);
  EXPECT_THROW(ahead.read_at(16, buffer, 16), Interrupted);
  clear_noted_signal();
  EXPECT_EQ(ahead.read_at(16, buffer, 16), 16u);
  // Reads out of order are a failure of the program.
  EXPECT_THROW(ahead.read_at(0, buffer, 16), GeneralError);
}

}  // namespace
}  // namespace vale
