#include "screen/layout.hpp"

namespace vale {

std::span<const std::size_t> column_widths(Layout layout) {
  if (layout == Layout::kInternet) return kInternetColumnWidths;
  return kColumnWidths;
}

std::string border_line(const BoxStyle& style, char left, char joint, char right, Layout layout) {
  const std::span<const std::size_t> widths = column_widths(layout);
  std::string line = " ";
  line += left;
  for (std::size_t column = 0; column < widths.size(); ++column) {
    line.append(widths[column], style.horizontal);
    line += column + 1 < widths.size() ? joint : right;
  }
  return line;
}

std::string top_line(const BoxStyle& style, Layout layout) {
  return border_line(style, style.top_left, style.top_joint, style.top_right, layout);
}

std::string separator_line(const BoxStyle& style, Layout layout) {
  return border_line(style, style.left_joint, style.cross, style.right_joint, layout);
}

std::string bottom_line(const BoxStyle& style, Layout layout) {
  return border_line(style, style.bottom_left, style.bottom_joint, style.bottom_right, layout);
}

std::size_t centre_padding(std::string_view text) {
  if (text.size() >= kCentringWidth) return 0;
  return (kCentringWidth - text.size()) / 2;
}

}  // namespace vale
