// Test support: a file system that fails, or lets a test act, on cue, and that can crash at any
// host call of a commit and then lose power, dropping what was not flushed to disk.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/host_paths.hpp"
#include "support/scratch.hpp"

namespace vale::testing {

// A file system whose commit calls fail on cue: `fail(call, name)` returns the errno value that
// the call gives on the file or directory `name` (the last part of its path); 0 lets it through.
// The calls are "exchange", "rename", "link", "sync" (a directory), "fsync" (a file, named as
// /proc shows its descriptor, "unnamed" for an unnamed temporary), "syncfs" (the file system of
// a file, named as "fsync" names it), "name" (an unnamed temporary
// linked), "remove", "create" and "append" (the journal), each recorded in `calls` as "call name",
// and "identify", "lock" and "read", which are not recorded.
//
// `crash_at` = n stops the process at the n-th recorded call, as SIGKILL or a power loss would:
// that call and every host call after it do nothing and fail with EIO. lose_power() then does
// what a power loss does to what the calls left (as leveldb's FaultInjectionTestEnv does): every
// file the commit wrote is cut back to what its last flush (fsync) put on disk, and every change to
// a directory made since that directory was last flushed is undone, the last first.
//
// `before_open` and `before_output` run before each input open and each output creation.
class CuedFileSystem : public FileSystem {
 public:
  CuedFileSystem(std::string work_dir, std::string root_dir)
      : FileSystem(work_dir, std::move(root_dir)), trash_(work_dir + ".trash") {
    std::filesystem::create_directories(trash_);
  }
  ~CuedFileSystem() override {
    std::error_code ignored;
    std::filesystem::remove_all(trash_, ignored);
  }

  std::function<int(const std::string& call, const std::string& name)> fail =
      [](const std::string&, const std::string&) { return 0; };
  std::function<void(std::string_view)> before_open = [](std::string_view) {};
  std::function<void(std::string_view)> before_output = [](std::string_view) {};
  bool unnamed = true;  // false: every temporary is a named one
  // false: the flush of a file system tells of no file that could not be written back, as
  // before Linux 5.8.
  bool flush_reports_each_file = true;
  mutable std::vector<std::string> calls;
  int crash_at = 0;  // 0: no crash

  bool crashed() const { return crashed_; }

  // Drops what a power loss at the crash would have lost; see above.
  void lose_power() {
    for (auto op = changes_.rbegin(); op != changes_.rend(); ++op) undo(*op);
    changes_.clear();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work_dir(), ignored)) {
      struct stat st {};
      if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      auto file = unsynced_.find({st.st_dev, st.st_ino});
      if (file != unsynced_.end()) {
        EXPECT_EQ(::truncate(entry.path().c_str(), file->second), 0) << entry.path();
      }
    }
    unsynced_.clear();
  }

  std::unique_ptr<InputFile> open_input(std::string_view name) const override {
    before_open(name);
    return FileSystem::open_input(name);
  }
  std::unique_ptr<OutputFile> create_output(std::string_view name) const override {
    before_output(name);
    std::unique_ptr<OutputFile> out = FileSystem::create_output(name);
    if (out && !out->direct()) {
      made(out->descriptor());
      if (!out->temporary_path().empty())
        changes_.push_back({Change::kMade, out->temporary_path()});
    }
    return out;
  }

  // After a crash the run's own clean-up is gone with the process too.
  void delete_work_files() const override {
    if (!crashed_) FileSystem::delete_work_files();
  }
  bool remove(std::string_view name) const override {
    return !crashed_ && FileSystem::remove(name);
  }

  int sync_file(int fd) const override {
    return cued("fsync", descriptor_name(fd), [&] {
      int err = FileSystem::sync_file(fd);
      struct stat st {};
      if (err == 0 && ::fstat(fd, &st) == 0) unsynced_.erase({st.st_dev, st.st_ino});
      if (err == 0) synced_[{st.st_dev, st.st_ino}] = st.st_size;
      return err;
    });
  }
  // As the kernel's, the flush of the file system puts every file on disk that can be written
  // back, and (with `flush_reports_each_file`) tells of one that cannot: one whose "fsync" fails.
  int sync_file_system(int fd) const override {
    return cued("syncfs", descriptor_name(fd), [&] {
      int err = FileSystem::sync_file_system(fd);
      if (err != 0) return err;
      for (auto file = unsynced_.begin(); file != unsynced_.end();) {
        auto open = descriptors_.find(file->first);
        struct stat st {};
        if (open == descriptors_.end() || ::fstat(open->second, &st) != 0 ||
            std::make_pair(st.st_dev, st.st_ino) != file->first) {
          ++file;
        } else if (int failed = fail("fsync", last_part(descriptor_name(open->second)))) {
          if (flush_reports_each_file && err == 0) err = failed;
          ++file;
        } else {
          synced_[file->first] = st.st_size;
          file = unsynced_.erase(file);
        }
      }
      return err;
    });
  }
  bool file_system_flush_reports_each_file() const override { return flush_reports_each_file; }
  int name_descriptor(int fd, const std::string& path) const override {
    return cued("name", path, [&] {
      return changed(FileSystem::name_descriptor(fd, path), {Change::kMade, path});
    });
  }
  int identify(const std::string& path, FileId& id) const override {
    return unrecorded("identify", path, [&] { return FileSystem::identify(path, id); });
  }
  int remove_path(const std::string& path) const override {
    return cued("remove", path, [&] {
      const std::string kept = keep(path);
      int err = FileSystem::remove_path(path);
      if (err != 0 && !kept.empty()) ::unlink(kept.c_str());
      return changed(err, {Change::kRemoved, path, "", kept});
    });
  }
  int identify_followed(const std::string& path, FileId& id) const override {
    return unrecorded("identify", path, [&] { return FileSystem::identify_followed(path, id); });
  }
  int identify_descriptor(int fd, FileId& id) const override {
    return unrecorded("identify", descriptor_name(fd),
                      [&] { return FileSystem::identify_descriptor(fd, id); });
  }
  int hold_file(const std::string& path, int& fd, FileId& id) const override {
    return unrecorded("hold", path, [&] { return FileSystem::hold_file(path, fd, id); });
  }
  int keep_held_elsewhere(const std::vector<int>& held, int& gate) const override {
    return unrecorded("keep", "", [&] { return FileSystem::keep_held_elsewhere(held, gate); });
  }
  int lock_file(int fd) const override {
    return unrecorded("lock", descriptor_name(fd), [&] { return FileSystem::lock_file(fd); });
  }
  int exchange(const std::string& a, const std::string& b) const override {
    return cued("exchange", b, [&] {
      return changed(FileSystem::exchange(a, b), {Change::kExchanged, a, b});
    });
  }
  int rename_path(const std::string& from, const std::string& to) const override {
    return cued("rename", to, [&] {
      const std::string kept = keep(to);
      int err = FileSystem::rename_path(from, to);
      if (err != 0 && !kept.empty()) ::unlink(kept.c_str());
      return changed(err, {Change::kRenamed, from, to, kept});
    });
  }
  int link_path(const std::string& from, const std::string& to) const override {
    return cued("link", from, [&] {
      return changed(FileSystem::link_path(from, to), {Change::kMade, to});
    });
  }
  int sync_directory(const std::string& dir) const override {
    return cued("sync", dir, [&] {
      int err = FileSystem::sync_directory(dir);
      if (err == 0) {
        std::erase_if(changes_, [&](const Change& c) {
          const bool here = c.dir() == dir;
          if (here && !c.kept.empty()) ::unlink(c.kept.c_str());
          return here;
        });
      }
      return err;
    });
  }
  int read_directory(const std::string& dir, std::vector<std::string>& names) const override {
    return unrecorded("read", dir, [&] { return FileSystem::read_directory(dir, names); });
  }
  int create_file(const std::string& path, std::string_view bytes, int& fd) const override {
    return cued("create", path, [&] {
      int err = FileSystem::create_file(path, bytes, fd);
      if (err == 0) made(fd);
      return changed(err, {Change::kMade, path});
    });
  }
  int append_file(int fd, std::string_view bytes) const override {
    return cued("append", descriptor_name(fd), [&] {
      int err = FileSystem::append_file(fd, bytes);
      if (err == 0) made(fd);
      return err;
    });
  }

 protected:
  bool unnamed_temporaries() const override { return unnamed; }

 private:
  // A change to a directory not yet flushed, with what undoes it.
  struct Change {
    enum Kind { kMade, kRemoved, kRenamed, kExchanged };
    Change(Kind k, std::string first, std::string second = "", std::string second_name = "")
        : kind(k), a(std::move(first)), b(std::move(second)), kept(std::move(second_name)) {}
    Kind kind;
    std::string a;     // the name made or removed, or renamed from
    std::string b;     // renamed to, or exchanged with
    std::string kept;  // a second name of the file that the change unlinked, in the trash
    std::string dir() const {
      const std::string& name = a;
      return name.substr(0, name.rfind('/'));
    }
  };

  static std::string last_part(const std::string& path) { return path.substr(path.rfind('/') + 1); }

  static std::string descriptor_name(int fd) {
    char buf[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    const std::string name = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : link;
    // An unnamed temporary shows as "/dir/#123 (deleted)".
    return name.find(" (deleted)") != std::string::npos ? "unnamed" : name;
  }

  // Notes that the file on `fd` has data not yet flushed: a power loss cuts it back to the
  // length it had at its last flush.
  void made(int fd) const {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    auto synced = synced_.find({st.st_dev, st.st_ino});
    unsynced_[{st.st_dev, st.st_ino}] = synced == synced_.end() ? 0 : synced->second;
    descriptors_[{st.st_dev, st.st_ino}] = fd;
  }

  // Links the file that `path` names into the trash, so that a power loss can bring it back.
  std::string keep(const std::string& path) const {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "";
    const std::string kept = trash_ + "/" + std::to_string(++trash_count_);
    return ::link(path.c_str(), kept.c_str()) == 0 ? kept : "";
  }

  int changed(int err, Change change) const {
    if (err == 0) {
      changes_.push_back(std::move(change));
    } else if (!change.kept.empty()) {
      ::unlink(change.kept.c_str());
    }
    return err;
  }

  static void undo(const Change& c) {
    switch (c.kind) {
      case Change::kMade:
        ::unlink(c.a.c_str());
        break;
      case Change::kRemoved:
        if (!c.kept.empty()) ::rename(c.kept.c_str(), c.a.c_str());
        break;
      case Change::kRenamed:
        ::rename(c.b.c_str(), c.a.c_str());
        if (!c.kept.empty()) ::rename(c.kept.c_str(), c.b.c_str());
        break;
      case Change::kExchanged:
        ::renameat2(AT_FDCWD, c.a.c_str(), AT_FDCWD, c.b.c_str(), RENAME_EXCHANGE);
        break;
    }
  }

  template <typename Call>
  int cued(const std::string& call, const std::string& path, Call real) const {
    const std::lock_guard<std::recursive_mutex> one_at_a_time(mutex_);
    const std::string name = last_part(path);
    if (crashed_) return EIO;
    calls.push_back(call + " " + name);
    if (crash_at > 0 && static_cast<int>(calls.size()) >= crash_at) {
      crashed_ = true;
      return EIO;
    }
    if (int err = fail(call, name)) return err;
    return real();
  }

  template <typename Call>
  int unrecorded(const std::string& call, const std::string& path, Call real) const {
    const std::lock_guard<std::recursive_mutex> one_at_a_time(mutex_);
    if (crashed_) return EIO;
    if (int err = fail(call, path.substr(path.rfind('/') + 1))) return err;
    return real();
  }

  // A commit makes some calls on several threads at once (the removal of many old files).
  mutable std::recursive_mutex mutex_;
  std::string trash_;
  mutable int trash_count_ = 0;
  mutable bool crashed_ = false;
  mutable std::vector<Change> changes_;
  // Each file with data not yet flushed, and the length a power loss leaves it.
  mutable std::map<std::pair<dev_t, ino_t>, off_t> unsynced_;
  mutable std::map<std::pair<dev_t, ino_t>, off_t> synced_;
  // The descriptor each such file was last written through, for the flush of its file system.
  mutable std::map<std::pair<dev_t, ino_t>, int> descriptors_;
};

// `names` without the lock file that a set of outputs keeps in its directory while it lives.
inline std::vector<std::string> without_lock(std::vector<std::string> names) {
  std::erase(names, std::string(kLockFileName));
  return names;
}

// The names in `dir` that the program made for its temporary files.
inline std::vector<std::string> temporaries(const ScratchDir& dir) {
  std::vector<std::string> found;
  for (const std::string& name : dir.names()) {
    if (name.rfind(kTempPrefix, 0) == 0) found.push_back(name);
  }
  return found;
}

}  // namespace vale::testing
