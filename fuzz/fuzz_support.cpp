/*
 * Keeps one scratch directory per process, created on first use and reused by every input, so that
 * a fuzzing run does not make a new one each time. Building a ScratchHost empties it, so an
 * input's files must be written after its host exists.
 */
#include "fuzz_support.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vale::fuzz {

namespace fs = std::filesystem;

namespace {
const std::string& scratch_dir() {
  static const std::string dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "valewriter-fuzz-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    return tmpl;
  }();
  return dir;
}
}  // namespace

const std::string& fresh_scratch_dir() {
  const std::string& dir = scratch_dir();
  std::error_code ec;
  // Subdirectories go too, with their contents. Errors are ignored, so a file that cannot be
  // removed stays for the next input.
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  return dir;
}

void write_scratch_file(const std::string& name, const std::string& bytes) {
  std::ofstream out(scratch_dir() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_scratch_file(const std::string& name) {
  std::ifstream in(scratch_dir() + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool scratch_file_exists(const std::string& name) {
  std::error_code ec;
  return fs::exists(scratch_dir() + "/" + name, ec);
}

ScratchHost::ScratchHost() : files(fresh_scratch_dir(), scratch_dir()) {}

}  // namespace vale::fuzz
