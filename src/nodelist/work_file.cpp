/*
 * Buffers fixed-size records between memory and one random-access file. Appended records gather in
 * pending_ and go to disk in batches behind the flushed_count_ records already there, so
 * flushed_count_ plus the records in pending_ equals record_count_. Reads in order go through
 * cache_, a block read ahead from disk, which appending leaves valid because records already
 * stored are not rewritten. A cache miss flushes first, since the block may reach into records
 * still pending.
 */
#include "nodelist/work_file.hpp"

#include <algorithm>

#include "common/failure.hpp"

namespace vale {

WorkFile::WorkFile(const FileSystem& files, std::string name, std::size_t record_size)
    : files_(files),
      name_(std::move(name)),
      record_size_(record_size),
      file_(on_device(name_, [&] { return files.create_record_file(name_); })) {
  // A null file is a refused open, such as a name that already exists; a failure of the system has
  // already been thrown as GeneralError.
  if (!file_) throw OpenFailure{name_};
}

WorkFile::~WorkFile() {
  try {
    if (file_) flush();
  } catch (const GeneralError&) {
    // Destroyed while another failure is being reported: that report is the one that counts.
  }
}

void WorkFile::encode(const NodeRecord& record, std::size_t record_size, char* out) {
  encode_record(record, out);
  if (record_size == kLongRecordSize) encode_address(record, out);
}

void WorkFile::append(const NodeRecord& record) {
  std::size_t at = pending_.size();
  pending_.resize(at + record_size_);
  encode(record, record_size_, pending_.data() + at);
  appended();
}

// At least one record's room is left at the top of the loop, because a full buffer is flushed at
// once. With 72-byte records a batch is 262144 / 72 = 3640 records, the count at which appended()
// flushes too.
void WorkFile::append_records(const char* bytes, std::size_t count) {
  while (count > 0) {
    // appended() writes the records out behind the one that leaves no room for another.
    const std::size_t room = (kWorkFileWriteBytes - pending_.size()) / record_size_;
    if (pending_.empty() && count >= room) {
      // A whole write's worth is written from where it lies, as the buffer would have written it.
      write_after_flushed(bytes, room * record_size_);
      record_count_ += static_cast<std::int64_t>(room);
      flushed_count_ = record_count_;
      bytes += room * record_size_;
      count -= room;
      continue;
    }
    const std::size_t taken = std::min(count, room);
    pending_.append(bytes, taken * record_size_);
    record_count_ += static_cast<std::int64_t>(taken);
    bytes += taken * record_size_;
    count -= taken;
    if (taken == room) flush();
  }
}

// Marks 1, 1, 0, 1 give two calls, for records 0 to 1 and for record 3; a leading 0 gives a call
// with no records, which does nothing.
void WorkFile::append_kept(const char* bytes, const std::vector<char>& keep) {
  for (std::size_t i = 0; i < keep.size();) {
    std::size_t end = i;
    while (end < keep.size() && keep[end] != 0) ++end;
    append_records(bytes + i * record_size_, end - i);
    i = end;
    while (i < keep.size() && keep[i] == 0) ++i;
  }
}

void WorkFile::append_bytes(const char* bytes) {
  pending_.append(bytes, record_size_);
  appended();
}

void WorkFile::appended() {
  ++record_count_;
  if (pending_.size() + record_size_ > kWorkFileWriteBytes) flush();
}

void WorkFile::write_after_flushed(const char* bytes, std::size_t size) {
  on_device(name_, [&] {
    // The offset comes from flushed_count_, so callers raise it only after the write; if the write
    // throws, the counts still match the disk.
    file_->write_at(flushed_count_ * static_cast<std::int64_t>(record_size_), bytes, size);
  });
}

void WorkFile::flush() {
  if (pending_.empty()) return;
  write_after_flushed(pending_.data(), pending_.size());
  flushed_count_ = record_count_;
  pending_.clear();
}

void WorkFile::read(std::int64_t n, NodeRecord& record) { decode(record_bytes(n), record); }

void WorkFile::decode(const char* bytes, NodeRecord& record) const {
  decode_record(bytes, record);
  if (record_size_ == kLongRecordSize) decode_address(bytes, record);
}

const char* WorkFile::record_bytes(std::int64_t n) {
  std::int64_t cached = static_cast<std::int64_t>(cache_.size() / record_size_);
  if (cache_.empty() || n < cache_first_ || n >= cache_first_ + cached) {
    flush();
    // Cut at the last record, as read_at throws on a short read: with 20000 records of 72 bytes, n
    // = 14564 reads 5437 rather than 14563.
    const std::int64_t count = std::min<std::int64_t>(
        static_cast<std::int64_t>(kWorkFileReadBytes / record_size_), record_count_ - n + 1);
    cache_.resize(static_cast<std::size_t>(count) * record_size_);
    on_device(name_, [&] {
      file_->read_at((n - 1) * static_cast<std::int64_t>(record_size_), cache_.data(),
                     cache_.size());
    });
    cache_first_ = n;
  }
  return cache_.data() + static_cast<std::size_t>(n - cache_first_) * record_size_;
}

const char* WorkFile::records_from(std::int64_t n, std::size_t& count) {
  const char* bytes = record_bytes(n);
  count = cache_.size() / record_size_ - static_cast<std::size_t>(n - cache_first_);
  return bytes;
}

void WorkFile::read_aside(std::int64_t n, NodeRecord& record) {
  const auto size = static_cast<std::int64_t>(record_size_);
  const char* bytes = nullptr;
  if (n >= cache_first_ && n < cache_first_ + static_cast<std::int64_t>(cache_.size()) / size) {
    bytes = cache_.data() + (n - cache_first_) * size;
  } else if (n > flushed_count_) {
    // With 3640 records flushed, record 3642 lies one record into pending_. It is decoded from
    // there without a flush, so the write batches stay whole.
    bytes = pending_.data() + (n - flushed_count_ - 1) * size;
  } else {
    aside_.resize(record_size_);
    on_device(name_, [&] { file_->read_at((n - 1) * size, aside_.data(), aside_.size()); });
    bytes = aside_.data();
  }
  decode(bytes, record);
}

void WorkFile::close() {
  if (!file_) return;
  flush();
  on_device(name_, [&] { file_->close(); });
  file_.reset();
}

void WorkFile::replace_with(WorkFile& next) {
  // Closing flushes, so the records of `next` are all on disk before its file is renamed.
  next.close();
  close();
  // The same record numbers now mean the records of `next`, so what was read ahead must go.
  cache_.clear();
  if (!files_.remove(name_)) throw GeneralError{kDiskMediaError, name_};
  if (!files_.rename(next.name_, name_)) throw OpenFailure{next.name_};
  file_ = files_.open_record_file(name_);
  if (!file_) throw OpenFailure{name_};
  record_count_ = next.record_count_;
  flushed_count_ = record_count_;
}

}  // namespace vale
