#include "screen/pages.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "common/text.hpp"

namespace vale {

namespace {

// Where the page number goes in a file name: the text before it and the text behind it.
struct NumberPlace {
  std::string_view before;
  std::string_view after;
};

// The number replaces the last '#', or else goes before the extension: page 2 of LIST.ANS is
// LIST2.ANS. A name whose last dot is missing or leads it takes the number at the end.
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
    if (!is_digit(c)) return 0;
    number = number * 10 + (c - '0');
    if (number > kHighestPageNumber) return 0;
  }
  return number;
}

namespace {

// The boards from `first` on that one page holds when it takes as many as fit: at least one, and
// further boards while the page's rows stay within `page_rows`. `ends` holds the rows before each
// board (its last entry the rows of the whole list).
std::size_t fitting_boards(const std::vector<std::int64_t>& ends, std::size_t first,
                           std::int64_t page_rows) {
  std::size_t end = first + 1;
  while (end + 1 < ends.size() && ends[end + 1] - ends[first] <= page_rows) ++end;
  return end - first;
}

// The same from board `last` - 1 backward: the boards a page ending before `last` holds.
std::size_t fitting_boards_before(const std::vector<std::int64_t>& ends, std::size_t last,
                                  std::int64_t page_rows) {
  std::size_t start = last - 1;
  while (start > 0 && ends[last] - ends[start - 1] <= page_rows) --start;
  return last - start;
}

}  // namespace

std::vector<std::int64_t> even_pages(std::span<const std::uint16_t> rows, int page_rows) {
  const std::size_t boards = rows.size();
  if (boards == 0) return {0};
  const std::int64_t limit = std::max(page_rows, 1);
  std::vector<std::int64_t> ends(boards + 1, 0);
  for (std::size_t b = 0; b < boards; ++b)
    ends[b + 1] = ends[b] + std::max<std::int64_t>(rows[b], 1);
  // Pages filled as full as they go give the least number of pages, from the front (`reach`: the
  // boards that k pages can hold) as from the back (`back`: the first board that the last k pages
  // can start with).
  std::vector<std::size_t> reach{0};
  while (reach.back() < boards)
    reach.push_back(reach.back() + fitting_boards(ends, reach.back(), limit));
  const std::size_t pages = reach.size() - 1;
  std::vector<std::size_t> back{boards};
  while (back.size() <= pages)
    back.push_back(back.back() - fitting_boards_before(ends, back.back(), limit));
  // Page k (0 and up) can start with board s only when k pages hold the boards before s and the
  // remaining pages the boards from s on; with the least number of pages these first boards lie
  // within one page's boards of each other.
  auto first_start = [&](std::size_t k) { return std::max(back[pages - k], k); };
  auto last_start = [&](std::size_t k) { return std::min(reach[k], boards - (pages - k)); };
  auto fits = [&](std::size_t s, std::size_t e) {
    return e == s + 1 || ends[e] - ends[s] <= limit;
  };
  // cost[k][s - first_start(k)]: the least sum of squares of pages k to the last when page k
  // starts with board s; page `pages` "starts" at the end of the list.
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  std::vector<std::vector<std::int64_t>> cost(pages + 1);
  cost[pages] = {0};
  auto next_pages = [&](std::size_t k, std::size_t s, auto&& each) {
    const std::size_t from = k + 1 == pages ? boards : first_start(k + 1);
    const std::size_t to = k + 1 == pages ? boards : last_start(k + 1);
    for (std::size_t e = std::max(from, s + 1); e <= to && fits(s, e); ++e) {
      const std::int64_t rest = cost[k + 1][e - from];
      if (rest == kNone) continue;
      const std::int64_t page = ends[e] - ends[s];
      each(e, rest + page * page);
    }
  };
  for (std::size_t k = pages; k-- > 0;) {
    const std::size_t from = first_start(k);
    const std::size_t to = last_start(k);
    cost[k].assign(to >= from ? to - from + 1 : 0, kNone);
    for (std::size_t s = from; s <= to; ++s) {
      next_pages(k, s, [&](std::size_t, std::int64_t total) {
        cost[k][s - from] = std::min(cost[k][s - from], total);
      });
    }
  }
  std::vector<std::int64_t> plan;
  std::size_t s = 0;
  for (std::size_t k = 0; k < pages; ++k) {
    const std::int64_t best = cost[k][s - first_start(k)];
    std::size_t end = s + 1;
    next_pages(k, s, [&](std::size_t e, std::int64_t total) {
      if (total == best) end = e;  // the latest end of the least cost: the fuller page
    });
    plan.push_back(static_cast<std::int64_t>(end - s));
    s = end;
  }
  return plan;
}

PagedScreen::PagedScreen(OpenPage open_page)
    : open_page_(std::move(open_page)), page_(&open_page_(1)) {}

void PagedScreen::plan(std::vector<std::int64_t> boards_per_page) {
  plan_ = std::move(boards_per_page);
}

ScreenText PagedScreen::page_text() const {
  ScreenText text = text_;
  const auto count = std::max<std::int64_t>(static_cast<std::int64_t>(plan_.size()), 1);
  text.date_line = date_line_text(text.date, page_number_, count);
  return text;
}

void PagedScreen::header(const ScreenText& text) {
  text_ = text;
  page_->header(page_text());
}

void PagedScreen::board(const NodeRecord& record, int node_width) {
  const auto planned = static_cast<std::int64_t>(plan_.size());
  if (page_number_ < planned &&
      boards_on_page_ >= plan_[static_cast<std::size_t>(page_number_ - 1)]) {
    const ScreenText text = page_text();
    page_->footer(text);
    ++page_number_;
    page_ = &open_page_(page_number_);
    page_->header(page_text());
    boards_on_page_ = 0;
  }
  ++boards_on_page_;
  page_->board(record, node_width);
}

void PagedScreen::footer(const ScreenText&) { page_->footer(page_text()); }

}  // namespace vale
