/*
 * Turns each line of a list into a board record by cutting it at its commas; no line depends on an
 * earlier one, so the reader carries no position between calls.
 */
#include "nodelist/own_reader.hpp"

#include <string>

#include "common/text.hpp"
#include "nodelist/internet_address.hpp"
#include "nodelist/line_fields.hpp"

namespace vale {

namespace {

class OwnReader : public FormatReader {
 public:
  // Both values are copied out here, so the reader does not need the context afterwards.
  explicit OwnReader(const ReaderContext& context)
      : file_name_(trimmed(context.settings.nodelist_entries[context.first].entry_file)),
        with_address_(context.settings.needs_addresses()) {}

  std::string gauge_label() const override { return "Compiling " + file_name_; }

  LineKind read_line(const std::string& line, NodeRecord& record) override {
    std::string_view rest = line;
    std::string_view name, phone, node_number;
    // All three cuts must succeed before the record is touched, so a bad line leaves it unchanged.
    if (!cut_field(rest, name) || !cut_field(rest, phone) || !cut_field(rest, node_number)) {
      return LineKind::kBad;
    }
    // The fourth comma is optional: "A,555,1,9600" gives baud 9600 and empty flags.
    std::string_view baud = rest;
    std::string_view flags;
    if (cut_field(rest, baud)) flags = rest;

    store_field(record.name, name, kNameWidth);
    store_field(record.phone, phone, kPhoneWidth);
    store_field(record.node_number, node_number, kNodeNumberWidth);
    store_field(record.baud, baud, kBaudWidth);
    read_capabilities(flags, record, flag_names_);
    if (with_address_) read_address(flags, name, phone, record);
    return LineKind::kBoard;
  }

 private:
  std::string file_name_;
  bool with_address_;
  std::string flag_names_;  // reused from line to line
};

}  // namespace

std::unique_ptr<FormatReader> make_own_reader(const ReaderContext& context) {
  return std::make_unique<OwnReader>(context);
}

}  // namespace vale
