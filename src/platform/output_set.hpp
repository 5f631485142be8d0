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
// them to disk, then puts each in place (an atomic exchange with the target where the file system
// offers one, else the old file is kept under a second name until the last rename succeeded),
// makes the removals, and flushes the directories. A failure at any step undoes every step before
// it, so each target and each file to remove is as it was. Destroyed uncommitted (a report, an
// exception, a signal), the set removes its temporaries and touches no target.
//
// While the set lives it locks every directory it writes into or removes from, so that two runs
// never mix their files there; a directory another run holds is refused at once, never waited
// for, so two runs cannot wait for each other whatever the order of their directories.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.hpp"

namespace vale {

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
  // killed runs left there. Throws OpenFailure{dos_name} when the file cannot be created or
  // another run holds the directory, GeneralError when the system fails.
  OutputFile& add(std::string_view dos_name);
  // Removes `dos_name`, if it exists then, at commit; a symbolic link is removed itself, never
  // the file it leads to. Throws OpenFailure{dos_name} when another run holds its directory.
  void remove_at_commit(std::string_view dos_name);
  // Puts every output in place and makes the removals, in the order they were given; when two
  // outputs name one file, the one added last is what stays. Throws GeneralError on a failure,
  // after which every target is as it was. A second call does nothing.
  void commit();

 private:
  struct Step;
  void lock_directory_of(const std::string& target, std::string_view dos_name);
  void put_in_place(OutputFile& out, std::vector<Step>& done);
  void remove_aside(const std::string& target, std::vector<Step>& done);
  void roll_back(const std::vector<Step>& done);

  const FileSystem& files_;
  const DirectoryLock* held_;
  // One open descriptor per directory written into, locked unless `held_` covers it; released
  // after the outputs are gone.
  std::vector<std::unique_ptr<DirectoryLock>> locks_;
  std::vector<std::unique_ptr<OutputFile>> outputs_;
  std::vector<std::string> removals_;  // host paths
  bool committed_ = false;
};

}  // namespace vale
