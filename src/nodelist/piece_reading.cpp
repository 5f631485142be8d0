#include "nodelist/piece_reading.hpp"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nodelist/node_record.hpp"
#include "platform/worker_pool.hpp"

namespace vale {

namespace {

constexpr const char* kPieceThreadName = "nodelist pieces";

// The list from the first line the pieces did not read: the bytes already read from the list,
// then the rest of the list read on in order, or, where the list could not be read further, the
// failure that stopped it, thrown where a line reader comes to it.
class RestOfList : public ByteSource {
 public:
  RestOfList(std::string held, ByteSource& source, std::int64_t position, bool at_end,
             std::exception_ptr failure, ByteObserver* observer)
      : held_(std::move(held)),
        source_(source),
        position_(position),
        length_(static_cast<std::int64_t>(held_.size()) +
                (at_end ? 0 : std::max<std::int64_t>(0, source.length() - position))),
        failure_(std::move(failure)),
        observer_(observer) {}

  std::int64_t length() const override { return length_; }

  std::size_t read_at(std::int64_t position, char* buffer, std::size_t count) override {
    const auto held = static_cast<std::int64_t>(held_.size());
    if (position < held) {
      const auto n = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(count), held - position));
      std::memcpy(buffer, held_.data() + position, n);
      return n;
    }
    if (failure_) std::rethrow_exception(failure_);
    const std::size_t got = source_.read_at(position_ + (position - held), buffer, count);
    if (observer_ != nullptr && got > 0) observer_->take(std::string_view(buffer, got));
    return got;
  }

 private:
  const std::string held_;
  ByteSource& source_;
  const std::int64_t position_;  // where in the list the bytes behind held_ begin
  const std::int64_t length_;
  const std::exception_ptr failure_;
  ByteObserver* const observer_;
};

// One piece of a batch: whole lines of the list, and what they came to.
struct Piece {
  std::size_t begin = 0;  // of its bytes in the batch
  std::size_t end = 0;
  std::int64_t first_line = 0;  // the number of its first line in the list
  std::int64_t offset = 0;      // of its first byte in the list

  // Found by the first look at its lines.
  std::int64_t line_count = 0;
  std::vector<std::string> position_lines;  // its lines that set where the lines behind stand
  bool in_order = false;  // a line is longer than a line reader delivers: read it in order

  // Found by reading it.
  std::vector<std::string> start;  // the lines that put a reader where the piece begins
  std::unique_ptr<FormatReader> reader;
  std::string records;  // the records of its boards, as the work file holds them
  std::size_t record_count = 0;
  // Where the gauge is drawn: the bytes of the list taken then, and the records appended before.
  std::vector<std::pair<std::int64_t, std::size_t>> gauge_points;
  std::int64_t unreachable = 0;
  bool stopped = false;  // a line could not be read: the piece is read again in order
};

// Calls `line(text, taken)` for each line of the bytes [begin, end) of `batch`, `text` without
// its line end and `taken` the bytes to the end of its line end, as the line reader cuts them:
// a line ends at an LF, a CR right before it belongs to the line end, and the last line of the
// list may have no line end. Stops, and returns false, at the first call that returns false.
template <typename Line>
bool for_each_line(const std::string& batch, std::size_t begin, std::size_t end, Line&& line) {
  const char* const base = batch.data();
  std::size_t at = begin;
  while (at < end) {
    const void* found = std::memchr(base + at, '\n', end - at);
    std::size_t length = 0;
    std::size_t next = end;
    if (found != nullptr) {
      const auto lf = static_cast<std::size_t>(static_cast<const char*>(found) - base);
      length = lf - at;
      if (length > 0 && base[lf - 1] == '\r') --length;
      next = lf + 1;
    } else {
      length = end - at;
    }
    if (!line(std::string_view(base + at, length), next)) return false;
    at = next;
  }
  return true;
}

// The first look at a piece: its lines, the lines that set positions, a line too long.
void survey(const std::string& batch, const FormatReader& reader, Piece& piece) {
  piece.line_count = 0;
  piece.position_lines.clear();
  piece.in_order = false;
  try {
    for_each_line(batch, piece.begin, piece.end, [&](std::string_view text, std::size_t) {
      if (text.size() > kMaxLineLength) {
        piece.in_order = true;
        return false;
      }
      ++piece.line_count;
      if (reader.sets_position(text)) piece.position_lines.emplace_back(text);
      return true;
    });
  } catch (...) {
    piece.in_order = true;
  }
}

// Reads a piece's lines with a reader of its own, put first where the piece begins.
void read_piece(const std::string& batch, const FormatReader& reader, const LineTarget& target,
                std::size_t record_size, Piece& piece) {
  piece.records.clear();
  piece.record_count = 0;
  piece.gauge_points.clear();
  piece.unreachable = 0;
  piece.stopped = piece.in_order;
  if (piece.stopped) return;
  try {
    piece.reader = reader.reader_for_piece();
    std::string line;
    NodeRecord record;
    for (const std::string& position : piece.start) piece.reader->read_line(position, record);
    std::int64_t number = piece.first_line;
    const bool whole =
        for_each_line(batch, piece.begin, piece.end, [&](std::string_view text, std::size_t next) {
          const bool gauge_due = number % target.every_lines == 0;
          ++number;
          const std::int64_t taken = piece.offset + static_cast<std::int64_t>(next - piece.begin);
          if (gauge_due && target.before_the_line)
            piece.gauge_points.emplace_back(taken, piece.record_count);
          line.assign(text);
          switch (piece.reader->read_line(line, record)) {
            case LineKind::kBad:
              return false;
            case LineKind::kBoard:
              if (target.internet && record.address_kind == AddressKind::kNone) {
                ++piece.unreachable;
              } else {
                piece.records.resize(piece.records.size() + record_size);
                WorkFile::encode(record, record_size,
                                 piece.records.data() + piece.records.size() - record_size);
                ++piece.record_count;
              }
              break;
            case LineKind::kNoBoard:
              break;
          }
          if (gauge_due && !target.before_the_line)
            piece.gauge_points.emplace_back(taken, piece.record_count);
          return true;
        });
    if (!whole) piece.stopped = true;
  } catch (...) {
    // Read again in order, the line raises its fault where the reading in order raises it.
    piece.stopped = true;
  }
}

// What the run's thread does with a piece that was read whole: the gauge and the records, in
// the order in which reading its lines in order would have drawn and appended them.
void hand_over(const Piece& piece, const LineTarget& target, FormatReader& reader,
               std::size_t record_size) {
  std::size_t appended = 0;
  for (const auto& [taken, records_before] : piece.gauge_points) {
    target.work.append_records(piece.records.data() + appended * record_size,
                               records_before - appended);
    appended = records_before;
    target.gauge.show(target.file_total, taken);
  }
  target.work.append_records(piece.records.data() + appended * record_size,
                             piece.record_count - appended);
  target.unreachable += piece.unreachable;
  reader.take_findings(*piece.reader);
}

// Splits the whole lines [0, size) of `batch` into `count` pieces of about one size.
void cut_pieces(const std::string& batch, std::size_t size, std::size_t count,
                std::vector<Piece>& pieces) {
  pieces.resize(count);
  std::size_t at = 0;
  std::size_t made = 0;
  for (std::size_t i = 0; i < count && at < size; ++i) {
    std::size_t end = size;
    if (i + 1 < count) {
      const std::size_t aim = std::max(at + 1, size / count * (i + 1));
      const void* lf =
          aim < size ? std::memchr(batch.data() + aim - 1, '\n', size - aim + 1) : nullptr;
      if (lf != nullptr) {
        end = static_cast<std::size_t>(static_cast<const char*>(lf) - batch.data()) + 1;
      }
    }
    pieces[made].begin = at;
    pieces[made].end = end;
    ++made;
    at = end;
  }
  pieces.resize(made);
}

// Bytes of the list read as a line reader reads them, and the pieces cut of their whole lines.
struct Batch {
  std::string bytes;        // whole lines, then the start of a line the next batch completes
  std::size_t whole = 0;    // the bytes of the whole lines
  std::int64_t offset = 0;  // of its first byte in the list
  std::int64_t first_line = 0;
  std::vector<std::string> start;  // the lines that put a reader where the batch begins
  std::vector<std::string> end;    // and where its whole lines leave it
  std::vector<Piece> pieces;
};

// The list read on, batch by batch, from where a line reader left it.
class ListInPieces {
 public:
  ListInPieces(const PieceReading& how, const LineReader& lines,
               std::vector<std::string> position_lines, ByteSource& source, FormatReader& reader,
               std::unique_ptr<FormatReader> model, const LineTarget& target)
      : source_(source),
        reader_(reader),
        model_(std::move(model)),
        target_(target),
        record_size_(target.work.record_size()),
        // The records a batch makes are held until it is handed on: longer records, smaller
        // batches, so that the records of the two batches in hand stay a few megabytes.
        batch_bytes_(std::max<std::size_t>(1, how.batch_bytes * kRecordSize / record_size_)),
        observer_(lines.observer()),
        length_(source.length()),
        position_(lines.read_position()),
        at_end_(position_ >= length_),
        pool_(kPieceThreadName, how.threads) {
    Batch& first = batches_[0];
    first.bytes.assign(lines.unread());
    first.offset = position_ - static_cast<std::int64_t>(first.bytes.size());
    first.first_line = lines.line_number() + 1;
    model_->keep_position_lines(position_lines);
    first.start = std::move(position_lines);
  }

  // A failure on the way out (a record that cannot be written) leaves no thread in a piece.
  ~ListInPieces() { pool_.wait(); }
  ListInPieces(const ListInPieces&) = delete;
  ListInPieces& operator=(const ListInPieces&) = delete;

  // While the threads read the pieces of one batch, this thread hands on those of the batch
  // before it and reads the next.
  PiecesRead read() {
    Batch* now = &batches_[0];
    fill(*now);
    if (now->whole == 0) return end_or_stop(*now);
    survey(*now);
    Batch* before = nullptr;  // read, and not yet handed on
    for (;;) {
      start_reading(*now);
      if (before != nullptr) {
        if (const Piece* stopped = hand_over(*before)) {
          pool_.wait();
          return stop(*before, *stopped, now);
        }
      }
      // The batch handed on is done with: the next is read into it.
      Batch* next = now == &batches_[0] ? &batches_[1] : &batches_[0];
      carry(*now, *next);
      fill(*next);
      pool_.wait();
      if (next->whole == 0) {
        if (const Piece* stopped = hand_over(*now)) return stop(*now, *stopped, next);
        return end_or_stop(*next);
      }
      survey(*next);
      before = now;
      now = next;
    }
  }

 private:
  // Begins the next batch behind `done`: the start of a line it holds, and where it leaves.
  void carry(const Batch& done, Batch& next) {
    next.bytes.assign(done.bytes, done.whole);
    next.offset = done.offset + static_cast<std::int64_t>(done.whole);
    next.first_line = done.first_line;
    for (const Piece& piece : done.pieces) next.first_line += piece.line_count;
    next.start = done.end;
  }

  // Reads on into `batch` until it holds a batch and a line end, the list ends, or a read fails;
  // whole is then the bytes up to its last line end, or all of them at the end of the list.
  void fill(Batch& batch) {
    std::string& bytes = batch.bytes;
    // The first batches are smaller, an eighth, a quarter, a half: nothing else runs while the
    // first is read and cut.
    const std::size_t aim = batches_read_ >= 3
                                ? batch_bytes_
                                : std::max<std::size_t>(1, batch_bytes_ >> (3 - batches_read_));
    ++batches_read_;
    bytes.reserve(batch_bytes_ + kNodelistBlockSize + kMaxLineLength + 1);
    while (!at_end_ && !failure_ &&
           (bytes.size() < aim || (bytes.size() <= kMaxLineLength + 1 &&
                                   std::memchr(bytes.data(), '\n', bytes.size()) == nullptr))) {
      const auto want = static_cast<std::size_t>(std::min<std::int64_t>(
          static_cast<std::int64_t>(kNodelistBlockSize), length_ - position_));
      const std::size_t old = bytes.size();
      bytes.resize(old + want);
      std::size_t got = 0;
      try {
        got = source_.read_at(position_, bytes.data() + old, want);
      } catch (...) {
        failure_ = std::current_exception();
      }
      bytes.resize(old + got);
      position_ += static_cast<std::int64_t>(got);
      if (observer_ != nullptr && got > 0) {
        observer_->take(std::string_view(bytes.data() + old, got));
      }
      if (!failure_ && (got == 0 || position_ >= length_)) at_end_ = true;
    }
    batch.whole = bytes.size();
    if (!at_end_ || failure_) {
      while (batch.whole > 0 && bytes[batch.whole - 1] != '\n') --batch.whole;
    }
  }

  // Cuts the batch into pieces and looks at their lines: where each piece begins.
  void survey(Batch& batch) {
    cut_pieces(batch.bytes, batch.whole, pool_.threads() + 1, batch.pieces);
    pool_.run(batch.pieces.size(),
              [&](std::size_t i) { vale::survey(batch.bytes, *model_, batch.pieces[i]); });
    std::vector<std::string> at = batch.start;
    std::int64_t line = batch.first_line;
    for (Piece& piece : batch.pieces) {
      piece.first_line = line;
      piece.offset = batch.offset + static_cast<std::int64_t>(piece.begin);
      piece.start = at;
      line += piece.line_count;
      at.insert(at.end(), piece.position_lines.begin(), piece.position_lines.end());
      model_->keep_position_lines(at);
    }
    batch.end = std::move(at);
  }

  void start_reading(Batch& batch) {
    reading_ = [this, &batch](std::size_t i) {
      read_piece(batch.bytes, *model_, target_, record_size_, batch.pieces[i]);
    };
    pool_.start(batch.pieces.size(), reading_);
  }

  // Hands on the pieces of a batch read; returns the first piece that stopped, or null.
  const Piece* hand_over(const Batch& batch) {
    for (const Piece& piece : batch.pieces) {
      if (piece.stopped) return &piece;
      vale::hand_over(piece, target_, reader_, record_size_);
    }
    return nullptr;
  }

  // Where the reading in pieces ends: at the list's end, or, behind a batch without a whole line
  // (a read that failed, a line too long), with that batch read in order.
  PiecesRead end_or_stop(const Batch& batch) {
    if (batch.bytes.empty() && at_end_ && !failure_) {
      return PiecesRead{batch.first_line - 1, batch.offset, nullptr};
    }
    return in_order(batch.start, batch.first_line, batch.offset, batch.bytes);
  }

  // Where a piece stopped: the list is read in order from its first line, the bytes of `behind`
  // (the batch read behind its own) behind those of its batch.
  PiecesRead stop(const Batch& batch, const Piece& piece, const Batch* behind) {
    std::string held = batch.bytes.substr(piece.begin, batch.whole - piece.begin);
    held += behind->bytes;
    return in_order(piece.start, piece.first_line, piece.offset, std::move(held));
  }

  // The list from line `line` on, at `offset`, read in order: `held` bytes of it read already,
  // the reader put where `start` leaves it.
  PiecesRead in_order(const std::vector<std::string>& start, std::int64_t line, std::int64_t offset,
                      std::string held) {
    NodeRecord record;
    for (const std::string& text : start) reader_.read_line(text, record);
    PiecesRead read;
    read.lines = line - 1;
    read.bytes = offset;
    read.rest = std::make_unique<RestOfList>(std::move(held), source_, position_, at_end_, failure_,
                                             observer_);
    return read;
  }

  ByteSource& source_;
  FormatReader& reader_;
  // The reader the pieces' readers are copies of; the threads only read it.
  const std::unique_ptr<FormatReader> model_;
  const LineTarget& target_;
  const std::size_t record_size_;
  const std::size_t batch_bytes_;
  std::size_t batches_read_ = 0;
  ByteObserver* const observer_;
  const std::int64_t length_;
  std::int64_t position_;  // where the next read from the list begins
  bool at_end_;
  std::exception_ptr failure_;
  WorkerPool pool_;
  Batch batches_[2];
  std::function<void(std::size_t)> reading_;
};

}  // namespace

PieceReading machine_piece_reading() {
  PieceReading how;
  how.threads = WorkerPool::threads_for_machine(how.threads);
  return how;
}

PiecesRead read_in_pieces(const PieceReading& how, const LineReader& lines,
                          std::vector<std::string> position_lines, ByteSource& source,
                          FormatReader& reader, std::unique_ptr<FormatReader> model,
                          const LineTarget& target) {
  return ListInPieces(how, lines, std::move(position_lines), source, reader, std::move(model),
                      target)
      .read();
}

}  // namespace vale
