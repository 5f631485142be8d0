// A byte source over a string, for reading test bytes through the line reader.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "common/line_reader.hpp"

namespace vale::testing {

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int64_t length() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::size_t read_at(std::int64_t position, char* buffer, std::size_t count) override {
    ++reads;
    auto pos = static_cast<std::size_t>(position);
    if (pos >= bytes_.size()) return 0;
    std::size_t n = std::min(count, bytes_.size() - pos);
    std::memcpy(buffer, bytes_.data() + pos, n);
    return n;
  }
  int reads = 0;

 private:
  std::string bytes_;
};

}  // namespace vale::testing
