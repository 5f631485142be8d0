#include "screen/rows.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/failure.hpp"
#include "common/text.hpp"
#include "nodelist/internet_address.hpp"
#include "platform/gauge.hpp"
#include "screen/box_styles.hpp"
#include "screen/layout.hpp"

namespace vale {

namespace {

// A capability word of -1 means the board does not offer the protocol; any other value, 0
// included, means it does.
bool offers(std::int16_t capability) { return capability != kNotOffered; }

constexpr char kCheckMark = static_cast<char>(251);

// The protocol columns in their heading order, which is not the order of the record's words.
std::array<std::int16_t, 4> marks_of(const NodeRecord& record) {
  return {record.hst, record.v32, record.mnp, record.v42};
}

bool is_phone_dash(char c) { return c == '-' || c == '(' || c == ')'; }
bool is_node_dash(char c) { return c == ':' || c == '/' || c == '.'; }

// Writes bytes into room made for them beforehand, up to `end`. The room is counted from the
// row's layout, so every write fits; each is still checked, since a write beyond the room would be
// a fault of this program, never of the input, and is reported rather than made.
class ByteWriter {
 public:
  ByteWriter(char* at, char* end) : at_(at), end_(end) {}
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  void put(char c) {
    make_room(1);
    *at_++ = c;
  }
  void put(std::string_view text) {
    make_room(text.size());
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  // A piece that fits its block is copied as the whole block, a copy of fixed size that costs
  // less than one of the piece's own length. Requires: room for a block behind the row.
  void put(const RowPiece& piece) {
    if (piece.text.size() <= RowPiece::kBlock) {
      make_room(RowPiece::kBlock);
      std::memcpy(at_, piece.block.data(), RowPiece::kBlock);
      at_ += piece.text.size();
    } else {
      put(piece.text);
    }
  }
  // The `count` bytes at `text`, copied as a block of kShortBlock bytes in the same way.
  // Requires: count <= kShortBlock, kShortBlock bytes readable at `text`, room for them.
  static constexpr std::size_t kShortBlock = 16;
  void put_short(const char* text, std::size_t count) {
    make_room(kShortBlock);
    std::memcpy(at_, text, kShortBlock);
    at_ += count;
  }
  void blanks(std::size_t count) {
    make_room(count);
    std::memset(at_, ' ', count);
    at_ += count;
  }
  // The first `width` bytes of `text`, padded with blanks to `width`. A record's field is
  // exactly its width, and a copy of a width known here is done without a call.
  void padded(std::string_view text, std::size_t width) {
    if (text.size() == width) return put(text.substr(0, width));
    std::size_t n = std::min(text.size(), width);
    put(text.substr(0, n));
    blanks(width - n);
  }

 protected:
  void make_room(std::size_t count) const {
    if (count > static_cast<std::size_t>(end_ - at_)) throw GeneralError{kInternalError};
  }

  char* at_;
  char* end_;
};

// Writes a row into room made for it beforehand: a row is at most a known length, so the room is
// made once, and the string is cut to what was written when the writer goes.
class RowWriter : public ByteWriter {
 public:
  RowWriter(std::string& row, std::size_t room) : ByteWriter(nullptr, nullptr), row_(row) {
    std::size_t start = row.size();
    row.resize(start + room);
    at_ = row.data() + start;
    end_ = at_ + room;
  }
  ~RowWriter() { row_.resize(static_cast<std::size_t>(at_ - row_.data())); }

 private:
  std::string& row_;
};

// A column of a row, a node column at most, with room behind it for a short block to be read:
// a run of the column starts at its last character at the latest, and the block read from there
// stays inside `bytes`, so no copy reads past the column it copies from.
struct Column {
  std::array<char, kInternetNodeColumnMax + ByteWriter::kShortBlock> bytes{};
  std::size_t size = 0;
};
static_assert(kPhoneWidth <= kNodeColumnWidth);
static_assert(kInternetNodeColumnMax <= ByteWriter::kShortBlock,
              "a run is at most one short block");
static_assert(kInternetNodeColumnMax - 1 + ByteWriter::kShortBlock <= sizeof(Column::bytes));

// Writes the `size` bytes at `text` with a colour sequence before the first and before every
// byte whose class (dash or digit) differs from that of the one before it. With kShortRuns each
// run is copied as a short block (Requires: runs of at most kShortBlock bytes, and kShortBlock
// bytes readable behind each run's start).
template <bool kShortRuns, typename IsDash>
void put_runs_coloured(ByteWriter& out, const char* text, std::size_t size, IsDash is_dash,
                       const RowPiece& dash_colour, const RowPiece& digit_colour) {
  std::size_t start = 0;
  while (start < size) {
    const bool dash = is_dash(text[start]);
    std::size_t end = start + 1;
    while (end < size && is_dash(text[end]) == dash) ++end;
    out.put(dash ? dash_colour : digit_colour);
    if constexpr (kShortRuns) {
      out.put_short(text + start, end - start);
    } else {
      out.put(std::string_view(text + start, end - start));
    }
    start = end;
  }
}

// Writes `column` class by class, as put_runs_coloured does.
template <typename IsDash>
void put_class_coloured(ByteWriter& out, const Column& column, IsDash is_dash,
                        const RowPiece& dash_colour, const RowPiece& digit_colour) {
  put_runs_coloured<true>(out, column.bytes.data(), column.size, is_dash, dash_colour,
                          digit_colour);
}

// The node column, 15 characters unless `column` says otherwise: the trimmed node number,
// left-aligned in a block of `node_width` characters, and that block centred in the column (the
// odd blank goes behind).
void put_node_column(ByteWriter& out, std::string_view node_number, int node_width,
                     std::size_t column = kNodeColumnWidth) {
  const std::size_t width = std::min(static_cast<std::size_t>(std::max(node_width, 0)), column);
  const std::size_t front = (column - width) / 2;
  out.blanks(front);
  out.padded(trimmed(node_number), width);
  out.blanks(column - front - width);
}

// The node column of an ANSI row: put_node_column's characters, a colour before each change
// between digits and separators. Requires: width <= kInternetNodeColumnMax.
void put_coloured_node_column(ByteWriter& out, std::string_view node_number, int node_width,
                              const RowPiece& dash_colour, const RowPiece& digit_colour,
                              std::size_t width = kNodeColumnWidth) {
  Column column;
  column.size = width;
  ByteWriter column_out(column.bytes.data(), column.bytes.data() + column.bytes.size());
  put_node_column(column_out, node_number, node_width, width);
  put_class_coloured(out, column, is_node_dash, dash_colour, digit_colour);
}

// The colour sequences an ANSI row holds at most: the border and name colours in front, the
// border colour of the verticals behind the name, the telephone column, the node column and the
// speed column, a class change at every character of the telephone and node columns, the speed
// colour, and per protocol the mark's colour and the border colour of its vertical.
constexpr std::size_t kProtocolCount = 4;
constexpr std::size_t kColoursInFront = 2;
constexpr std::size_t kColumnVerticals = 4;
constexpr std::size_t kColoursPerMark = 2;
constexpr std::size_t kMaxColoursInRow = kColoursInFront + kColumnVerticals + kPhoneWidth +
                                         kNodeColumnWidth + 1 + kColoursPerMark * kProtocolCount;
static_assert(kMaxColoursInRow == 42);
// The characters of a row: " ", the vertical, " ", the name, and then a vertical before the
// telephone, node and speed columns, the speed column and a mark and a vertical per protocol.
static_assert(3 + kNameWidth + 1 + kPhoneWidth + 1 + kNodeColumnWidth + 1 + kBaudWidth + 1 +
                  2 * kProtocolCount ==
              kBoxLineLength);

// A separator of an address: ".", ":", "-", "(", ")", the telephone mark; letters, digits and the
// blanks that pad the column are of the other class.
bool is_address_dash(char c) {
  const bool letter_or_digit =
      (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
  return !letter_or_digit;
}

// The address cell of the internet layout: a blank, the piece padded to the room of the column
// and the blank before its border.
void put_address_cell(ByteWriter& out, std::string_view piece, const InternetColumns& columns) {
  out.put(' ');
  out.padded(piece, columns.address_room());
  out.put(' ');
}

// The name cell of the internet layout after its leading blank: the name cut to the room of the
// column, and the blank before its border.
void put_name_cell(ByteWriter& out, std::string_view name, const InternetColumns& columns) {
  out.padded(name, columns.name_room());
  out.put(' ');
}

}  // namespace

RowPiece::RowPiece(std::string piece) : text(std::move(piece)) {
  if (text.size() <= kBlock) std::copy(text.begin(), text.end(), block.begin());
}

AnsiRowPieces::AnsiRowPieces(const Settings& s)
    : settings(s),
      start(s.border_color + " " + ansi_box_style(s).vertical + " " + s.name_color),
      separator(s.border_color + ansi_box_style(s).vertical),
      phone_dash(s.num_dash_color),
      phone_digit(s.num_digit_color),
      node_dash(s.node_dash_color),
      node_digit(s.node_digit_color),
      baud(separator.text + s.baud_color),
      yes_mark(s.yes_color + kCheckMark + separator.text),
      no_mark(s.no_color + "-" + separator.text) {
  std::size_t longest = 0;
  for (const std::string* c :
       {&s.border_color, &s.name_color, &s.num_dash_color, &s.num_digit_color, &s.node_dash_color,
        &s.node_digit_color, &s.baud_color, &s.yes_color, &s.no_color}) {
    longest = std::max(longest, c->size());
  }
  // The last piece of a row is copied as a whole block, so a block's room stands behind it.
  room = kBoxLineLength + kMaxColoursInRow * longest + RowPiece::kBlock;
}

void append_ansi_row(std::string& row, const AnsiRowPieces& p, const NodeRecord& record,
                     int node_width) {
  RowWriter out(row, p.room);
  out.put(p.start);
  out.padded(record.name, kNameWidth);
  out.put(p.separator);
  Column phone;
  phone.size = kPhoneWidth;
  std::fill_n(phone.bytes.begin(), kPhoneWidth, ' ');
  std::copy_n(record.phone.begin(), std::min(record.phone.size(), kPhoneWidth),
              phone.bytes.begin());
  put_class_coloured(out, phone, is_phone_dash, p.phone_dash, p.phone_digit);
  out.put(p.separator);
  put_coloured_node_column(out, record.node_number, node_width, p.node_dash, p.node_digit);
  out.put(p.baud);
  out.padded(record.baud, kBaudWidth);
  out.put(p.separator);
  for (std::int16_t capability : marks_of(record)) {
    out.put(offers(capability) ? p.yes_mark : p.no_mark);
  }
}

void append_plain_row(std::string& row, const NodeRecord& record, int node_width) {
  const char v = box_style(kPlainBoxStyle).vertical;
  RowWriter out(row, kBoxLineLength);
  out.put(' ');
  out.put(v);
  out.put(' ');
  out.padded(record.name, kNameWidth);
  out.put(v);
  out.padded(record.phone, kPhoneWidth);
  out.put(v);
  put_node_column(out, record.node_number, node_width);
  out.put(v);
  out.padded(record.baud, kBaudWidth);
  out.put(v);
  for (std::int16_t capability : marks_of(record)) {
    out.put(offers(capability) ? 'o' : '-');
    out.put(v);
  }
}

InternetRowPieces::InternetRowPieces(const Settings& s)
    : settings(s),
      start(s.border_color + " " + ansi_box_style(s).vertical),
      name(std::string(" ") + s.name_color),
      separator(s.border_color + ansi_box_style(s).vertical),
      vertical(ansi_box_style(s).vertical),
      address_dash(s.num_dash_color),
      address_digit(s.num_digit_color),
      node_dash(s.node_dash_color),
      node_digit(s.node_digit_color) {
  // A row holds its 79 characters, CR LF and at most the border and name colours in front, the
  // border colour of the verticals behind the three columns, and a class change at each character
  // of the address and the node columns, as wide as they can be.
  constexpr std::size_t kColumnVerticals = 3;
  constexpr std::size_t kSequences =
      kColoursInFront + kColumnVerticals + kInternetAddressColumnMax + kInternetNodeColumnMax;
  static_assert(kSequences == 60);
  std::size_t longest = 0;
  for (const std::string* c : {&s.border_color, &s.name_color, &s.num_dash_color,
                               &s.num_digit_color, &s.node_dash_color, &s.node_digit_color}) {
    longest = std::max(longest, c->size());
  }
  room = kBoxLineLength + kCrLf.size() + kSequences * longest + RowPiece::kBlock;
}

std::vector<std::string_view> address_pieces(std::string_view text, std::size_t width) {
  std::vector<std::string_view> pieces;
  // The groups of an IPv6 address part at a ":" as a host name's labels part at a ".": a break
  // after one between the brackets keeps "]:port" with the last group.
  const bool bracketed = !text.empty() && text.front() == '[';
  while (text.size() > width) {
    std::size_t cut = 0;       // after a "." (or a ":" between the brackets)
    std::size_t fallback = 0;  // after a "-"
    const std::size_t close = bracketed ? text.find(']') : 0;
    for (std::size_t i = 1; i <= width; ++i) {
      if (text[i - 1] == '.' || (text[i - 1] == ':' && i - 1 < close)) cut = i;
      if (text[i - 1] == '-') fallback = i;
    }
    if (cut == 0) cut = fallback != 0 ? fallback : width;
    pieces.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  pieces.push_back(text);
  return pieces;
}

std::size_t internet_board_rows(const NodeRecord& record, const InternetColumns& columns) {
  const std::string address = address_text(record);
  if (address.size() <= columns.address_room()) return 1;
  return address_pieces(address, columns.address_room()).size();
}

void append_internet_plain_rows(std::string& rows, const NodeRecord& record, int node_width,
                                const InternetColumns& columns) {
  const char v = box_style(kPlainBoxStyle).vertical;
  const std::string address = address_text(record);
  const std::vector<std::string_view> pieces = address_pieces(address, columns.address_room());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    RowWriter out(rows, kBoxLineLength + kCrLf.size());
    out.put(' ');
    out.put(v);
    if (i == 0) {
      out.put(' ');
      put_name_cell(out, record.name, columns);
    } else {
      out.blanks(columns.name);
    }
    out.put(v);
    put_address_cell(out, pieces[i], columns);
    out.put(v);
    if (i == 0) {
      put_node_column(out, record.node_number, node_width, columns.node);
    } else {
      out.blanks(columns.node);
    }
    out.put(v);
    out.put(kCrLf);
  }
}

void append_internet_ansi_rows(std::string& rows, const InternetRowPieces& p,
                               const NodeRecord& record, int node_width,
                               const InternetColumns& columns) {
  const std::string address = address_text(record);
  const std::vector<std::string_view> pieces = address_pieces(address, columns.address_room());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    RowWriter out(rows, p.room);
    out.put(p.start);
    if (i == 0) {
      out.put(p.name);
      put_name_cell(out, record.name, columns);
      out.put(p.separator);
    } else {
      out.blanks(columns.name);
      out.put(p.vertical);
    }
    std::array<char, kInternetAddressColumnMax> cell;
    ByteWriter cell_out(cell.data(), cell.data() + cell.size());
    put_address_cell(cell_out, pieces[i], columns);
    put_runs_coloured<false>(out, cell.data(), columns.address, is_address_dash, p.address_dash,
                             p.address_digit);
    out.put(p.separator);
    if (i == 0) {
      put_coloured_node_column(out, record.node_number, node_width, p.node_dash, p.node_digit,
                               columns.node);
      out.put(p.separator);
    } else {
      out.blanks(columns.node);
      out.put(p.vertical);
    }
    out.put(kCrLf);
  }
}

void write_rows(Console& console, WorkFile& work, int node_width, ScreenEncoding& screen) {
  if (console.shows_information()) console.line_end();
  const std::int64_t record_count = work.record_count();
  NodeRecord record;  // one record buffer, reused for every board
  Gauge gauge(console, "Writing Output Files");
  for (std::int64_t i = 1; i <= record_count; ++i) {
    gauge.show(record_count, i);
    work.read(i, record);
    screen.board(record, node_width);
  }
}

}  // namespace vale
