// The internet layout in the readers and the duplicate filter: each record carries its board's
// address, boards a caller cannot reach are left out and counted, NODUPE compares addresses.
#include <gtest/gtest.h>

#include "nodelist/duplicate_filter.hpp"
#include "nodelist/internet_address.hpp"
#include "nodelist/nodelist_fixture.hpp"

namespace vale {
namespace {

using Records = std::vector<std::string>;

class InternetCompileTest : public testing::NodelistFixture {
 protected:
  void SetUp() override {
    settings.layout = Layout::kInternet;
    work.set_record_size(kLongRecordSize);
  }
  // Node number and address text of each record of the work file.
  Records addresses() {
    Records out;
    for (std::int64_t n = 1; n <= work.record_count(); ++n) {
      NodeRecord r;
      work.read(n, r);
      out.push_back(std::string(trimmed(r.node_number)) + " " + address_text(r));
    }
    return out;
  }
};

TEST_F(InternetCompileTest, ReadersKeepTheAddressAndLeaveOutUnreachableBoards) {
  dir.write("NODES.TXT",
            "Host,1,Net_One,City,Sysop,Unpublished,9600,CM,INA:hub.example.org\r\n"
            ",101,Wormhole,City,Sysop,Unpublished,9600,CM,ITN,INA:bbs.erb.pw,IBN\r\n"
            ",102,Dialup,City,Sysop,49-40-38667137,9600,CM,XA,V34\r\n"
            "Pvt,103,Private,City,Sysop,-Unpublished-,9600,CM,ITN,INA,IBN\r\n"
            ",104,bbs.example.net,City,Sysop,-Unpublished-,9600,ITN:2323\r\n"
            ",105,Last,City,Sysop,Unpublished,9600\r\n");
  dir.write("LOCAL.TXT",
            "Local_Telnet,Unpublished,Local/1,9600,ITN:local.example.org:2323\r\n"
            "Local_Phone,555-0142,Local/2,2400,MNP\r\n"
            "Nowhere,,Local/3,300\r\n");
  add_ftsc("NODES.TXT", {"1"});
  add_own("LOCAL.TXT");
  EXPECT_EQ(compile_nodelists(settings, host, work), 4);
  EXPECT_EQ(addresses(), (Records{"1:1/101 bbs.erb.pw", "1:1/102 #49-40-38667137",
                                  "1:1/104 bbs.example.net:2323", "Local/1 local.example.org:2323",
                                  "Local/2 #555-0142"}));
  // The 72 bytes of each record are what the modem layout stores: the last 12 of the number.
  NodeRecord second;
  work.read(2, second);
  EXPECT_EQ(testing::summary(second), "1:1/102|Dialup|-40-38667137|9600|----");
  EXPECT_EQ(dir.read(kWorkFileName).size(), 5 * kLongRecordSize);
}

TEST_F(InternetCompileTest, ModemLayoutWithADialingDirectoryKeepsEveryBoard) {
  settings.layout = Layout::kModem;
  settings.syncterm_file_name = "SYNCTERM.LST";
  dir.write("NODES.TXT",
            "Host,1,Net_One,City,Sysop,Unpublished,9600,CM\r\n"
            ",101,Wormhole,City,Sysop,Unpublished,9600,CM,ITN,INA:bbs.erb.pw,IBN\r\n");
  add_ftsc("NODES.TXT", {"1"});
  EXPECT_EQ(compile_nodelists(settings, host, work), 0);
  EXPECT_EQ(addresses(), (Records{"1:1/0 ", "1:1/101 bbs.erb.pw"}));
}

TEST_F(InternetCompileTest, NoDupeComparesAddresses) {
  // One board as Host, Hub and node, and again in a second network's list; hosts differ in case.
  dir.write("NODES.TXT",
            "Host,246,Net,City,Sysop,49-7474-91116,9600,ITN:60177,INA:binkd.example.de\r\n"
            "Hub,2000,Hub,City,Sysop,49-7474-91116,9600,ITN:60177,INA:binkd.example.de\r\n"
            ",2027,Node,City,Sysop,49-7474-91116,9600,ITN:60177,INA:BINKD.Example.DE\r\n"
            ",2028,Other_Port,City,Sysop,49-7474-91116,9600,ITN:2323,INA:binkd.example.de\r\n"
            ",2029,Phone_One,City,Sysop,49-40-1,9600\r\n"
            ",2030,Phone_Same,City,Sysop,49-40-1,9600\r\n"
            ",2031,Phone_Other,City,Sysop,49-40-2,9600\r\n");
  dir.write("OTHER.TXT",
            "Zone,9,Same_Board,City,Sysop,000-0-0-0-0,9600,ITN:60177,INA:binkd.example.de\r\n");
  add_ftsc("NODES.TXT", {"246"});
  add_ftsc("OTHER.TXT", {"9:9"});
  compile_nodelists(settings, host, work);
  duplicate_filter(host, work, Layout::kInternet);
  EXPECT_EQ(addresses(),
            (Records{"1:246/0 binkd.example.de:60177", "1:246/2028 binkd.example.de:2323",
                     "1:246/2029 #49-40-1", "1:246/2031 #49-40-2"}));
  EXPECT_EQ(dir.read(kWorkFileName).size(), 4 * kLongRecordSize);
}

}  // namespace
}  // namespace vale
