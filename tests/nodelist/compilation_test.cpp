/*
 * Nodelists are written into a scratch directory, registered in control file order with add_own()
 * or add_ftsc(), and then read by compile(), which appends one record per board to the work file.
 * The tests compare that file byte by byte, along with the record count and the console events.
 * After a successful run records may still be pending, so work.flush() must come before the raw
 * bytes are read. The failing runs are read without a flush, because compile() itself has to leave
 * the earlier records on disk when it throws.
 */
#include "nodelist/compilation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.hpp"
#include "nodelist/nodelist_fixture.hpp"

namespace vale {
namespace {

using Records = std::vector<std::string>;

class CompilationTest : public testing::NodelistFixture {};

// The 72 bytes of a record, written out by hand.
std::string record_bytes(const std::string& name, const std::string& phone,
                         const std::string& node_number, const std::string& baud,
                         const std::string& words) {
  // The widths 32 + 12 + 15 + 5 make 64 bytes of text, and the four two-byte words bring the
  // record to 72.
  return fixed_width(name, 32) + fixed_width(phone, 12) + fixed_width(node_number, 15) +
         fixed_width(baud, 5) + words;
}

// Each word is 16 bits with the low byte first, so ff ff is -1 and 01 00 is 1.
const std::string kNone("\xff\xff\xff\xff\xff\xff\xff\xff", 8);     // MNP HST V32 V42 all -1
// The explicit length of 8 is essential: without it the string would end at the first zero byte,
// after three bytes here.
const std::string kHstV32("\xff\xff\x01\x00\x01\x00\xff\xff", 8);   // HST and V32
const std::string kMnpOnly("\x01\x00\xff\xff\xff\xff\xff\xff", 8);  // MNP alone

TEST_F(CompilationTest, NoEntriesDoNothing) {
  compile();
  EXPECT_EQ(work.record_count(), 0);
  EXPECT_TRUE(console.events.empty());
  EXPECT_EQ(dir.read(kWorkFileName), "");
}

TEST_F(CompilationTest, NodelistsAreReadInControlFileOrder) {
  // The 14 characters of 1-713-555-0106 do not fit the 12-byte field, which keeps the last twelve,
  // 713-555-0106. The Host line itself becomes node 0 of its net.
  dir.write("FIDO/NODELIST.213", "Host,106,Houston_Net,L,S,1-713-555-0106,9600,HST,V32B\r\n");
  dir.write("LOCAL.LST", "Local Board,555-0001,LOCAL,2400,MNP\r\n");
  add_own("LOCAL.LST");
  add_ftsc("NODELIST.213", {"106"}, "C:\\FIDO\\");
  // Naming the same file again is no duplicate here: it is read a second time and its board is
  // appended again.
  add_own("LOCAL.LST");
  compile();
  EXPECT_EQ(work.record_count(), 3);
  work.flush();
  EXPECT_EQ(dir.read(kWorkFileName),
            record_bytes("Local Board", "555-0001", "LOCAL", "2400", kMnpOnly) +
                record_bytes("Houston Net", "713-555-0106", "1:106/0", "9600", kHstV32) +
                record_bytes("Local Board", "555-0001", "LOCAL", "2400", kMnpOnly));
  EXPECT_EQ(console.events,
            (Records{"\n", "[Compiling LOCAL.LST 50]", "\n", "[Compiling NODELIST.213/1 50]", "\n",
                     "[Compiling LOCAL.LST 50]"}));
}

TEST_F(CompilationTest, MissingNodelistIsAnOpenFailureNamingPathAndFile) {
  dir.write("LOCAL.LST", "Local Board,555-0001,LOCAL,2400\r\n");
  add_own("LOCAL.LST");
  add_ftsc("NODELIST.213", {"106", "250"}, "C:\\NOWHERE\\");
  try {
    compile();
    ADD_FAILURE() << "no open failure";
  } catch (const OpenFailure& failure) {
    // The failure carries the DOS path exactly as the control file gave it, joined to the file
    // name.
    EXPECT_EQ(failure.file_name, "C:\\NOWHERE\\NODELIST.213");
  }
  EXPECT_EQ(dir.read(kWorkFileName),
            record_bytes("Local Board", "555-0001", "LOCAL", "2400", kNone));
}

// The third line stops after its fourth field, so reading ends there and node 7 must not appear.
TEST_F(CompilationTest, BadLineLeavesTheRecordsWrittenOnDisk) {
  dir.write("NODES.TXT",
            "Host,106,Houston_Net,L,S,1-713-555-0106,9600,HST,V32B\r\n"
            ",5,Board_Five,L,S,1-713-555-0005,2400\r\n"
            ",6,Broken_Board,Loc\r\n"
            ",7,Never_Read,L,S,555,2400\r\n");
  add_ftsc("NODES.TXT", {"106"});
  try {
    compile();
    ADD_FAILURE() << "no report";
  } catch (const ControlFault& fault) {
    EXPECT_EQ(fault.code, ControlFaultCode::kBadFtscLine);
    EXPECT_EQ(fault.text, ",6,Broken_Board,Loc");
  }
  EXPECT_EQ(work.record_count(), 2);
  EXPECT_EQ(dir.read(kWorkFileName),
            record_bytes("Houston Net", "713-555-0106", "1:106/0", "9600", kHstV32) +
                record_bytes("Board Five", "713-555-0005", "1:106/5", "2400", kNone));
}

TEST_F(CompilationTest, OverflowLeavesTheRecordsWrittenOnDisk) {
  // Node 99999 is beyond the 32767 that a signed 16-bit number can hold.
  dir.write("NODES.TXT", "Host,106,Houston_Net,L,S,555,9600\r\n,99999,Too_Far,L,S,555,9600\r\n");
  add_ftsc("NODES.TXT", {"106"});
  try {
    compile();
    ADD_FAILURE() << "no error";
  } catch (const GeneralError& error) {
    EXPECT_EQ(error.code, kOverflow);
  }
  EXPECT_EQ(dir.read(kWorkFileName), record_bytes("Houston Net", "555", "1:106/0", "9600", kNone));
}

TEST_F(CompilationTest, EveryRecordIsWrittenForALongNodelist) {
  // More records than the work file buffers, so some are on disk and some pending.
  std::string nodelist = "Host,106,Net,L,S,555,9600\r\n";
  for (int node = 1; node <= 8000; ++node) {
    nodelist +=
        "," + std::to_string(node) + ",Board,L,S," + std::to_string(10000 + node) + ",9600,V32\r\n";
  }
  dir.write("NODES.TXT", nodelist);
  add_ftsc("NODES.TXT", {"106"});
  compile();
  Records r = records();
  // The Host line adds one record to the 8000 nodes and takes index 0, so node n stands at index
  // n.
  ASSERT_EQ(r.size(), 8001u);
  EXPECT_EQ(r[1], "1:106/1|Board|10001|9600|--V-");
  EXPECT_EQ(r[8000], "1:106/8000|Board|18000|9600|--V-");
}

}  // namespace
}  // namespace vale
