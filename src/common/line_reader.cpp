#include "common/line_reader.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/failure.hpp"

namespace vale {

namespace {
// What an editor that saves UTF-8 may put before the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t block_size)
    : source_(source),
      block_size_(block_size),
      // Room for the longest pending line (a CR may stand behind it) and one block; left
      // uninitialised, since every byte is read into it before it is looked at.
      buffer_(std::make_unique_for_overwrite<char[]>(kMaxLineLength + 1 + block_size)) {}

bool LineReader::fill() {
  if (next_position_ >= file_length_) return false;
  // Move the pending line to the front, so the buffer holds at most one line and one block.
  if (scan_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + scan_, end_ - scan_);
    end_ -= scan_;
    scan_ = 0;
  }
  std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(
      static_cast<std::int64_t>(block_size_), file_length_ - next_position_));
  const std::size_t old_end = end_;
  std::size_t got = source_.read_at(next_position_, buffer_.get() + old_end, want);
  if (got == 0) {
    // The file is shorter than it said: what is buffered is all there is.
    file_length_ = next_position_;
    return false;
  }
  end_ += got;
  next_position_ += static_cast<std::int64_t>(got);
  if (observer_ != nullptr) observer_->take(std::string_view(buffer_.get() + old_end, got));
  return true;
}

void LineReader::observe_rest(ByteObserver& observer) {
  observer.take(std::string_view(buffer_.get() + scan_, end_ - scan_));
  if (!source_.observe_from(next_position_, observer)) observer_ = &observer;
}

void LineReader::delivered(std::size_t length) {
  ++line_number_;
  bytes_taken_ = mark_size_ + length + line_end_size_;
  mark_size_ = 0;
}

bool LineReader::read_line(std::string& line) {
  if (state_ == State::kNotStarted) {
    state_ = State::kReading;
    file_length_ = source_.length();
    next_position_ = 0;
    end_ = 0;
    scan_ = 0;
    searched_ = 0;
    line_number_ = lines_before_;
    // The mark is only ever the first three bytes of the file: look at them before any line.
    mark_size_ = 0;
    while (!continues_ && end_ < kByteOrderMark.size() && fill()) {
    }
    if (!continues_ && end_ >= kByteOrderMark.size() &&
        std::string_view(buffer_.get(), kByteOrderMark.size()) == kByteOrderMark) {
      mark_size_ = kByteOrderMark.size();
      scan_ = mark_size_;
    }
  }
  if (state_ == State::kDone) return false;

  for (;;) {
    const std::size_t pending = end_ - scan_;
    // Search the new bytes only: what was searched before holds no LF.
    const char* begin = buffer_.get();
    const char* from = begin + scan_ + searched_;
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', pending - searched_));
    if (lf != nullptr) {
      std::size_t length = static_cast<std::size_t>(lf - (begin + scan_));
      // A CR right before the LF is the first byte of a DOS line end.
      line_end_size_ = (length > 0 && lf[-1] == '\r') ? 2 : 1;
      length -= line_end_size_ - 1;
      if (length > kMaxLineLength) throw GeneralError{kIllegalFunctionCall};
      line.assign(begin + scan_, length);
      scan_ += length + line_end_size_;
      searched_ = 0;
      delivered(length);
      if (scan_ == end_ && next_position_ >= file_length_) state_ = State::kDone;
      return true;
    }
    searched_ = pending;
    // Without a line end in sight the pending bytes are one line; it may end in a CR that belongs
    // to a line end whose LF is still unread.
    std::size_t certain = pending - (pending > 0 && buffer_[end_ - 1] == '\r' ? 1 : 0);
    if (certain > kMaxLineLength) throw GeneralError{kIllegalFunctionCall};
    if (!fill()) {
      state_ = State::kDone;
      if (pending == 0) return false;
      // The last line has no line end; a CR at its end is an ordinary byte.
      if (pending > kMaxLineLength) throw GeneralError{kIllegalFunctionCall};
      line.assign(buffer_.get() + scan_, pending);
      line_end_size_ = 0;
      scan_ = end_;
      delivered(pending);
      return true;
    }
  }
}

}  // namespace vale
