#include "platform/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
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

void throw_errno(int err) { throw GeneralError{error_code_of_errno(err)}; }

namespace {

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

}  // namespace

std::string parent_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// Names under /proc stand for the kernel's own objects; their links (/proc/self/fd/1 leads to
// "pipe:[...]") are not names of files.
bool is_kernel_name(const std::string& path) { return path.rfind("/proc/", 0) == 0; }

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

// The most links a name is followed through, as the kernel follows them (ELOOP).
constexpr int kMaxLinks = 40;

// Replaces `path`, a symbolic link, by the name it leads to; false when it cannot be read.
bool follow_link(std::string& path) {
  std::string link(PATH_MAX, '\0');
  ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return false;
  link.resize(static_cast<std::size_t>(n));
  // A relative link is relative to the directory that holds it.
  path = link.front() == '/' ? link : parent_of(path) + "/" + link;
  return true;
}

}  // namespace

// Follows `path` through symbolic links to the name they finally lead to, which need not exist
// yet (a link to a screen that was never written). Returns empty when the links go round in a
// circle or cannot be read.
std::string final_link_target(std::string path, struct stat* found, const struct stat* known) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (is_kernel_name(path)) return path;
    struct stat st {};
    if (links == 0 && known != nullptr && known->st_mode != 0) {
      st = *known;
    } else if (::lstat(path.c_str(), &st) != 0) {
      return path;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (found != nullptr) *found = st;
      return path;
    }
    if (!follow_link(path)) return {};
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

namespace {

// What is gathered before it is handed to a file written directly (a terminal, a pipe), and to a
// file that replaces its target: that one is written on a thread of its own while the run fills
// its other buffer, in larger pieces.
constexpr std::size_t kDirectBuffer = std::size_t{1} << 16;
constexpr std::size_t kReplacingBuffer = std::size_t{1} << 18;
// How much is written before the disk is asked to take it.
constexpr std::uint64_t kWritebackChunk = std::uint64_t{1} << 20;

// Hands `bytes` to the file on `fd` from one thread; returns 0 or the errno value of the
// failure. `check` runs before each call of write.
template <typename Check>
int write_buffer(int fd, const std::string& bytes, Check&& check) {
  return write_all(
      [fd, &check](const char* data, std::size_t count, std::size_t) {
        check();
        return ::write(fd, data, count);
      },
      bytes.data(), bytes.size());
}

// Starts writing the file's bytes up to `written` to disk, without waiting, once a chunk's
// worth has gathered since `started`, so the flush to disk before the rename has little left
// to wait for.
void start_writeback(int fd, std::uint64_t written, std::uint64_t& started) {
  if (written - started < kWritebackChunk) return;
  ::sync_file_range(fd, static_cast<off_t>(started), static_cast<off_t>(written - started),
                    SYNC_FILE_RANGE_WRITE);
  started = written;
}

}  // namespace

// The writer thread of an output and what it shares with the run's thread, under `lock`: the
// buffer it was handed, whether it is still writing it, whether it is to end, and the errno
// value of its first failure. After a failure it writes nothing more.
struct OutputFile::Writer {
  std::mutex lock;
  std::condition_variable changed;
  std::string handed;
  bool busy = false;
  bool ending = false;
  int failure = 0;
  std::thread thread;

  // The thread's loop: writes each buffer handed to it at the end of the file, and starts the
  // disk writing it. `written` is what the file held when the thread began; `started` belongs
  // to the thread until it is joined.
  void run(int fd, std::uint64_t written, std::uint64_t& started) noexcept {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      changed.wait(held, [this] { return busy || ending; });
      if (!busy) return;
      int err = failure;
      held.unlock();
      if (err == 0) {
        // Every signal is blocked on this thread: a write is never cut short by one.
        err = write_buffer(fd, handed, [] {});
        written += handed.size();
        if (err == 0) start_writeback(fd, written, started);
      }
      held.lock();
      if (failure == 0) failure = err;
      busy = false;
      changed.notify_one();
    }
  }

  // Waits until the buffer handed last is written; returns the errno value of a failure of it
  // or of an earlier buffer, or 0.
  int wait_idle(std::unique_lock<std::mutex>& held) {
    changed.wait(held, [this] { return !busy; });
    return failure;
  }
};

OutputFile::OutputFile(const FileSystem& files, int fd, Kind kind, std::string temp_path,
                       std::string target_path)
    : files_(files),
      fd_(fd),
      kind_(kind),
      temp_path_(std::move(temp_path)),
      target_path_(std::move(target_path)) {}

OutputFile::~OutputFile() {
  close_file();
  if (!temp_path_.empty()) files_.remove_path(temp_path_);
}

void OutputFile::close_file() {
  try {
    end_writer();
  } catch (const GeneralError&) {
    // A file let go of without being finished: what it failed to hold no longer matters.
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void OutputFile::flush() {
  // A signal that ends the run stops it between two writes; a write to a full pipe returns
  // early when one arrives.
  if (int err = write_buffer(fd_, buffer_, [] { check_interrupt(); })) throw_errno(err);
  written_ += buffer_.size();
  buffer_.clear();
  if (!direct()) start_writeback(fd_, written_, started_);
}

bool OutputFile::hand_over() {
  if (!writer_) {
    if (no_writer_) return false;
    auto writer = std::make_unique<Writer>();
    Writer* const w = writer.get();
    writer->thread = start_thread_without_signals(
        kWriterThreadName,
        [w, fd = fd_, written = written_, &started = started_] { w->run(fd, written, started); });
    if (!writer->thread.joinable()) {
      no_writer_ = true;
      return false;
    }
    writer_ = std::move(writer);
    writer_->handed.reserve(kReplacingBuffer);
  }
  Writer& writer = *writer_;
  {
    std::unique_lock<std::mutex> held(writer.lock);
    if (int err = writer.wait_idle(held)) throw_errno(err);
    writer.handed.swap(buffer_);
    writer.busy = true;
    written_ += writer.handed.size();
  }
  writer.changed.notify_one();
  // The buffer the thread wrote last, kept for its room.
  buffer_.clear();
  return true;
}

void OutputFile::end_writer() {
  if (!writer_) return;
  int err = 0;
  {
    std::unique_lock<std::mutex> held(writer_->lock);
    err = writer_->wait_idle(held);
    writer_->ending = true;
  }
  writer_->changed.notify_one();
  writer_->thread.join();
  writer_.reset();
  if (err != 0) throw_errno(err);
}

void OutputFile::write(std::string_view bytes) {
  check_interrupt();
  buffer_.append(bytes);
  if (buffer_.size() < (direct() ? kDirectBuffer : kReplacingBuffer)) return;
  on_device(name_, [this] {
    if (direct() || !hand_over()) flush();
  });
}

void OutputFile::write_out() {
  if (!finished_) {
    on_device(name_, [this] {
      end_writer();
      flush();
    });
  }
}

void OutputFile::finish() {
  if (finished_) return;
  on_device(name_, [this] {
    end_writer();
    flush();
    if (direct()) {
      int fd = fd_;
      fd_ = -1;
      if (::close(fd) != 0) throw_errno(errno);
    } else if (int err = files_.sync_file(fd_)) {
      throw_errno(err);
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

// The entries of directories by their names in capitals, each the first of its letters in byte
// order, kept while a directory stays unchanged, so that the many names of a run that do not
// exist yet (its pages) cost one reading of a large directory, not one each.
struct FileSystem::DirectoryIndexes {
  struct Index {
    FileId id;
    timespec modified{};
    std::unordered_map<std::string, std::string> by_capitals;
    std::unordered_set<std::string> names;
  };
  std::unordered_map<std::string, Index> by_directory;
  // The entries of directories as entry_names lists them, kept on the same terms.
  struct Listing {
    FileId id;
    timespec modified{};
    std::vector<std::string> names;
  };
  std::unordered_map<std::string, Listing> listings;
  // Directories as realpath gives them.
  std::unordered_map<std::string, std::string> resolved_directories;
  std::optional<std::string> temporary_mark;
  std::optional<mode_t> creation_mask;  // the umask, which can only be read by setting it
  std::optional<RunningUser> running_user;
};

namespace {

// How long a directory must have been unchanged when it is read for what was read to be kept:
// a change in the same tick of the clock would leave its modification time as it was.
constexpr long kSettledNanoseconds = 50'000'000;

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool settled(const timespec& modified) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long since = (static_cast<long long>(now.tv_sec) - modified.tv_sec) * 1'000'000'000LL +
                          (now.tv_nsec - modified.tv_nsec);
  return since > kSettledNanoseconds;
}

}  // namespace

std::string FileSystem::match_component(const std::string& dir, const std::string& component,
                                        struct stat* exact_found) const {
  if (component == "." || component == "..") return component;
  // An exact name is what it names, whatever the directory holds besides: one look at it, and
  // no reading of its directory (a run replacing its 2,858 pages looks each up twice).
  struct stat exact {};
  if (::lstat((dir + "/" + component).c_str(), &exact) == 0) {
    if (exact_found != nullptr) *exact_found = exact;
    return component;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return component;
  auto cached = indexes_->by_directory.find(dir);
  if (cached == indexes_->by_directory.end() || !(cached->second.id == id_of(st)) ||
      !same_time(cached->second.modified, st.st_mtim)) {
    // A directory that was just changed cannot be kept.
    std::vector<std::string> names;
    if (read_directory(dir, names) != 0) return component;
    DirectoryIndexes::Index fresh{id_of(st), st.st_mtim, {}, {}};
    for (std::string& name : names) {
      auto [best, added] = fresh.by_capitals.try_emplace(to_upper(name), name);
      if (!added && name < best->second) best->second = name;
      fresh.names.insert(std::move(name));
    }
    indexes_->by_directory.erase(dir);
    if (!settled(st.st_mtim)) {
      auto found = fresh.by_capitals.find(to_upper(component));
      return found == fresh.by_capitals.end() ? component : found->second;
    }
    cached = indexes_->by_directory.emplace(dir, std::move(fresh)).first;
  }
  const DirectoryIndexes::Index& index = cached->second;
  if (index.names.count(component) > 0) return component;
  auto found = index.by_capitals.find(to_upper(component));
  return found == index.by_capitals.end() ? component : found->second;
}

FileSystem::FileSystem(std::string work_dir, std::string root_dir)
    : work_dir_(std::move(work_dir)),
      root_dir_(std::move(root_dir)),
      indexes_(std::make_shared<DirectoryIndexes>()) {
  if (root_dir_.size() > 1 && root_dir_.back() == '/') root_dir_.pop_back();
}

mode_t FileSystem::creation_mask() const {
  std::optional<mode_t>& mask = indexes_->creation_mask;
  if (!mask) {
    mask = ::umask(0);
    ::umask(*mask);
  }
  return *mask;
}

const FileSystem::RunningUser& FileSystem::running_user() const {
  std::optional<RunningUser>& user = indexes_->running_user;
  if (!user) {
    const uid_t id = ::geteuid();
    user = RunningUser{id, ::getegid(), id != 0 && ::access("/proc/self/fd", X_OK) == 0};
  }
  return *user;
}

const std::string& FileSystem::temporary_mark() const {
  std::optional<std::string>& mark = indexes_->temporary_mark;
  if (!mark) {
    struct stat work {};
    char text[40] = "";
    if (::stat(work_dir_.c_str(), &work) == 0) {
      std::snprintf(text, sizeof text, ".%llx-%llx", static_cast<unsigned long long>(work.st_dev),
                    static_cast<unsigned long long>(work.st_ino));
    }
    mark = text;
  }
  return *mark;
}

std::string FileSystem::host_path(std::string_view dos_name) const {
  return host_path(dos_name, nullptr);
}

std::string FileSystem::host_path(std::string_view dos_name, struct stat* last) const {
  if (last != nullptr) *last = {};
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
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    std::string base = path.empty() ? "." : path;
    std::string matched = match_component(
        base, component, i + 1 == components.size() && !path.empty() ? last : nullptr);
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
  const std::string dir = host_path(dos_dir);
  // A run lists the directory of its pages once for each of its two names.
  struct stat st {};
  const bool looked = ::stat(dir.c_str(), &st) == 0;
  auto kept = indexes_->listings.find(dir);
  if (looked && kept != indexes_->listings.end() && kept->second.id == id_of(st) &&
      same_time(kept->second.modified, st.st_mtim)) {
    return kept->second.names;
  }
  std::vector<std::string> names;
  if (int err = read_directory(dir, names)) {
    // Too many open files or an I/O error says nothing about what the directory holds: taken for
    // an empty one, a series would be missing and an earlier run's pages would stay.
    if (!is_refusal(err)) throw_system_failure(err);
    names.clear();
    return names;
  }
  // A directory that was just changed cannot be kept.
  if (looked && settled(st.st_mtim)) {
    indexes_->listings[dir] = DirectoryIndexes::Listing{id_of(st), st.st_mtim, names};
  }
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
    return fd;
  }
  fd = checked_open(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd < 0) return -1;
  struct stat st {};
  int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    int err = errno;
    ::close(fd);
    throw_system_failure(err);
  }
  // Swapped for another kind of file since it was looked at: only these are written in place.
  if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Where an output goes: the name the links lead to, what lies there now, and its directory.
struct OutputTarget {
  uid_t user = 0;   // the running user
  gid_t group = 0;  // and its group, which a new file gets
  std::string path;
  bool exists = false;
  struct stat st {};
  struct stat dir {};
};

// Follows `path` through symbolic links as the kernel's protected-symlinks rule lets a process
// follow them: a link in a shared directory (is_shared_directory) is followed only when it
// belongs to the running user or to the directory's owner, so that no other user sharing the
// directory can point the run at a file of its choice. Returns false when the name is refused: a
// link the rule stops, links in a circle, or a directory that cannot be looked at. `known`, where
// it has a file type, is what `path` itself is (host_path looked at it a moment before).
bool resolve_target(std::string path, OutputTarget& target, const struct stat& known) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (descriptor_named(path) >= 0) {
      target.path = path;
      return true;
    }
    if (::stat(parent_of(path).c_str(), &target.dir) != 0) return false;
    if (links == 0 && known.st_mode != 0) {
      target.st = known;
    } else if (::lstat(path.c_str(), &target.st) != 0) {
      target.path = path;
      return true;
    }
    if (!S_ISLNK(target.st.st_mode)) {
      target.path = path;
      target.exists = true;
      return true;
    }
    if (is_shared_directory(target.dir) && target.st.st_uid != target.user &&
        target.st.st_uid != target.dir.st_uid) {
      return false;
    }
    if (!follow_link(path)) return false;
  }
  return false;
}

// Tells whether the owner of an existing file is one the run may keep for the file that replaces
// it: the running user itself, or the owner of the directory it lies in.
bool owner_may_stay(const OutputTarget& target) {
  return target.st.st_uid == target.user || target.st.st_uid == target.dir.st_uid;
}

// Opens a named temporary beside `dir`'s entries, locked while this run writes it, so that the
// clean-up of another run leaves it alone. Returns -1 when the directory refuses it.
// Sets `mine` to what the file is.
int open_named_temporary(const FileSystem& files, const std::string& dir, std::string& name,
                         struct stat& mine) {
  for (int attempt = 0;; ++attempt) {
    const std::string& mark = files.temporary_mark();
    name = dir + "/" + kTempPrefix + "XXXXXX" + mark;
    int fd = checked_open(::mkostemps(name.data(), static_cast<int>(mark.size()), O_CLOEXEC));
    if (fd < 0) return -1;
    // A file system that cannot lock goes without. Taken between the creation and the lock by
    // the clean-up of another run, the name is gone, and a new one is made.
    FileId named;
    const bool taken = files.lock_file(fd) == EWOULDBLOCK;
    const bool lost =
        ::fstat(fd, &mine) != 0 || files.identify(name, named) != 0 || !(named == id_of(mine));
    if (!(taken || lost) || attempt >= 100) return fd;
    if (!lost) files.remove_path(name);
    ::close(fd);
  }
}

// Gives the new file on `fd` the owner, group and mode of the file it replaces, where the run
// may: the owner and group only when owner_may_stay (root may set them; another user may keep a
// group of its own), the set-user and set-group bits only with them. `made` is what the new file
// is: a mode it was made with already is not set again.
void keep_owner_and_mode(int fd, const OutputTarget& target, mode_t mode, const struct stat& made) {
  bool owner_set = false;
  if (target.exists && owner_may_stay(target) &&
      (target.st.st_uid != target.user || target.st.st_gid != target.group)) {
    if (::fchown(fd, target.st.st_uid, target.st.st_gid) != 0) {
      if (errno != EPERM) throw_system_failure(errno);
      if (::fchown(fd, static_cast<uid_t>(-1), target.st.st_gid) != 0 && errno != EPERM) {
        throw_system_failure(errno);
      }
    }
    // A new owner or group takes the set-user and set-group bits away.
    owner_set = true;
  } else if (target.exists) {
    mode &= 0777;
  }
  if ((owner_set || (made.st_mode & 07777) != mode) && ::fchmod(fd, mode) != 0) {
    throw_system_failure(errno);
  }
}

}  // namespace

std::unique_ptr<OutputFile> FileSystem::create_output(std::string_view dos_name) const {
  OutputTarget target;
  target.user = running_user().user;
  target.group = running_user().group;
  struct stat known {};
  std::string path = host_path(dos_name, &known);
  if (!resolve_target(std::move(path), target, known)) return nullptr;
  // A character device, a FIFO, a socket or a descriptor of the caller is written where it
  // stands; anything else that exists must be a regular file, which is replaced whole.
  if (descriptor_named(target.path) >= 0 ||
      (target.exists && (S_ISCHR(target.st.st_mode) || S_ISFIFO(target.st.st_mode) ||
                         S_ISSOCK(target.st.st_mode)))) {
    int fd = open_direct(target.path);
    if (fd < 0) return nullptr;
    return std::make_unique<OutputFile>(*this, fd, OutputFile::Kind::kDirect, "", target.path);
  }
  // Nothing is created among the kernel's names.
  if (is_kernel_name(target.path)) return nullptr;
  mode_t mode = 0666;
  if (target.exists) {
    if (!S_ISREG(target.st.st_mode)) return nullptr;
    // In a shared directory a file of another user is that user's, not an earlier screen.
    if (is_shared_directory(target.dir) && !owner_may_stay(target)) return nullptr;
    // A screen the run may not write is not replaced behind the operator's back either.
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return nullptr;
    mode = target.st.st_mode & 07777;
  } else {
    mode &= ~creation_mask();
  }
  const std::string dir = parent_of(target.path);
  std::unique_ptr<OutputFile> out;
  struct stat made {};
  // An unnamed file vanishes with the process however it ends; it gets a name at commit, through
  // /proc/self/fd (or, for root, its descriptor alone), so without /proc it is not used. Nobody
  // can open it by a name while it has none, so it is made with its mode at once where the
  // creation mask lets it.
  if (unnamed_temporaries() && (target.user == 0 || running_user().proc_descriptors)) {
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777);
    if (fd >= 0) {
      // Locked once it is named: without a name no clean-up can find it.
      out = std::make_unique<OutputFile>(*this, fd, OutputFile::Kind::kUnnamed, "", target.path);
      if (::fstat(fd, &made) != 0) throw_system_failure(errno);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      if (checked_open(fd) < 0) return nullptr;
    }
  }
  if (!out) {
    std::string name;
    int fd = open_named_temporary(*this, dir, name, made);
    if (fd < 0) return nullptr;
    out = std::make_unique<OutputFile>(*this, fd, OutputFile::Kind::kNamed, name, target.path);
  }
  keep_owner_and_mode(out->descriptor(), target, mode, made);
  out->set_directory(id_of(target.dir));
  out->set_file(id_of(made));
  return out;
}

namespace {

bool is_work_file_name(std::string_view name) {
  std::string upper = to_upper(name);
  return upper == "VALEWORK" || upper.rfind("VALEWORK.", 0) == 0;
}

}  // namespace

FileIdentity FileSystem::identity(std::string_view dos_name) const {
  struct stat last {};
  const std::string path = host_path(dos_name, &last);
  FileIdentity identity;
  // The walk's last look at a name that is no link is what a stat of it would find.
  struct stat st {};
  st.st_nlink = 0;
  std::string target = final_link_target(path, &st, &last);
  identity.work_file = is_work_path(path, target);
  if (target.empty()) target = path;
  if (st.st_nlink != 0 || ::stat(target.c_str(), &st) == 0) {
    identity.exists = true;
    identity.id = id_of(st);
    return identity;
  }
  // A name that does not exist yet is its directory, resolved once a run, and its last part in
  // capitals.
  const std::string dir = parent_of(target);
  auto [resolved, fresh] = indexes_->resolved_directories.try_emplace(dir);
  if (fresh) {
    char buffer[PATH_MAX];
    resolved->second = ::realpath(dir.c_str(), buffer) != nullptr ? buffer : "";
  }
  // DOS names are one name in any letter case.
  identity.path = (resolved->second.empty() ? parent_of(target) : resolved->second) + "/" +
                  to_upper(base_of(target));
  return identity;
}

bool FileSystem::is_work_file(std::string_view dos_name) const {
  const std::string path = host_path(dos_name);
  return is_work_path(path, final_link_target(path));
}

bool FileSystem::is_work_path(const std::string& path, const std::string& target) const {
  struct stat work {};
  for (const std::string& name : {path, target}) {
    if (name.empty() || !is_work_file_name(base_of(name))) continue;
    if (work.st_ino == 0 && ::stat(work_dir_.c_str(), &work) != 0) return false;
    struct stat dir {};
    if (::stat(parent_of(name).c_str(), &dir) == 0 && id_of(dir) == id_of(work)) return true;
  }
  return false;
}

int FileSystem::sync_file(int fd) const { return ::fsync(fd) == 0 ? 0 : errno; }

int FileSystem::sync_file_system(int fd) const { return ::syncfs(fd) == 0 ? 0 : errno; }

bool FileSystem::file_system_flush_reports_each_file() const {
  // Before Linux 5.8 syncfs reported no failure to write a file back, only each file's fsync did.
  static const bool reports = [] {
    utsname host{};
    unsigned major = 0;
    unsigned minor = 0;
    if (::uname(&host) != 0 || std::sscanf(host.release, "%u.%u", &major, &minor) != 2) {
      return false;
    }
    return major > 5 || (major == 5 && minor >= 8);
  }();
  return reports;
}

int FileSystem::name_descriptor(int fd, const std::string& path) const {
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  // Without the capability that AT_EMPTY_PATH asks for, the descriptor's name in /proc serves.
  const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0
             ? 0
             : errno;
}

int FileSystem::identify(const std::string& path, FileId& id) const {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  id = id_of(st);
  return 0;
}

int FileSystem::identify_followed(const std::string& path, FileId& id) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  id = id_of(st);
  return 0;
}

int FileSystem::identify_descriptor(int fd, FileId& id) const {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  id = id_of(st);
  return 0;
}

int FileSystem::remove_path(const std::string& path) const {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int FileSystem::lock_file(int fd) const { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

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
  return err;
}

int FileSystem::read_directory(const std::string& dir, std::vector<std::string>& names) const {
  names.clear();
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return errno;
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  int err = errno;
  ::closedir(d);
  return err;
}

namespace {

// Tells whether `st` is a file that only this run's user could have made as the run makes its
// journal and its lock files: a regular file of the running user's own, with mode 0600 and one
// name, not one another user planted or may change.
bool is_own_private_file(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
         st.st_nlink == 1;
}

}  // namespace

int FileSystem::create_file(const std::string& path, std::string_view bytes, int& fd) const {
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  if (int err = append_file(fd, bytes)) {
    ::close(fd);
    fd = -1;
    ::unlink(path.c_str());
    return err;
  }
  return 0;
}

int FileSystem::read_own_file(const std::string& path, std::string& bytes) const {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int err = ::fstat(fd, &st) != 0 ? errno : 0;
  if (err == 0 && !is_own_private_file(st)) err = EPERM;
  bytes.clear();
  char buffer[65536];
  while (err == 0) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return err;
}

int FileSystem::append_file(int fd, std::string_view bytes) const {
  return write_all(
      [fd](const char* data, std::size_t count, std::size_t) { return ::write(fd, data, count); },
      bytes.data(), bytes.size());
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

DirectoryLock::DirectoryLock(int fd, std::string path, FileId dir)
    : fd_(fd), path_(std::move(path)), dir_(dir) {}

DirectoryLock::~DirectoryLock() {
  // Removed while still held: a run that opened it meanwhile finds it gone once it holds it.
  ::unlink(path_.c_str());
  ::close(fd_);
}

std::unique_ptr<DirectoryLock> FileSystem::lock_directory(const std::string& dir) const {
  struct stat dir_st {};
  if (::stat(dir.c_str(), &dir_st) != 0) return nullptr;
  const std::string path = dir + "/" + kLockFileName;
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = checked_open(::open(
        path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !is_own_private_file(st)) {
      ::close(fd);
      return nullptr;
    }
    int err = lock_file(fd);
    if (err == EWOULDBLOCK) {
      ::close(fd);
      return nullptr;
    }
    // Removed by the run that held it before this one took it: the name is another file now.
    FileId named;
    if (err == 0 && (identify(path, named) != 0 || !(named == id_of(st)))) {
      ::close(fd);
      continue;
    }
    return std::make_unique<DirectoryLock>(fd, path, id_of(dir_st));
  }
  return nullptr;
}

std::unique_ptr<DirectoryLock> FileSystem::lock_work_dir() const {
  return lock_directory(work_dir_);
}

void FileSystem::delete_work_files() const {
  DIR* d = ::opendir(work_dir_.c_str());
  if (d == nullptr) return;
  std::vector<std::string> doomed;
  while (dirent* e = ::readdir(d)) {
    if (!is_work_file_name(e->d_name)) continue;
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

int FileSystem::hold_file(const std::string& path, int& fd, FileId& id) const {
  fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    fd = -1;
    return err;
  }
  id = id_of(st);
  return 0;
}

int FileSystem::keep_held_elsewhere(const std::vector<int>& held, int& gate) const {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
  std::vector<int> kept = held;
  kept.push_back(ends[0]);
  std::sort(kept.begin(), kept.end());
  // Two forks, so that the keeper is no child of this process and nobody need wait for it.
  // Between fork and exit only calls that are safe there are made.
  const pid_t middle = ::fork();
  if (middle == 0) {
    const pid_t keeper = ::fork();
    if (keeper != 0) ::_exit(keeper < 0 ? 1 : 0);
    // Every other descriptor goes at once: the run's outputs, pipes and locks are the run's.
    unsigned next = 0;
    for (int fd : kept) {
      if (static_cast<unsigned>(fd) > next) ::close_range(next, static_cast<unsigned>(fd) - 1, 0);
      next = static_cast<unsigned>(fd) + 1;
    }
    ::close_range(next, ~0U, 0);
    char byte;
    while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
  }
  const int err = middle < 0 ? errno : 0;
  int status = 0;
  while (middle > 0 && ::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(ends[0]);
  if (err != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ::close(ends[1]);
    return err != 0 ? err : ECHILD;
  }
  gate = ends[1];
  return 0;
}

void FileSystem::let_go(int fd) const { ::close(fd); }

}  // namespace vale
