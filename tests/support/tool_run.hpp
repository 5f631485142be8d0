// Test support: a tool of the machine (a parser, a browser) run on the files of a run, its
// output captured, and the tool ended whatever happens.
#pragma once

#include <string>
#include <vector>

namespace vale::testing {

struct ToolOutcome {
  int status;          // the exit status; -1 when the tool did not exit by itself
  std::string output;  // stdout and stderr together
};

// Runs `argv` (argv[0] the tool's path) in a process group of its own, stdout and stderr
// captured. A tool still running after `limit_seconds` is killed with its whole group (status
// -1); so is one left behind when the test ends by an exception.
ToolOutcome run_tool(const std::vector<std::string>& argv, int limit_seconds = 120);

// The path of `name` in the system's program directories, or empty when it is not there.
std::string system_tool(const std::string& name);

}  // namespace vale::testing
