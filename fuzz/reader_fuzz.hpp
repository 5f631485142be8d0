// The body shared by the two nodelist reader fuzz targets: compile one nodelist made of the fuzz
// input and check every record the readers wrote.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/failure.hpp"
#include "control/settings.hpp"
#include "fuzz_support.hpp"
#include "nodelist/compilation.hpp"
#include "nodelist/work_file.hpp"

namespace vale::fuzz {

inline void check_text_field(const std::string& field, std::size_t width) {
  if (field.size() != width) std::abort();
  for (char c : field) {
    if (static_cast<unsigned char>(c) < 32) std::abort();  // no control byte reaches a record
  }
}

inline void check_word(std::int16_t w) {
  if (w != 1 && w != -1) std::abort();
}

// The first input byte chooses the filters; the rest is the nodelist.
inline int fuzz_reader(char entry_type, const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ScratchHost scratch;
  std::uint8_t flags = data[0];
  write_scratch_file("NODELIST.FUZ",
                     std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  Settings settings = init_settings();
  settings.no_host = flags & 1;
  settings.no_hub = flags & 2;
  settings.no_pvt = flags & 4;
  settings.no_mo = flags & 8;
  settings.hst_means_mnp = flags & 16;
  settings.v32_means_mnp = flags & 32;
  settings.check_nodelist = flags & 64;
  for (const char* net : {"1", "2:2", "1:106", "250", "2:24/*", "3:*", "*"}) {
    settings.nodelist_entries.push_back({entry_type, "", "NODELIST.FUZ", net});
    if (entry_type == 'G') break;
  }
  WorkFile work(scratch.files, kWorkFileName);
  try {
    compile_nodelists(settings, scratch.host, work);
  } catch (const ControlFault& f) {
    const ControlFaultCode bad_line =
        entry_type == 'G' ? ControlFaultCode::kBadOwnLine : ControlFaultCode::kBadFtscLine;
    const bool mismatch = entry_type == 'F' && settings.check_nodelist &&
                          (f.code == ControlFaultCode::kNodelistMismatch ||
                           f.code == ControlFaultCode::kNoCheckValue);
    if (f.code != bad_line && !mismatch) std::abort();
  } catch (const GeneralError& e) {
    if (e.code != kOverflow && e.code != kIllegalFunctionCall) std::abort();
  }
  work.flush();
  NodeRecord r;
  for (std::int64_t n = 1; n <= work.record_count(); ++n) {
    work.read(n, r);
    check_text_field(r.name, kNameWidth);
    check_text_field(r.phone, kPhoneWidth);
    check_text_field(r.node_number, kNodeNumberWidth);
    check_text_field(r.baud, kBaudWidth);
    check_word(r.mnp);
    check_word(r.hst);
    check_word(r.v32);
    check_word(r.v42);
  }
  return 0;
}

}  // namespace vale::fuzz
