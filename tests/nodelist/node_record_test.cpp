/*
 * Checks the byte layout of a node record and of the work file that stores such records one after
 * another. Records go to bytes and back through encode_record and decode_record; WorkFile holds
 * appended records in a write buffer, reads them by number from 1, and can have its contents
 * replaced by a second work file. The tests compare what the read calls return with the raw bytes
 * in a scratch directory, so a test that looks at the disk either flushes first or checks what has
 * got there without a flush.
 */
#include "nodelist/node_record.hpp"

#include <gtest/gtest.h>

#include "common/failure.hpp"
#include "common/text.hpp"
#include "nodelist/work_file.hpp"
#include "platform/file_system.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::ScratchDir;

// The buffer is exactly one record long. Its zero filling makes a text byte that encode_record
// fails to write show up as a zero where a blank is expected.
std::string encoded(const NodeRecord& r) {
  std::string bytes(kRecordSize, '\0');
  encode_record(r, bytes.data());
  return bytes;
}

// The phone number has 12 characters and fills its field exactly, so it needs no padding. The
// offered and not offered words alternate, which exposes two neighbours being swapped. The address
// fields keep their defaults.
NodeRecord board(const std::string& name, const std::string& node_number) {
  NodeRecord r;
  r.name = name;
  r.phone = "713-555-0106";
  r.node_number = node_number;
  r.baud = "9600";
  r.mnp = kOffered;
  r.hst = kNotOffered;
  r.v32 = kOffered;
  r.v42 = kNotOffered;
  return r;
}

// Texts are padded with blanks on the right. The capability words follow as 16-bit values, low
// byte first: 1 is stored as 01 00 and -1 as FF FF. The explicit length 8 on the last literal is
// needed because its zero byte would otherwise end the string early.
TEST(NodeRecordTest, LayoutIsByteExact) {
  NodeRecord r = board("Houston Hub", "1:106/10");
  const std::string expected = std::string("Houston Hub") + std::string(21, ' ') +  // 0..31
                               "713-555-0106" +                                     // 32..43
                               "1:106/10" + std::string(7, ' ') +                   // 44..58
                               "9600 " +                                            // 59..63
                               std::string("\x01\x00\xff\xff\x01\x00\xff\xff", 8);  // 64..71
  ASSERT_EQ(expected.size(), 72u);
  EXPECT_EQ(encoded(r), expected);
}

// Every text keeps its first characters, the phone number included: of the 14 in 49-89-555-1234
// the last two are dropped. Code that wants the end of a number must cut it before encoding.
TEST(NodeRecordTest, LongTextsAreCutToTheirWidths) {
  NodeRecord r = board(std::string(40, 'N'), "12345:12345/12345");
  r.phone = "49-89-555-1234";
  r.baud = "115200";
  std::string bytes = encoded(r);
  EXPECT_EQ(bytes.substr(0, 32), std::string(32, 'N'));
  EXPECT_EQ(bytes.substr(32, 12), "49-89-555-12");
  EXPECT_EQ(bytes.substr(44, 15), "12345:12345/123");
  EXPECT_EQ(bytes.substr(59, 5), "11520");
}

TEST(NodeRecordTest, ReadBackIsTheRecordWritten) {
  NodeRecord r = board(" Blank in front", "2:2/0");
  r.hst = 300;  // any value other than -1 counts as offered, and must survive the file
  // Decoding must replace every field of a buffer already in use. The name in it is longer than
  // the new one, so characters left over from it would show.
  NodeRecord back = board("Earlier record in the buffer", "9:9/9");
  decode_record(encoded(r).data(), back);
  // Texts come back at full field width with their padding: 15 characters and 17 blanks make 32.
  EXPECT_EQ(back.name, " Blank in front" + std::string(17, ' '));
  EXPECT_EQ(back.phone, "713-555-0106");
  EXPECT_EQ(back.node_number, "2:2/0" + std::string(10, ' '));
  EXPECT_EQ(back.baud, "9600 ");
  EXPECT_EQ(back.mnp, 1);
  EXPECT_EQ(back.hst, 300);
  EXPECT_EQ(back.v32, 1);
  EXPECT_EQ(back.v42, -1);
  // The padded texts must encode to the same bytes as the unpadded ones they came from.
  EXPECT_EQ(encoded(back), encoded(r));
}

// Record n of `work`, read into a record buffer as the filters read it.
NodeRecord read_back(WorkFile& work, std::int64_t n) {
  NodeRecord record;
  work.read(n, record);
  return record;
}

TEST(WorkFileTest, RecordsLieAtSeventyTwoByteStepsFromOne) {
  ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  WorkFile work(files, kWorkFileName);
  const int kCount = 40000;  // more than one reading ahead, and several writings out
  // The record count is tied to the buffer sizes: if a buffer grows past these limits the build
  // stops, rather than the test passing without crossing a buffer end.
  static_assert(std::size_t{72} * kCount > 2 * kWorkFileReadBytes &&
                std::size_t{72} * kCount > 4 * kWorkFileWriteBytes);
  for (int i = 1; i <= kCount; ++i) work.append(board("Board " + std::to_string(i), "1:1/1"));
  EXPECT_EQ(work.record_count(), kCount);
  // The last record is asked for before any flush, so it may still be in the write buffer; going
  // back to record 1 then moves against the file order.
  EXPECT_EQ(read_back(work, kCount).name.substr(0, 11), "Board 40000");
  EXPECT_EQ(read_back(work, 1).name.substr(0, 7), "Board 1");
  work.flush();
  std::string bytes = dir.read(kWorkFileName);
  ASSERT_EQ(bytes.size(), 72u * kCount);
  // Record n starts at byte 72 * (n - 1), so record 1234 starts at 72 * 1233 = 88,776.
  EXPECT_EQ(bytes.substr(72 * 1233, 10), "Board 1234");
  EXPECT_EQ(bytes.substr(72 * 1233, 72), encoded(read_back(work, 1234)));
  EXPECT_EQ(bytes.substr(72 * 29999, 11), "Board 30000");  // in a later reading ahead
  EXPECT_EQ(bytes.substr(72 * 29999, 72), encoded(read_back(work, 30000)));
}

// Records appended many at a time reach the disk at the same records as appended one by one:
// a disk that fails fails at the same record.
TEST(WorkFileTest, RecordsAppendedTogetherReachTheDiskAsOneByOne) {
  ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  WorkFile together(files, kWorkFileName);
  WorkFile one_by_one(files, kSecondWorkFileName);
  const std::size_t kRecords = 3 * kWorkFileWriteBytes / kRecordSize + 17;
  std::string bytes;
  for (std::size_t i = 0; i < kRecords; ++i) {
    bytes += encoded(board("Board " + std::to_string(i), "1:1/" + std::to_string(i)));
  }
  std::size_t at = 0;
  // Batches of one record, of thousands and of none. The 100000 at the end is more than there are,
  // and std::min cuts a count to the records left.
  for (std::size_t count : {1, 3640, 1, 1, 7000, 2, 3641, 0, 100000}) {
    count = std::min(count, kRecords - at);
    together.append_records(bytes.data() + at * kRecordSize, count);
    for (std::size_t i = 0; i < count; ++i) {
      one_by_one.append_bytes(bytes.data() + (at + i) * kRecordSize);
    }
    at += count;
    // Comparing the sizes after every batch, without a flush, shows when the bytes went out and
    // not just that they did.
    EXPECT_EQ(dir.read(kWorkFileName).size(), dir.read(kSecondWorkFileName).size()) << at;
    EXPECT_EQ(together.record_count(), static_cast<std::int64_t>(at));
  }
  together.flush();
  EXPECT_EQ(dir.read(kWorkFileName), bytes);
}

// A look back at an earlier record, while the file is read in order: from the records read
// ahead, from those not yet written out, or from the file itself.
TEST(WorkFileTest, ReadAsideFindsEveryRecordWhereverItIs) {
  ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  WorkFile work(files, kWorkFileName);
  const int kCount = 5000;  // some written out, the last ones not yet
  static_assert(std::size_t{72} * kCount > kWorkFileWriteBytes &&
                std::size_t{72} * kCount < 2 * kWorkFileWriteBytes);
  for (int i = 1; i <= kCount; ++i) work.append(board("Board " + std::to_string(i), "1:1/1"));
  NodeRecord record;
  // Not read yet, the last records are still in memory.
  work.read_aside(kCount, record);
  EXPECT_EQ(record.name.substr(0, 10), "Board 5000");
  // This read sets the place in the file order. The looks aside below jump before and behind it,
  // and reading 2401 afterwards must still give the right record.
  EXPECT_EQ(read_back(work, 2400).name.substr(0, 10), "Board 2400");
  for (int n : {1, 1000, 2399, 2401, 5000, 7}) {
    work.read_aside(n, record);
    // The whole trimmed name is compared, as the prefix "Board 1" would also fit "Board 1000".
    EXPECT_EQ(trimmed(record.name), "Board " + std::to_string(n)) << n;
  }
  EXPECT_EQ(read_back(work, 2401).name.substr(0, 10), "Board 2401");
  // No flush is called in this test: the reads themselves must have put the pending records on
  // disk by now.
  EXPECT_EQ(dir.read(kWorkFileName).size(), 72u * kCount);
}

// A look back that must read the file and cannot names the work file, as every other failure
// of it does.
TEST(WorkFileTest, AFailedReadAsideNamesTheWorkFile) {
  ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  WorkFile work(files, kWorkFileName);
  for (int i = 1; i <= 10; ++i) work.append(board("Board " + std::to_string(i), "1:1/1"));
  // Without the flush the ten records could still be served from memory, and the look aside would
  // not need the file.
  work.flush();
  dir.write(kWorkFileName, "");  // the records are gone from under it
  NodeRecord record;
  try {
    work.read_aside(1, record);
    FAIL() << "no failure";
  } catch (const GeneralError& e) {
    EXPECT_EQ(e.device, kWorkFileName);
  }
}

TEST(WorkFileTest, ReplaceWithPutsTheSecondFileInPlace) {
  ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  WorkFile work(files, kWorkFileName);
  work.append(board("Old", "1:1/1"));
  {
    // The inner block destroys the second file object right after the replacement, while `work`
    // goes on being used; that must not disturb the file now standing under the first name.
    WorkFile next(files, kSecondWorkFileName);
    next.append(board("New one", "1:1/2"));
    next.append(board("New two", "1:1/3"));
    work.replace_with(next);
  }
  EXPECT_EQ(work.record_count(), 2);
  EXPECT_EQ(read_back(work, 2).name.substr(0, 7), "New two");
  // The second name is free again, which matters because a work file cannot be created over an
  // existing one.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"VALEWORK.001"});
  work.append(board("Appended", "1:1/4"));
  work.flush();
  std::string bytes = dir.read(kWorkFileName);
  ASSERT_EQ(bytes.size(), 72u * 3);
  // The two records taken over fill bytes 0 to 143, so an append after the replacement must land
  // at 144.
  EXPECT_EQ(bytes.substr(144, 8), "Appended");
}

// A leftover file is neither overwritten nor continued: the constructor throws, and the failure
// carries the file's name.
TEST(WorkFileTest, StaleFileIsAnOpenFailureNamingIt) {
  ScratchDir dir;
  dir.write("VALEWORK.002", "stale");
  FileSystem files(dir.path(), dir.path());
  try {
    WorkFile next(files, kSecondWorkFileName);
    ADD_FAILURE() << "created over a stale file";
  } catch (const OpenFailure& failure) {
    EXPECT_EQ(failure.file_name, "VALEWORK.002");
  }
}

TEST(WorkFileTest, LongRecordsCarryTheAddressBehindTheSeventyTwoBytes) {
  ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  WorkFile work(files, kWorkFileName);
  // The size is set before the first append, since the positions of all records depend on it.
  work.set_record_size(kLongRecordSize);
  NodeRecord telnet = board("Telnet board", "1337:1/101");
  telnet.address_kind = AddressKind::kTelnet;
  telnet.address = "bbs.erb.pw";
  telnet.port = 2323;
  NodeRecord phone = board("Phone board", "2:240/0");
  phone.address_kind = AddressKind::kTelephone;
  phone.address = "49-40-38667137";
  NodeRecord longest = board("Longest", "1:1/1");
  longest.address_kind = AddressKind::kTelnet;
  longest.address = std::string(300, 'h');  // cut to its field
  for (const NodeRecord& r : {telnet, phone, longest}) work.append(r);
  work.flush();
  const std::string bytes = dir.read(kWorkFileName);
  ASSERT_EQ(bytes.size(), 3 * kLongRecordSize);
  EXPECT_EQ(bytes.substr(0, kRecordSize), encoded(telnet));  // the 72 bytes as ever
  // Behind the 72 bytes come one letter for the kind (T for telnet, P for telephone), two bytes of
  // port, low byte first, and the address. Port 2323 is 0x0913, stored as 13 09.
  EXPECT_EQ(bytes.substr(72, 3), std::string("T\x13\x09", 3));
  EXPECT_EQ(bytes.substr(75, kAddressWidth), fixed_width("bbs.erb.pw", kAddressWidth));
  EXPECT_EQ(bytes[kLongRecordSize + 72], 'P');

  NodeRecord back = read_back(work, 1);
  EXPECT_EQ(back.address_kind, AddressKind::kTelnet);
  // Unlike the texts in the 72 bytes, the address comes back without its padding.
  EXPECT_EQ(back.address, "bbs.erb.pw");
  EXPECT_EQ(back.port, 2323);
  back = read_back(work, 2);
  EXPECT_EQ(back.address_kind, AddressKind::kTelephone);
  // All 14 characters survive here, while the phone field has room for 12.
  EXPECT_EQ(back.address, "49-40-38667137");
  EXPECT_EQ(read_back(work, 3).address, std::string(kAddressWidth, 'h'));

  // The filters' second work file takes the size of the first.
  WorkFile next(files, kSecondWorkFileName, work.record_size());
  next.append(phone);
  work.replace_with(next);
  // One record has replaced three, so the file shrinks to a single long record.
  EXPECT_EQ(dir.read(kWorkFileName).size(), kLongRecordSize);
  EXPECT_EQ(read_back(work, 1).address, "49-40-38667137");
}

}  // namespace
}  // namespace vale
