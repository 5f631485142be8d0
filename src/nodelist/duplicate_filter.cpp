#include "nodelist/duplicate_filter.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "common/recall_set.hpp"
#include "common/text.hpp"
#include "nodelist/internet_address.hpp"
#include "nodelist/line_fields.hpp"
#include "nodelist/phone_set.hpp"

namespace vale {

void duplicate_filter(Host& host, WorkFile& work, Layout layout) {
  if (work.record_count() <= 1) return;
  inform(host.console, layout == Layout::kInternet
                           ? "Filtering out duplicate addresses..."
                           : "Filtering out duplicate telephone numbers...");
  WorkFile kept(host.files, kSecondWorkFileName, work.record_size());
  if (layout == Layout::kInternet) {
    // Two entries of one board (its Host, Hub and node lines, or the board in two networks'
    // lists) share the address a caller uses, whatever their telephone fields hold. The set holds
    // the number of each record it kept, not its address: where an address may be one kept
    // already, that record is read again and its address compared.
    RecallSet kept_addresses(static_cast<std::size_t>(work.record_count()));
    NodeRecord record;
    NodeRecord earlier;
    auto address_of = [&work, &earlier](std::uint32_t n) {
      work.read_aside(n, earlier);
      return address_key(earlier);
    };
    for (std::int64_t n = 1; n <= work.record_count(); ++n) {
      work.read(n, record);
      if (kept_addresses.insert(address_key(record), static_cast<std::uint32_t>(n), address_of)) {
        kept.append(record);
      }
    }
    work.replace_with(kept);
    return;
  }
  // The numbers already kept are remembered, so each record is read once. No more numbers can be
  // kept than there are records, so the set is made that size at once.
  PhoneSet kept_phones(static_cast<std::size_t>(work.record_count()));
  // Records are looked at and copied as their bytes, where they were read ahead; none is
  // decoded. The set takes its numbers a group at a time (faster than one by one).
  constexpr std::size_t kGroup = PhoneSet::kMaxGroup;
  const std::size_t size = work.record_size();
  std::array<std::string_view, kGroup> numbers;
  std::array<bool, kGroup> added{};
  std::array<bool, kGroup> listed{};
  std::vector<char> keep;
  for (std::int64_t first = 1; first <= work.record_count();) {
    std::size_t ahead = 0;
    const char* records = work.records_from(first, ahead);
    keep.assign(ahead, 0);
    for (std::size_t group = 0; group < ahead; group += kGroup) {
      const std::size_t count = std::min(kGroup, ahead - group);
      std::size_t numbered = 0;
      for (std::size_t i = 0; i < count; ++i) {
        const char* record = records + (group + i) * size;
        const std::string_view phone = trimmed(record_field(record, kPhoneOffset, kPhoneWidth));
        listed[i] = names_a_number(phone);
        if (listed[i]) numbers[numbered++] = phone;
      }
      kept_phones.insert_group(std::span(numbers.data(), numbered), added);
      for (std::size_t i = 0, k = 0; i < count; ++i) {
        keep[group + i] = !listed[i] || added[k++] ? 1 : 0;
      }
    }
    kept.append_kept(records, keep);
    first += static_cast<std::int64_t>(ahead);
  }
  work.replace_with(kept);
}

}  // namespace vale
