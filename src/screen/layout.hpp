// The layout that the header, the rows and the footer of the goodbye screen share: the columns of
// the box (eight in the modem layout, three in the internet layout), its border lines, and the
// centring of a line on the 80-column screen.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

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
// The name column is a blank and 30 characters of the name; the address column a blank and 27
// characters, which hold 95 of 100 telnet addresses of today's lists (a longer one continues on
// the next row); the node column is the modem layout's, which holds any stored node number.
inline constexpr std::array<std::size_t, 3> kInternetColumnWidths = {31, 28, 15};
static_assert(2 + 31 + 28 + 15 + 3 == kBoxLineLength);
inline constexpr std::size_t kInternetNameWidth = 30;
inline constexpr std::size_t kInternetAddressWidth = 27;
static_assert(kInternetNameWidth + 1 == kInternetColumnWidths[0]);
static_assert(kInternetAddressWidth + 1 == kInternetColumnWidths[1]);

// Returns the column widths of `layout`, each column closed by a border character.
std::span<const std::size_t> column_widths(Layout layout);

// The width that centred lines are centred on.
inline constexpr std::size_t kCentringWidth = 80;

// Returns a border line of `style`: one blank, `left`, then each column of `layout` as a run of
// the style's horizontal closed by `joint`, the last closed by `right`; 79 characters.
std::string border_line(const BoxStyle& style, char left, char joint, char right,
                        Layout layout = Layout::kModem);

// The top, separator and bottom lines of `style` in `layout`.
std::string top_line(const BoxStyle& style, Layout layout = Layout::kModem);
std::string separator_line(const BoxStyle& style, Layout layout = Layout::kModem);
std::string bottom_line(const BoxStyle& style, Layout layout = Layout::kModem);

// Returns the number of blanks that centre `text` on an 80-column line: (80 - length) / 2, cut
// toward zero, a text of odd length thus standing one column left of true centre. A text of 80
// characters or more gets none and is written as it stands.
std::size_t centre_padding(std::string_view text);

}  // namespace vale
