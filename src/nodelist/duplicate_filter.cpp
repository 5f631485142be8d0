#include "nodelist/duplicate_filter.hpp"

#include <string>

#include "common/text.hpp"
#include "nodelist/phone_set.hpp"

namespace vale {

void duplicate_filter(Host& host, WorkFile& work) {
  if (work.record_count() <= 1) return;
  host.console.line_end();
  host.console.text("Filtering out duplicate telephone numbers...");
  WorkFile kept(host.files, kSecondWorkFileName);
  // The numbers already kept are remembered, so each record is read once; memory grows with the
  // number of distinct telephone numbers only.
  PhoneSet kept_phones;
  NodeRecord record;
  for (std::int64_t n = 1; n <= work.record_count(); ++n) {
    work.read(n, record);
    if (kept_phones.insert(trimmed(record.phone))) kept.append(record);
  }
  work.replace_with(kept);
}

}  // namespace vale
