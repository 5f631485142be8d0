#include "screen/pages.hpp"

#include <utility>

#include "common/text.hpp"
#include "screen/rows.hpp"

namespace vale {

namespace {

// Where the page number goes in a file name: the text before it and the text behind it.
struct NumberPlace {
  std::string_view before;
  std::string_view after;
};

NumberPlace number_place(std::string_view file) {
  std::size_t at = file.rfind('#');
  if (at != std::string_view::npos) return {file.substr(0, at), file.substr(at + 1)};
  at = file.rfind('.');
  if (at == std::string_view::npos || at == 0) return {file, ""};
  return {file.substr(0, at), file.substr(at)};
}

bool same_letters(std::string_view a, std::string_view b) { return to_upper(a) == to_upper(b); }

}  // namespace

std::string_view page_directory(std::string_view name) {
  std::size_t end = name.find_last_of("\\/");
  if (end != std::string_view::npos) return name.substr(0, end + 1);
  return starts_with_drive(name) ? name.substr(0, 2) : std::string_view();
}

std::string page_file_name(std::string_view name, std::int64_t page) {
  const std::string_view directory = page_directory(name);
  const NumberPlace place = number_place(name.substr(directory.size()));
  std::string page_name(directory);
  page_name += place.before;
  page_name += std::to_string(page);
  page_name += place.after;
  return page_name;
}

std::int64_t page_number_of(std::string_view name, std::string_view entry) {
  const NumberPlace place = number_place(name.substr(page_directory(name).size()));
  if (entry.size() <= place.before.size() + place.after.size()) return 0;
  if (!same_letters(entry.substr(0, place.before.size()), place.before)) return 0;
  if (!same_letters(entry.substr(entry.size() - place.after.size()), place.after)) return 0;
  const std::string_view digits =
      entry.substr(place.before.size(), entry.size() - place.before.size() - place.after.size());
  if (digits.front() == '0') return 0;
  std::int64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
    if (number > kHighestPageNumber) return 0;
  }
  return number;
}

PagedScreen::PagedScreen(const Settings& settings, int page_rows, OpenPage open_page)
    : settings_(settings),
      page_rows_(page_rows),
      open_page_(std::move(open_page)),
      page_(&open_page_(1)) {}

void PagedScreen::header(const ScreenText& text) {
  text_ = text;
  page_->header(text_);
}

void PagedScreen::board(const NodeRecord& record, int node_width) {
  const auto rows = static_cast<std::int64_t>(board_rows(settings_, record));
  if (rows_on_page_ > 0 && rows_on_page_ + rows > page_rows_) {
    page_->footer(text_);
    ++page_number_;
    page_ = &open_page_(page_number_);
    page_->header(text_);
    rows_on_page_ = 0;
  }
  rows_on_page_ += rows;
  page_->board(record, node_width);
}

void PagedScreen::footer(const ScreenText& text) { page_->footer(text); }

}  // namespace vale
