// Test support for the goodbye screen writers: the two output files and a work file in a scratch
// directory, the settings at their defaults, and the bytes the writers left in the files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.hpp"
#include "control/settings.hpp"
#include "nodelist/formatting_pass.hpp"
#include "nodelist/node_record.hpp"
#include "nodelist/work_file.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "platform/output_set.hpp"
#include "screen/encoding.hpp"
#include "screen/list_shape.hpp"
#include "screen/rows.hpp"
#include "screen/screen_pair.hpp"
#include "support/scratch.hpp"
#include "support/screen_bytes.hpp"

namespace vale::testing {

// A node record with its texts padded to their widths; a capability is offered when true.
inline NodeRecord board(const std::string& name, const std::string& phone,
                        const std::string& node_number, const std::string& baud, bool hst, bool v32,
                        bool mnp, bool v42) {
  NodeRecord r;
  r.name = fixed_width(name, kNameWidth);
  r.phone = fixed_width(phone, kPhoneWidth);
  r.node_number = fixed_width(node_number, kNodeNumberWidth);
  r.baud = fixed_width(baud, kBaudWidth);
  r.hst = hst ? kOffered : kNotOffered;
  r.v32 = v32 ? kOffered : kNotOffered;
  r.mnp = mnp ? kOffered : kNotOffered;
  r.v42 = v42 ? kOffered : kNotOffered;
  return r;
}

// `r` reached by `kind` at `address` (a host and `port`, or a telephone number).
inline NodeRecord reached(NodeRecord r, AddressKind kind, const std::string& address,
                          std::uint16_t port = kTelnetPort) {
  r.address_kind = kind;
  r.address = address;
  r.port = port;
  return r;
}

// A board of each way of reaching one: a telnet address, an IPv6 address with a port, a
// telephone number longer than the screen's column, and none at all.
inline std::vector<NodeRecord> boards_reached_each_way() {
  return {
      reached(board("The Quantum Wormhole", "000-0-0-0-0", "1337:1/101", "9600", true, true, false,
                    false),
              AddressKind::kTelnet, "bbs.erb.pw"),
      reached(board("Six", "000-0-0-0-0", "1:1/5", "33600", false, false, false, true),
              AddressKind::kTelnet, "[2001:db8::7]", 2323),
      reached(board("Dialup", "49-40-386671", "2:240/0", "2400", false, false, true, false),
              AddressKind::kTelephone, "49-40-38667137"),
      board("Nowhere", "-Unpublished-", "2:240/1", "300", false, false, false, false),
  };
}

// The bytes of the one file that the encoding `make` returns for it has written, handed the
// screen of `settings` (its colours completed here) on 03-07-1992: header, `records`, footer,
// committed as a run commits its outputs.
inline std::string encoded_file(
    Settings settings, const std::vector<NodeRecord>& records,
    const std::function<std::unique_ptr<ScreenEncoding>(const Settings&, OutputFile&)>& make) {
  ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  complete_colours(settings);
  {
    OutputSet outputs(files);
    std::unique_ptr<ScreenEncoding> encoding = make(settings, outputs.add("OUT"));
    const ScreenText text = screen_text(settings, "03-07-1992");
    encoding->header(text);
    for (const NodeRecord& r : records) encoding->board(r, 10);
    encoding->footer(text);
    outputs.commit();
  }
  return dir.read("OUT");
}

class ScreenFixture : public ::testing::Test {
 protected:
  // Writes the whole screen for `records` as the run does (formatting pass, header, rows,
  // footer) with the colours of `settings` completed, commits both files and reads them back
  // into `plain`, `ansi` and their lines.
  void write_screen() {
    OutputSet outputs(files);
    completed = settings;
    complete_colours(completed);
    ScreenPair screen(completed, outputs.add("GOODBYE.ASC"), outputs.add("GOODBYE.ANS"));
    {
      WorkFile work(files, kWorkFileName);
      if (settings.needs_addresses()) work.set_record_size(kLongRecordSize);
      for (const NodeRecord& r : records) work.append(r);
      node_width = formatting_pass(console, work);
      // The internet layout's columns fit the list, as in a run.
      const ScreenText text =
          screen_text(completed, date,
                      settings.layout == Layout::kInternet ? list_columns(work, node_width)
                                                           : InternetColumns{});
      screen.header(text);
      write_rows(console, work, node_width, screen);
      screen.footer(text);
    }
    ASSERT_TRUE(files.remove(kWorkFileName));
    commit_and_read(outputs);
    console.finish();
  }

  // Writes the header alone to both files, commits them and reads them back.
  void write_header_only() {
    OutputSet outputs(files);
    completed = settings;
    complete_colours(completed);
    ScreenPair screen(completed, outputs.add("GOODBYE.ASC"), outputs.add("GOODBYE.ANS"));
    screen.header(screen_text(completed, date));
    commit_and_read(outputs);
  }

  void commit_and_read(OutputSet& outputs) {
    outputs.commit();
    plain = dir.read("GOODBYE.ASC");
    ansi = dir.read("GOODBYE.ANS");
    plain_lines = lines_of(plain);
    ansi_lines = lines_of(ansi);
  }

  ScratchDir dir;
  FileSystem files{dir.path(), dir.path()};
  Settings settings = init_settings();
  Settings completed;  // `settings` with its colours completed, as the last screen was written
  std::string date = "03-07-1992";
  std::vector<NodeRecord> records;
  std::ostringstream console_out;
  TranscriptConsole console{console_out};

  int node_width = 0;
  std::string plain, ansi;
  std::vector<std::string> plain_lines, ansi_lines;
};

}  // namespace vale::testing
