// Fuzzes the statement handler with arbitrary control-file lines: every line is applied or ends
// with a control-file fault, and the settings stay within their limits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/failure.hpp"
#include "common/text.hpp"
#include "control/control_error.hpp"
#include "control/settings.hpp"
#include "control/statements.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vale::fuzz::ScratchHost scratch;
  vale::fuzz::write_scratch_file("NODELIST.061", ";\r\n");
  vale::fuzz::write_scratch_file("OWN.TXT", "a,b,c,d\r\n");
  std::string text(reinterpret_cast<const char*>(data), size);
  vale::Settings settings = vale::init_settings();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 2;
    if (vale::is_skipped_line(line)) continue;
    vale::Statement st = vale::split_statement(line);
    try {
      vale::apply_statement(settings, scratch.host, st.keyword, st.argument);
    } catch (const vale::ControlFault& f) {
      // Every fault has a message of its own, never only the text.
      if (vale::control_report_lines(f.code, "").front() == "   ") std::abort();
      break;
    } catch (const vale::GeneralError& e) {
      if (e.code != vale::kOverflow) std::abort();
      break;
    }
    if (settings.exclude_count() > vale::kMaxExcludes) std::abort();
    if (settings.nodelist_entry_count() > vale::kMaxNodelistEntries) std::abort();
    if (settings.box_type < 0 || settings.box_type > 4) std::abort();
    if (settings.intro1.size() > vale::kIntroWidth) std::abort();
    for (const vale::NodelistEntry& e : settings.nodelist_entries) {
      if (e.net_selector.size() > vale::kNetSelectorWidth) std::abort();
      if (e.entry_type != 'F' && e.entry_type != 'G') std::abort();
    }
  }
  return 0;
}
