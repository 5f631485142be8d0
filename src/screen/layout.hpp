// The layout that the header, the rows and the footer of the goodbye screen share: the columns of
// the box (eight in the modem layout, three in the internet layout, as wide as the list needs), its
// border lines, and the centring of a line on the 80-column screen.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/settings.hpp"
#include "screen/box_styles.hpp"

namespace vale {

// The width of the node-number column.
inline constexpr std::size_t kNodeColumnWidth = 15;

// Column widths in order: board name, telephone number, node number, speed, HST, V32, MNP, V42.
// Each column is closed by a border character.
inline constexpr std::array<std::size_t, 8> kColumnWidths = {33, 12, kNodeColumnWidth, 5, 1, 1,
                                                             1,  1};

// A box line, and every listing row, is one blank, the left end, and the eight columns with
// their borders.
inline constexpr std::size_t kBoxLineLength = 79;
static_assert(2 + 33 + 12 + 15 + 5 + 4 + 8 == kBoxLineLength);

// The internet layout: board name, address (telnet address or telephone number), node number.
// Its widths come from the list. The address column is a blank, the longest address of the
// listed boards and a blank, but at least as wide as its headings need; the node column is the
// modem layout's, which holds any node number up to 14 characters with a blank before its right
// border (one of 15 makes it a character wider); the name column, a blank, the name cut to the
// column and a blank, takes the rest of the line but never less than kInternetNameColumnMin.
// An address longer than the room the name column leaves continues on further rows.
struct InternetColumns {
  std::size_t name = 31;  // the widths of the three columns, each closed by a border character
  std::size_t address = 28;
  std::size_t node = kNodeColumnWidth;

  // The room of a name or an address: its column without the blank on either side.
  std::size_t name_room() const { return name - 2; }
  std::size_t address_room() const { return address - 2; }
};
inline constexpr std::size_t kInternetNameColumnMin = 20;
// The longest heading of the address column, "or #Telephone Number", and a blank on either side.
inline constexpr std::size_t kInternetAddressColumnMin = 22;
// The two borders at the ends, the two between the columns and the blank in front of the box.
inline constexpr std::size_t kInternetColumnsTotal = kBoxLineLength - 5;
// The widest the node and address columns can be.
inline constexpr std::size_t kInternetNodeColumnMax = kNodeColumnWidth + 1;
inline constexpr std::size_t kInternetAddressColumnMax =
    kInternetColumnsTotal - kNodeColumnWidth - kInternetNameColumnMin;
static_assert(kInternetAddressColumnMax == 39);

// Returns the internet layout's columns for a list whose longest address (address_text) is
// `longest_address` characters and whose longest node number is `node_width`.
InternetColumns internet_columns(std::size_t longest_address, int node_width);

// Returns the column widths of `layout`, each column closed by a border character: the modem
// layout's eight, or the three of `internet`.
std::vector<std::size_t> column_widths(Layout layout, const InternetColumns& internet = {});

// The width that centred lines are centred on.
inline constexpr std::size_t kCentringWidth = 80;

// Returns a border line of `style`: one blank, `left`, then each column of `widths` as a run of
// the style's horizontal closed by `joint`, the last closed by `right`; 79 characters for the
// columns of a layout.
std::string border_line(const BoxStyle& style, char left, char joint, char right,
                        std::span<const std::size_t> widths = kColumnWidths);

// The top, separator and bottom lines of `style` with the columns of `widths`.
std::string top_line(const BoxStyle& style, std::span<const std::size_t> widths = kColumnWidths);
std::string separator_line(const BoxStyle& style,
                           std::span<const std::size_t> widths = kColumnWidths);
std::string bottom_line(const BoxStyle& style, std::span<const std::size_t> widths = kColumnWidths);

// Returns the number of blanks that centre `text` on an 80-column line: (80 - length) / 2, cut
// toward zero, a text of odd length thus standing one column left of true centre. A text of 80
// characters or more gets none and is written as it stands.
std::size_t centre_padding(std::string_view text);

}  // namespace vale
