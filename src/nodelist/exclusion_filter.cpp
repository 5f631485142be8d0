#include "nodelist/exclusion_filter.hpp"

#include "common/text.hpp"

namespace vale {

namespace {

bool is_excluded(const Settings& settings, std::string_view node_number) {
  for (const std::string& entry : settings.exclude_list) {
    if (trimmed(entry) == node_number) return true;
  }
  return false;
}

}  // namespace

void exclusion_filter(const Settings& settings, Host& host, WorkFile& work) {
  host.console.line_end();
  host.console.text("Filtering out excluded nodes...");
  WorkFile kept(host.files, kSecondWorkFileName);
  NodeRecord record;
  for (std::int64_t n = 1; n <= work.record_count(); ++n) {
    work.read(n, record);
    if (!is_excluded(settings, trimmed(record.node_number))) kept.append(record);
  }
  work.replace_with(kept);
}

}  // namespace vale
