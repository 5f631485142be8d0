// Fuzzes the line reader: for any bytes and block size it must deliver exactly the plain split of
// the bytes at LF (behind a byte-order mark at the start), a CR before the LF dropped with it,
// with the size of each line end, the lines numbered from 1 and the bytes they took adding up to
// the file; or fail with code 5 for a line over the limit. Read a second time through a reader
// thread a few blocks ahead (the way a nodelist is read), it must deliver the very same lines,
// line ends and failure, and hand on the same bytes behind the first line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/failure.hpp"
#include "common/line_reader.hpp"
#include "platform/read_ahead.hpp"

namespace {

class Source : public vale::ByteSource {
 public:
  explicit Source(const std::string& b) : bytes_(b) {}
  std::int64_t length() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::size_t read_at(std::int64_t position, char* buffer, std::size_t count) override {
    auto pos = static_cast<std::size_t>(position);
    if (pos >= bytes_.size()) return 0;
    std::size_t n = std::min(count, bytes_.size() - pos);
    std::memcpy(buffer, bytes_.data() + pos, n);
    return n;
  }

 private:
  const std::string& bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::size_t block = 1 + data[0] % 64;
  if (data[0] >= 192) block = 4096 + data[0] % 3 - 1;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<std::string> expected;
  std::vector<std::size_t> ends;
  const bool marked = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
  std::size_t start = marked ? 3 : 0;
  for (std::size_t p; (p = bytes.find('\n', start)) != std::string::npos; start = p + 1) {
    const bool cr = p > start && bytes[p - 1] == '\r';
    expected.push_back(bytes.substr(start, p - start - (cr ? 1 : 0)));
    ends.push_back(cr ? 2 : 1);
  }
  if (start < bytes.size()) {
    expected.push_back(bytes.substr(start));
    ends.push_back(0);
  }
  bool too_long = false;
  for (const std::string& l : expected) too_long |= l.size() > vale::kMaxLineLength;

  // One reading of the bytes: what the reader delivered, and how it ended.
  struct Reading {
    std::vector<std::string> lines;
    std::vector<std::size_t> ends;
    std::size_t taken = 0;
    int failure = 0;
    bool ended = false;  // a read behind the end found nothing again
  };
  struct Rest : vale::ByteObserver {
    void take(std::string_view b) override { seen.append(b); }
    std::string seen;
  };
  // The observer's bytes are looked at once the reading is over (for the reader thread, once
  // it has ended), and only for a reading that came to the end: a thread may have read further
  // than a reader that failed.
  auto read = [&](vale::ByteSource& from, Rest& rest) {
    Reading r;
    vale::LineReader reader(from, block);
    std::string line;
    try {
      while (reader.read_line(line)) {
        r.lines.push_back(line);
        r.ends.push_back(reader.line_end_size());
        if (reader.line_number() != static_cast<std::int64_t>(r.lines.size())) std::abort();
        if (r.lines.size() == 1) reader.observe_rest(rest);
        r.taken += reader.bytes_taken();
      }
      r.ended = !reader.read_line(line);
    } catch (const vale::GeneralError& e) {
      r.failure = e.code;
    }
    return r;
  };

  Source source(bytes);
  Rest direct_rest;
  const Reading direct = read(source, direct_rest);
  Source ahead_source(bytes);
  Rest ahead_rest;
  Reading ahead;
  {
    vale::ReadAhead read_ahead(ahead_source, block, block * (1 + data[0] % 3), 1 + data[0] % 2);
    ahead = read(read_ahead, ahead_rest);
    read_ahead.finish();
  }
  if (ahead.lines != direct.lines || ahead.ends != direct.ends || ahead.taken != direct.taken ||
      ahead.failure != direct.failure || ahead.ended != direct.ended ||
      (direct.failure == 0 && ahead_rest.seen != direct_rest.seen)) {
    std::abort();
  }

  if (!direct.lines.empty() && direct.failure == 0) {
    const std::size_t behind = (marked ? 3 : 0) + direct.lines[0].size() + direct.ends[0];
    if (direct_rest.seen != bytes.substr(behind)) std::abort();
  }
  const std::size_t taken = (marked && expected.empty() ? 3 : 0) + direct.taken;
  for (std::size_t i = 0; i < direct.lines.size() && i < ends.size(); ++i) {
    if (direct.ends[i] != ends[i]) std::abort();
  }
  if (direct.failure != 0) {
    if (!too_long || direct.failure != 5) std::abort();
    for (std::size_t i = 0; i < direct.lines.size(); ++i) {
      if (direct.lines[i] != expected[i]) std::abort();
    }
    return 0;
  }
  if (!direct.ended || taken != bytes.size()) std::abort();  // the end stays the end
  if (too_long || direct.lines != expected) std::abort();
  return 0;
}
