#include "platform/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "common/failure.hpp"
#include "common/text.hpp"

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

std::string parent_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows `path` through symbolic links to the name they finally lead to, which need not exist
// yet (a link to a screen that was never written). Returns empty when the links go round in a
// circle or cannot be read.
std::string final_link_target(std::string path) {
  constexpr int kMaxLinks = 40;
  for (int links = 0; links <= kMaxLinks; ++links) {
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

// Reads up to `count` bytes at `position`, as many as the file holds; throws on a failure.
std::size_t read_fully(int fd, std::int64_t position, char* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(position + done));
    if (n < 0) {
      if (errno == EINTR) continue;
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
  return read_fully(fd_, position, buffer, count);
}

OutputFile::OutputFile(int fd, std::string temp_path, std::string target_path)
    : fd_(fd), temp_path_(std::move(temp_path)), target_path_(std::move(target_path)) {
  buffer_.reserve(1 << 16);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
}

namespace {
// How much is written before the disk is asked to take it.
constexpr std::uint64_t kWritebackChunk = std::uint64_t{1} << 20;
}  // namespace

void OutputFile::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      buffer_.clear();
      throw_errno(errno);
    }
    if (n == 0) {
      // A device that takes nothing would otherwise be retried for ever.
      buffer_.clear();
      throw GeneralError{kDeviceIoError};
    }
    done += static_cast<std::size_t>(n);
  }
  written_ += done;
  if (!temp_path_.empty() && written_ - started_ >= kWritebackChunk) {
    // Start writing the new bytes to disk now, without waiting, so the flush to disk before the
    // rename has little left to wait for.
    ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }
  buffer_.clear();
}

void OutputFile::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= (1 << 16)) flush();
}

void OutputFile::finish() {
  if (fd_ < 0) return;
  flush();
  if (!temp_path_.empty() && ::fsync(fd_) != 0) throw_errno(errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw_errno(errno);
}

void OutputFile::commit() {
  if (committed_) return;
  finish();
  if (!temp_path_.empty() && ::rename(temp_path_.c_str(), target_path_.c_str()) != 0) {
    throw_errno(errno);
  }
  committed_ = true;
}

RecordFile::RecordFile(int fd) : fd_(fd) {}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::read_at(std::int64_t position, char* buffer, std::size_t count) {
  // A record file shorter than its records is damaged media.
  if (read_fully(fd_, position, buffer, count) != count) throw GeneralError{kDiskMediaError};
}

void RecordFile::write_at(std::int64_t position, const char* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd_, buffer + done, count - done, static_cast<off_t>(position + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_errno(errno);
    }
    done += static_cast<std::size_t>(n);
  }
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
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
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
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<InputFile>(fd, static_cast<std::int64_t>(st.st_size));
}

bool FileSystem::exists(std::string_view dos_name) const { return open_input(dos_name) != nullptr; }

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

std::unique_ptr<OutputFile> FileSystem::create_output(std::string_view dos_name) const {
  // Through a symbolic link the file it points to is replaced; the link itself stays.
  std::string target = final_link_target(host_path(dos_name));
  if (target.empty()) return nullptr;
  struct stat st {};
  mode_t mode = 0666;
  bool existing = ::stat(target.c_str(), &st) == 0;
  if (existing) {
    if (S_ISDIR(st.st_mode)) return nullptr;
    if (!S_ISREG(st.st_mode)) {
      // A device or FIFO cannot be renamed over: write it directly.
      int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) return nullptr;
      return std::unique_ptr<OutputFile>(new OutputFile(fd, "", target));
    }
    // A screen the run may not write is not replaced behind the operator's back either.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return nullptr;
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  std::string temp = parent_of(target) + "/.valewriter-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  ::fchmod(fd, mode);
  return std::unique_ptr<OutputFile>(new OutputFile(fd, temp, target));
}

std::unique_ptr<RecordFile> FileSystem::create_record_file(std::string_view name) const {
  std::string path = work_dir_ + "/" + std::string(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<RecordFile>(fd);
}

std::unique_ptr<RecordFile> FileSystem::open_record_file(std::string_view name) const {
  std::string path = work_dir_ + "/" + std::string(name);
  int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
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

DirectoryLock::~DirectoryLock() { ::close(fd_); }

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

}  // namespace vale
