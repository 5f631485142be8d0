// The buffered line reader through which every text file is read: the control file and each
// nodelist. It reads the file in blocks and delivers one line per call, without its line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/failure.hpp"

namespace vale {

// Receives the bytes of a file as a line reader takes them in.
class ByteObserver {
 public:
  virtual ~ByteObserver() = default;
  // Takes the next bytes of the file, in file order.
  virtual void take(std::string_view bytes) = 0;
};

// What the reader reads from: a file with a length and positioned reads.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Returns the length of the source in bytes.
  virtual std::int64_t length() const = 0;
  // Reads up to `count` bytes at `position` (counted from 0) into `buffer`; returns how many
  // were read. Throws GeneralError on a device failure.
  virtual std::size_t read_at(std::int64_t position, char* buffer, std::size_t count) = 0;
  // Hands `observer` every byte of the source from `position` on, each exactly once and in
  // order, as the source reads them on a thread of its own; returns false when it does not, and
  // then whoever reads the source hands them on. Requires: `position` is where the next read
  // begins; `observer` outlives the source's reading and takes bytes without throwing.
  virtual bool observe_from(std::int64_t /*position*/, ByteObserver& /*observer*/) { return false; }
};

// The longest line the reader delivers; a longer one is an illegal function call (code 5).
inline constexpr std::size_t kMaxLineLength = 32767;
inline constexpr std::size_t kDefaultBlockSize = 4096;
// Nodelists run to megabytes: they are read in larger blocks, so that a list takes fewer reads.
inline constexpr std::size_t kNodelistBlockSize = 65536;

// Reads lines ended by LF or CR LF, so files saved by DOS and by Unix editors read alike: a line
// ends at an LF, and a CR right before that LF belongs to the line end. A CR anywhere else and
// the byte 0 are ordinary bytes of a line; a last line without a line end is delivered; no empty
// line follows a final line end, and an empty file has no lines. A byte-order mark (EF BB BF)
// that an editor saved at the very start of the file is no part of the first line. The lines
// depend only on the bytes of the file, never on where blocks begin. Memory stays bounded by one
// block and one line, whatever the file's length.
class LineReader {
 public:
  // Requires: `source` outlives the reader; `block_size` > 0.
  explicit LineReader(ByteSource& source, std::size_t block_size = kDefaultBlockSize);

  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Delivers the next line into `line` and returns true, or returns false when the file holds no
  // further line. Throws GeneralError{kIllegalFunctionCall} for a line over kMaxLineLength bytes.
  bool read_line(std::string& line);

  // The bytes of the line end of the line last delivered: 2 for CR LF, 1 for LF, 0 for a last
  // line without one. With the line's length it is what the line took of the file.
  std::size_t line_end_size() const { return line_end_size_; }

  // The bytes of the file the line last delivered took: the line, its line end and, for the
  // first line, a byte-order mark before it. Summed over the lines, the file's length.
  std::size_t bytes_taken() const { return bytes_taken_; }

  // The number of the line last delivered, counted from 1; 0 before the first.
  std::int64_t line_number() const { return line_number_; }

  // Hands `observer` every byte of the file behind the last line delivered (behind its line
  // end), each exactly once and in order: at once what is buffered already, then each block as
  // it is read (by the source's own thread where it has one: ByteSource::observe_from). The
  // file is read once, whoever looks at its bytes.
  // Requires: `observer` outlives the reader; no observer was set before.
  void observe_rest(ByteObserver& observer);

  // What a reader that takes the rest of the file over from this one starts with: the bytes read
  // and not yet delivered as lines, the position in the source where reading goes on behind
  // them, and the observer this reader hands each block it reads to (null when there is none,
  // or when the source hands them on itself).
  std::string_view unread() const { return std::string_view(buffer_.get() + scan_, end_ - scan_); }
  std::int64_t read_position() const { return next_position_; }
  ByteObserver* observer() const { return observer_; }

  // Makes the source's first byte the start of line `lines_before` + 1 of a file whose start was
  // read elsewhere: lines are numbered on from there, and no byte-order mark is looked for.
  // Requires: no line was read yet.
  void continue_after(std::int64_t lines_before) {
    lines_before_ = lines_before;
    continues_ = true;
  }

 private:
  // Reads the next block behind what is buffered; returns false at the end of the file.
  bool fill();
  // Counts the line of `length` bytes just delivered, with its line end.
  void delivered(std::size_t length);

  ByteSource& source_;
  std::size_t block_size_;
  std::int64_t file_length_ = 0;
  std::int64_t next_position_ = 0;
  std::unique_ptr<char[]> buffer_;  // unconsumed bytes from scan_ up to end_
  std::size_t end_ = 0;
  std::size_t scan_ = 0;      // where the next line starts in buffer_
  std::size_t searched_ = 0;  // bytes of the pending line already searched for its LF
  std::size_t line_end_size_ = 0;
  std::size_t bytes_taken_ = 0;
  std::size_t mark_size_ = 0;  // the byte-order mark before the first line, until it is delivered
  std::int64_t line_number_ = 0;
  std::int64_t lines_before_ = 0;  // lines of the file before the source's first byte
  bool continues_ = false;         // the source begins inside a file (continue_after)
  enum class State {
    kNotStarted,  // the file's length is read by the first call
    kReading,
    kDone,  // the last line has been delivered, or the file held none
  };
  State state_ = State::kNotStarted;
  ByteObserver* observer_ = nullptr;
};

// Runs `read`, which reads the lines of the file `name` through `reader`, and returns what it
// returns. A control fault it raises that lies in no line yet lies in the line the reader
// delivered last; a general error that names no device is named after the file. A fault about
// the file as a whole (its check value, say) is raised outside `read`, and so lies in no line.
template <typename Read>
decltype(auto) read_lines_of(std::string_view name, const LineReader& reader, Read&& read) {
  try {
    return on_device(name, std::forward<Read>(read));
  } catch (ControlFault& fault) {
    if (fault.line == 0) {
      fault.file = name;
      fault.line = reader.line_number();
    }
    throw;
  }
}

}  // namespace vale
