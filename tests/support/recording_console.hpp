// Test support: a console that remembers every call, for tests of what is written and when gauges
// are drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/progress.hpp"
#include "common/text.hpp"
#include "platform/console.hpp"

namespace vale::testing {

// Each call is one event: a line end is "\n", the bell "\a", text is itself, and a gauge is
// "[label bar]" with the label trimmed and the number of bar characters.
class RecordingConsole : public Console {
 public:
  void text(std::string_view cp437) override { events.emplace_back(cp437); }
  void line_end() override { events.emplace_back("\n"); }
  void bell() override { events.emplace_back("\a"); }
  void gauge(std::string_view row) override {
    std::size_t bar = 0;
    for (char c : row) bar += (c == static_cast<char>(205));
    events.push_back("[" + std::string(trimmed(row.substr(0, kGaugeLabelWidth))) + " " +
                     std::to_string(bar) + "]");
  }
  void set_banner_colour() override {}
  void finish() override {}

  std::vector<std::string> events;
};

}  // namespace vale::testing
