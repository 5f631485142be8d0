#include "nodelist/ftsc_reader.hpp"

#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "common/number.hpp"
#include "common/text.hpp"
#include "nodelist/internet_address.hpp"
#include "nodelist/line_fields.hpp"
#include "nodelist/nodelist_check.hpp"

namespace vale {

namespace {

constexpr std::size_t kTelephoneKept = kPhoneWidth;  // the last 12 characters of the number
// A list is published every week: one more than four weeks old is one the run should not trust
// without a word.
constexpr std::int64_t kStaleAfterDays = 28;

// The address that the lines read so far have set. A nodelist without a Zone line reads as
// zone 1, and lines before the first Zone, Region or Host line as net 1.
struct Address {
  std::int16_t zone = 1;
  std::int16_t net = 1;
  std::int16_t node = 1;
  // The Region line the lines stand under: a Region line sets it, a Zone line ends it, and the
  // Host lines behind a Region line are nets of that region.
  std::int16_t region = 0;
  bool in_region = false;
};

// Tells whether the lines at `address` fall under `selector`.
bool selects(const NetSelector& selector, const Address& address) {
  switch (selector.reach) {
    case Reach::kNet:
      return selector.zone == address.zone && selector.net == address.net;
    case Reach::kRegion:
      return selector.zone == address.zone &&
             (selector.net == address.net || (address.in_region && selector.net == address.region));
    case Reach::kZone:
      return selector.zone == address.zone;
    case Reach::kAll:
      return true;
  }
  return false;
}

// Tells the operator that the nodelist `name` is old: its first line states a date more than
// kStaleAfterDays before the run's date. A nightly job that no longer fetches new lists goes on
// publishing the last one it had, and this is where that shows.
void warn_if_stale(Console& console, const std::string& name, std::string_view first_line,
                   const CalendarDate& run_date) {
  const std::optional<StatedDate> stated = stated_date(first_line);
  if (!stated) return;
  const std::int64_t age = day_number(run_date) - day_number(stated->date);
  if (age <= kStaleAfterDays) return;
  console.line_end();
  console.text("Warning: " + name + " is dated " + std::string(stated->text) + ", " +
               std::to_string(age) + " days before today.");
}

class FtscReader : public FormatReader {
 public:
  explicit FtscReader(const ReaderContext& context)
      : context_(context),
        settings_(context.settings),
        group_size_(ftsc_entry_group_size(settings_.nodelist_entries, context.first)) {
    for (std::size_t i = context.first; i < context.first + group_size_; ++i) {
      selection_.push_back(parse_net_selector(settings_.nodelist_entries[i].net_selector));
    }
    fell_under_.assign(selection_.size(), false);
    look_up_net();
  }

  // A reader of a piece of the file: the group and selection of `whole`, at the file's start.
  struct ForPiece {};
  FtscReader(const FtscReader& whole, ForPiece)
      : context_(whole.context_),
        settings_(whole.settings_),
        group_size_(whole.group_size_),
        selection_(whole.selection_) {
    fell_under_.assign(selection_.size(), false);
    look_up_net();
  }

  std::size_t entries_served() const override { return group_size_; }

  std::string gauge_label() const override {
    return "Compiling " +
           std::string(trimmed(settings_.nodelist_entries[context_.first].entry_file)) + "/" +
           std::to_string(group_size_);
  }

  void first_line(const std::string& line, LineReader& reader) override {
    first_line_ = line;
    // The CRC runs over the blocks as the reader reads them: the file is read once. It starts
    // behind the first line, so a byte-order mark before that line is never in it. A first line
    // that no line end closes is a list cut inside that line (a broken download), whatever
    // digits it ends with: it states no check value.
    if (reader.line_end_size() == 0) return;
    if (std::optional<std::uint32_t> stated = stated_check_value(line)) {
      reader.observe_rest(check_.emplace(*stated));
    }
  }

  LineKind read_line(const std::string& line, NodeRecord& record) override {
    skip_ = false;
    if (!line.empty() && line.front() == ';') return LineKind::kNoBoard;
    // The end-of-file marker may stand anywhere in a line of its own or another.
    if (line.find('\x1a') != std::string::npos) return LineKind::kNoBoard;

    std::string_view rest = line;
    std::string_view keyword, number;
    if (!line.empty() && line.front() == ',') {
      rest.remove_prefix(1);
      if (!cut_field(rest, number)) return LineKind::kBad;
      address_.node = whole_number(number);
    } else {
      if (!cut_field(rest, keyword) || !cut_field(rest, number)) return LineKind::kBad;
      address_.node = whole_number(number);
      apply_keyword(to_upper(keyword));
    }
    if (marks_pending_) mark_selection();
    if (!net_selected_) return LineKind::kNoBoard;
    return take(rest, record);
  }

  // The check value is the whole file's, taken on the thread that reads the file: a piece's
  // reader has none.
  std::unique_ptr<FormatReader> reader_for_piece() const override {
    return std::unique_ptr<FormatReader>(new FtscReader(*this, ForPiece{}));
  }

  bool sets_position(std::string_view line) const override {
    return position_keyword(line) != PositionKeyword::kNone;
  }

  // Of a Zone line and what follows it, only the last Zone line counts; behind it, the last
  // Region line (the region) and the last Region or Host line (the net).
  void keep_position_lines(std::vector<std::string>& lines) const override {
    std::size_t zone = lines.size();
    std::size_t region = lines.size();
    std::size_t net = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      switch (position_keyword(lines[i])) {
        case PositionKeyword::kZone:
          zone = i;
          region = net = lines.size();
          break;
        case PositionKeyword::kRegion:
          region = net = i;
          break;
        case PositionKeyword::kHost:
          net = i;
          break;
        case PositionKeyword::kNone:
          break;
      }
    }
    std::vector<std::string> kept;
    std::size_t last = lines.size();
    for (std::size_t i : {zone, region, net}) {
      if (i < lines.size() && i != last) kept.push_back(std::move(lines[i]));
      if (i < lines.size()) last = i;
    }
    lines = std::move(kept);
  }

  void take_findings(const FormatReader& piece_reader) override {
    const auto& piece = static_cast<const FtscReader&>(piece_reader);
    for (std::size_t i = 0; i < fell_under_.size(); ++i) {
      if (piece.fell_under_[i]) fell_under_[i] = true;
    }
  }

  // The check value, then the warnings: a list that is old, and each entry of the group under
  // whose net selector no line fell.
  void finish() override {
    const std::string& name = context_.name;
    if (!check_) {
      refuse_unchecked(settings_, name);
    } else if (!check_->matches()) {
      report_check_mismatch(settings_, context_.console, name);
    }
    if (context_.run_date) warn_if_stale(context_.console, name, first_line_, *context_.run_date);
    for (std::size_t i = 0; i < group_size_; ++i) {
      if (fell_under_[i]) continue;
      context_.console.line_end();
      context_.console.text(
          "Warning: " +
          std::string(trimmed(settings_.nodelist_entries[context_.first + i].net_selector)) +
          " selects nothing in " + name + ".");
    }
  }

 private:
  enum class PositionKeyword { kNone, kZone, kRegion, kHost };

  // Which of the lines that set the net `line` is, as read_line reads it: none for a comment, a
  // line with the end-of-file marker, a node line or one without the comma behind its keyword.
  static PositionKeyword position_keyword(std::string_view line) {
    if (line.empty() || line.front() == ';' || line.front() == ',') return PositionKeyword::kNone;
    if (line.find('\x1a') != std::string_view::npos) return PositionKeyword::kNone;
    std::string_view keyword;
    if (!cut_field(line, keyword)) return PositionKeyword::kNone;
    const std::string upper = to_upper(keyword);
    if (upper == "ZONE") return PositionKeyword::kZone;
    if (upper == "REGION") return PositionKeyword::kRegion;
    if (upper == "HOST") return PositionKeyword::kHost;
    return PositionKeyword::kNone;
  }

  // Zone, Region and Host lines share one net counter: each starts a new net, numbered by its
  // own number, and is itself node 0 of it.
  void apply_keyword(const std::string& keyword) {
    std::int16_t number = address_.node;
    if (keyword == "ZONE") {
      address_ = Address{number, number, 0};
      look_up_net();
      skip_ = settings_.no_host;
    } else if (keyword == "REGION" || keyword == "HOST") {
      address_.net = number;
      address_.node = 0;
      if (keyword == "REGION") {
        address_.region = number;
        address_.in_region = true;
      }
      look_up_net();
      skip_ = settings_.no_host;
    } else if (keyword == "HUB") {
      skip_ = settings_.no_hub;
    } else if (keyword == "PVT") {
      skip_ = settings_.no_pvt;
    } else {
      // Hold, Down and any keyword still to come are checked but never listed.
      skip_ = true;
    }
  }

  // Only a Zone, Region or Host line changes the net, so the selection is looked up then and
  // not again for every line of the net.
  void look_up_net() {
    net_selected_ = false;
    for (const NetSelector& selector : selection_) {
      if (selects(selector, address_)) net_selected_ = true;
    }
    marks_pending_ = net_selected_;
  }

  // Marks the entries that select the net of the line being read. The first line of a net does
  // it for the whole net; lines before the first Zone, Region or Host line are a net too.
  void mark_selection() {
    for (std::size_t i = 0; i < selection_.size(); ++i) {
      if (selects(selection_[i], address_)) fell_under_[i] = true;
    }
    marks_pending_ = false;
  }

  // Cuts the fields of a selected line into `record`: a board to list unless the skip mark is
  // set.
  LineKind take(std::string_view rest, NodeRecord& record) {
    std::string_view name, location, sysop, phone;
    if (!cut_field(rest, name) || !cut_field(rest, location) || !cut_field(rest, sysop) ||
        !cut_field(rest, phone)) {
      return LineKind::kBad;
    }
    std::string_view baud = rest;
    std::string_view flags;
    if (cut_field(rest, baud)) flags = rest;

    store_field(record.name, name, kNameWidth);
    if (settings_.needs_addresses()) read_address(flags, name, phone, record);
    if (phone.size() > kTelephoneKept) phone.remove_prefix(phone.size() - kTelephoneKept);
    store_field(record.phone, phone, kPhoneWidth);
    store_field(record.baud, baud, kBaudWidth);
    store_field(record.node_number, node_number_text(), kNodeNumberWidth);
    read_capabilities(flags, record, flag_names_);
    if (!flags.empty()) {
      if (record.hst == kOffered && settings_.hst_means_mnp) record.mnp = kOffered;
      if (record.v32 == kOffered && settings_.v32_means_mnp) record.mnp = kOffered;
      // Only flag names count, so a board whose host name holds "mo" is no mail-only board.
      if (settings_.no_mo && contains(flag_names_, "MO")) skip_ = true;
    }
    return skip_ ? LineKind::kNoBoard : LineKind::kBoard;
  }

  // The node number text zone:net/node, each number in decimal without blanks. The text up to
  // the slash is kept from line to line: only a Zone, Region or Host line changes it.
  std::string_view node_number_text() {
    char* const end = node_text_ + sizeof node_text_;
    if (net_text_size_ == 0 || net_text_zone_ != address_.zone || net_text_net_ != address_.net) {
      char* p = std::to_chars(node_text_, end, address_.zone).ptr;
      *p++ = ':';
      p = std::to_chars(p, end, address_.net).ptr;
      *p++ = '/';
      net_text_size_ = static_cast<std::size_t>(p - node_text_);
      net_text_zone_ = address_.zone;
      net_text_net_ = address_.net;
    }
    char* const p = std::to_chars(node_text_ + net_text_size_, end, address_.node).ptr;
    return std::string_view(node_text_, static_cast<std::size_t>(p - node_text_));
  }

  std::string flag_names_;  // the flags of the line taken, cut to their names, in capitals
  char node_text_[24] = {};
  std::size_t net_text_size_ = 0;  // node_text_ holds "zone:net/" of these two for so many bytes
  std::int16_t net_text_zone_ = 0;
  std::int16_t net_text_net_ = 0;
  const ReaderContext context_;
  const Settings& settings_;
  const std::size_t group_size_;
  std::vector<NetSelector> selection_;  // the net selectors of the group, in entry order
  std::vector<bool> fell_under_;        // for each entry of selection_: a line fell under it
  std::optional<NodelistCheck> check_;  // the check value the first line states, if it does
  std::string first_line_;
  Address address_;
  bool net_selected_ = false;   // the net of address_ is one of the selection
  bool marks_pending_ = false;  // the selected net began and no line of it was read yet
  bool skip_ = false;           // the line is checked but not listed
};

}  // namespace

NetSelector parse_net_selector(std::string_view net_selector) {
  const std::string_view text = trimmed(net_selector);
  if (text == "*") return NetSelector{Reach::kAll, 0, 0};
  const std::size_t colon = text.find(':');
  const bool has_zone = colon != std::string_view::npos;
  const std::int16_t zone = has_zone ? whole_number(text.substr(0, colon)) : std::int16_t{1};
  const std::string_view net = has_zone ? trimmed(text.substr(colon + 1)) : text;
  if (has_zone && net == "*") return NetSelector{Reach::kZone, zone, zone};
  if (net.ends_with("/*")) {
    const std::int16_t number = whole_number(net.substr(0, net.size() - 2));
    // The Zone line is net Z of zone Z, and what stands under it up to the next one is the zone.
    return NetSelector{number == zone ? Reach::kZone : Reach::kRegion, zone, number};
  }
  return NetSelector{Reach::kNet, zone, whole_number(net)};
}

std::size_t ftsc_entry_group_size(const std::vector<NodelistEntry>& entries, std::size_t first) {
  const std::string name = nodelist_name(entries[first]);
  std::size_t end = first + 1;
  while (end < entries.size() && entries[end].entry_type == 'F' &&
         nodelist_name(entries[end]) == name) {
    ++end;
  }
  return end - first;
}

std::unique_ptr<FormatReader> make_ftsc_reader(const ReaderContext& context) {
  return std::make_unique<FtscReader>(context);
}

}  // namespace vale
