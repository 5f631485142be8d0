// The dialing directory: one syncterm.lst section per listed board with a telnet address.
#include "screen/dialing_directory.hpp"

#include <gtest/gtest.h>

#include "screen/screen_fixture.hpp"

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

TEST(DialingDirectoryTest, SectionsOfTelnetBoardsWithUniqueNames) {
  DialingDirectory directory;
  std::string out;
  for (const NodeRecord& r : {
           entry("The Quantum Wormhole", "1337:1/101", AddressKind::kTelnet, "bbs.erb.pw"),
           entry("FuNToPia", "1337:1/104", AddressKind::kTelnet, "funtopia.synchro.net", 3023),
           entry("Dialup", "2:240/0", AddressKind::kTelephone, "49-40-38667137"),
           entry("the quantum WORMHOLE", "1337:3/7", AddressKind::kTelnet, "other.example.org"),
           entry("The Quantum Wormhole", "1337:3/7", AddressKind::kTelnet, "third.example.org"),
           entry("The Quantum Wormhole", "1337:3/7", AddressKind::kTelnet, "fourth.example.org"),
           entry("Bell\x07 and\x1b[2J tab\t",
                 "1:1/\x01"
                 "1",
                 AddressKind::kTelnet, "a.example.org"),
           entry("", "1:1/2", AddressKind::kTelnet, "b.example.org"),
           entry("", "", AddressKind::kTelnet, "c.example.org"),
       }) {
    directory.add(r, out);
  }
  EXPECT_EQ(out,
            "[The Quantum Wormhole]\r\n\tAddress=bbs.erb.pw\r\n\tConnectionType=Telnet\r\n"
            "\tComment=1337:1/101\r\n\r\n"
            "[FuNToPia]\r\n\tAddress=funtopia.synchro.net\r\n\tPort=3023\r\n"
            "\tConnectionType=Telnet\r\n\tComment=1337:1/104\r\n\r\n"
            // Names are unique without regard to case: the node number in brackets, then a count.
            "[the quantum WORMHOLE (1337:3/7)]\r\n\tAddress=other.example.org\r\n"
            "\tConnectionType=Telnet\r\n\tComment=1337:3/7\r\n\r\n"
            "[The Quantum Wormhole (1337:3/7) (2)]\r\n\tAddress=third.example.org\r\n"
            "\tConnectionType=Telnet\r\n\tComment=1337:3/7\r\n\r\n"
            "[The Quantum Wormhole (1337:3/7) (3)]\r\n\tAddress=fourth.example.org\r\n"
            "\tConnectionType=Telnet\r\n\tComment=1337:3/7\r\n\r\n"
            // Control characters become blanks; the ends are trimmed.
            "[Bell  and [2J tab]\r\n\tAddress=a.example.org\r\n\tConnectionType=Telnet\r\n"
            "\tComment=1:1/ 1\r\n\r\n"
            // A board without a name is named by its node number, else by its host.
            "[1:1/2]\r\n\tAddress=b.example.org\r\n\tConnectionType=Telnet\r\n"
            "\tComment=1:1/2\r\n\r\n"
            "[c.example.org]\r\n\tAddress=c.example.org\r\n\tConnectionType=Telnet\r\n"
            "\tComment=\r\n\r\n");
}

}  // namespace
}  // namespace vale
