// A work file: node records numbered from 1 in a random-access file of the working directory,
// record n at byte offset size * (n - 1), the size 72 or, when the run needs each board's address,
// kLongRecordSize. Writes and reads are buffered, but the file holds every appended record
// whenever it is flushed, read from, replaced or destroyed. Every GeneralError it raises names
// the work file as its device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nodelist/node_record.hpp"
#include "platform/file_system.hpp"

namespace vale {

inline constexpr const char* kWorkFileName = "VALEWORK.001";
// Appended records are written out some 256 KiB at a time, and records read ahead 1 MiB at a
// time: the filters and the formatting pass run through the whole file (the records of 100,000
// boards are 7 MB), and each read and write of 73 KiB cost a fifth of their time.
inline constexpr std::size_t kWorkFileWriteBytes = std::size_t{256} << 10;
inline constexpr std::size_t kWorkFileReadBytes = std::size_t{1} << 20;
inline constexpr const char* kSecondWorkFileName = "VALEWORK.002";

class WorkFile {
 public:
  // Creates the work file `name` empty, exclusively and never through a symbolic link, for
  // records of `record_size` bytes (kRecordSize or kLongRecordSize).
  // Throws OpenFailure{name} when it cannot.
  WorkFile(const FileSystem& files, std::string name, std::size_t record_size = kRecordSize);
  ~WorkFile();
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // Appends a record as record number record_count() + 1.
  void append(const NodeRecord& record);
  // Appends the record held in the record_size() bytes at `bytes` as record number
  // record_count() + 1.
  void append_bytes(const char* bytes);
  // Appends the `count` records held one behind the other at `bytes`, each record_size() bytes,
  // as appending them one by one would: they reach the disk at the same records.
  void append_records(const char* bytes, std::size_t count);
  // Appends, of the keep.size() records held one behind the other at `bytes`, those whose mark in
  // `keep` is not 0, in order, as append_records would each run of them.
  void append_kept(const char* bytes, const std::vector<char>& keep);
  // Writes `record` as the record_size() bytes a record of this file holds to `out`, as append
  // would store it.
  static void encode(const NodeRecord& record, std::size_t record_size, char* out);
  // Replaces `record` with record n, reusing its storage. Requires: 1 <= n <= record_count().
  void read(std::int64_t n, NodeRecord& record);
  // Returns the record_size() bytes of record n, valid until the next call on this file. A pass
  // that looks at one field and copies the records it keeps needs no decoded record.
  // Requires: 1 <= n <= record_count().
  const char* record_bytes(std::int64_t n);
  // Returns record_bytes(n) and, in `count`, how many records from n on lie behind it in the
  // same bytes (those read ahead with it), valid until the next call on this file.
  // Requires: 1 <= n <= record_count().
  const char* records_from(std::int64_t n, std::size_t& count);
  // Replaces `record` with record n as read() does, but leaves the records read ahead where they
  // are: a look back at an earlier record while the file is read in order costs one record's read.
  // Requires: 1 <= n <= record_count().
  void read_aside(std::int64_t n, NodeRecord& record);
  // The number of records in the file.
  std::int64_t record_count() const { return record_count_; }
  // The size of one record: kRecordSize, or kLongRecordSize with the address part.
  std::size_t record_size() const { return record_size_; }
  // Makes the records `record_size` bytes long. Requires: record_count() == 0.
  void set_record_size(std::size_t record_size) { record_size_ = record_size; }
  // Writes out the buffered records. Throws GeneralError on a failure.
  void flush();
  // Flushes and closes the file. Throws GeneralError on a failure.
  void close();

  // Puts `next` in this file's place: both are closed, this file is deleted, `next` is renamed to
  // this file's name and reopened as this file. Throws OpenFailure naming the work file when the
  // rename or the reopen fails, GeneralError when the deletion fails.
  void replace_with(WorkFile& next);

 private:
  // Decodes the record at `bytes`, with its address part in the longer records.
  void decode(const char* bytes, NodeRecord& record) const;
  // Counts the record just put in pending_, and writes pending_ out when it is full.
  void appended();
  // Writes the `size` bytes at `bytes`, whole records, behind the records on disk.
  void write_after_flushed(const char* bytes, std::size_t size);

  const FileSystem& files_;
  std::string name_;
  std::size_t record_size_;
  std::unique_ptr<RecordFile> file_;
  std::int64_t record_count_ = 0;
  std::int64_t flushed_count_ = 0;  // records on disk
  std::string pending_;             // appended records not yet on disk
  std::int64_t cache_first_ = 0;    // record number of the first record in cache_
  std::string cache_;               // records read ahead
  std::string aside_;               // the record read_aside() read
};

}  // namespace vale
