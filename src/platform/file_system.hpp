// The host's files, reached through DOS names. "\" and "/" both separate directories, a drive
// such as C: means the root, and each component of a name is matched without regard to case
// against what exists (an exact match first, else the first match in byte order). A file that is
// created takes the name as written.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_reader.hpp"
#include "platform/errors.hpp"
#include "platform/file_id.hpp"

namespace vale {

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

class FileSystem;

// What a name leads to: the device and inode of the file where it exists, else the host path
// that its links lead to, with its directory resolved.
struct FileIdentity {
  bool work_file = false;  // the name or its link's target is a work file (is_work_file)
  bool exists = false;
  FileId id;
  std::string path;
  bool operator==(const FileIdentity&) const = default;
};

// An output file of the goodbye screen. One that replaces a file is written to a temporary file
// in the target's own directory (unnamed where the file system offers that, else a hidden
// ".valewriter-" name locked while the run writes it) and is put in place only by the commit of
// its OutputSet. A character device, a FIFO, a socket or a descriptor the caller opened
// (/dev/stdout, /dev/fd/N) is written directly. Destroyed uncommitted, it leaves no temporary
// file behind and the target as it was.
class OutputFile {
 public:
  enum class Kind { kDirect, kNamed, kUnnamed };
  // Made by FileSystem::create_output, which opened `fd`.
  OutputFile(const FileSystem& files, int fd, Kind kind, std::string temp_path,
             std::string target_path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends bytes. Throws GeneralError with the device's code on a write failure. A file that
  // replaces its target is written by a thread of its own from its first full buffer on, so a
  // failure to write one buffer is thrown at the write that hands over the next, or by
  // write_out() or finish().
  void write(std::string_view bytes);
  // Writes out what is buffered and, for a file that replaces its target, flushes it to disk;
  // a directly written file is closed. A second call does nothing. Throws GeneralError.
  void finish();
  // Writes out what is buffered, as finish() does first, and starts the disk writing it, but
  // leaves the flush to finish(). A second call, or one after finish(), does nothing. Throws
  // GeneralError.
  void write_out();
  // Finishes a file that write_out() wrote out and a flush of its file system has put on disk,
  // without a flush of its own.
  void finish_flushed() { finished_ = true; }
  // The bytes written to the file so far, buffered ones included.
  std::uint64_t size() const { return written_ + buffer_.size(); }
  // The name the run gave the file (an OutputSet gives it the name it was added by), which a
  // GeneralError of its writes names as its device; empty until then.
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  // Tells whether the file is written directly rather than replacing its target.
  bool direct() const { return kind_ == Kind::kDirect; }
  // The host path of the file that the output replaces or writes.
  const std::string& target_path() const { return target_path_; }
  // The directory of the target as it was found when the output was made (none for a file
  // written directly), so that the set need not look for it again.
  const FileId& directory() const { return directory_; }
  void set_directory(const FileId& directory) { directory_ = directory; }
  // The temporary file itself (none for a file written directly), as create_output made it.
  const FileId& file() const { return file_; }
  void set_file(const FileId& file) { file_ = file; }

  // What the commit of the set works with: the open descriptor, and the temporary's name while
  // it has one (a named temporary, or an unnamed one once the commit has linked it).
  int descriptor() const { return fd_; }
  const std::string& temporary_path() const { return temp_path_; }
  // Gives the temporary the name `path`, which is removed with the output from then on.
  void name_temporary(std::string path) { temp_path_ = std::move(path); }
  // Lets go of the temporary's name: it now holds a target, or a file a repair needs.
  void release_temporary() { temp_path_.clear(); }
  // Closes the descriptor, once the writer thread (if any) has written what it was handed.
  void close_file();

 private:
  struct Writer;
  // Writes out what is buffered on this thread, and starts the disk writing what has gathered.
  void flush();
  // Hands the full buffer to the writer thread, started at the first full buffer, and takes
  // its other buffer to fill; throws GeneralError for a failure of what it wrote before. Returns
  // false, having done nothing, when no thread could be started.
  bool hand_over();
  // Ends the writer thread, once it has written what it was handed; throws GeneralError for a
  // failure of that or an earlier write. Does nothing without one.
  void end_writer();

  const FileSystem& files_;
  int fd_;
  Kind kind_;
  // The temporary file's name while it has one; it is removed when the output goes.
  std::string temp_path_;
  std::string target_path_;
  FileId directory_;
  FileId file_;
  std::string name_;
  // Grows as it is written, so that the thousands of short pages of a paged run take no more
  // memory than they hold.
  std::string buffer_;
  bool finished_ = false;
  std::uint64_t written_ = 0;  // bytes handed to the file (or to its writer thread) so far
  // Bytes the disk has been asked to write; kept by the writer thread while there is one.
  std::uint64_t started_ = 0;
  // The thread that writes a file replacing its target while the run fills the next buffer;
  // none until the first buffer is full, nor for a file written directly.
  std::unique_ptr<Writer> writer_;
  bool no_writer_ = false;  // a writer thread could not be started: written on this thread
};

// The name of the thread that writes an output (OutputFile::write), as the system lists it.
inline constexpr const char* kWriterThreadName = "output writer";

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

// An exclusive lock on a directory, held while the object lives: a lock on a file of the
// directory, kLockFileName, that the run made itself with mode 0600, so that no other user can
// hold it and make the run fail. The file goes with the lock.
class DirectoryLock {
 public:
  // Takes over `fd`, the lock file `path` that this process has locked in the directory `dir`.
  DirectoryLock(int fd, std::string path, FileId dir);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Tells whether the lock is on the directory `dir`.
  bool covers(const FileId& dir) const { return dir == dir_; }

 private:
  int fd_;
  std::string path_;
  FileId dir_;
};

// The name of the lock file a run keeps in each directory it writes while it writes there.
inline constexpr const char* kLockFileName = ".valewriter.lock";

// The file system as the run sees it: a working directory for relative names and a root for
// names that begin with a drive or a backslash.
class FileSystem {
 public:
  explicit FileSystem(std::string work_dir = ".", std::string root_dir = "/");
  virtual ~FileSystem() = default;

  // Returns the host path for a DOS name, with every existing component matched without regard
  // to case; components that do not exist stay as written.
  std::string host_path(std::string_view dos_name) const;

  // Opens an existing regular file for reading; returns null when it is missing, may not be
  // read, or is a directory, a device or a FIFO. Throws GeneralError when the system fails the
  // open (too many open files, no memory, an input/output error).
  virtual std::unique_ptr<InputFile> open_input(std::string_view dos_name) const;
  // Tells whether a file can be opened for reading (a directory, device or FIFO counts as missing).
  virtual bool exists(std::string_view dos_name) const;
  // Tells whether a name leads to a regular file, through symbolic links, whether or not it may
  // be read.
  bool is_regular_file(std::string_view dos_name) const;
  // Returns the names of the entries of the directory `dos_dir` names (the working directory when
  // it is empty), found as host_path finds it; none when it is not there or may not be read.
  // Throws GeneralError when the system fails the reading (too many open files, an I/O error).
  virtual std::vector<std::string> entry_names(std::string_view dos_dir) const;
  // Starts an output file that will replace `dos_name` (through a symbolic link, the file the
  // link leads to); a name under /dev, a device or a FIFO is opened to be written directly, a
  // FIFO without blocking. Returns null when it cannot be created: its directory is missing or
  // not writable, it is a directory, it exists and may not be written, or it is a FIFO that
  // nobody reads. Throws GeneralError when the system fails the open. The output is put in
  // place by an OutputSet (platform/output_set.hpp).
  virtual std::unique_ptr<OutputFile> create_output(std::string_view dos_name) const;
  // What `dos_name` leads to: two names lead to one file when their identities are equal.
  FileIdentity identity(std::string_view dos_name) const;
  // Tells whether `dos_name` leads to a name that the work-file clean-up removes.
  bool is_work_file(std::string_view dos_name) const;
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

  // Takes the lock that keeps two runs from sharing the working directory; returns null when
  // another run holds it or the lock file there is not one this user made (lock_directory).
  virtual std::unique_ptr<DirectoryLock> lock_work_dir() const;
  // Takes the lock of the directory `dir` (a host path) through its lock file; returns null when
  // another run holds it, or when a file under the lock file's name is not a file that this
  // user made with mode 0600 (a link, a file of another user planted there). Throws
  // GeneralError when the system fails. A file system that cannot lock is written unlocked.
  std::unique_ptr<DirectoryLock> lock_directory(const std::string& dir) const;

  const std::string& work_dir() const { return work_dir_; }
  // The mark that ends the name of every temporary file this run makes beside its outputs: a dot
  // and the device and inode of the working directory in hex (".803-1a2b3c"; empty where the
  // directory cannot be looked at). After a crash a marked name may hold an old file that only
  // the journal of that working directory knows, so the clean-up of stale temporaries removes a
  // marked one only when the mark is its own run's.
  const std::string& temporary_mark() const;

  // The host calls of a commit (platform/output_set.hpp), on host paths and descriptors. Each
  // returns 0 or the errno value of its failure, so that a test can fail any of them on cue, or
  // stop there as a crash would and drop what was not flushed to disk.
  //
  // Flushes an open file to disk (fsync).
  virtual int sync_file(int fd) const;
  // Flushes to disk everything written to the file system that holds the file open on `fd`
  // (syncfs), and reports a failure to write any of it back since `fd` was opened.
  virtual int sync_file_system(int fd) const;
  // Tells whether sync_file_system reports a failure to write back any one file (Linux 5.8 and
  // later), so that its success means every file it flushed is on disk.
  virtual bool file_system_flush_reports_each_file() const;
  // Gives the unnamed file open on `fd` the name `path` (linkat).
  virtual int name_descriptor(int fd, const std::string& path) const;
  // Finds where `path` itself lies, a link not followed (lstat); ENOENT when nothing is there.
  virtual int identify(const std::string& path, FileId& id) const;
  // Finds the file or directory `path` leads to, links followed (stat).
  virtual int identify_followed(const std::string& path, FileId& id) const;
  // Finds the file open on `fd` (fstat).
  virtual int identify_descriptor(int fd, FileId& id) const;
  // Removes the name `path` (unlink).
  virtual int remove_path(const std::string& path) const;
  // Takes the exclusive lock of the file or directory open on `fd` without waiting (flock);
  // EWOULDBLOCK when another holds it.
  virtual int lock_file(int fd) const;
  // Swaps two names atomically; EINVAL where the file system cannot.
  virtual int exchange(const std::string& a, const std::string& b) const;
  virtual int rename_path(const std::string& from, const std::string& to) const;
  // Gives the file `from` the second name `to` (link).
  virtual int link_path(const std::string& from, const std::string& to) const;
  // Flushes a directory's entries to disk; EINVAL or EROFS where the file system cannot.
  virtual int sync_directory(const std::string& dir) const;
  // Sets `names` to the entries of `dir`, without "." and "..".
  virtual int read_directory(const std::string& dir, std::vector<std::string>& names) const;
  // Creates the new file `path` with mode 0600, never through a link, writes `bytes` into it and
  // sets `fd` to it, open for writing.
  virtual int create_file(const std::string& path, std::string_view bytes, int& fd) const;
  // Appends `bytes` to the file open on `fd`.
  virtual int append_file(int fd, std::string_view bytes) const;
  // Sets `bytes` to what the file `path` holds, never through a link; EPERM when it is not a
  // regular file of the running user's own, with mode 0600 and one name (one that another user
  // could have planted or may change).
  virtual int read_own_file(const std::string& path, std::string& bytes) const;
  // Holds the file `path` names open, a link not followed, without opening it for reading or
  // writing (O_PATH), so that its blocks stay while `fd` lives; sets `id` to the file held.
  virtual int hold_file(const std::string& path, int& fd, FileId& id) const;
  // Hands the descriptors `held` to a short-lived process of its own, no child of this one, that
  // keeps them and nothing else of this process until `gate` is let go of (or this process
  // ends), and then lets go of them itself; sets `gate`. So the file system frees the blocks of
  // files whose names are gone there, not in this process.
  virtual int keep_held_elsewhere(const std::vector<int>& held, int& gate) const;
  // Closes a descriptor that hold_file or keep_held_elsewhere gave.
  virtual void let_go(int fd) const;

 protected:
  // Tells whether output files may be unnamed temporaries; a test turns them off to see the
  // named ones.
  virtual bool unnamed_temporaries() const { return true; }

 private:
  struct DirectoryIndexes;
  // Who the run is, found at its first new output: the run never changes its user.
  struct RunningUser {
    uid_t user;
    gid_t group;
    bool proc_descriptors;  // not root, and /proc/self/fd can be searched
  };
  const RunningUser& running_user() const;
  // The process's file mode creation mask (umask), read at the first new output.
  mode_t creation_mask() const;
  // host_path, and `last` set to what the name's last part is (lstat) where it exists as
  // written and was looked at on the way; else `last` is all zero (no file type).
  std::string host_path(std::string_view dos_name, struct stat* last) const;
  // Returns the entry of `dir` that `component` names: itself when it exists (then
  // `exact_found`, if given, is set to what it is), else the first entry in byte order that
  // matches it without regard to case, else `component` unchanged.
  std::string match_component(const std::string& dir, const std::string& component,
                              struct stat* exact_found = nullptr) const;
  // Tells whether the host path `path` or `target`, the name its links lead to, is a work file.
  bool is_work_path(const std::string& path, const std::string& target) const;

  std::string work_dir_;
  std::string root_dir_;
  std::shared_ptr<DirectoryIndexes> indexes_;
};

// Raises the number of files the process may hold open to the most the system allows it (the
// hard limit), for a run whose outputs are open together until they go into place. Where it
// cannot, the limit stays as it was.
void allow_most_open_files();

}  // namespace vale
