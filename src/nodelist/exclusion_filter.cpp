#include "nodelist/exclusion_filter.hpp"

#include <string>
#include <string_view>
#include <unordered_set>

#include "common/text.hpp"

namespace vale {

void exclusion_filter(const Settings& settings, Host& host, WorkFile& work) {
  inform(host.console, "Filtering out excluded nodes...");
  WorkFile kept(host.files, kSecondWorkFileName, work.record_size());
  // Compared exactly, so a set of the trimmed entries answers for each record at once; the
  // entries stay in the settings while the filter runs, so the set holds views of them.
  std::unordered_set<std::string_view> excluded;
  for (const std::string& entry : settings.exclude_list) excluded.emplace(trimmed(entry));
  // Records are looked at and copied as their bytes; none is decoded.
  for (std::int64_t n = 1; n <= work.record_count(); ++n) {
    const char* record = work.record_bytes(n);
    const std::string_view node_number = record_field(record, kNodeNumberOffset, kNodeNumberWidth);
    if (excluded.count(trimmed(node_number)) == 0) kept.append_bytes(record);
  }
  work.replace_with(kept);
}

}  // namespace vale
