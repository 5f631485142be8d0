#include "nodelist/duplicate_filter.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "common/text.hpp"
#include "nodelist/internet_address.hpp"
#include "nodelist/phone_set.hpp"

namespace vale {

bool names_a_number(std::string_view phone) {
  return std::any_of(phone.begin(), phone.end(), [](char c) { return c >= '1' && c <= '9'; });
}

void duplicate_filter(Host& host, WorkFile& work, Layout layout) {
  if (work.record_count() <= 1) return;
  host.console.line_end();
  host.console.text("Filtering out duplicate telephone numbers...");
  WorkFile kept(host.files, kSecondWorkFileName, work.record_size());
  if (layout == Layout::kInternet) {
    // Two entries of one board (its Host, Hub and node lines, or the board in two networks'
    // lists) share the address a caller uses, whatever their telephone fields hold.
    std::unordered_set<std::string> kept_addresses;
    NodeRecord record;
    for (std::int64_t n = 1; n <= work.record_count(); ++n) {
      work.read(n, record);
      if (kept_addresses.insert(address_key(record)).second) kept.append(record);
    }
    work.replace_with(kept);
    return;
  }
  // The numbers already kept are remembered, so each record is read once. No more numbers can be
  // kept than there are records, so the set is made that size at once.
  PhoneSet kept_phones(static_cast<std::size_t>(work.record_count()));
  // Records are looked at and copied as their bytes; none is decoded.
  for (std::int64_t n = 1; n <= work.record_count(); ++n) {
    const char* record = work.record_bytes(n);
    const std::string_view phone = trimmed(record_field(record, kPhoneOffset, kPhoneWidth));
    if (!names_a_number(phone) || kept_phones.insert(phone)) kept.append_bytes(record);
  }
  work.replace_with(kept);
}

}  // namespace vale
