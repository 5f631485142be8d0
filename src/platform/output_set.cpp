#include "platform/output_set.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/failure.hpp"
#include "platform/host_paths.hpp"

namespace vale {

namespace {

[[noreturn]] void throw_errno(int err) { throw GeneralError{error_code_of_errno(err)}; }

// Returns a name for a new hidden file in `dir`, unlikely to be taken.
std::string fresh_name(const std::string& dir) {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[8] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Without randomness a counter and the process number still give a name to try.
    static unsigned counter = 0;
    unsigned value = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
    for (unsigned char& c : random) {
      c = static_cast<unsigned char>(value);
      value = value * 1103515245u + 12345u;
    }
  }
  std::string name = dir + "/" + kTempPrefix;
  for (unsigned char c : random) name += kLetters[c % (sizeof kLetters - 1)];
  return name;
}

// Removes the temporary files of this program in `dir` that no run holds: a run locks each of
// its temporaries while it lives, so one whose lock can be taken was left by a run that was
// killed (or by an older version of the program, which did not lock them).
void remove_stale_temporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> candidates;
  while (dirent* e = ::readdir(d)) {
    if (std::string_view(e->d_name).rfind(kTempPrefix, 0) == 0) {
      candidates.push_back(dir + "/" + e->d_name);
    }
  }
  ::closedir(d);
  for (const std::string& path : candidates) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
}

// The directories of the targets of `done`, each once.
template <typename Steps>
std::vector<std::string> directories_of(const Steps& done) {
  std::vector<std::string> dirs;
  for (const auto& step : done) {
    std::string dir = parent_of(step.target);
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  }
  return dirs;
}

bool is_unsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

}  // namespace

// One step of a commit that has been made, with what undoes it.
struct OutputSet::Step {
  enum class Kind {
    kExchanged,    // the new file and the old one swapped names: `aside` holds the old one
    kLinkedAside,  // the old file linked to `aside`, then the new one renamed over the target
    kCreated,      // the new file renamed to a target that did not exist
    kRemovedAside  // a file to remove renamed to `aside`
  };
  Kind kind;
  std::string target;
  std::string aside;
};

OutputSet::OutputSet(const FileSystem& files, const DirectoryLock* held)
    : files_(files), held_(held) {}

OutputSet::~OutputSet() {
  // The outputs go first, with their temporaries, and then the locks.
  outputs_.clear();
  locks_.clear();
}

void OutputSet::lock_directory_of(const std::string& target, std::string_view dos_name) {
  const std::string dir = parent_of(target);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw OpenFailure{std::string(dos_name)};
  auto lock = std::make_unique<DirectoryLock>(fd);
  for (const auto& seen : locks_) {
    if (seen->covers(fd)) return;
  }
  // The run's own lock on its working directory covers it already; any other is taken here. A
  // file system that cannot lock at all is written unlocked, as before locks were taken.
  if ((held_ == nullptr || !held_->covers(fd)) && ::flock(fd, LOCK_EX | LOCK_NB) != 0 &&
      errno == EWOULDBLOCK) {
    throw OpenFailure{std::string(dos_name)};
  }
  locks_.push_back(std::move(lock));
  remove_stale_temporaries(dir);
}

OutputFile& OutputSet::add(std::string_view dos_name) {
  std::unique_ptr<OutputFile> out =
      on_device(dos_name, [&] { return files_.create_output(dos_name); });
  if (!out) throw OpenFailure{std::string(dos_name)};
  out->name_ = dos_name;
  if (!out->direct()) lock_directory_of(out->target_path(), dos_name);
  outputs_.push_back(std::move(out));
  return *outputs_.back();
}

void OutputSet::remove_at_commit(std::string_view dos_name) {
  // A link goes itself: what it leads to may be anybody's file.
  std::string target = files_.host_path(dos_name);
  if (target.empty()) throw OpenFailure{std::string(dos_name)};
  lock_directory_of(target, dos_name);
  removals_.push_back(std::move(target));
}

void OutputSet::put_in_place(OutputFile& out, std::vector<Step>& done) {
  const std::string& target = out.target_path_;
  const std::string dir = parent_of(target);
  if (out.kind_ == OutputFile::Kind::kUnnamed && out.temp_path_.empty()) {
    // The unnamed temporary gets a name beside its target for the rename.
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(out.fd_);
    for (int attempt = 0; out.temp_path_.empty(); ++attempt) {
      std::string name = fresh_name(dir);
      if (::linkat(out.fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
          (errno != EEXIST && ::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, name.c_str(),
                                       AT_SYMLINK_FOLLOW) == 0)) {
        out.temp_path_ = name;
      } else if (errno != EEXIST || attempt > 100) {
        throw_errno(errno);
      }
    }
  }
  const std::string temp = out.temp_path_;
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (int err = files_.rename_path(temp, target)) throw_errno(err);
    out.temp_path_.clear();
    done.push_back({Step::Kind::kCreated, target, ""});
    return;
  }
  int err = files_.exchange(temp, target);
  if (err == 0) {
    out.temp_path_.clear();
    done.push_back({Step::Kind::kExchanged, target, temp});
    return;
  }
  if (!is_unsupported(err)) throw_errno(err);
  // Without an exchange, a second name keeps the old file until the commit has succeeded.
  std::string aside;
  for (int attempt = 0; aside.empty(); ++attempt) {
    std::string name = fresh_name(dir);
    err = files_.link_path(target, name);
    if (err == 0) {
      aside = name;
    } else if (err != EEXIST || attempt > 100) {
      throw_errno(err);
    }
  }
  if ((err = files_.rename_path(temp, target)) != 0) {
    ::unlink(aside.c_str());
    throw_errno(err);
  }
  out.temp_path_.clear();
  done.push_back({Step::Kind::kLinkedAside, target, aside});
}

void OutputSet::remove_aside(const std::string& target, std::vector<Step>& done) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return;
  const std::string dir = parent_of(target);
  for (int attempt = 0;; ++attempt) {
    std::string aside = fresh_name(dir);
    if (::lstat(aside.c_str(), &st) == 0 && attempt < 100) continue;
    if (int err = files_.rename_path(target, aside)) throw_errno(err);
    done.push_back({Step::Kind::kRemovedAside, target, aside});
    return;
  }
}

void OutputSet::roll_back(const std::vector<Step>& done) {
  for (auto step = done.rbegin(); step != done.rend(); ++step) {
    switch (step->kind) {
      case Step::Kind::kExchanged:
        // Swapped back, the temporary name holds the new file again, which goes.
        if (files_.exchange(step->aside, step->target) == 0) ::unlink(step->aside.c_str());
        break;
      case Step::Kind::kLinkedAside:
      case Step::Kind::kRemovedAside:
        files_.rename_path(step->aside, step->target);
        break;
      case Step::Kind::kCreated:
        ::unlink(step->target.c_str());
        break;
    }
  }
  for (const std::string& dir : directories_of(done)) files_.sync_directory(dir);
}

void OutputSet::commit() {
  if (committed_) return;
  // Every new file is on disk before the first target changes.
  for (const auto& out : outputs_) out->finish();
  std::vector<Step> done;
  try {
    for (const auto& out : outputs_) {
      if (!out->direct()) on_device(out->name_, [&] { put_in_place(*out, done); });
    }
    for (const std::string& target : removals_) remove_aside(target, done);
    for (const std::string& dir : directories_of(done)) {
      if (int err = files_.sync_directory(dir)) throw_errno(err);
    }
  } catch (...) {
    roll_back(done);
    throw;
  }
  for (const Step& step : done) {
    if (!step.aside.empty()) ::unlink(step.aside.c_str());
  }
  for (const auto& out : outputs_) out->close_file();
  committed_ = true;
}

}  // namespace vale
