#include "nodelist/exclusion_filter.hpp"

#include <string>
#include <string_view>
#include <unordered_map>

#include "common/text.hpp"

namespace vale {

void exclusion_filter(const Settings& settings, Host& host, WorkFile& work) {
  inform(host.console, "Filtering out excluded nodes...");
  WorkFile kept(host.files, kSecondWorkFileName, work.record_size());
  // Compared exactly, so a map of the trimmed entries answers for each record at once; the
  // entries stay in the settings while the filter runs, so the map holds views of them. Each
  // notes whether a board matched it.
  std::unordered_map<std::string_view, bool> excluded;
  for (const std::string& entry : settings.exclude_list) excluded.emplace(trimmed(entry), false);
  // Records are looked at and copied as their bytes; none is decoded.
  for (std::int64_t n = 1; n <= work.record_count(); ++n) {
    const char* record = work.record_bytes(n);
    const std::string_view node_number = record_field(record, kNodeNumberOffset, kNodeNumberWidth);
    const auto match = excluded.find(trimmed(node_number));
    if (match == excluded.end()) {
      kept.append_bytes(record);
    } else {
      match->second = true;
    }
  }
  work.replace_with(kept);
  // A number mistyped in an EXCLUDE statement leaves its board on the screen; say so.
  for (const std::string& entry : settings.exclude_list) {
    if (excluded.at(trimmed(entry))) continue;
    host.console.line_end();
    host.console.text("Warning: EXCLUDE " + std::string(trimmed(entry)) + " matches no board.");
  }
}

}  // namespace vale
