#include "platform/read_ahead.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/failure.hpp"
#include "platform/signals.hpp"

namespace vale {

ReadAhead::ReadAhead(ByteSource& source, std::size_t piece_size, std::size_t block_size,
                     std::size_t blocks)
    : source_(source), piece_size_(piece_size), length_(source.length()) {
  if (length_ <= static_cast<std::int64_t>(piece_size)) return;
  // A source shorter than the blocks gets one block of its own length.
  const auto pieces =
      static_cast<std::size_t>((length_ - 1) / static_cast<std::int64_t>(piece_size)) + 1;
  const std::size_t block = std::min(block_size, pieces * piece_size);
  blocks_.resize(std::min(blocks, (pieces * piece_size - 1) / block + 1));
  // Room for a piece more than the block: a piece that came short is followed by the next one
  // asked at the byte it ended, as the line reader asks.
  block_size_ = block;
  for (Block& b : blocks_) b.bytes = std::make_unique_for_overwrite<char[]>(block + piece_size);
  thread_ = start_thread_without_signals(kReaderThreadName, [this] { run(); });
  // Without a thread the reader reads the source itself.
  if (!thread_.joinable()) blocks_.clear();
}

ReadAhead::~ReadAhead() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ReadAhead::finish() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ReadAhead::observe(ByteObserver& observer, std::int64_t from, std::int64_t to) const {
  while (from < to) {
    const Block* holder = nullptr;
    for (const Block& block : blocks_) {
      if (from >= block.position && from < block.position + static_cast<std::int64_t>(block.size)) {
        holder = &block;
      }
    }
    if (holder == nullptr) return;  // never: the blocks are refilled only once observed
    const std::int64_t end =
        std::min(to, holder->position + static_cast<std::int64_t>(holder->size));
    observer.take(std::string_view(holder->bytes.get() + (from - holder->position),
                                   static_cast<std::size_t>(end - from)));
    from = end;
  }
}

void ReadAhead::run() noexcept {
  std::int64_t read_to = 0;  // the pieces read so far end here
  std::size_t next = 0;      // the block filled next
  Block* block = nullptr;    // the block being filled
  bool more = true;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] {
      return stopping_ || finishing_ || (observer_ != nullptr && observed_to_ < read_to) ||
             (more && (block != nullptr || ready_ < blocks_.size()));
    });
    if (stopping_) return;
    if (observer_ != nullptr && observed_to_ < read_to) {
      // What was read is observed before the next piece is read, so no block is filled again
      // before its bytes were observed.
      ByteObserver& observer = *observer_;
      const std::int64_t from = observed_to_;
      lock.unlock();
      try {
        observe(observer, from, read_to);
      } catch (...) {
        // An observer that fails sees no more; its owner's findings say so.
      }
      lock.lock();
      observed_to_ = read_to;
      continue;
    }
    if (finishing_) return;
    if (block == nullptr) {
      block = &blocks_[next];
      block->position = read_to;
      block->size = 0;
      block->complete = block->end = false;
      block->failure = nullptr;
      ++ready_;
    }
    // The piece a line reader reading the source itself would ask for next.
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(piece_size_), length_ - read_to));
    char* const into = block->bytes.get() + block->size;
    lock.unlock();
    std::size_t got = 0;
    std::exception_ptr failure;
    try {
      got = source_.read_at(read_to, into, want);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure) {
      block->failure = failure;
      more = false;
    } else if (got == 0) {
      // The source is shorter than it said: what was read is all there is.
      block->end = true;
      more = false;
    } else {
      block->size += got;
      read_to += static_cast<std::int64_t>(got);
      if (read_to >= length_) {
        block->end = true;
        more = false;
      }
    }
    if (!more || block->size >= block_size_) {
      block->complete = true;
      block = nullptr;
      next = (next + 1) % blocks_.size();
    }
    published_.notify_one();
  }
}

std::size_t ReadAhead::read_at(std::int64_t position, char* buffer, std::size_t count) {
  if (!thread_.joinable()) return source_.read_at(position, buffer, count);
  // A signal ends the run at its next read, as a read of the source itself would.
  check_interrupt();
  if (position != cursor_) throw GeneralError{kInternalError};
  std::unique_lock lock(mutex_);
  for (;;) {
    published_.wait(lock, [&] {
      if (ready_ == 0) return false;
      const Block& block = blocks_[first_];
      return cursor_ < block.position + static_cast<std::int64_t>(block.size) || block.complete;
    });
    const Block& block = blocks_[first_];
    const auto offset = static_cast<std::size_t>(cursor_ - block.position);
    if (offset < block.size) {
      // The bytes published stay as they are until the block is read to its end.
      const std::size_t n = std::min(count, block.size - offset);
      lock.unlock();
      std::memcpy(buffer, block.bytes.get() + offset, n);
      cursor_ += static_cast<std::int64_t>(n);
      return n;
    }
    if (block.failure) std::rethrow_exception(block.failure);
    if (block.end) return 0;
    first_ = (first_ + 1) % blocks_.size();
    --ready_;
    wake_.notify_one();
  }
}

bool ReadAhead::observe_from(std::int64_t position, ByteObserver& observer) {
  if (!thread_.joinable()) return false;
  {
    std::lock_guard lock(mutex_);
    observer_ = &observer;
    observed_to_ = position;
  }
  wake_.notify_one();
  return true;
}

}  // namespace vale
