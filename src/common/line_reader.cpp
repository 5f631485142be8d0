#include "common/line_reader.hpp"

#include <algorithm>
#include <cstring>

#include "common/failure.hpp"

namespace vale {

LineReader::LineReader(ByteSource& source, std::size_t block_size)
    : source_(source), block_size_(block_size) {}

bool LineReader::fill() {
  if (next_position_ >= file_length_) return false;
  // Drop what has been consumed, so the buffer holds at most one line and one block.
  if (scan_ > 0) {
    buffer_.erase(0, scan_);
    scan_ = 0;
  }
  std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(
      static_cast<std::int64_t>(block_size_), file_length_ - next_position_));
  std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + want);
  std::size_t got = source_.read_at(next_position_, buffer_.data() + old_size, want);
  buffer_.resize(old_size + got);
  if (got == 0) {
    // The file is shorter than it said: what is buffered is all there is.
    file_length_ = next_position_;
    return false;
  }
  next_position_ += static_cast<std::int64_t>(got);
  if (observer_ != nullptr) observer_->take(std::string_view(buffer_.data() + old_size, got));
  return true;
}

void LineReader::observe_rest(ByteObserver& observer) {
  observer_ = &observer;
  observer.take(std::string_view(buffer_).substr(scan_));
}

bool LineReader::read_line(std::string& line) {
  if (state_ == State::kNotStarted) {
    state_ = State::kReading;
    file_length_ = source_.length();
    next_position_ = 0;
    buffer_.clear();
    scan_ = 0;
    searched_ = 0;
  }
  if (state_ == State::kDone) return false;

  for (;;) {
    const std::size_t pending = buffer_.size() - scan_;
    // Search the new bytes only: what was searched before holds no LF.
    const char* begin = buffer_.data();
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
      if (scan_ == buffer_.size() && next_position_ >= file_length_) state_ = State::kDone;
      return true;
    }
    searched_ = pending;
    // Without a line end in sight the pending bytes are one line; it may end in a CR that belongs
    // to a line end whose LF is still unread.
    std::size_t certain = pending - (pending > 0 && buffer_.back() == '\r' ? 1 : 0);
    if (certain > kMaxLineLength) throw GeneralError{kIllegalFunctionCall};
    if (!fill()) {
      state_ = State::kDone;
      if (pending == 0) return false;
      // The last line has no line end; a CR at its end is an ordinary byte.
      if (pending > kMaxLineLength) throw GeneralError{kIllegalFunctionCall};
      line.assign(buffer_, scan_, pending);
      line_end_size_ = 0;
      scan_ = buffer_.size();
      return true;
    }
  }
}

}  // namespace vale
