// A nightly run as root into a directory that every user can write (sticky, as /tmp is): what
// another user plants there, a link under an output's name, a file of its own, a lock file or a
// lock on what it can read, never makes root write somewhere else, hand the user a published
// screen, or fail the run. A regular file is replaced whole wherever it lies, and a block device
// is never written.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::rows_of;
using testing::run_binary;
using testing::ScratchDir;

constexpr uid_t kNobody = 65534;

// Runs `act` in a child process as user nobody; false when the child cannot become nobody.
bool as_nobody(const std::function<bool()>& act) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(3);
    }
    ::_exit(act() ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A sticky directory that every user can write, with a control file and a nodelist of root's.
class SharedDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, and a second user to plant files";
    dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\n");
    dir.write("LIST.TXT", "Board A,555-1000,1:1/1,9600,V32B\r\n");
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
    if (!as_nobody([] { return true; })) GTEST_SKIP() << "no process can become user nobody here";
    victim.write("secret", "root's own file\n");
    ASSERT_EQ(::chmod(victim.file("secret").c_str(), 0600), 0);
  }

  // Plants a link `name` -> `target` in the shared directory as user nobody.
  void plant_link(const std::string& name, const std::string& target) {
    const std::string path = dir.file(name);
    ASSERT_TRUE(as_nobody([&] { return ::symlink(target.c_str(), path.c_str()) == 0; }));
  }

  // Runs the program as root; returns its status, with its last row in `last`.
  int run(const std::string& control) {
    dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\n" + control);
    testing::BinaryResult r = run_binary(dir.path());
    std::vector<std::string> rows = rows_of(r.output);
    last = rows.empty() ? "" : rows.back();
    return r.status;
  }

  ScratchDir dir;
  ScratchDir victim;
  std::string last;
};

TEST_F(SharedDirectoryTest, AnotherUsersLinkUnderAnOutputNameIsNeverFollowed) {
  // A block device of root's own, outside the shared directory (a root-only file where devices
  // cannot be made here).
  if (::mknod(victim.file("disk").c_str(), S_IFBLK | 0600, ::makedev(7, 200)) != 0) {
    victim.write("disk", "root's own file\n");
  }
  struct Case {
    const char* control;
    const char* name;  // the planted link
    std::string target;
  };
  const Case kCases[] = {
      {"", "GOODBYE.ANS", victim.file("secret")},
      // Names match without regard to case.
      {"", "goodbye.asc", victim.file("disk")},
      {"LAYOUT INTERNET\r\nSYNCTERMOUTPUT SYNCTERM.LST\r\n", "SYNCTERM.LST", victim.file("secret")},
      // A relative link, and one to a name that does not exist yet.
      {"", "GOODBYE.ANS", "../" + victim.path().substr(victim.path().rfind('/') + 1) + "/new"},
  };
  for (const Case& c : kCases) {
    plant_link(c.name, c.target);
    EXPECT_EQ(run(c.control), 2) << c.name;
    EXPECT_EQ(last, "Could not open file " +
                        std::string(c.name == std::string("goodbye.asc") ? "GOODBYE.ASC" : c.name))
        << c.name;
    EXPECT_EQ(victim.read("secret"), "root's own file\n") << c.name;
    EXPECT_FALSE(victim.exists("new")) << c.name;
    struct stat st {};
    ASSERT_EQ(::lstat(dir.file(c.name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name;
    ::unlink(dir.file(c.name).c_str());
  }
  // A link of root's own in the shared directory is followed: root made it.
  ASSERT_EQ(::symlink(victim.file("screen.ans").c_str(), dir.file("GOODBYE.ANS").c_str()), 0);
  EXPECT_EQ(run(""), 0) << last;
  EXPECT_TRUE(victim.exists("screen.ans"));
}

TEST_F(SharedDirectoryTest, AnotherUsersFileIsNotReplacedAndNeverGivesThatUserAScreen) {
  // nobody plants page 2 before root's first paged run, writable by all.
  const std::string planted = dir.file("GOODBYE2.ASC");
  ASSERT_TRUE(as_nobody([&] {
    int fd = ::open(planted.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    bool made = fd >= 0 && ::fchmod(fd, 0666) == 0 && ::write(fd, "nobody's\r\n", 10) == 10;
    ::close(fd);
    return made;
  }));
  dir.write("LIST.TXT", "Board A,555-1000,1:1/1,9600,V32B\r\nBoard B,555-1001,1:1/2,9600,V32B\r\n");
  EXPECT_EQ(run("ASCIIOUTPUT GOODBYE#.ASC\r\nANSIOUTPUT GOODBYE#.ANS\r\nPAGEROWS 1\r\n"), 2);
  EXPECT_EQ(last, "Could not open file GOODBYE2.ASC");
  EXPECT_EQ(dir.read("GOODBYE2.ASC"), "nobody's\r\n");
  EXPECT_FALSE(dir.exists("GOODBYE1.ASC"));  // nothing of the run was put in place

  // Root's own earlier screens are replaced, and stay root's.
  ::unlink(planted.c_str());
  EXPECT_EQ(run("ASCIIOUTPUT GOODBYE#.ASC\r\nANSIOUTPUT GOODBYE#.ANS\r\nPAGEROWS 1\r\n"), 0);
  EXPECT_EQ(run("ASCIIOUTPUT GOODBYE#.ASC\r\nANSIOUTPUT GOODBYE#.ANS\r\nPAGEROWS 1\r\n"), 0);
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("GOODBYE2.ASC").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 0022, 0u);
}

TEST_F(SharedDirectoryTest, NoOtherUserCanMakeTheRunFailByLocking) {
  // nobody holds a lock on the directory itself, which it may read, for as long as the run
  // lasts.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const std::string shared = dir.path();
  pid_t holder = ::fork();
  if (holder == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(3);
    }
    int fd = ::open(shared.c_str(), O_RDONLY | O_DIRECTORY);
    const char done = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = ::write(ready[1], &done, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(done, 'y');
  EXPECT_EQ(run(""), 0) << last;
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);

  // A lock file of nobody's under the run's lock name is planted: refused, nothing replaced.
  const std::string lock = dir.file(kLockFileName);
  ASSERT_TRUE(as_nobody([&] {
    int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ::close(fd);
    return fd >= 0;
  }));
  const std::string before = dir.read("GOODBYE.ANS");
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(last, "Could not open file VALEWORK.001");
  EXPECT_EQ(dir.read("GOODBYE.ANS"), before);
}

TEST_F(SharedDirectoryTest, AJournalAnotherUserPlantedIsNeverObeyed) {
  dir.write("GOODBYE.ANS", "root's screen\r\n");
  const std::string journal = dir.file("VALEWORK.JNL");
  const std::string text = "ValeWriter commit journal 1\nE\n";
  ASSERT_TRUE(as_nobody([&] {
    int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    bool made =
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return made;
  }));
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(last, "Could not open file VALEWORK.JNL");
  EXPECT_EQ(dir.read("GOODBYE.ANS"), "root's screen\r\n");
  EXPECT_TRUE(dir.exists("VALEWORK.JNL"));
}

TEST(ReplacedWholeTest, ARegularFileUnderDevIsReplacedWholeAndABlockDeviceIsRefused) {
  ScratchDir dir;
  dir.write("VALE.CTL", "");
  dir.write("LIST.TXT", "Board A,555-1000,1:1/1,9600,V32B\r\n");
  const std::string shm = "/dev/shm/" + dir.path().substr(dir.path().rfind('/') + 1);
  {
    int fd = ::open(shm.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) GTEST_SKIP() << "no /dev/shm here";
    ASSERT_EQ(::write(fd, "earlier\r\n", 9), 9);
    ::close(fd);
  }
  // A run that fails after the file was started leaves it as it was, not empty.
  dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\nANSIOUTPUT " + shm +
                            "\r\nASCIIOUTPUT MISSING\\GOODBYE.ASC\r\n");
  EXPECT_EQ(run_binary(dir.path()).status, 2);
  EXPECT_EQ(testing::read_file(shm), "earlier\r\n");
  struct stat before {};
  ASSERT_EQ(::stat(shm.c_str(), &before), 0);
  dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\nANSIOUTPUT " + shm + "\r\n");
  EXPECT_EQ(run_binary(dir.path()).status, 0);
  struct stat after {};
  ASSERT_EQ(::stat(shm.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // renamed over, never truncated in place
  EXPECT_NE(testing::read_file(shm).find("Board A"), std::string::npos);
  ::unlink(shm.c_str());

  if (::geteuid() != 0) return;
  if (::mknod(dir.file("DISK").c_str(), S_IFBLK | 0600, ::makedev(7, 201)) != 0) {
    GTEST_SKIP() << "block devices cannot be made here";
  }
  dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\nASCIIOUTPUT DISK\r\n");
  testing::BinaryResult r = run_binary(dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(rows_of(r.output).back(), "Could not open file DISK");
}

}  // namespace
}  // namespace vale
