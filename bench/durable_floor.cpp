// The floors of a whole run, the least its work can cost on this machine.
//
// The durable floor: the least a safe replacement of a live goodbye screen costs. It reads the
// nodelist in large blocks; writes as many bytes as each screen holds, from a small buffer that
// stays in the processor's cache, as a run writes the rows it has just formatted, and starts the
// disk writing them as it goes; flushes both files to disk, exchanges each with its target,
// flushes the directory and deletes the old pair. Its host calls are its own, never the
// program's, so that the floor stays where it is while the program changes.
//
// The job floor: the same, and the least traffic of the work files the passes of a run need: the
// records written once, read and written again by each filter pass that runs, read by the
// formatting pass and by the rows, and deleted at the end.
//
// Run in the directory of the screens:
//   durable_floor NODELIST PLAIN_BYTES ANSI_BYTES PLAIN_SCREEN ANSI_SCREEN
//                 [RECORD_SIZE READS COMPILED KEPT...]
// where PLAIN_BYTES and ANSI_BYTES hold a run's screens (their length is written, and their first
// bytes fill the buffer); with the rest, the job floor: COMPILED records of RECORD_SIZE bytes
// written, then for each KEPT a filter pass that reads them all and writes KEPT of them, then
// READS readings of what is left.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Nodelists and work files are read in blocks of this size, and work files written in them.
constexpr std::size_t kBlock = std::size_t{1} << 20;
// The screens are written from a buffer of this size, which a processor's cache holds.
constexpr std::size_t kScreenBuffer = std::size_t{1} << 18;
// The disk is asked to start writing a screen's bytes every so many bytes.
constexpr std::uint64_t kWriteback = std::uint64_t{1} << 20;

[[noreturn]] void fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "durable_floor: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
  std::exit(1);
}

void write_all(int fd, const char* data, std::size_t count, const std::string& name) {
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n <= 0) fail("cannot write", name);
    data += n;
    count -= static_cast<std::size_t>(n);
  }
}

// Reads a file to its end in blocks; returns its length.
std::uint64_t read_through(int fd, std::vector<char>& block, const std::string& name) {
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0) fail("cannot read", name);
    if (n == 0) return total;
    total += static_cast<std::uint64_t>(n);
  }
}

// A screen being written: an unnamed file beside its target.
struct Screen {
  std::string target;
  std::uint64_t length = 0;
  std::vector<char> buffer;
  int fd = -1;
  std::uint64_t written = 0;
  std::uint64_t started = 0;  // bytes the disk has been asked to write
};

// The length of a run's screen and, in `buffer`, its first bytes repeated to fill it.
void take_reference(const char* path, Screen& screen) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) fail("cannot read", path);
  screen.length = static_cast<std::uint64_t>(st.st_size);
  screen.buffer.assign(kScreenBuffer, '\n');
  const ssize_t got = ::read(fd, screen.buffer.data(), screen.buffer.size());
  for (std::size_t at = got > 0 ? static_cast<std::size_t>(got) : kScreenBuffer; at < kScreenBuffer;
       ++at) {
    screen.buffer[at] = screen.buffer[at % static_cast<std::size_t>(got)];
  }
  ::close(fd);
}

void open_screen(Screen& screen) {
  screen.fd = ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (screen.fd < 0 || ::fchmod(screen.fd, 0644) != 0) fail("cannot create", screen.target);
}

// Writes the next piece of the screen; returns false when it is all written.
bool write_piece(Screen& screen) {
  if (screen.written >= screen.length) return false;
  const auto count = static_cast<std::size_t>(
      std::min<std::uint64_t>(kScreenBuffer, screen.length - screen.written));
  write_all(screen.fd, screen.buffer.data(), count, screen.target);
  screen.written += count;
  if (screen.written - screen.started >= kWriteback) {
    ::sync_file_range(screen.fd, static_cast<off_t>(screen.started),
                      static_cast<off_t>(screen.written - screen.started), SYNC_FILE_RANGE_WRITE);
    screen.started = screen.written;
  }
  return true;
}

// Gives the flushed screen a name beside its target and exchanges the two; returns the name that
// holds the old file, or empty when there was none.
std::string put_in_place(Screen& screen, int serial) {
  const std::string temp = ".floor-" + std::to_string(::getpid()) + "-" + std::to_string(serial);
  if (::linkat(screen.fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) != 0) {
    const std::string by_fd = "/proc/self/fd/" + std::to_string(screen.fd);
    if (::linkat(AT_FDCWD, by_fd.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      fail("cannot name", screen.target);
    }
  }
  ::close(screen.fd);
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, screen.target.c_str(), RENAME_EXCHANGE) == 0) {
    return temp;
  }
  if (::rename(temp.c_str(), screen.target.c_str()) != 0) fail("cannot rename", screen.target);
  return {};
}

// The work files' traffic: records written, filtered through a second file, read.
void work_traffic(std::size_t record_size, int reads, const std::vector<std::int64_t>& counts) {
  const std::string first = "VALEWORK.001";
  const std::string second = "VALEWORK.002";
  std::vector<char> block(kBlock / record_size * record_size, ' ');
  auto write_records = [&](int fd, std::int64_t records, const std::string& name) {
    auto left = static_cast<std::uint64_t>(records) * record_size;
    while (left > 0) {
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), left));
      write_all(fd, block.data(), count, name);
      left -= count;
    }
  };
  auto create = [](const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot create", name);
    return fd;
  };
  int work = create(first);
  write_records(work, counts.front(), first);
  for (std::size_t pass = 1; pass < counts.size(); ++pass) {
    const int kept = create(second);
    ::lseek(work, 0, SEEK_SET);
    read_through(work, block, first);
    write_records(kept, counts[pass], second);
    ::close(work);
    ::close(kept);
    if (::unlink(first.c_str()) != 0 || ::rename(second.c_str(), first.c_str()) != 0) {
      fail("cannot replace", first);
    }
    work = ::open(first.c_str(), O_RDWR | O_CLOEXEC);
    if (work < 0) fail("cannot open", first);
  }
  for (int r = 0; r < reads; ++r) {
    ::lseek(work, 0, SEEK_SET);
    read_through(work, block, first);
  }
  ::close(work);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc < 9) {
    std::fprintf(stderr,
                 "usage: durable_floor NODELIST PLAIN_BYTES ANSI_BYTES PLAIN_SCREEN ANSI_SCREEN "
                 "[RECORD_SIZE READS COMPILED KEPT...]\n");
    return 2;
  }
  std::vector<char> block(kBlock);
  const int nodelist = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (nodelist < 0) fail("cannot read", argv[1]);
  read_through(nodelist, block, argv[1]);
  ::close(nodelist);

  const bool job = argc > 6;
  if (job) {
    std::vector<std::int64_t> counts;
    for (int a = 8; a < argc; ++a) counts.push_back(std::atoll(argv[a]));
    work_traffic(static_cast<std::size_t>(std::atoll(argv[6])), std::atoi(argv[7]), counts);
  }

  Screen screens[2];
  screens[0].target = argv[4];
  screens[1].target = argv[5];
  take_reference(argv[2], screens[0]);
  take_reference(argv[3], screens[1]);
  for (Screen& screen : screens) open_screen(screen);
  // Row by row both screens grow together.
  while (write_piece(screens[0]) | write_piece(screens[1])) {
  }
  for (Screen& screen : screens) {
    if (::fsync(screen.fd) != 0) fail("cannot flush", screen.target);
  }
  std::string old[2];
  for (int i = 0; i < 2; ++i) old[i] = put_in_place(screens[i], i);
  const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) fail("cannot flush", ".");
  ::close(dir);
  for (const std::string& name : old) {
    if (!name.empty()) ::unlink(name.c_str());
  }
  if (job) ::unlink("VALEWORK.001");
  return 0;
}
