#include "screen/dialing_directory.hpp"

#include "common/text.hpp"
#include "nodelist/internet_address.hpp"

namespace vale {

namespace {

// A text as a line of the directory can hold it: control characters made blanks, trimmed.
std::string line_safe(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Where char is signed, bytes from 128 up would compare as below 32 and be blanked.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = ' ';
  }
  trim_blanks(out);
  return out;
}

// The host of a board's section, empty for a board without one, and what its name is made of.
struct Listing {
  std::string host;
  SectionNames::Board board;
};

Listing listing_of(const NodeRecord& record) {
  Listing listing;
  if (record.address_kind != AddressKind::kTelnet) return listing;
  listing.host = bare_host(line_safe(record.address));
  SectionNames::Board& board = listing.board;
  board.node_number = section_text(record.node_number);
  board.name = section_text(record.name);
  if (board.name.empty()) board.name = board.node_number;
  if (board.name.empty()) board.name = section_text(listing.host);
  return listing;
}

}  // namespace

DialingDirectory::DialingDirectory(WorkFile& work)
    : names_(static_cast<std::size_t>(work.record_count()),
             [&work, record = NodeRecord()](std::uint32_t n) mutable {
               work.read_aside(n, record);
               return listing_of(record).board;
             }),
      recalls_(true) {}

void DialingDirectory::add(const NodeRecord& record, std::string& out) {
  ++added_;
  const Listing listing = listing_of(record);
  const std::string& host = listing.host;
  // A section without an address would be an entry that connects nowhere.
  if (host.empty()) return;
  const SectionNames::Board& board = listing.board;
  out += "[";
  out += recalls_ ? names_.take(board.name, board.node_number, added_)
                  : names_.take(board.name, board.node_number);
  out += "]";
  out += kCrLf;
  out += "\tAddress=";
  out += host;
  out += kCrLf;
  out += "\tPort=";
  out += std::to_string(record.port);
  out += kCrLf;
  out += "\tConnectionType=Telnet";
  out += kCrLf;
  out += "\tComment=";
  out += line_safe(record.node_number);
  out += kCrLf;
  out += kCrLf;
}

void DialingDirectoryEncoding::board(const NodeRecord& record, int) {
  if (!directory_) directory_.emplace(work_);
  section_.clear();
  directory_->add(record, section_);
  file_.write(section_);
}

}  // namespace vale
