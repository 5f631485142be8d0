// The built program on the host's own clock, set to another day by libfaketime: the newest list
// of a series by its stated date and the age of that list, as a nightly job on that day sees
// them. Skipped where libfaketime is not installed (Debian package faketime).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace vale {
namespace {

namespace fs = std::filesystem;
using testing::real_data;
using testing::rows_of;

// The preloaded library of faketime, or empty when it is not installed.
std::string faketime_library() {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib", ec)) {
    const fs::path library = entry.path() / "faketime" / "libfaketime.so.1";
    if (fs::exists(library, ec)) return library.string();
  }
  const fs::path plain = "/usr/lib/faketime/libfaketime.so.1";
  return fs::exists(plain, ec) ? plain.string() : "";
}

TEST(FakedClockBinaryTest, TheSeriesAndTheAgeOfItsListOnTheHostsClock) {
  const std::string library = faketime_library();
  if (library.empty()) GTEST_SKIP() << "libfaketime is not installed (Debian package faketime)";
  struct Case {
    const char* faked;  // the host's time for the run
    const char* warning;
    const char* updated;  // the date line of the screen
  };
  const Case kCases[] = {
      {"@2027-01-05 12:00:00",
       "Warning: TQWNET\\TQWNET.233 is dated August 21, 2026, 137 days before today.",
       "(This list was last updated on January 05, 2027)"},
      {"@2026-12-26 12:00:00",
       "Warning: TQWNET\\TQWNET.233 is dated August 21, 2026, 127 days before today.",
       "(This list was last updated on December 26, 2026)"},
  };
  for (const Case& c : kCases) {
    testing::ScratchDir dir;
    for (const char* day : {"005", "122", "226", "233", "360"}) {
      dir.write(std::string("TQWNET/TQWNET.") + day,
                real_data(std::string("tqwnet/tqwnet.") + day));
    }
    dir.write("VALE.CTL", "NODELIST FTSC TQWNET\\TQWNET.### 1337:1\r\n");
    testing::BinaryOptions options;
    options.in_child = [&library, &c] {
      ::setenv("LD_PRELOAD", library.c_str(), 1);
      ::setenv("FAKETIME", c.faked, 1);
      // A program built with AddressSanitizer wants its runtime first; libfaketime comes first.
      const char* asan = std::getenv("ASAN_OPTIONS");
      const std::string options_now = asan == nullptr ? "" : std::string(asan) + ":";
      ::setenv("ASAN_OPTIONS", (options_now + "verify_asan_link_order=0").c_str(), 1);
    };
    testing::BinaryProcess process(dir.path(), options);
    const testing::BinaryResult r = process.wait();
    ASSERT_EQ(r.status, 0) << c.faked << "\n" << r.output;
    const std::vector<std::string> rows = rows_of(r.output);
    ASSERT_GE(rows.size(), 8u) << r.output;
    EXPECT_EQ(rows[5].substr(0, 28), "Compiling TQWNET.233/1      ") << c.faked;
    EXPECT_EQ(rows[6], c.warning) << c.faked;
    EXPECT_NE(dir.read("GOODBYE.ASC").find(c.updated), std::string::npos) << c.faked;
  }
}

}  // namespace
}  // namespace vale
