/*
 * Shares out a box line among its columns and draws the border lines from the result. In the
 * internet layout the node column is served first, then the address, and the name gets what is
 * left; column_widths lists the widths in the order in which border_line walks them.
 */
#include "screen/layout.hpp"

#include <algorithm>

namespace vale {

InternetColumns internet_columns(std::size_t longest_address, int node_width) {
  InternetColumns columns;
  // A negative width must become 0 before the cast, which would turn it into a huge number; 14
  // gives a column of 15, and 15 one of 16.
  columns.node = std::max(kNodeColumnWidth, static_cast<std::size_t>(std::max(node_width, 0)) + 1);
  columns.node = std::min(columns.node, kInternetNodeColumnMax);
  const std::size_t name_and_address = kInternetColumnsTotal - columns.node;
  columns.address = std::max(longest_address + 2, kInternetAddressColumnMin);
  // Keeps 20 characters for the name: beside a node column of 15, an address of 50 has its column
  // cut from 52 to 39.
  columns.address = std::min(columns.address, name_and_address - kInternetNameColumnMin);
  columns.name = name_and_address - columns.address;
  return columns;
}

std::vector<std::size_t> column_widths(Layout layout, const InternetColumns& internet) {
  if (layout == Layout::kInternet) return {internet.name, internet.address, internet.node};
  return {kColumnWidths.begin(), kColumnWidths.end()};
}

std::string border_line(const BoxStyle& style, char left, char joint, char right,
                        std::span<const std::size_t> widths) {
  std::string line = " ";
  line += left;
  for (std::size_t column = 0; column < widths.size(); ++column) {
    line.append(widths[column], style.horizontal);
    line += column + 1 < widths.size() ? joint : right;
  }
  return line;
}

std::string top_line(const BoxStyle& style, std::span<const std::size_t> widths) {
  return border_line(style, style.top_left, style.top_joint, style.top_right, widths);
}

std::string separator_line(const BoxStyle& style, std::span<const std::size_t> widths) {
  return border_line(style, style.left_joint, style.cross, style.right_joint, widths);
}

std::string bottom_line(const BoxStyle& style, std::span<const std::size_t> widths) {
  return border_line(style, style.bottom_left, style.bottom_joint, style.bottom_right, widths);
}

std::size_t centre_padding(std::string_view text) {
  // The lengths are unsigned, so the subtraction below would wrap round for a longer text.
  if (text.size() >= kCentringWidth) return 0;
  return (kCentringWidth - text.size()) / 2;
}

}  // namespace vale
