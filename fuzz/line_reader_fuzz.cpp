// Fuzzes the line reader: for any bytes and block size it must deliver exactly the plain split of
// the bytes at LF (behind a byte-order mark at the start), a CR before the LF dropped with it,
// with the size of each line end, the lines numbered from 1 and the bytes they took adding up to
// the file; or fail with code 5 for a line over the limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/failure.hpp"
#include "common/line_reader.hpp"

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

  Source source(bytes);
  vale::LineReader reader(source, block);
  std::vector<std::string> got;
  std::string line;
  std::size_t taken = marked && expected.empty() ? 3 : 0;
  try {
    while (reader.read_line(line)) {
      if (got.size() < ends.size() && reader.line_end_size() != ends[got.size()]) std::abort();
      got.push_back(line);
      if (reader.line_number() != static_cast<std::int64_t>(got.size())) std::abort();
      taken += reader.bytes_taken();
    }
    if (reader.read_line(line)) std::abort();  // the end stays the end
    if (taken != bytes.size()) std::abort();
  } catch (const vale::GeneralError& e) {
    if (!too_long || e.code != 5) std::abort();
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] != expected[i]) std::abort();
    }
    return 0;
  }
  if (too_long || got != expected) std::abort();
  return 0;
}
