// Test support: a file system that fails, or lets a test act, on cue.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.hpp"
#include "support/scratch.hpp"

namespace vale::testing {

// A file system whose commit calls fail on cue: `fail(call, name)` returns the errno value that
// the call ("exchange", "rename", "link" or "sync") gives on the file or directory `name` (the
// last part of its path); 0 lets it through. Every commit call is recorded as "call name".
// `before_open` and `before_output` run before each input open and each output creation.
class CuedFileSystem : public FileSystem {
 public:
  using FileSystem::FileSystem;
  std::function<int(const std::string& call, const std::string& name)> fail =
      [](const std::string&, const std::string&) { return 0; };
  std::function<void(std::string_view)> before_open = [](std::string_view) {};
  std::function<void(std::string_view)> before_output = [](std::string_view) {};
  bool unnamed = true;  // false: every temporary is a named one
  mutable std::vector<std::string> calls;

  std::unique_ptr<InputFile> open_input(std::string_view name) const override {
    before_open(name);
    return FileSystem::open_input(name);
  }
  std::unique_ptr<OutputFile> create_output(std::string_view name) const override {
    before_output(name);
    return FileSystem::create_output(name);
  }

 protected:
  int exchange(const std::string& a, const std::string& b) const override {
    return cued("exchange", b, [&] { return FileSystem::exchange(a, b); });
  }
  int rename_path(const std::string& from, const std::string& to) const override {
    return cued("rename", to, [&] { return FileSystem::rename_path(from, to); });
  }
  int link_path(const std::string& from, const std::string& to) const override {
    return cued("link", from, [&] { return FileSystem::link_path(from, to); });
  }
  int sync_directory(const std::string& dir) const override {
    return cued("sync", dir, [&] { return FileSystem::sync_directory(dir); });
  }
  bool unnamed_temporaries() const override { return unnamed; }

 private:
  template <typename Call>
  int cued(const std::string& call, const std::string& path, Call real) const {
    const std::string name = path.substr(path.rfind('/') + 1);
    calls.push_back(call + " " + name);
    if (int err = fail(call, name)) return err;
    return real();
  }
};

// The names in `dir` that the program made for its temporary files.
inline std::vector<std::string> temporaries(const ScratchDir& dir) {
  std::vector<std::string> found;
  for (const std::string& name : dir.names()) {
    if (name.rfind(".valewriter-", 0) == 0) found.push_back(name);
  }
  return found;
}

}  // namespace vale::testing
