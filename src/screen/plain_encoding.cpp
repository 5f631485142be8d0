#include "screen/plain_encoding.hpp"

#include "common/text.hpp"
#include "screen/rows.hpp"

namespace vale {

namespace {

// The plain file clears the caller's screen with the FORMFEED code itself.
BoxLook plain_look(const Settings& settings) {
  BoxLook look;
  look.style = &box_style(kPlainBoxStyle);
  look.clear = settings.form_feed_code;
  return look;
}

}  // namespace

PlainEncoding::PlainEncoding(const Settings& settings, OutputFile& file)
    : BoxEncoding(settings, file, plain_look(settings)) {}

void PlainEncoding::board(const NodeRecord& record, int node_width) {
  rows_.clear();
  if (settings_.layout == Layout::kInternet) {
    append_internet_plain_rows(rows_, record, node_width);
  } else {
    append_plain_row(rows_, record, node_width);
    rows_ += kCrLf;
  }
  file_.write(rows_);
}

}  // namespace vale
