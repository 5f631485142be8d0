#include "nodelist/work_file.hpp"

#include <algorithm>

#include "common/failure.hpp"

namespace vale {

namespace {
constexpr std::size_t kBufferedRecords = 1024;
}

WorkFile::WorkFile(const FileSystem& files, std::string name)
    : files_(files), name_(std::move(name)), file_(files.create_record_file(name_)) {
  if (!file_) throw OpenFailure{name_};
}

WorkFile::~WorkFile() {
  try {
    if (file_) flush();
  } catch (const GeneralError&) {
    // Destroyed while another failure is being reported: that report is the one that counts.
  }
}

void WorkFile::append(const NodeRecord& record) {
  std::size_t at = pending_.size();
  pending_.resize(at + kRecordSize);
  encode_record(record, pending_.data() + at);
  appended();
}

void WorkFile::append_bytes(const char* bytes) {
  pending_.append(bytes, kRecordSize);
  appended();
}

void WorkFile::appended() {
  ++record_count_;
  if (pending_.size() >= kBufferedRecords * kRecordSize) flush();
}

void WorkFile::flush() {
  if (pending_.empty()) return;
  file_->write_at(flushed_count_ * static_cast<std::int64_t>(kRecordSize), pending_.data(),
                  pending_.size());
  flushed_count_ = record_count_;
  pending_.clear();
}

void WorkFile::read(std::int64_t n, NodeRecord& record) { decode_record(record_bytes(n), record); }

const char* WorkFile::record_bytes(std::int64_t n) {
  std::int64_t cached = static_cast<std::int64_t>(cache_.size() / kRecordSize);
  if (cache_.empty() || n < cache_first_ || n >= cache_first_ + cached) {
    flush();
    std::int64_t count = std::min<std::int64_t>(kBufferedRecords, record_count_ - n + 1);
    cache_.resize(static_cast<std::size_t>(count) * kRecordSize);
    file_->read_at((n - 1) * static_cast<std::int64_t>(kRecordSize), cache_.data(), cache_.size());
    cache_first_ = n;
  }
  return cache_.data() + (n - cache_first_) * kRecordSize;
}

void WorkFile::close() {
  if (!file_) return;
  flush();
  file_->close();
  file_.reset();
}

void WorkFile::replace_with(WorkFile& next) {
  next.close();
  close();
  cache_.clear();
  if (!files_.remove(name_)) throw GeneralError{kDiskMediaError};
  if (!files_.rename(next.name_, name_)) throw OpenFailure{next.name_};
  file_ = files_.open_record_file(name_);
  if (!file_) throw OpenFailure{name_};
  record_count_ = next.record_count_;
  flushed_count_ = record_count_;
}

}  // namespace vale
