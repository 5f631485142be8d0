// The host's files, reached through DOS names. "\" and "/" both separate directories, a drive
// such as C: means the root, and each component of a name is matched without regard to case
// against what exists (an exact match first, else the first match in byte order). A file that is
// created takes the name as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_reader.hpp"

namespace vale {

// Returns the error code of the general error report for an errno value.
int error_code_of_errno(int err);

// A file opened for reading only.
class InputFile : public ByteSource {
 public:
  InputFile(int fd, std::int64_t length);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::int64_t length() const override { return length_; }
  std::size_t read_at(std::int64_t position, char* buffer, std::size_t count) override;

 private:
  int fd_;
  std::int64_t length_;
};

// An output file that replaces its target only when the run has written it whole: it is written
// under a temporary name in the target's own directory and renamed over the target by commit().
// A device or FIFO is written directly. Destroyed uncommitted, it removes its temporary file and
// leaves the target as it was.
class OutputFile {
 public:
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends bytes. Throws GeneralError with the device's code on a write failure.
  void write(std::string_view bytes);
  // Writes out what is buffered and closes the file; a second call does nothing. Throws
  // GeneralError on a failure.
  void finish();
  // Finishes the file if that has not been done and puts it in place of its target. Throws
  // GeneralError on a failure, and the target then stays as it was.
  void commit();

 private:
  friend class FileSystem;
  OutputFile(int fd, std::string temp_path, std::string target_path);
  void flush();

  int fd_;
  std::string temp_path_;  // empty when the target is written directly
  std::string target_path_;
  std::string buffer_;
  std::uint64_t written_ = 0;  // bytes handed to the file so far
  std::uint64_t started_ = 0;  // bytes the disk has been asked to write
  bool committed_ = false;
};

// A file of fixed-length records with random access, for the work files.
class RecordFile {
 public:
  explicit RecordFile(int fd);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Reads exactly `count` bytes at `position`. Throws GeneralError on a failure or a short read.
  void read_at(std::int64_t position, char* buffer, std::size_t count);
  // Writes `count` bytes at `position`. Throws GeneralError on a failure.
  void write_at(std::int64_t position, const char* buffer, std::size_t count);
  // Closes the file. Throws GeneralError on a failure.
  void close();

 private:
  int fd_;
};

// An exclusive lock on a directory, held while the object lives.
class DirectoryLock {
 public:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_;
};

// The file system as the run sees it: a working directory for relative names and a root for
// names that begin with a drive or a backslash.
class FileSystem {
 public:
  explicit FileSystem(std::string work_dir = ".", std::string root_dir = "/");
  virtual ~FileSystem() = default;

  // Returns the host path for a DOS name, with every existing component matched without regard
  // to case; components that do not exist stay as written.
  std::string host_path(std::string_view dos_name) const;

  // Opens an existing regular file for reading; returns null when it cannot be opened or is a
  // directory, a device or a FIFO.
  virtual std::unique_ptr<InputFile> open_input(std::string_view dos_name) const;
  // Tells whether a file can be opened for reading (a directory, device or FIFO counts as missing).
  virtual bool exists(std::string_view dos_name) const;
  // Returns the names of the entries of the directory `dos_dir` names (the working directory when
  // it is empty), found as host_path finds it; none when it cannot be read.
  virtual std::vector<std::string> entry_names(std::string_view dos_dir) const;
  // Starts an output file that will replace `dos_name` (through a symbolic link, the file the
  // link leads to); returns null when it cannot be created: its directory is missing or not
  // writable, it is a directory, or it exists and may not be written.
  virtual std::unique_ptr<OutputFile> create_output(std::string_view dos_name) const;
  // Creates a new record file in the working directory, exclusively and never through a
  // symbolic link; returns null when it cannot.
  virtual std::unique_ptr<RecordFile> create_record_file(std::string_view name) const;
  // Opens an existing record file of the working directory, never through a symbolic link.
  virtual std::unique_ptr<RecordFile> open_record_file(std::string_view name) const;
  // Removes a file of the working directory; returns false on failure.
  virtual bool remove(std::string_view name) const;
  // Renames a file of the working directory; returns false on failure.
  virtual bool rename(std::string_view from, std::string_view to) const;
  // Removes every entry of the working directory named VALEWORK or VALEWORK.* in any letter case
  // that is not a directory; a link is removed, not what it points to. Failures are ignored.
  virtual void delete_work_files() const;

  // Takes the lock that keeps two runs from sharing the working directory (a lock on the directory
  // itself, so no file is made for it); returns null when another run holds it.
  virtual std::unique_ptr<DirectoryLock> lock_work_dir() const;

  const std::string& work_dir() const { return work_dir_; }

 private:
  std::string work_dir_;
  std::string root_dir_;
};

}  // namespace vale
