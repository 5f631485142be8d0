// The durable floor of a whole run: the least a run must do to replace a live goodbye screen
// safely. It reads the nodelist, writes the bytes of both screens under temporary names beside
// their targets, flushes them to disk and renames them into place, through the program's own
// output files, so the flush and the rename are exactly those of a run. Run in the directory of
// the screens: durable_floor NODELIST PLAIN_BYTES ANSI_BYTES PLAIN_SCREEN ANSI_SCREEN, where
// PLAIN_BYTES and ANSI_BYTES hold the bytes of a run's screens (mapped, not read, so that
// getting them costs as little as a run's own rows in memory).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.hpp"
#include "platform/file_system.hpp"
#include "platform/output_set.hpp"

namespace {

// Pieces of the size the output file hands to the disk, so each is copied once and written once.
constexpr std::size_t kPiece = std::size_t{1} << 16;
// Nodelists are read in pieces of this size.
constexpr std::size_t kReadBlock = std::size_t{1} << 16;

// The bytes of a file, mapped read-only.
class MappedFile {
 public:
  explicit MappedFile(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return;
    size_ = static_cast<std::size_t>(st.st_size);
    if (size_ > 0) {
      void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (at != MAP_FAILED) data_ = static_cast<const char*>(at);
    }
    ::close(fd);
    ok_ = size_ == 0 || data_ != nullptr;
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return ok_; }
  std::string_view bytes() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool ok_ = false;
};

void write_in_pieces(vale::OutputFile& file, std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) file.write(bytes.substr(at, kPiece));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: durable_floor NODELIST PLAIN_BYTES ANSI_BYTES PLAIN_SCREEN ANSI_SCREEN\n");
    return 2;
  }
  try {
    vale::FileSystem files;
    std::unique_ptr<vale::InputFile> nodelist = files.open_input(argv[1]);
    if (!nodelist) {
      std::fprintf(stderr, "durable_floor: cannot read %s\n", argv[1]);
      return 1;
    }
    std::vector<char> block(kReadBlock);
    for (std::int64_t at = 0; at < nodelist->length();) {
      std::size_t got = nodelist->read_at(at, block.data(), block.size());
      if (got == 0) break;
      at += static_cast<std::int64_t>(got);
    }

    MappedFile plain_bytes(argv[2]);
    MappedFile ansi_bytes(argv[3]);
    if (!plain_bytes.ok() || !ansi_bytes.ok()) {
      std::fprintf(stderr, "durable_floor: cannot map the screens' bytes\n");
      return 1;
    }
    // The same steps as a run: both written, both flushed, then put in place as one set.
    vale::OutputSet outputs(files);
    vale::OutputFile& plain = outputs.add(argv[4]);
    vale::OutputFile& ansi = outputs.add(argv[5]);
    write_in_pieces(plain, plain_bytes.bytes());
    write_in_pieces(ansi, ansi_bytes.bytes());
    outputs.commit();
  } catch (const vale::OpenFailure& failure) {
    std::fprintf(stderr, "durable_floor: cannot create %s\n", failure.file_name.c_str());
    return 1;
  } catch (const vale::GeneralError& error) {
    std::fprintf(stderr, "durable_floor: failure, code %d\n", error.code);
    return 1;
  }
  return 0;
}
