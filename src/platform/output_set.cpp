#include "platform/output_set.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <exception>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "common/failure.hpp"
#include "platform/host_paths.hpp"
#include "platform/signals.hpp"

namespace vale {

namespace {

// A set of this many outputs or more is flushed to disk together, and its files are flushed and
// its old files removed on this many threads.
constexpr std::size_t kManyOutputs = 16;
constexpr std::size_t kThreads = 8;
// The name the system lists those threads by.
constexpr const char* kCommitThreadName = "output commit";
// New files of this many bytes together replace old files whose freeing is worth a process of its
// own (the two screens of 100,000 boards, 42 MB, took 20 ms to free on a disk mounted with
// discard, 15% of the run); smaller sets free theirs at once.
constexpr std::uint64_t kLargeOutputs = std::uint64_t{1} << 20;

// Randomness for the names of a set's hidden files, drawn from the system a block at a time: a
// paged run names thousands of files, and one draw each was a host call each.
class NameDraws {
 public:
  static constexpr std::size_t kDraw = 16;  // the bytes of one pair of names
  // `expected` is how many draws the set will need (a block holds up to 256 of them).
  explicit NameDraws(std::size_t expected)
      : block_(std::clamp<std::size_t>(expected, 1, kBlockDraws) * kDraw), used_(block_) {}

  // Returns the next kDraw random bytes.
  const unsigned char* next() {
    if (used_ == block_) refill();
    const unsigned char* draw = random_.data() + used_;
    used_ += kDraw;
    return draw;
  }

 private:
  static constexpr std::size_t kBlockDraws = 256;

  void refill() {
    std::size_t got = 0;
    while (got < block_) {
      const ssize_t n = ::getrandom(random_.data() + got, block_ - got, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got < block_) {
      // Without randomness a counter and the process number still give a name to try.
      static unsigned counter = 0;
      unsigned value = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
      for (std::size_t i = got; i < block_; ++i) {
        random_[i] = static_cast<unsigned char>(value);
        value = value * 1103515245u + 12345u;
      }
    }
    used_ = 0;
  }

  std::array<unsigned char, kBlockDraws * kDraw> random_{};
  std::size_t block_;
  std::size_t used_;
};

// Returns two names for new hidden files in `dir` (a temporary's and its old file's), unlikely to
// be taken, each with the run's mark; one draw of randomness serves both.
std::array<std::string, 2> fresh_names(const FileSystem& files, const std::string& dir,
                                       NameDraws& draws) {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const unsigned char* random = draws.next();
  static_assert(NameDraws::kDraw == 2 * 8);
  std::array<std::string, 2> names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i] = dir + "/" + kTempPrefix;
    for (std::size_t c = 0; c < 8; ++c)
      names[i] += kLetters[random[i * 8 + c] % (sizeof kLetters - 1)];
    names[i] += files.temporary_mark();
  }
  return names;
}

// Removes the temporary files of this program in `dir` that no run holds: a run locks each of
// its temporaries while it lives, so one whose lock can be taken was left by a run that was
// killed (or by an older version of the program, which did not lock them). A name with the mark
// of another working directory is left alone: killed inside its commit, that run left an old file
// there that only its own directory's journal knows, until its next run puts the set back.
void remove_stale_temporaries(const FileSystem& files, const std::string& dir) {
  std::vector<std::string> names;
  const std::string& own_mark = files.temporary_mark();
  struct stat dir_st {};
  if (::stat(dir.c_str(), &dir_st) != 0 || files.read_directory(dir, names) != 0) return;
  for (const std::string& name : names) {
    if (name.rfind(kTempPrefix, 0) != 0) continue;
    const std::size_t mark = name.find('.', std::string_view(kTempPrefix).size());
    if (mark != std::string::npos && name.compare(mark, std::string::npos, own_mark) != 0) continue;
    const std::string path = dir + "/" + name;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    FileId named;
    // In a shared directory a file of another user is that user's, whatever its name.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        (!is_shared_directory(dir_st) || opened.st_uid == ::geteuid()) &&
        files.lock_file(fd) == 0 && files.identify(path, named) == 0 && named == id_of(opened)) {
      files.remove_path(path);
    }
    ::close(fd);
  }
}

bool is_unsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }
// A file system without hard links (exFAT, a share without Unix extensions) says so thus.
bool links_unsupported(int err) { return is_unsupported(err) || err == EPERM || err == EMLINK; }

std::optional<FileId> id_at(const FileSystem& files, const std::string& path) {
  FileId id;
  if (files.identify(path, id) != 0) return std::nullopt;
  return id;
}

// The directories of `paths`, each once, in the order first met.
std::vector<std::string> directories_of(const std::vector<std::string>& paths) {
  std::vector<std::string> dirs;
  for (const std::string& path : paths) {
    std::string dir = parent_of(path);
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  }
  return dirs;
}

// Flushes each directory's entries to disk; returns the first failure (a file system that
// cannot flush a directory, and says so, is as safe as it gets).
int sync_directories(const FileSystem& files, const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs) {
    int err = files.sync_directory(dir);
    if (err != 0 && err != EINVAL && err != EROFS) return err;
  }
  return 0;
}

}  // namespace

// One step of a commit, as the journal names it: the target, the temporary that holds the new
// file (empty for a removal), the name the old file goes to when it is set aside, and the
// device and inode of the new file and of the old one (none where the target does not exist).
struct OutputSet::Step {
  std::string name;  // the output's name in the run, which a failure names; not journaled
  std::string target;
  std::string temp;
  std::string aside;
  std::optional<FileId> new_id;
  std::optional<FileId> old_id;
};

namespace {

using Step = OutputSet::Step;

// The journal of a commit, one line a step, each name as its length, a colon and its bytes, so
// that any byte of a name survives:
//
//   ValeWriter commit journal 1
//   S <target> <temp> <aside> <new device:inode or -> <old device:inode or ->
//   E                      (every step is listed: the journal is whole)
//   C                      (every step was made and flushed: the commit is complete)
constexpr std::string_view kJournalHeader = "ValeWriter commit journal 1\n";

void put_name(std::string& out, const std::string& name) {
  out += std::to_string(name.size()) + ":" + name + " ";
}

void put_id(std::string& out, const std::optional<FileId>& id) {
  out += id ? std::to_string(id->device) + ":" + std::to_string(id->inode) : "-";
}

std::string journal_text(const std::vector<Step>& steps) {
  std::string text(kJournalHeader);
  for (const Step& step : steps) {
    text += "S ";
    put_name(text, step.target);
    put_name(text, step.temp);
    put_name(text, step.aside);
    put_id(text, step.new_id);
    text += " ";
    put_id(text, step.old_id);
    text += "\n";
  }
  return text + "E\n";
}

// Reads the decimal number at `at`, up to `stop`.
bool take_number(std::string_view text, std::size_t& at, char stop, std::uint64_t& value) {
  std::size_t end = text.find(stop, at);
  if (end == std::string_view::npos || end == at || end - at > 20) return false;
  value = 0;
  for (std::size_t i = at; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  at = end + 1;
  return true;
}

bool take_name(std::string_view text, std::size_t& at, std::string& name) {
  std::uint64_t size = 0;
  if (!take_number(text, at, ':', size) || size > text.size() - at) return false;
  name = std::string(text.substr(at, size));
  at += size;
  if (at >= text.size() || text[at] != ' ') return false;
  ++at;
  return true;
}

bool take_id(std::string_view text, std::size_t& at, char stop, std::optional<FileId>& id) {
  if (at < text.size() && text[at] == '-') {
    at += 2;
    id.reset();
    return at <= text.size() && text[at - 1] == stop;
  }
  FileId found;
  if (!take_number(text, at, ':', found.device) || !take_number(text, at, stop, found.inode)) {
    return false;
  }
  id = found;
  return true;
}

struct Journal {
  bool whole = false;     // the E line was written: every step is listed
  bool complete = false;  // the C line was written: every step was made
  std::vector<Step> steps;
};

Journal parse_journal(std::string_view text) {
  Journal journal;
  if (text.substr(0, kJournalHeader.size()) != kJournalHeader) return journal;
  std::size_t at = kJournalHeader.size();
  while (at + 2 <= text.size() && text.substr(at, 2) == "S ") {
    at += 2;
    Step step;
    if (!take_name(text, at, step.target) || !take_name(text, at, step.temp) ||
        !take_name(text, at, step.aside) || !take_id(text, at, ' ', step.new_id) ||
        !take_id(text, at, '\n', step.old_id)) {
      return journal;
    }
    journal.steps.push_back(std::move(step));
  }
  journal.whole = text.substr(at, 2) == "E\n";
  journal.complete = journal.whole && text.substr(at + 2) == "C\n";
  return journal;
}

std::string journal_path(const FileSystem& files) { return files.work_dir() + "/" + kJournalName; }

// The journal of a commit under way, open until the commit ends.
class JournalFile {
 public:
  explicit JournalFile(const FileSystem& files) : files_(files) {}
  ~JournalFile() {
    if (fd_ >= 0) files_.let_go(fd_);
  }
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // Writes the journal and flushes it and its directory to disk.
  void write(const std::vector<Step>& steps) {
    const std::string path = journal_path(files_);
    if (int err = files_.create_file(path, journal_text(steps), fd_)) throw_errno(err);
    int err = files_.sync_file(fd_);
    if (err == 0) err = sync_directories(files_, {files_.work_dir()});
    if (err != 0) {
      files_.remove_path(path);
      throw_errno(err);
    }
  }
  // Marks the journal complete: from here on the new set stands, whatever happens.
  int mark_complete() {
    int err = files_.append_file(fd_, "C\n");
    return err != 0 ? err : files_.sync_file(fd_);
  }

 private:
  const FileSystem& files_;
  int fd_ = -1;
};

// Tells whether the name `path` holds the file `id`.
bool holds(const FileSystem& files, const std::string& path, const std::optional<FileId>& id) {
  if (!id || path.empty()) return false;
  std::optional<FileId> found = id_at(files, path);
  return found && *found == *id;
}

// Tells whether the name `path` holds the new or the old file of `step`, from one look at it.
bool holds_either(const FileSystem& files, const std::string& path, const Step& step) {
  if (path.empty() || (!step.new_id && !step.old_id)) return false;
  std::optional<FileId> found = id_at(files, path);
  return found && (found == step.new_id || found == step.old_id);
}

// Removes the names of a step other than its target that hold its new or its old file.
void remove_spare_names(const FileSystem& files, const Step& step) {
  for (const std::string* name : {&step.temp, &step.aside}) {
    if (holds_either(files, *name, step)) files.remove_path(*name);
  }
}

// Calls work(i) for every i below `count`, on up to kThreads threads when `count` is at least
// kManyOutputs, else on this one; returns when every call has returned. `work` must not throw.
// A thread that cannot be started leaves its share to the others. The threads take no signal,
// as the run's other threads take none.
template <typename Work>
void on_threads(std::size_t count, Work&& work) {
  std::atomic<std::size_t> next{0};
  auto some = [&] {
    for (std::size_t i; (i = next++) < count;) work(i);
  };
  std::vector<std::thread> helpers;
  if (count >= kManyOutputs) {
    helpers.reserve(kThreads - 1);
    while (helpers.size() + 1 < kThreads) {
      std::thread helper = start_thread_without_signals(kCommitThreadName, some);
      if (!helper.joinable()) break;
      helpers.push_back(std::move(helper));
    }
  }
  some();
  for (std::thread& helper : helpers) helper.join();
}

// The spare names of every step removed, each on its own. Each removal of an old file waits
// while the file system frees its blocks, so the many old pages of a paged run go on several
// threads (2,858 removals one after another took 0.3 s). A removal that fails leaves a
// temporary that the next run's clean-up finds.
void remove_spare_names_now(const FileSystem& files, const std::vector<Step>& steps) {
  on_threads(steps.size(), [&](std::size_t i) noexcept {
    try {
      remove_spare_names(files, steps[i]);
    } catch (...) {
      // Out of memory for a name: it stays for the next run's clean-up.
    }
  });
}

// The spare names of the steps that still hold a step's new or old file, each with a descriptor
// that holds the file open and only finds it (O_PATH: no device is opened, nothing is read).
// `whole` tells whether every such name was held. With `exchanged` every new file took its
// target's place by an exchange, which left the old file under the temporary's name: the name it
// would have been set aside under was never made.
struct HeldNames {
  std::vector<std::string> paths;
  std::vector<int> fds;
  bool whole = true;
};

HeldNames hold_spare_names(const FileSystem& files, const std::vector<Step>& steps,
                           bool exchanged) {
  HeldNames held;
  for (const Step& step : steps) {
    if (!step.new_id && !step.old_id) continue;
    for (const std::string* name : {&step.temp, &step.aside}) {
      if (name->empty() || (exchanged && step.new_id && name == &step.aside)) continue;
      // The file held is what the name is looked at by: a name of nothing is left, and so is a
      // name of another file.
      int fd = -1;
      FileId id;
      if (int err = files.hold_file(*name, fd, id)) {
        if (err != ENOENT) held.whole = false;
        continue;
      }
      if (id == step.new_id || id == step.old_id) {
        held.paths.push_back(*name);
        held.fds.push_back(fd);
      } else {
        files.let_go(fd);
      }
    }
  }
  return held;
}

// The spare names of every step removed. With many steps (the old pages of a paged run) or
// large files (the two screens of a long list) the file system's freeing of the old files' blocks
// would be a large part of the run (2,858 old pages took 150-450 ms on eight threads), so with
// `elsewhere` each name goes while a process of its own holds the file open, and that process
// lets go of them, which frees their blocks, once every name is gone: no old name is left when
// the run ends, and the run does not wait for the freeing. Where that process cannot be started,
// each removal waits for it as before. `exchanged` as for hold_spare_names.
void remove_spare_names(const FileSystem& files, const std::vector<Step>& steps, bool elsewhere,
                        bool exchanged) {
  if (!elsewhere) return remove_spare_names_now(files, steps);
  HeldNames held;
  int gate = -1;
  try {
    held = hold_spare_names(files, steps, exchanged);
    if (!held.fds.empty() && files.keep_held_elsewhere(held.fds, gate) != 0) gate = -1;
  } catch (...) {
    // Out of memory for the lists: the removals wait.
  }
  if (gate < 0) {
    for (int fd : held.fds) files.let_go(fd);
    return remove_spare_names_now(files, steps);
  }
  for (std::size_t i = 0; i < held.paths.size(); ++i) {
    files.remove_path(held.paths[i]);
    files.let_go(held.fds[i]);
  }
  files.let_go(gate);
  // A name that no longer held the file when it was opened is looked at again.
  if (!held.whole) remove_spare_names_now(files, steps);
}

// Tells whether the target of a step holds a file that is neither the step's new file nor its
// old one: one that a run from another working directory put there after a crash cut this
// commit short, before the repair.
bool overtaken(const FileSystem& files, const Step& step) {
  std::optional<FileId> now = id_at(files, step.target);
  return now && !(step.new_id && *now == *step.new_id) && !(step.old_id && *now == *step.old_id);
}

// Puts each step back, the last first, by what its names hold now, so that it serves for a
// commit that failed at any step and for one a crash cut short. Returns the targets that could
// not be put back; their old files stay where they are.
std::vector<std::string> put_back(const FileSystem& files, const std::vector<Step>& steps) {
  std::vector<std::string> failed;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (overtaken(files, *step)) {
      // A later run replaced the target since the crash: its file stays.
      remove_spare_names(files, *step);
      continue;
    }
    if (step->old_id) {
      if (!holds(files, step->target, step->old_id)) {
        // Exchanged, the old file has the temporary's name; set aside, the aside name.
        const std::string& from = holds(files, step->temp, step->old_id) ? step->temp : step->aside;
        if (!holds(files, from, step->old_id) || files.rename_path(from, step->target) != 0) {
          failed.push_back(step->target);
          continue;
        }
      }
    } else if (holds(files, step->target, step->new_id) && files.remove_path(step->target) != 0) {
      failed.push_back(step->target);
      continue;
    }
    remove_spare_names(files, *step);
  }
  return failed;
}

std::vector<std::string> targets_of(const std::vector<Step>& steps) {
  std::vector<std::string> targets;
  for (const Step& step : steps) targets.push_back(step.target);
  return targets;
}

}  // namespace

OutputSet::OutputSet(const FileSystem& files, const DirectoryLock* held)
    : files_(files), held_(held) {}

OutputSet::~OutputSet() {
  // The outputs go first, with their temporaries, and then the locks.
  outputs_.clear();
  locks_.clear();
}

void OutputSet::lock_directory_of(const std::string& target, std::string_view dos_name,
                                  const FileId* found) {
  const std::string dir = parent_of(target);
  struct stat st {};
  if (found == nullptr && ::stat(dir.c_str(), &st) != 0) throw OpenFailure{std::string(dos_name)};
  const FileId id = found != nullptr ? *found : id_of(st);
  if (std::find(directories_.begin(), directories_.end(), id) != directories_.end()) return;
  // The run's own lock on its working directory covers it already; any other is taken here.
  if (held_ == nullptr || !held_->covers(id)) {
    std::unique_ptr<DirectoryLock> lock = files_.lock_directory(dir);
    if (!lock) throw OpenFailure{std::string(dos_name)};
    locks_.push_back(std::move(lock));
  }
  directories_.push_back(id);
  remove_stale_temporaries(files_, dir);
}

OutputFile& OutputSet::add(std::string_view dos_name) {
  // Every output holds a file open until the commit; a long list in short pages needs more than
  // the usual limit of 1,024.
  if (outputs_.empty()) allow_most_open_files();
  std::unique_ptr<OutputFile> out =
      on_device(dos_name, [&] { return files_.create_output(dos_name); });
  if (!out) throw OpenFailure{std::string(dos_name)};
  out->set_name(std::string(dos_name));
  if (!out->direct()) lock_directory_of(out->target_path(), dos_name, &out->directory());
  outputs_.push_back(std::move(out));
  finished_ = false;
  return *outputs_.back();
}

void OutputSet::remove_at_commit(std::string_view dos_name) {
  // A link goes itself: what it leads to may be anybody's file.
  std::string target = files_.host_path(dos_name);
  if (target.empty()) throw OpenFailure{std::string(dos_name)};
  lock_directory_of(target, dos_name);
  removals_.emplace_back(std::string(dos_name), std::move(target));
}

void OutputSet::name_temporaries() {
  if (aside_names_.size() == outputs_.size()) return;
  aside_names_.assign(outputs_.size(), "");
  NameDraws draws(outputs_.size());
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    OutputFile& out = *outputs_[i];
    if (out.direct()) continue;
    const std::string dir = parent_of(out.target_path());
    // The temporary's name, should it need one, and the name its old file may go to.
    std::array<std::string, 2> names = fresh_names(files_, dir, draws);
    aside_names_[i] = names[1];
    // The unnamed temporary gets a name beside its target, for the journal and the rename,
    // locked first, as a named temporary is from the start, so that the clean-up of stale
    // temporaries never takes it for one a killed run left (a file system that cannot lock goes
    // without).
    if (out.temporary_path().empty()) files_.lock_file(out.descriptor());
    for (int attempt = 0; out.temporary_path().empty(); ++attempt) {
      if (attempt > 0) names[0] = fresh_names(files_, dir, draws)[0];
      int err = files_.name_descriptor(out.descriptor(), names[0]);
      if (err == 0) {
        out.name_temporary(names[0]);
      } else if (err != EEXIST || attempt > 100) {
        aside_names_.clear();
        throw_errno(err);
      }
    }
  }
}

// Names every temporary and lists the steps, each with what its target will hold just before
// it (for two outputs naming one file, the second replaces the first).
std::vector<OutputSet::Step> OutputSet::plan() {
  std::vector<Step> steps;
  // What each target planned so far will hold (a look-up, since a paged run has thousands).
  std::unordered_map<std::string, std::optional<FileId>> planned;
  auto old_of = [&](const std::string& target) -> std::optional<FileId> {
    auto it = planned.find(target);
    return it != planned.end() ? it->second : id_at(files_, target);
  };
  name_temporaries();
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    const std::unique_ptr<OutputFile>& out = outputs_[i];
    if (out->direct()) continue;
    Step step{out->name(),     out->target_path(), out->temporary_path(),
              aside_names_[i], out->file(),        old_of(out->target_path())};
    planned[step.target] = step.new_id;
    steps.push_back(std::move(step));
  }
  NameDraws draws(removals_.size());
  for (const auto& [name, target] : removals_) {
    std::optional<FileId> old = old_of(target);
    if (!old) continue;
    steps.push_back(Step{name, target, "", fresh_names(files_, parent_of(target), draws)[1],
                         std::nullopt, old});
    planned[target] = std::nullopt;
  }
  return steps;
}

void OutputSet::put_in_place(const Step& step) {
  if (!step.new_id) {
    if (int err = files_.rename_path(step.target, step.aside)) throw_errno(err);
    return;
  }
  if (!step.old_id) {
    if (int err = files_.rename_path(step.temp, step.target)) throw_errno(err);
    return;
  }
  if (exchange_works_) {
    int err = files_.exchange(step.temp, step.target);
    if (err == 0) return;
    if (!is_unsupported(err)) throw_errno(err);
    exchange_works_ = false;
  }
  // Without an exchange, a second name keeps the old file until the commit has succeeded: a
  // link where the file system has them, else the old file renamed aside.
  if (links_work_) {
    int err = files_.link_path(step.target, step.aside);
    if (err != 0 && !links_unsupported(err)) throw_errno(err);
    if (err != 0) links_work_ = false;
  }
  if (!links_work_) {
    if (int err = files_.rename_path(step.target, step.aside)) throw_errno(err);
  }
  if (int err = files_.rename_path(step.temp, step.target)) throw_errno(err);
}

// Puts back a commit that failed before its journal was marked complete.
void OutputSet::undo(const std::vector<Step>& steps) {
  std::vector<std::string> failed = put_back(files_, steps);
  sync_directories(files_, directories_of(targets_of(steps)));
  if (!failed.empty()) {
    // Each temporary may hold an old file now: none is removed, and the journal stays.
    for (const auto& out : outputs_) out->release_temporary();
    throw RollbackFailure{std::move(failed)};
  }
  files_.remove_path(journal_path(files_));
  sync_directories(files_, {files_.work_dir()});
}

void OutputSet::finish() {
  // With a few outputs, each is flushed by itself; with many, their flushes one after another
  // would wait for the disk once each (2,858 files took 0.45 s to 3.5 s where one flush of the
  // file system takes 70 ms).
  if (finished_) return;
  if (outputs_.size() < kManyOutputs) {
    for (const auto& out : outputs_) out->finish();
    finished_ = true;
    return;
  }
  // Written out on threads (2,858 pages took 21 ms one after another), but a file written
  // directly, where order may matter (a terminal, a pipe), in turn on this one; the failure
  // reported is that of the first output in the set's order that failed.
  {
    std::vector<std::exception_ptr> failures(outputs_.size());
    auto write_out = [&](std::size_t i) noexcept {
      try {
        outputs_[i]->write_out();
      } catch (...) {
        failures[i] = std::current_exception();
      }
    };
    on_threads(outputs_.size(), [&](std::size_t i) noexcept {
      if (!outputs_[i]->direct()) write_out(i);
    });
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      if (outputs_[i]->direct()) write_out(i);
      if (failures[i]) std::rethrow_exception(failures[i]);
    }
  }
  // A temporary lies on the file system of the directory it was made in.
  std::vector<OutputFile*> systems;
  for (const auto& out : outputs_) {
    const std::uint64_t device = out->directory().device;
    if (out->direct() || std::any_of(systems.begin(), systems.end(), [&](const OutputFile* o) {
          return o->directory().device == device;
        })) {
      continue;
    }
    systems.push_back(out.get());
  }
  // While the file systems write the new files out, the temporaries get their names (the
  // commit's naming took as long as the flush: 2,858 pages 60 ms each); the directories are
  // flushed again before the journal names them.
  std::vector<int> flushed(systems.size(), 0);
  auto flush_all = [&]() noexcept {
    for (std::size_t i = 0; i < systems.size(); ++i)
      flushed[i] = files_.sync_file_system(systems[i]->descriptor());
  };
  std::exception_ptr naming;
  {
    std::thread flusher = start_thread_without_signals(kCommitThreadName, flush_all);
    if (!flusher.joinable()) flush_all();
    try {
      name_temporaries();
    } catch (...) {
      naming = std::current_exception();
    }
    if (flusher.joinable()) flusher.join();
  }
  const bool all_flushed =
      std::all_of(flushed.begin(), flushed.end(), [](int err) { return err == 0; });
  if (all_flushed && !naming && files_.file_system_flush_reports_each_file()) {
    // Every file is on disk: a flush of each would only ask the disk to flush once more, 2,858
    // times for as many pages (28 ms).
    for (const auto& out : outputs_) {
      if (out->direct()) {
        out->finish();
      } else {
        out->finish_flushed();
      }
    }
    finished_ = true;
    return;
  }
  // Each file's own flush, on threads; it tells which file could not be written back. The
  // failure reported is that of the first file that failed, as one after another would report
  // it, else that of the file system's flush, else that of the naming.
  std::vector<std::exception_ptr> failures(outputs_.size());
  on_threads(outputs_.size(), [&](std::size_t i) noexcept {
    try {
      outputs_[i]->finish();
    } catch (...) {
      failures[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  for (std::size_t i = 0; i < systems.size(); ++i) {
    on_device(systems[i]->name(), [&] {
      if (flushed[i] != 0) throw_errno(flushed[i]);
    });
  }
  if (naming) std::rethrow_exception(naming);
  finished_ = true;
}

void OutputSet::commit() {
  if (committed_) return;
  // The last moment a signal stops the run; once the set goes into place it all does.
  check_interrupt();
  // Every new file is on disk before the first target changes.
  finish();
  SignalHold hold;
  std::vector<Step> steps = plan();
  if (!steps.empty()) {
    const std::vector<std::string> dirs = directories_of(targets_of(steps));
    // The temporaries' names are on disk before the journal names them.
    if (int err = sync_directories(files_, dirs)) throw_errno(err);
    JournalFile journal(files_);
    journal.write(steps);
    try {
      for (const Step& step : steps) on_device(step.name, [&] { put_in_place(step); });
      if (int err = sync_directories(files_, dirs)) throw_errno(err);
      if (int err = journal.mark_complete()) throw_errno(err);
    } catch (...) {
      undo(steps);
      throw;
    }
    std::uint64_t bytes = 0;
    for (const auto& out : outputs_) bytes += out->size();
    remove_spare_names(files_, steps, steps.size() >= kManyOutputs || bytes >= kLargeOutputs,
                       exchange_works_);
    files_.remove_path(journal_path(files_));
  }
  for (const auto& out : outputs_) out->release_temporary();
  // Each close of many a page's file lets go of its lock and its inode (2,858 took 10 ms).
  on_threads(outputs_.size(), [&](std::size_t i) noexcept { outputs_[i]->close_file(); });
  committed_ = true;
  // Settled before the hold ends, so that no signal after it ends the run either.
  settle_ending_signals();
  signal_during_commit_ = hold.take();
}

Repair repair_interrupted_commit(const FileSystem& files) {
  const std::string path = journal_path(files);
  std::string text;
  // A journal names files to rename: one that another user could have written is never obeyed.
  if (int err = files.read_own_file(path, text)) {
    if (err == ENOENT) return Repair::kNone;
    if (err == EPERM || err == ELOOP) throw OpenFailure{kJournalName};
    throw_errno(err);
  }
  SignalHold hold;
  const Journal journal = parse_journal(text);
  // The directories of the set are locked as a commit locks them, so that no run from another
  // working directory writes there meanwhile; the caller holds the working directory's lock.
  std::vector<std::unique_ptr<DirectoryLock>> locks;
  FileId work;
  if (int err = files.identify_followed(files.work_dir(), work)) throw_errno(err);
  std::vector<FileId> locked{work};
  for (const std::string& dir : directories_of(targets_of(journal.steps))) {
    FileId id;
    if (files.identify_followed(dir, id) != 0) continue;
    if (std::find(locked.begin(), locked.end(), id) != locked.end()) continue;
    std::unique_ptr<DirectoryLock> lock = files.lock_directory(dir);
    if (!lock) throw OpenFailure{dir + "/" + kLockFileName};
    locks.push_back(std::move(lock));
    locked.push_back(id);
  }
  Repair repair = Repair::kRolledBack;
  if (journal.complete) {
    for (const Step& step : journal.steps) remove_spare_names(files, step);
    repair = Repair::kCompleted;
  } else if (journal.whole) {
    // Not whole, the journal was cut short while it was written, before any step was made.
    std::vector<std::string> failed = put_back(files, journal.steps);
    if (int err = sync_directories(files, directories_of(targets_of(journal.steps)))) {
      throw_errno(err);
    }
    if (!failed.empty()) throw RollbackFailure{std::move(failed)};
  }
  if (int err = files.remove_path(path)) throw_errno(err);
  if (int err = sync_directories(files, {files.work_dir()})) throw_errno(err);
  return repair;
}

}  // namespace vale
