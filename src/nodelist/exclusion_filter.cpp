#include "nodelist/exclusion_filter.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/text.hpp"
#include "platform/worker_pool.hpp"

namespace vale {

namespace {

constexpr const char* kFilterThreadName = "exclusion";
constexpr std::size_t kFilterThreads = 7;
// A shorter list is looked at on the run's own thread: starting threads would cost more.
constexpr std::int64_t kThreadsFrom = 16384;

}  // namespace

void exclusion_filter(const Settings& settings, Host& host, WorkFile& work) {
  inform(host.console, "Filtering out excluded nodes...");
  WorkFile kept(host.files, kSecondWorkFileName, work.record_size());
  // Compared exactly, so a map of the trimmed entries answers for each record at once; the
  // entries stay in the settings while the filter runs, so the map holds views of them. Each
  // maps to its place in the list, where the threads note that a board matched it.
  std::unordered_map<std::string_view, std::size_t> excluded;
  for (const std::string& entry : settings.exclude_list) {
    excluded.emplace(trimmed(entry), excluded.size());
  }
  std::vector<char> matched(excluded.size(), 0);
  // The records read ahead at a time are looked up on several threads, each noting what it
  // found; the records kept are then copied as their bytes, in order, none decoded.
  const bool long_list = work.record_count() >= kThreadsFrom;
  WorkerPool pool(kFilterThreadName,
                  long_list ? WorkerPool::threads_for_machine(kFilterThreads) : 0);
  const std::size_t tasks = pool.threads() + 1;
  const std::size_t size = work.record_size();
  std::vector<char> keep;
  std::vector<std::vector<char>> found(tasks, std::vector<char>(excluded.size(), 0));
  for (std::int64_t n = 1; n <= work.record_count();) {
    std::size_t count = 0;
    const char* records = work.records_from(n, count);
    keep.assign(count, 1);
    pool.run(tasks, [&](std::size_t task) {
      for (std::size_t i = count * task / tasks; i < count * (task + 1) / tasks; ++i) {
        const std::string_view node_number =
            record_field(records + i * size, kNodeNumberOffset, kNodeNumberWidth);
        const auto match = excluded.find(trimmed(node_number));
        if (match == excluded.end()) continue;
        keep[i] = 0;
        found[task][match->second] = 1;
      }
    });
    kept.append_kept(records, keep);
    n += static_cast<std::int64_t>(count);
  }
  for (const std::vector<char>& task_found : found) {
    for (std::size_t i = 0; i < matched.size(); ++i) matched[i] |= task_found[i];
  }
  work.replace_with(kept);
  // A number mistyped in an EXCLUDE statement leaves its board on the screen; say so.
  for (const std::string& entry : settings.exclude_list) {
    if (matched[excluded.at(trimmed(entry))] != 0) continue;
    host.console.line_end();
    host.console.text("Warning: EXCLUDE " + std::string(trimmed(entry)) + " matches no board.");
  }
}

}  // namespace vale
