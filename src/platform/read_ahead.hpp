// A nodelist read a few large blocks ahead on a thread of its own, which also hands its bytes to
// the check of the list's value: the run's own thread then only cuts the lines into records.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/line_reader.hpp"

namespace vale {

// How far ahead of the reader the thread reads: a few blocks of this size.
inline constexpr std::size_t kReadAheadBlockSize = std::size_t{1} << 20;
inline constexpr std::size_t kReadAheadBlocks = 3;
// The name of the thread, as the system lists the run's threads.
inline constexpr const char* kReaderThreadName = "nodelist reader";

// Reads `source` from its start on a thread of its own, ahead of the one who reads from this,
// and hands its bytes to an observer there. The thread asks the source for exactly the pieces a
// line reader of `piece_size` asks for, in the same order, so a piece that cannot be read fails
// at the same byte as it would without the thread; the failure (a device error, or the signal
// that ends the run) is thrown where the reader comes to that piece, and the thread reads no
// further. The thread takes no signal and never throws. A source of one piece or less, or one
// for which no thread can be started, is read by the reader itself, as if this were not there.
class ReadAhead : public ByteSource {
 public:
  // Requires: `source` outlives this; `piece_size` > 0, and it divides `block_size`.
  ReadAhead(ByteSource& source, std::size_t piece_size,
            std::size_t block_size = kReadAheadBlockSize, std::size_t blocks = kReadAheadBlocks);
  // Stops the thread, reading or not, and waits for its end.
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  std::int64_t length() const override { return length_; }
  // Requires: the reads come in order from the start, each where the one before ended.
  // Throws InternalError otherwise.
  std::size_t read_at(std::int64_t position, char* buffer, std::size_t count) override;
  bool observe_from(std::int64_t position, ByteObserver& observer) override;

  // Waits until the thread has handed the observer every byte it read and has ended; an
  // observer's findings are read after this. Call it once the reader has come to the end.
  void finish();

  // Tells whether a thread reads ahead (for tests).
  bool reads_ahead() const { return thread_.joinable(); }

 private:
  // Filled by the thread piece by piece; what it published is read while it reads on.
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::int64_t position = 0;   // of its first byte in the source
    std::size_t size = 0;        // bytes read into it and published
    bool complete = false;       // no more bytes come into it
    bool end = false;            // the source ends behind it
    std::exception_ptr failure;  // thrown behind its bytes: the source failed there
  };

  void run() noexcept;
  // Hands `observer` the bytes from `from` to `to`, which the blocks hold. Called by the thread.
  void observe(ByteObserver& observer, std::int64_t from, std::int64_t to) const;

  ByteSource& source_;
  const std::size_t piece_size_;
  const std::int64_t length_;
  std::size_t block_size_ = 0;  // the bytes a block is read up to
  std::vector<Block> blocks_;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable published_;  // a block is ready for the reader
  std::condition_variable wake_;       // room for a block, an observer, or the end
  std::size_t first_ = 0;              // the block the reader reads from
  std::size_t ready_ = 0;              // blocks read and not yet read from to their end
  ByteObserver* observer_ = nullptr;
  std::int64_t observed_to_ = 0;  // the observer has taken the bytes before this
  bool finishing_ = false;
  bool stopping_ = false;

  std::int64_t cursor_ = 0;  // where the reader's next read begins (the reader's own)
};

}  // namespace vale
