// A list read in pieces on several threads comes to exactly what reading it line by line comes
// to: the records on disk, the console (gauges and warnings), the boards out of reach and the
// fault with its line, whatever the pieces' size and the number of threads.
#include "nodelist/piece_reading.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "common/failure.hpp"
#include "control/control_error.hpp"
#include "nodelist/compilation.hpp"
#include "nodelist/ftsc_reader.hpp"
#include "nodelist/nodelist_fixture.hpp"
#include "platform/file_system.hpp"

namespace vale {
namespace {

using testing::RecordingConsole;
using testing::ScratchDir;

// A nodelist whose read fails with code 57 at the read that reaches byte `fail_at`, or that is
// cut to `cut_to` bytes once it is open, as a list being replaced under the run would be.
class TroubledInput : public InputFile {
 public:
  TroubledInput(int fd, std::int64_t length, std::int64_t fail_at)
      : InputFile(fd, length), fail_at_(fail_at) {}
  std::size_t read_at(std::int64_t position, char* buffer, std::size_t count) override {
    if (fail_at_ >= 0 && position + static_cast<std::int64_t>(count) > fail_at_) {
      throw GeneralError{kDeviceIoError};
    }
    return InputFile::read_at(position, buffer, count);
  }

 private:
  std::int64_t fail_at_;
};

class TroubledFiles : public FileSystem {
 public:
  using FileSystem::FileSystem;
  std::unique_ptr<InputFile> open_input(std::string_view dos_name) const override {
    if (fail_at < 0 && cut_to < 0) return FileSystem::open_input(dos_name);
    const std::string path = host_path(dos_name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    const auto length = static_cast<std::int64_t>(::lseek(fd, 0, SEEK_END));
    if (cut_to >= 0 && ::truncate(path.c_str(), cut_to) != 0) ADD_FAILURE() << "cannot cut";
    return std::make_unique<TroubledInput>(fd, length, fail_at);
  }
  std::int64_t fail_at = -1;
  std::int64_t cut_to = -1;
};

// What one compilation came to.
struct Outcome {
  std::vector<std::string> console;
  std::string work_file;
  std::int64_t unreachable = 0;
  std::string fault = "none";
};

bool operator==(const Outcome& a, const Outcome& b) {
  return a.console == b.console && a.work_file == b.work_file && a.unreachable == b.unreachable &&
         a.fault == b.fault;
}

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "fault " << o.fault << ", " << o.work_file.size() << " bytes of records, "
       << o.console.size() << " console events, " << o.unreachable << " out of reach";
}

// A list and how it is read.
struct Case {
  std::string name;
  std::string list;
  std::vector<std::string> selectors;
  std::string flags;  // NOHOST NOHUB NOPVT NOMO HSTMEANSMNP
  bool internet = false;
  bool check = false;  // CHECKNODELIST
  std::int64_t fail_at = -1;
  std::int64_t cut_to = -1;
};

Outcome compile(const Case& c, const PieceReading& how) {
  ScratchDir dir;
  TroubledFiles files{dir.path(), dir.path()};
  RecordingConsole console;
  FixedClock clock{"03-07-1992", 36000.0};
  Host host{files, console, clock};
  Settings settings = init_settings();
  WorkFile work{files, kWorkFileName};
  dir.write("NODES.TXT", c.list);
  for (const std::string& selector : c.selectors) {
    settings.nodelist_entries.push_back({'F', "", "NODES.TXT", selector});
  }
  settings.no_host = c.flags.find("NOHOST") != std::string::npos;
  settings.no_hub = c.flags.find("NOHUB") != std::string::npos;
  settings.no_pvt = c.flags.find("NOPVT") != std::string::npos;
  settings.no_mo = c.flags.find("NOMO") != std::string::npos;
  settings.hst_means_mnp = c.flags.find("HSTMEANSMNP") != std::string::npos;
  settings.check_nodelist = c.check;
  if (c.internet) {
    settings.layout = Layout::kInternet;
    work.set_record_size(kLongRecordSize);
  }
  files.fail_at = c.fail_at;
  files.cut_to = c.cut_to;
  Outcome outcome;
  try {
    outcome.unreachable = compile_nodelists(settings, host, work, how);
  } catch (const ControlFault& fault) {
    outcome.fault = "control fault " + std::to_string(static_cast<int>(fault.code)) + " [" +
                    fault.text + "] " + fault.file + " line " + std::to_string(fault.line);
  } catch (const GeneralError& error) {
    outcome.fault = "general error " + std::to_string(error.code) + " on " + error.device;
  } catch (const OpenFailure& failure) {
    outcome.fault = "open failure " + failure.file_name;
  }
  work.flush();
  outcome.work_file = dir.read(kWorkFileName);
  outcome.console = console.events;
  return outcome;
}

// The nets of a region: a Host line, a Hub, nodes of every kind, a comment, a node with the
// end-of-file marker in it, lines ended by LF alone and a keyword in small letters.
std::string nets(int zone, int first, int count) {
  std::string out;
  for (int net = first; net < first + count; ++net) {
    const std::string n = std::to_string(net);
    const std::string z = std::to_string(zone);
    out += (net % 3 == 0 ? "host," : "Host,") + n + ",Net_" + n + ",Town,Sysop,1-" + z + "-555-" +
           n + ",9600,CM,XA,HST,V32B\r\n";
    out += "Hub," + n + "0,Hub_Of_" + n + ",Town,Hub_Sysop,1-555-" + n + "0,2400,MNP,V42\r\n";
    out += ";S the nodes of net " + n + "\r\n";
    for (int node = 1; node <= 7; ++node) {
      const std::string k = std::to_string(node);
      out += "," + k + ",Board_" + n + "_" + k + ",Place_" + k + ",Op_" + k + ",1-555-" + n + "-" +
             k + ",14400,XA,V32" + (node % 2 == 0 ? ",MO" : ",HST") +
             (node % 4 == 0 ? ",INA:bbs" + n + k + ".example.org,ITN" : "") +
             (node == 5 ? "\n" : "\r\n");
    }
    out += "Pvt,8,Private_" + n + ",Town,Op,-Unpublished-,2400\r\n";
    out += "Down,9,Down_" + n + ",Town,Op,1-555-9999,2400\r\n";
    out += "Hold,10,Held_" + n + ",Town,Op,1-555-" + n + "-10,2400\r\n";
    out += ",11,Marked_" + n + ",Town\x1a,Op,1-555-1111,2400\r\n";
    out += ",12,Raw_Telnet_" + n + ",Town,Op,000-" + n + "-12,2400,IBN:raw" + n + ".example\r\n";
  }
  return out;
}

// Boards before any Zone line, then three zones with regions and nets of their own.
std::string big_list(int nets_per_region) {
  std::string out = ";A Friday, March 6, 1992 -- Day number 066 : 12345\r\n";
  out += ";S lines before any Zone line are net 1 of zone 1\r\n";
  out += ",1,Before_Zones,Nowhere,Early,1-555-0001,2400,MNP\r\n";
  out += "Zone,1,Zone_One,Here,Z1,1-555-0100,9600,HST,V32\r\n";
  out += nets(1, 100, nets_per_region);
  out += "Region,10,Region_Ten,There,R10,1-555-0110,9600\r\n";
  out += ",3,In_Region_Ten,There,R,1-555-0113,2400\r\n";
  out += nets(1, 200, nets_per_region);
  out += "Region,11,Region_Eleven,There,R11,1-555-0111,9600\r\n";
  out += nets(1, 300, nets_per_region);
  out += "ZONE,2,Zone_Two,Far,Z2,2-555-0200,9600\r\n";
  out += nets(2, 400, nets_per_region);
  out += "Region,21,Region_TwentyOne,Far,R,2-555-0221,9600\r\n";
  out += nets(2, 500, nets_per_region);
  out += "zone,3,Zone_Three,Farther,Z3,3-555-0300,9600\r\n";
  out += nets(3, 600, nets_per_region);
  return out;
}

const std::vector<std::string> kSelectors = {"1:100", "1:10/*", "2:*", "3:601", "1:1", "1:999"};

std::vector<Case> cases() {
  const std::string list = big_list(4);
  const std::string large = big_list(40);  // over 64 KiB: read ahead on a thread
  const auto at = [&](const std::string& text, const std::string& line) {
    // `line` in the middle of `text`, in place of the line there.
    std::size_t middle = text.find('\n', text.size() * 2 / 3) + 1;
    return text.substr(0, middle) + line + text.substr(middle);
  };
  std::vector<Case> all = {
      {"every kind of line", list, kSelectors, ""},
      {"read whole", list, {"*"}, ""},
      // The first line, read before the pieces, is the first Zone line.
      {"Zone line first", list.substr(list.find("ZONE,2")), {"1:1", "2:400", "2:21/*"}, ""},
      // A Zone line ends the region the lines before it stood in.
      {"regions", list, {"2:11/*", "1:11/*", "2:21/*"}, ""},
      {"filters", list, kSelectors, "NOHOST NOHUB NOPVT NOMO HSTMEANSMNP"},
      {"internet layout", list, kSelectors, "", true},
      {"unchecked refused", list.substr(list.find('\n') + 1), kSelectors, "", false, true},
      {"bad line", at(list, ",77,Broken_Board,Town\r\n"), kSelectors, ""},
      {"bad Zone line", at(list, "Zone\r\n"), {"*"}, ""},
      {"number beyond 16 bits", at(list, ",99999,Too_Far,L,S,555,9600\r\n"), {"*"}, ""},
      {"Host number beyond 16 bits", at(list, "Host,40000,Too_Far,L,S,555,9600\r\n"), kSelectors,
       ""},
      {"line too long", at(list, ",5," + std::string(40000, 'x') + "\r\n"), kSelectors, ""},
      {"no line end at the end", list + ",13,Last_Board,Town,Op,1-555-1313,2400", {"*"}, ""},
      {"CR at the end", list + ",13,Last_Board,Town,Op,1-555-1313,2400\r", {"*"}, ""},
      {"byte-order mark", "\xEF\xBB\xBF" + list, kSelectors, ""},
      {"large list", large, kSelectors, ""},
      {"large list, internet layout", large, kSelectors, "", true},
  };
  for (std::int64_t fail_at : {70000, 140000, 170001, static_cast<int>(large.size()) - 1}) {
    Case failing{"read fails at " + std::to_string(fail_at), large, kSelectors, ""};
    failing.fail_at = fail_at;
    all.push_back(failing);
  }
  Case cut{"list cut once open", large, kSelectors, ""};
  cut.cut_to = 150000;
  all.push_back(cut);
  return all;
}

// What reading line by line comes to, for the cases whose outcome the comparison below relies
// on: records, a fault at its line, a failed read.
TEST(PieceReadingTest, TheCasesComeToWhatTheyShow) {
  PieceReading in_order;
  in_order.threads = 0;
  const std::vector<Case> all = cases();
  const auto outcome = [&](const std::string& name) {
    for (const Case& c : all) {
      if (c.name == name) return compile(c, in_order);
    }
    ADD_FAILURE() << "no case " << name;
    return Outcome{};
  };
  EXPECT_EQ(outcome("every kind of line").work_file.size(), 160 * kRecordSize);
  EXPECT_EQ(outcome("bad line").fault,
            "control fault 7 [,77,Broken_Board,Town] NODES.TXT line 248");
  EXPECT_EQ(outcome("large list, internet layout").unreachable, 244);
  EXPECT_EQ(outcome("read fails at 140000").fault, "general error 57 on NODES.TXT");
  EXPECT_EQ(outcome("line too long").fault, "general error 5 on NODES.TXT");
}

TEST(PieceReadingTest, ComesToWhatReadingLineByLineComesTo) {
  PieceReading in_order;
  in_order.threads = 0;
  for (const Case& c : cases()) {
    const Outcome expected = compile(c, in_order);
    for (const std::size_t batch :
         {std::size_t{1}, std::size_t{97}, std::size_t{4096}, std::size_t{2} << 20}) {
      for (const std::size_t threads : {1, 3}) {
        PieceReading how;
        how.smallest_list = 0;
        how.batch_bytes = batch;
        how.threads = threads;
        EXPECT_EQ(compile(c, how), expected)
            << c.name << ", batches of " << batch << " bytes, " << threads << " threads";
      }
    }
  }
}

// A piece's reader is put where the lines before it leave: by the last Zone line, the last Region
// line behind it and the last Region or Host line behind that, in file order.
TEST(PieceReadingTest, KeepsTheLinesThatSayWhereTheLinesBehindStand) {
  Settings settings = init_settings();
  settings.nodelist_entries.push_back({'F', "", "NODES.TXT", "*"});
  RecordingConsole console;
  const std::optional<CalendarDate> no_date;
  const std::string name = "NODES.TXT";
  const std::unique_ptr<FormatReader> reader =
      make_ftsc_reader(ReaderContext{settings, 0, no_date, console, name});
  struct Row {
    std::vector<std::string> lines;
    std::vector<std::string> kept;
  };
  const Row rows[] = {
      {{}, {}},
      {{"Host,5,a"}, {"Host,5,a"}},
      {{"Host,5,a", "Host,6,b"}, {"Host,6,b"}},
      {{"Region,10,r", "Host,5,a"}, {"Region,10,r", "Host,5,a"}},
      {{"Host,5,a", "Region,10,r"}, {"Region,10,r"}},
      {{"Zone,1,z", "Region,10,r", "Host,5,a", "Host,6,b"},
       {"Zone,1,z", "Region,10,r", "Host,6,b"}},
      {{"Zone,1,z", "Region,10,r", "Host,5,a", "ZONE,2,y"}, {"ZONE,2,y"}},
      {{"Region,10,r", "Host,5,a", "zone,2,y", "host,7,c"}, {"zone,2,y", "host,7,c"}},
      {{"Region,10,r", "Region,11,s"}, {"Region,11,s"}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> lines = row.lines;
    reader->keep_position_lines(lines);
    EXPECT_EQ(lines, row.kept) << ::testing::PrintToString(row.lines);
  }
  for (const char* line : {"Zone,1,z", "REGION,2,r", "host,3,h"}) {
    EXPECT_TRUE(reader->sets_position(line)) << line;
  }
  for (const char* line : {",1,n", ";S Zone,1", "Hub,1,h", "Zone", "Zone,1\x1a", "", "Hold,1,h"}) {
    EXPECT_FALSE(reader->sets_position(line)) << line;
  }
}

}  // namespace
}  // namespace vale
