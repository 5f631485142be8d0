/*
 * Runs write_fully against a scripted device to check that it carries on after short and
 * interrupted writes and reports every other failure as an error code. Each case gets a fresh
 * device, which hands out its answers in order and records the offset of each call, so the retries
 * can be checked along with the bytes.
 */
#include "platform/write_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "common/failure.hpp"

namespace vale {
namespace {

// A device that answers each call with the next of `answers` (a count taken, or -errno).
struct ScriptedDevice {
  std::vector<long> answers;
  std::size_t call = 0;
  std::string taken;
  std::vector<std::size_t> offsets;

  long operator()(const char* data, std::size_t count, std::size_t offset) {
    offsets.push_back(offset);
    // Once the script runs out, the device takes everything offered, so {3, 3, 3} ends with a
    // fourth call for the last byte at offset 9.
    long answer = call < answers.size() ? answers[call] : static_cast<long>(count);
    ++call;
    if (answer < 0) {
      errno = static_cast<int>(-answer);
      return -1;
    }
    std::size_t n = std::min(static_cast<std::size_t>(answer), count);
    taken.append(data, n);
    return static_cast<long>(n);
  }
};

TEST(WriteLoopTest, EveryByteIsHandedOverOrTheFailureReported) {
  const std::string bytes = "0123456789";
  struct Case {
    const char* name;
    std::vector<long> answers;
    int code;  // 0: every byte taken
    // A repeated offset marks a retry: after EINTR nothing was taken, so 0 and 4 each appear
    // twice.
    std::vector<std::size_t> offsets;
  };
  const Case kCases[] = {
      {"All at once", {}, 0, {0}},
      {"In pieces", {3, 3, 3}, 0, {0, 3, 6, 9}},
      {"Interrupted, then taken", {-EINTR, 4, -EINTR}, 0, {0, 0, 4, 4}},
      {"A device that takes nothing", {4, 0}, kDeviceIoError, {0, 4}},
      {"Disk full", {-ENOSPC}, kDiskFull, {0}},
      {"A reader that went away", {5, -EPIPE}, kDiskMediaError, {0, 5}},
      {"A file size limit", {-EFBIG}, kDiskMediaError, {0}},
  };
  for (const Case& c : kCases) {
    ScriptedDevice device;
    device.answers = c.answers;
    int code = 0;
    try {
      write_fully(device, bytes.data(), bytes.size());
    } catch (const GeneralError& e) {
      code = e.code;
    }
    EXPECT_EQ(code, c.code) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(device.taken, bytes) << c.name;
    }
    EXPECT_EQ(device.offsets, c.offsets) << c.name;
  }
}

}  // namespace
}  // namespace vale
