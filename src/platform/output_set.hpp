// A set of output files that replace their targets together or not at all, for screens that
// belong together (the plain and the ANSI goodbye screen, and any further files of one run).
//
//   OutputSet outputs(files, &work_dir_lock);
//   OutputFile& plain = outputs.add("GOODBYE.ASC");
//   OutputFile& ansi = outputs.add("GOODBYE.ANS");
//   outputs.remove_at_commit("OLDPAGE.ANS");    // optional: a file that goes with the commit
//   ... write plain and ansi ...
//   outputs.commit();                           // all in place, or all as they were
//
// Each output is written to a temporary file beside its target. commit() flushes every one of
// them to disk, gives each a name and writes the commit's journal (kJournalName in the working
// directory: every step, with the device and inode of each new and each old file), flushed to
// disk, before the first target changes. Then it puts each output in place (an atomic exchange
// with the target where the file system offers one, else the old file is kept under a second
// name, linked or renamed aside), makes the removals, flushes the directories and marks the
// journal complete; only then are the old files and the journal removed. A failure at any step
// puts back every step before it, in reverse order, so each target and each file to remove is
// as it was. INT, TERM, HUP and QUIT wait while the set goes into place (SignalHold).
//
// A crash or SIGKILL inside the commit leaves the journal behind: the next run in that working
// directory calls repair_interrupted_commit() first, which puts the set back wholly as it was,
// or, where the journal was marked complete, finishes the removal of the old files.
//
// Destroyed uncommitted (a report, an exception, a signal), the set removes its temporaries and
// touches no target. While the set lives it locks every directory it writes into or removes
// from, so that two runs never mix their files there; a directory another run holds is refused
// at once, never waited for, so two runs cannot wait for each other whatever the order of their
// directories.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.hpp"

namespace vale {

// The name of the commit's journal in the working directory.
inline constexpr const char* kJournalName = "VALEWORK.JNL";

// A commit whose undoing failed at some step: the targets (host paths) that could not be put
// back. The journal and every old file set aside stay, for the next run to repair.
struct RollbackFailure {
  std::vector<std::string> file_names;
};

class OutputSet {
 public:
  // `held`, when given, is a directory lock the run holds already (its working directory): the
  // set writes into that directory under it.
  explicit OutputSet(const FileSystem& files, const DirectoryLock* held = nullptr);
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Starts an output that will replace `dos_name` and returns it to be written; it belongs to
  // the set. The first output into a directory locks it and removes the temporary files that
  // killed runs left there. The first output of a set lets the process hold as many files open
  // as the system allows it, since every output stays open until the commit. Throws
  // OpenFailure{dos_name} when the file cannot be created or another run holds the directory,
  // GeneralError when the system fails.
  OutputFile& add(std::string_view dos_name);
  // Removes `dos_name`, if it exists then, at commit; a symbolic link is removed itself, never
  // the file it leads to. Throws OpenFailure{dos_name} when another run holds its directory.
  void remove_at_commit(std::string_view dos_name);
  // Finishes every output (OutputFile::finish), in the order they were added: each written out
  // and flushed to disk. Many outputs, the pages of a paged run, are flushed together: every one
  // written out (on several threads, but those written directly in turn), then one flush of each
  // file system that holds them, while the unnamed temporaries get their names, then each file's
  // own flush, which has nothing left to write then but still tells of a failure to write that file
  // back. Throws what finish() throws, for the first output that fails (a failed flush of a file
  // system before a failed naming). commit() calls it first.
  void finish();
  // Puts every output in place and makes the removals, in the order they were given; when two
  // outputs name one file, the one added last is what stays. A signal noted before is the last
  // to stop the run: it throws Interrupted, every target as it was. Throws GeneralError on a
  // failure, after which every target is as it was, or RollbackFailure when one could not be
  // put back. A second call does nothing.
  void commit();
  // A signal that came while the set went into place (the lowest of them), or 0.
  int signal_during_commit() const { return signal_during_commit_; }

  // One step of a commit, as its journal names it.
  struct Step;

 private:
  // Locks the directory of `target`; `found` is its identity where the caller has it.
  void lock_directory_of(const std::string& target, std::string_view dos_name,
                         const FileId* found = nullptr);
  // Gives every unnamed temporary a name beside its target. Throws GeneralError.
  void name_temporaries();
  std::vector<Step> plan();
  void put_in_place(const Step& step);
  void undo(const std::vector<Step>& steps);

  const FileSystem& files_;
  const DirectoryLock* held_;
  // The lock of each directory written into that `held_` does not cover; released after the
  // outputs are gone.
  std::vector<std::unique_ptr<DirectoryLock>> locks_;
  std::vector<FileId> directories_;  // every directory written into or removed from
  std::vector<std::unique_ptr<OutputFile>> outputs_;
  // The files to remove at the commit: each name as the run gave it, and its host path.
  std::vector<std::pair<std::string, std::string>> removals_;
  // The name each output's old file may go to, drawn when the temporaries are named.
  std::vector<std::string> aside_names_;
  bool exchange_works_ = true;
  bool links_work_ = true;
  bool finished_ = false;  // every output finished; add() starts another
  bool committed_ = false;
  int signal_during_commit_ = 0;
};

// What repair_interrupted_commit() found.
enum class Repair {
  kNone,        // no interrupted commit
  kRolledBack,  // every file is again as before the interrupted commit
  kCompleted,   // every file of the interrupted commit is in place
};

// Repairs the set of a commit that a crash or SIGKILL interrupted in the working directory of
// `files`, from its journal: every target back to what it was before, or, where the journal was
// marked complete, the old files set aside removed. The journal goes once the set is whole.
// The caller holds the lock of the working directory; the other directories of the set are
// locked while they are repaired. Throws RollbackFailure when a file cannot be put back (the
// journal stays), OpenFailure when the journal is not a file of the running user's own with mode
// 0600 (a link, a file another user planted: it is left alone, and so is the set) or when another
// run holds a directory of the set (naming its lock file), GeneralError when the journal cannot
// be read or removed.
Repair repair_interrupted_commit(const FileSystem& files);

}  // namespace vale
