#include "platform/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "common/failure.hpp"
#include "common/text.hpp"
#include "platform/host_paths.hpp"
#include "platform/signals.hpp"
#include "platform/write_loop.hpp"

namespace vale {

int error_code_of_errno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EIO:
      return kDeviceIoError;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kDiskNotReady;
    default:
      return kDiskMediaError;
  }
}

namespace {

[[noreturn]] void throw_errno(int err) { throw GeneralError{error_code_of_errno(err)}; }

// Tells whether a failed open means the file is missing, may not be opened, or is not a file of
// the kind asked for: the run reports that it could not open it. Any other errno is a failure of
// the system (too many open files, no memory, an input/output error).
bool is_refusal(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case ELOOP:
    case ENAMETOOLONG:
    case EISDIR:
    case ENXIO:
    case ENODEV:
    case EROFS:
    case ETXTBSY:
    case EEXIST:
    case EWOULDBLOCK:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void throw_system_failure(int err) {
  throw GeneralError{err == ENOMEM ? kOutOfMemory : error_code_of_errno(err)};
}

// Returns `fd` when the open succeeded and -1 when it was refused; throws GeneralError when the
// system failed it.
int checked_open(int fd) {
  if (fd >= 0 || is_refusal(errno)) return fd;
  throw_system_failure(errno);
}

bool same_without_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && to_upper(a) == to_upper(b);
}

// Returns the entry of `dir` that `component` names: itself when it exists, else the first entry
// in byte order that matches it without regard to case, else `component` unchanged.
std::string match_component(const std::string& dir, const std::string& component) {
  if (component == "." || component == "..") return component;
  struct stat st {};
  if (::lstat((dir + "/" + component).c_str(), &st) == 0) return component;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return component;
  std::string best;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (same_without_case(name, component) && (!found || name < best)) {
      best = std::string(name);
      found = true;
    }
  }
  ::closedir(d);
  return found ? best : component;
}

}  // namespace

std::string parent_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {

std::string base_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names under /dev and /proc stand for devices and descriptors; their links (/dev/stdout leads
// to /proc/self/fd/1, which leads to "pipe:[...]") are not names of files to replace.
bool is_device_name(const std::string& path) {
  return path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
}

// Returns the descriptor that /dev/stdout, /dev/fd/N or /proc/self/fd/N stands for, or -1.
int descriptor_named(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.rfind(prefix, 0) != 0) continue;
    std::string_view digits = std::string_view(path).substr(prefix.size());
    if (digits.empty() || digits.size() > 9) return -1;
    int fd = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return -1;
}

}  // namespace

// Follows `path` through symbolic links to the name they finally lead to, which need not exist
// yet (a link to a screen that was never written). Returns empty when the links go round in a
// circle or cannot be read.
std::string final_link_target(std::string path) {
  constexpr int kMaxLinks = 40;
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (is_device_name(path)) return path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(PATH_MAX, '\0');
    ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return {};
    link.resize(static_cast<std::size_t>(n));
    // A relative link is relative to the directory that holds it.
    path = link.front() == '/' ? link : parent_of(path) + "/" + link;
  }
  return {};
}

namespace {

// Reads up to `count` bytes at `position`, as many as the file holds; throws on a failure.
std::size_t read_fully(int fd, std::int64_t position, char* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(position + done));
    if (n < 0) {
      if (errno == EINTR) {
        check_interrupt();
        continue;
      }
      throw_errno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

InputFile::InputFile(int fd, std::int64_t length) : fd_(fd), length_(length) {}

InputFile::~InputFile() { ::close(fd_); }

std::size_t InputFile::read_at(std::int64_t position, char* buffer, std::size_t count) {
  check_interrupt();
  return read_fully(fd_, position, buffer, count);
}

OutputFile::OutputFile(int fd, Kind kind, std::string temp_path, std::string target_path)
    : fd_(fd), kind_(kind), temp_path_(std::move(temp_path)), target_path_(std::move(target_path)) {
  buffer_.reserve(1 << 16);
}

OutputFile::~OutputFile() {
  close_file();
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
}

void OutputFile::close_file() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {
// How much is written before the disk is asked to take it.
constexpr std::uint64_t kWritebackChunk = std::uint64_t{1} << 20;
}  // namespace

void OutputFile::flush() {
  const int fd = fd_;
  // A signal that ends the run stops it between two writes; a write to a full pipe returns
  // early when one arrives.
  write_fully(
      [fd](const char* data, std::size_t count, std::size_t) {
        check_interrupt();
        return ::write(fd, data, count);
      },
      buffer_.data(), buffer_.size());
  written_ += buffer_.size();
  buffer_.clear();
  if (!direct() && written_ - started_ >= kWritebackChunk) {
    // Start writing the new bytes to disk now, without waiting, so the flush to disk before the
    // rename has little left to wait for.
    ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }
}

void OutputFile::write(std::string_view bytes) {
  check_interrupt();
  buffer_.append(bytes);
  if (buffer_.size() >= (1 << 16)) on_device(name_, [this] { flush(); });
}

void OutputFile::finish() {
  if (finished_) return;
  on_device(name_, [this] {
    flush();
    if (direct()) {
      int fd = fd_;
      fd_ = -1;
      if (::close(fd) != 0) throw_errno(errno);
    } else if (::fsync(fd_) != 0) {
      throw_errno(errno);
    }
  });
  finished_ = true;
}

RecordFile::RecordFile(int fd) : fd_(fd) {}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::read_at(std::int64_t position, char* buffer, std::size_t count) {
  check_interrupt();
  // A record file shorter than its records is damaged media.
  if (read_fully(fd_, position, buffer, count) != count) throw GeneralError{kDiskMediaError};
}

void RecordFile::write_at(std::int64_t position, const char* buffer, std::size_t count) {
  const int fd = fd_;
  write_fully(
      [fd, position](const char* data, std::size_t n, std::size_t offset) {
        return ::pwrite(fd, data, n, static_cast<off_t>(position + offset));
      },
      buffer, count);
}

void RecordFile::close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw_errno(errno);
}

FileSystem::FileSystem(std::string work_dir, std::string root_dir)
    : work_dir_(std::move(work_dir)), root_dir_(std::move(root_dir)) {
  if (root_dir_.size() > 1 && root_dir_.back() == '/') root_dir_.pop_back();
}

std::string FileSystem::host_path(std::string_view dos_name) const {
  std::string name(dos_name);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  std::string path = work_dir_;
  std::size_t start = 0;
  if (starts_with_drive(name)) {
    path = root_dir_;
    start = 2;
  } else if (!name.empty() && name[0] == '/') {
    path = root_dir_;
  }
  std::vector<std::string> components;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    if (slash > start) components.push_back(name.substr(start, slash - start));
    start = slash + 1;
  }
  for (const std::string& component : components) {
    std::string base = path.empty() ? "." : path;
    std::string matched = match_component(base, component);
    path = (path == "/") ? "/" + matched : path + "/" + matched;
  }
  return path;
}

std::unique_ptr<InputFile> FileSystem::open_input(std::string_view dos_name) const {
  std::string path = host_path(dos_name);
  // Non-blocking, so that a FIFO planted under a nodelist's name cannot stall the run; only a
  // regular file has a length to read and is accepted.
  int fd = checked_open(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<InputFile>(fd, static_cast<std::int64_t>(st.st_size));
}

bool FileSystem::exists(std::string_view dos_name) const { return open_input(dos_name) != nullptr; }

bool FileSystem::is_regular_file(std::string_view dos_name) const {
  struct stat st {};
  return ::stat(host_path(dos_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> FileSystem::entry_names(std::string_view dos_dir) const {
  std::vector<std::string> names;
  DIR* d = ::opendir(host_path(dos_dir).c_str());
  if (d == nullptr) return names;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return names;
}

namespace {

// Opens `path` to be written directly. A descriptor the caller opened is written where it stands
// (a log opened for appending is appended to); any other name is opened without blocking, so that
// a FIFO nobody reads is refused at once rather than waited for.
// Returns the descriptor, or -1 when the name is refused.
int open_direct(const std::string& path) {
  int fd = -1;
  if (int given = descriptor_named(path); given >= 0) {
    int flags = ::fcntl(given, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return -1;
    fd = ::fcntl(given, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) throw_system_failure(errno);
  } else {
    fd = checked_open(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd < 0) return -1;
    struct stat st {};
    int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)) {
      int err = errno;
      ::close(fd);
      throw_system_failure(err);
    }
  }
  return fd;
}

}  // namespace

std::unique_ptr<OutputFile> FileSystem::create_output(std::string_view dos_name) const {
  // Through a symbolic link the file it points to is replaced; the link itself stays.
  std::string target = final_link_target(host_path(dos_name));
  if (target.empty()) return nullptr;
  auto direct = [&target]() -> std::unique_ptr<OutputFile> {
    int fd = open_direct(target);
    if (fd < 0) return nullptr;
    return std::unique_ptr<OutputFile>(new OutputFile(fd, OutputFile::Kind::kDirect, "", target));
  };
  // Names under /dev are written as they stand, never renamed over.
  if (is_device_name(target)) return direct();
  struct stat st {};
  mode_t mode = 0666;
  bool existing = ::stat(target.c_str(), &st) == 0;
  if (existing) {
    if (S_ISDIR(st.st_mode)) return nullptr;
    // A device or FIFO cannot be renamed over: write it directly.
    if (!S_ISREG(st.st_mode)) return direct();
    // A screen the run may not write is not replaced behind the operator's back either.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return nullptr;
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  const std::string dir = parent_of(target);
  std::unique_ptr<OutputFile> out;
  // An unnamed file vanishes with the process however it ends; it gets a name at commit, through
  // /proc/self/fd (or, for root, its descriptor alone), so without /proc it is not used.
  if (unnamed_temporaries() && (::geteuid() == 0 || ::access("/proc/self/fd", X_OK) == 0)) {
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      out.reset(new OutputFile(fd, OutputFile::Kind::kUnnamed, "", target));
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      if (checked_open(fd) < 0) return nullptr;
    }
  }
  for (int attempt = 0; !out; ++attempt) {
    std::string temp = dir + "/" + kTempPrefix + "XXXXXX";
    int fd = checked_open(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd < 0) return nullptr;
    out.reset(new OutputFile(fd, OutputFile::Kind::kNamed, temp, target));
    // The lock tells a later run that the file is in use (a file system that cannot lock goes
    // without). Taken between the creation and the lock by the clean-up of another run, the name
    // is gone, and a new one is made.
    struct stat mine {};
    struct stat named {};
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    const bool lost = ::fstat(fd, &mine) != 0 || ::lstat(temp.c_str(), &named) != 0 ||
                      mine.st_ino != named.st_ino || mine.st_dev != named.st_dev;
    if ((taken || lost) && attempt < 100) {
      if (lost) out->temp_path_.clear();
      out.reset();
    }
  }
  if (out->kind_ == OutputFile::Kind::kUnnamed) ::flock(out->fd_, LOCK_EX | LOCK_NB);
  // The new screen keeps the old one's owner and group where the run may set them (root may;
  // another user may keep a group of its own), and its mode.
  if (existing && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    if (::fchown(out->fd_, st.st_uid, st.st_gid) != 0) {
      if (errno != EPERM) throw_system_failure(errno);
      if (::fchown(out->fd_, static_cast<uid_t>(-1), st.st_gid) != 0 && errno != EPERM) {
        throw_system_failure(errno);
      }
    }
  }
  if (::fchmod(out->fd_, mode) != 0) throw_system_failure(errno);
  return out;
}

namespace {

struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;  // the resolved name where the file does not exist
};

FileIdentity identity_of(const std::string& host_path) {
  FileIdentity id;
  std::string target = final_link_target(host_path);
  if (target.empty()) target = host_path;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    return id;
  }
  char resolved[PATH_MAX];
  const std::string dir = parent_of(target);
  id.path = ::realpath(dir.c_str(), resolved) != nullptr
                ? std::string(resolved) + "/" + base_of(target)
                : target;
  return id;
}

bool same_identity(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists != b.exists) return false;
  if (a.exists) return a.device == b.device && a.inode == b.inode;
  return a.path == b.path;
}

bool is_work_file_name(std::string_view name) {
  std::string upper = to_upper(name);
  return upper == "VALEWORK" || upper.rfind("VALEWORK.", 0) == 0;
}

}  // namespace

bool FileSystem::names_one_file(std::string_view a, std::string_view b) const {
  return same_identity(identity_of(host_path(a)), identity_of(host_path(b)));
}

bool FileSystem::is_work_file(std::string_view dos_name) const {
  struct stat work {};
  if (::stat(work_dir_.c_str(), &work) != 0) return false;
  const std::string path = host_path(dos_name);
  for (const std::string& name : {path, final_link_target(path)}) {
    if (name.empty() || !is_work_file_name(base_of(name))) continue;
    struct stat dir {};
    if (::stat(parent_of(name).c_str(), &dir) == 0 && dir.st_dev == work.st_dev &&
        dir.st_ino == work.st_ino) {
      return true;
    }
  }
  return false;
}

int FileSystem::exchange(const std::string& a, const std::string& b) const {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

int FileSystem::rename_path(const std::string& from, const std::string& to) const {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileSystem::link_path(const std::string& from, const std::string& to) const {
  return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileSystem::sync_directory(const std::string& dir) const {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot flush a directory and say so; their renames are as safe as they get.
  return err == EINVAL || err == EROFS ? 0 : err;
}

std::unique_ptr<RecordFile> FileSystem::create_record_file(std::string_view name) const {
  std::string path = work_dir_ + "/" + std::string(name);
  int fd =
      checked_open(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd < 0) return nullptr;
  return std::make_unique<RecordFile>(fd);
}

std::unique_ptr<RecordFile> FileSystem::open_record_file(std::string_view name) const {
  std::string path = work_dir_ + "/" + std::string(name);
  int fd = checked_open(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (fd < 0) return nullptr;
  return std::make_unique<RecordFile>(fd);
}

bool FileSystem::remove(std::string_view name) const {
  return ::unlink((work_dir_ + "/" + std::string(name)).c_str()) == 0;
}

bool FileSystem::rename(std::string_view from, std::string_view to) const {
  return ::rename((work_dir_ + "/" + std::string(from)).c_str(),
                  (work_dir_ + "/" + std::string(to)).c_str()) == 0;
}

DirectoryLock::DirectoryLock(int fd) : fd_(fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
}

DirectoryLock::~DirectoryLock() { ::close(fd_); }

bool DirectoryLock::covers(int fd) const {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

std::unique_ptr<DirectoryLock> FileSystem::lock_work_dir() const {
  int fd = ::open(work_dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DirectoryLock>(fd);
}

void FileSystem::delete_work_files() const {
  DIR* d = ::opendir(work_dir_.c_str());
  if (d == nullptr) return;
  std::vector<std::string> doomed;
  while (dirent* e = ::readdir(d)) {
    std::string upper = to_upper(e->d_name);
    if (upper != "VALEWORK" && upper.rfind("VALEWORK.", 0) != 0) continue;
    std::string path = work_dir_ + "/" + e->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) doomed.push_back(path);
  }
  ::closedir(d);
  for (const std::string& path : doomed) ::unlink(path.c_str());
}

void allow_most_open_files() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace vale
