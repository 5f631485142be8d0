// The dialing directory: one syncterm.lst section per listed board with a telnet address.
#include "screen/dialing_directory.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "nodelist/work_file.hpp"
#include "platform/file_system.hpp"
#include "screen/screen_fixture.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

NodeRecord entry(const std::string& name, const std::string& node_number, AddressKind kind,
                 const std::string& address, std::uint16_t port = kTelnetPort) {
  NodeRecord r =
      testing::board(name, "Unpublished", node_number, "9600", false, false, false, false);
  r.address_kind = kind;
  r.address = address;
  r.port = port;
  return r;
}

// The directory of `records`, made by a directory that holds its names and, the same bytes, by
// one that reads the boards back from a work file for them.
std::string directory_of(const std::vector<NodeRecord>& records) {
  DialingDirectory directory;
  std::string out;
  for (const NodeRecord& r : records) directory.add(r, out);

  testing::ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  WorkFile work(files, kWorkFileName, kLongRecordSize);
  for (const NodeRecord& r : records) work.append(r);
  DialingDirectory recalling(work);
  std::string recalled;
  NodeRecord record;
  for (std::int64_t n = 1; n <= work.record_count(); ++n) {
    work.read(n, record);
    recalling.add(record, recalled);
  }
  EXPECT_EQ(recalled, out);
  return out;
}

// The names of the sections of a directory, in order.
std::vector<std::string> section_names_of(const std::string& directory) {
  std::vector<std::string> names;
  for (const std::string& line : testing::lines_of(directory)) {
    if (!line.empty() && line.front() == '[') names.push_back(line.substr(1, line.size() - 2));
  }
  return names;
}

TEST(DialingDirectoryTest, SectionsOfTelnetBoardsWithUniqueNames) {
  EXPECT_EQ(
      directory_of({
          entry("The Quantum Wormhole", "1337:1/101", AddressKind::kTelnet, "bbs.erb.pw"),
          entry("FuNToPia", "1337:1/104", AddressKind::kTelnet, "funtopia.synchro.net", 3023),
          entry("Dialup", "2:240/0", AddressKind::kTelephone, "49-40-38667137"),
          entry("Nowhere", "2:240/1", AddressKind::kNone, ""),
          entry("the quantum WORMHOLE", "1337:3/7", AddressKind::kTelnet, "other.example.org"),
          entry("The Quantum Wormhole", "1337:3/7", AddressKind::kTelnet, "third.example.org"),
          entry("The Quantum Wormhole", "1337:3/7", AddressKind::kTelnet, "fourth.example.org"),
          entry("Bell\x07 and\x1b[2J tab\t",
                "1:1/\x01"
                "1",
                AddressKind::kTelnet, "a.example.org"),
          entry("", "1:1/2", AddressKind::kTelnet, "b.example.org"),
          entry("", "", AddressKind::kTelnet, "c.example.org", 65535),
      }),
      "[The Quantum Wormhole]\r\n\tAddress=bbs.erb.pw\r\n\tPort=23\r\n"
      "\tConnectionType=Telnet\r\n\tComment=1337:1/101\r\n\r\n"
      "[FuNToPia]\r\n\tAddress=funtopia.synchro.net\r\n\tPort=3023\r\n"
      "\tConnectionType=Telnet\r\n\tComment=1337:1/104\r\n\r\n"
      // No section for a board reached by telephone or not at all.
      // Names are unique without regard to case: the node number in brackets, then a count,
      // the name cut so that the whole stays within 30 bytes.
      "[the quantum WORMHOL (1337:3/7)]\r\n\tAddress=other.example.org\r\n\tPort=23\r\n"
      "\tConnectionType=Telnet\r\n\tComment=1337:3/7\r\n\r\n"
      "[The Quantum Wor (1337:3/7) (2)]\r\n\tAddress=third.example.org\r\n\tPort=23\r\n"
      "\tConnectionType=Telnet\r\n\tComment=1337:3/7\r\n\r\n"
      "[The Quantum Wor (1337:3/7) (3)]\r\n\tAddress=fourth.example.org\r\n\tPort=23\r\n"
      "\tConnectionType=Telnet\r\n\tComment=1337:3/7\r\n\r\n"
      // Control characters become blanks, one for a run of them; the ends are trimmed.
      "[Bell and [2J tab]\r\n\tAddress=a.example.org\r\n\tPort=23\r\n"
      "\tConnectionType=Telnet\r\n\tComment=1:1/ 1\r\n\r\n"
      // A board without a name is named by its node number, else by its host.
      "[1:1/2]\r\n\tAddress=b.example.org\r\n\tPort=23\r\n\tConnectionType=Telnet\r\n"
      "\tComment=1:1/2\r\n\r\n"
      "[c.example.org]\r\n\tAddress=c.example.org\r\n\tPort=65535\r\n"
      "\tConnectionType=Telnet\r\n\tComment=\r\n\r\n");
}

// What SyncTERM would make of the names: "|" splits a section name into alternatives, 30 bytes
// are kept, names match in any case. Every name here is plain ASCII, at most 30 bytes, unique.
TEST(DialingDirectoryTest, NamesSyncTermReadsBackAsWritten) {
  const std::string out = directory_of({
      entry("Evil|Good BBS", "1:1/1", AddressKind::kTelnet, "evil.example.org"),
      entry("Good BBS", "1:1/2", AddressKind::kTelnet, "good.example.org"),
      entry("Del\x7fHere", "1:1/3\x7f", AddressKind::kTelnet, "del.example.org"),
      entry("K\x81hlbox Stra\xE1"
            "e \xC9\xCD\xBB",
            "1:1/4", AddressKind::kTelnet, "k.example.org"),
      entry("A Board Whose Name Is Longer X1", "1:1/5", AddressKind::kTelnet, "l1.example.org"),
      entry("A Board Whose Name Is Longer X2", "1:1/6", AddressKind::kTelnet, "l2.example.org"),
      entry("Solo", "", AddressKind::kTelnet, "s1.example.org"),
      entry("SOLO", "", AddressKind::kTelnet, "s2.example.org"),
      entry("solo", "", AddressKind::kTelnet, "s3.example.org"),
  });
  EXPECT_EQ(section_names_of(out), (std::vector<std::string>{
                                       "Evil Good BBS",
                                       "Good BBS",
                                       "Del Here",
                                       "Kuhlbox Strasse",
                                       "A Board Whose Name Is Longer X",
                                       "A Board Whose Name Is (1:1/6)",
                                       "Solo",
                                       "SOLO (2)",
                                       "solo (3)",
                                   }));
  // The node number in a comment has its DEL made a blank like any control character.
  EXPECT_NE(out.find("\tComment=1:1/3\r\n"), std::string::npos);
}

TEST(DialingDirectoryTest, Ipv6HostWithoutBracketsAndNoSectionWithoutAnAddress) {
  EXPECT_EQ(directory_of({
                entry("Six", "1:1/1", AddressKind::kTelnet, "[2001:db8::7]", 2323),
                entry("Blank", "1:1/2", AddressKind::kTelnet, "   "),
                entry("", "", AddressKind::kTelnet, "[::1]"),
            }),
            "[Six]\r\n\tAddress=2001:db8::7\r\n\tPort=2323\r\n\tConnectionType=Telnet\r\n"
            "\tComment=1:1/1\r\n\r\n"
            "[::1]\r\n\tAddress=::1\r\n\tPort=23\r\n\tConnectionType=Telnet\r\n"
            "\tComment=\r\n\r\n");
}

// The same board listed again and again takes the next count each time, past the names other
// boards took, before and between.
TEST(DialingDirectoryTest, ABoardListedManyTimesTakesTheNextCount) {
  std::vector<NodeRecord> records = {
      entry("Echo (1:1/1) (3)", "1:9/9", AddressKind::kTelnet, "other.example.org")};
  for (int i = 0; i < 5; ++i) {
    records.push_back(entry("Echo", "1:1/1", AddressKind::kTelnet, "echo.example.org"));
  }
  records.push_back(entry("Echo (1:1/1) (6)", "1:9/8", AddressKind::kTelnet, "late.example.org"));
  records.push_back(entry("Echo", "1:1/1", AddressKind::kTelnet, "echo.example.org"));
  EXPECT_EQ(section_names_of(directory_of(records)), (std::vector<std::string>{
                                                         "Echo (1:1/1) (3)",
                                                         "Echo",
                                                         "Echo (1:1/1)",
                                                         "Echo (1:1/1) (2)",
                                                         "Echo (1:1/1) (4)",
                                                         "Echo (1:1/1) (5)",
                                                         "Echo (1:1/1) (6)",
                                                         "Echo (1:1/1) (7)",
                                                     }));
}

}  // namespace
}  // namespace vale
