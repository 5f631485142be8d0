#include "driver/screen_outputs.hpp"

#include <set>
#include <utility>

#include "common/failure.hpp"
#include "screen/pages.hpp"

namespace vale {

ScreenOutputs::ScreenOutputs(OutputSet& outputs, const Settings& settings,
                             std::string control_file_name, Host& host)
    : outputs_(outputs),
      settings_(settings),
      control_file_name_(std::move(control_file_name)),
      host_(host) {}

namespace {

// A key that two identities share when they are equal.
std::string key_of(const FileIdentity& identity) {
  if (!identity.exists) return "path " + identity.path;
  return "file " + std::to_string(identity.id.device) + ":" + std::to_string(identity.id.inode);
}

}  // namespace

bool ScreenOutputs::is_run_file(const FileIdentity& identity) {
  if (!run_files_) {
    // The entries of one NODELIST statement name its file once per net (up to a hundred); each
    // file costs a few look-ups in the file system, so it is looked up once.
    run_files_.emplace();
    run_files_->insert(key_of(host_.files.identity(control_file_name_)));
    for (const NodelistEntry& entry : settings_.nodelist_entries) {
      run_files_->insert(key_of(host_.files.identity(entry.entry_path + entry.entry_file)));
    }
  }
  return identity.work_file || run_files_->count(key_of(identity)) > 0;
}

std::optional<std::int64_t> ScreenOutputs::output_at(const FileIdentity& identity) const {
  auto made = made_.find(key_of(identity));
  if (made == made_.end()) return std::nullopt;
  return made->second;
}

std::string ScreenOutputs::dialing_directory_link() const {
  if (settings_.syncterm_file_name.empty()) return "";
  const std::string page = host_.files.host_path(settings_.html_file_name);
  const std::string directory = host_.files.host_path(settings_.syncterm_file_name);
  const std::size_t page_slash = page.rfind('/');
  const std::size_t directory_slash = directory.rfind('/');
  if (page.substr(0, page_slash) != directory.substr(0, directory_slash)) return "";
  return link_path(directory.substr(directory_slash + 1));
}

ScreenEncoding& ScreenOutputs::open_screen(WorkFile& work) {
  if (settings_.page_rows > 0) {
    pages_.emplace([this](std::int64_t page) -> ScreenEncoding& { return open(page); });
    encodings_.add(*pages_);
  } else {
    encodings_.add(open(0));
  }
  if (!settings_.syncterm_file_name.empty()) {
    encodings_.add(dialing_directory_.emplace(open_other(settings_.syncterm_file_name), work));
  }
  if (!settings_.html_file_name.empty()) {
    OutputFile& page = open_other(settings_.html_file_name);
    encodings_.add(html_page_.emplace(settings_, page, dialing_directory_link()));
  }
  if (!settings_.json_file_name.empty()) {
    encodings_.add(json_document_.emplace(open_other(settings_.json_file_name)));
  }
  return encodings_;
}

void ScreenOutputs::plan_pages(std::vector<std::int64_t> boards_per_page) {
  if (pages_) pages_->plan(std::move(boards_per_page));
}

ScreenEncoding& ScreenOutputs::open(std::int64_t page) {
  std::string plain_name = settings_.ascii_file_name;
  std::string ansi_name = settings_.ansi_file_name;
  if (page > 0) {
    plain_name = page_file_name(plain_name, page);
    ansi_name = page_file_name(ansi_name, page);
  }
  // Replacing a file the run reads would destroy its input; a work file would be lost to the
  // clean-up at the end of the run. A page and the dialing directory under one name would leave
  // only one of them, and so would two pages (plain page 12 of A#.TXT is ANSI page 2 of A1#.TXT);
  // only the two files of one page may be one file, and then the ANSI file is what stays.
  const FileIdentity identities[] = {host_.files.identity(plain_name),
                                     host_.files.identity(ansi_name)};
  for (int i = 0; i < 2; ++i) {
    const std::string& name = i == 0 ? plain_name : ansi_name;
    const std::optional<std::int64_t> made = output_at(identities[i]);
    if (is_run_file(identities[i]) || (made && *made != page)) throw OpenFailure{name};
  }
  OutputFile& plain = outputs_.add(plain_name);
  OutputFile& ansi = outputs_.add(ansi_name);
  for (const FileIdentity& identity : identities) made_[key_of(identity)] = page;
  return screens_.emplace_back(settings_, plain, ansi);
}

OutputFile& ScreenOutputs::open_other(const std::string& name) {
  const FileIdentity identity = host_.files.identity(name);
  if (is_run_file(identity) || output_at(identity)) throw OpenFailure{name};
  OutputFile& other = outputs_.add(name);
  made_[key_of(identity)] = -1;
  return other;
}

std::int64_t ScreenOutputs::remove_pages_beyond(std::int64_t page_count) {
  const std::string names[] = {settings_.ascii_file_name, settings_.ansi_file_name};
  // A page this run writes, under the other name, is never an earlier run's.
  auto is_page_of_this_run = [&](std::string_view directory, std::string_view entry) {
    for (const std::string& name : names) {
      const std::int64_t number = page_number_of(name, entry);
      if (page_directory(name) == directory && number >= 1 && number <= page_count) return true;
    }
    return false;
  };
  std::set<std::string> removals;
  std::set<std::int64_t> numbers;
  for (const std::string& name : names) {
    const std::string directory(page_directory(name));
    const std::vector<std::string> entries =
        on_device(name, [&] { return host_.files.entry_names(directory); });
    for (const std::string& entry : entries) {
      const std::int64_t number = page_number_of(name, entry);
      if (number <= page_count || is_page_of_this_run(directory, entry)) continue;
      const std::string file = directory + entry;
      // A directory, device or FIFO under a page's name was never a page; the dialing
      // directory of this run under one is this run's.
      if (!host_.files.is_regular_file(file)) continue;
      const FileIdentity identity = host_.files.identity(file);
      if (is_run_file(identity) || output_at(identity)) continue;
      removals.insert(file);
      numbers.insert(number);
    }
  }
  // In the order of their names, whatever order the directory lists them in, so that a failure
  // to remove them names the same page on every run.
  for (const std::string& file : removals) outputs_.remove_at_commit(file);
  return static_cast<std::int64_t>(numbers.size());
}

void ScreenOutputs::finish() { outputs_.finish(); }

}  // namespace vale
