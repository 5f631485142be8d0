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
    // Without the cast, bytes above 127 would be negative where char is signed and would abort
    // here.
    if (static_cast<unsigned char>(c) < 32) std::abort();  // no control byte reaches a record
  }
}

// The flags of a record are held as -1 or 1; a 0 would mean a field that was never set properly.
inline void check_word(std::int16_t w) {
  if (w != 1 && w != -1) std::abort();
}

// What one compilation of the fuzz input came to: the console, the records and the fault.
struct Compiled {
  std::string console;
  std::string records;
  std::string fault;
};

// Compiles the fuzz input, read as `pieces` says, and checks every record the readers wrote.
inline Compiled compile_input(char entry_type, const std::uint8_t* data, std::size_t size,
                              const PieceReading& pieces);

// The first input byte chooses the filters; the rest is the nodelist. An FTSC list is also read
// in pieces of a size the second byte chooses, which must come to the same.
inline int fuzz_reader(char entry_type, const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  PieceReading in_order;
  in_order.threads = 0;
  const Compiled expected = compile_input(entry_type, data, size, in_order);
  if (entry_type == 'F' && size > 1) {
    PieceReading in_pieces;
    in_pieces.smallest_list = 0;
    in_pieces.batch_bytes = 1 + data[1] % 64 * 17;
    in_pieces.threads = 1 + data[1] / 64;
    const Compiled got = compile_input(entry_type, data, size, in_pieces);
    if (got.console != expected.console || got.records != expected.records ||
        got.fault != expected.fault) {
      std::abort();
    }
  }
  return 0;
}

inline Compiled compile_input(char entry_type, const std::uint8_t* data, std::size_t size,
                              const PieceReading& pieces) {
  Compiled compiled;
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
    compile_nodelists(settings, scratch.host, work, pieces);
  } catch (const ControlFault& f) {
    compiled.fault = "control " + std::to_string(static_cast<int>(f.code)) + " " + f.text + " " +
                     f.file + " " + std::to_string(f.line);
    const ControlFaultCode bad_line =
        entry_type == 'G' ? ControlFaultCode::kBadOwnLine : ControlFaultCode::kBadFtscLine;
    const bool mismatch = entry_type == 'F' && settings.check_nodelist &&
                          (f.code == ControlFaultCode::kNodelistMismatch ||
                           f.code == ControlFaultCode::kNoCheckValue);
    if (f.code != bad_line && !mismatch) std::abort();
  } catch (const GeneralError& e) {
    compiled.fault = "general " + std::to_string(e.code) + " " + e.device;
    if (e.code != kOverflow && e.code != kIllegalFunctionCall) std::abort();
  }
  work.flush();
  compiled.console = scratch.out.str();
  compiled.records = read_scratch_file(kWorkFileName);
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
  return compiled;
}

}  // namespace vale::fuzz
