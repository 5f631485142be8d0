// The output files of the goodbye screen: its pair, or the pairs of its numbered pages
// (PAGEROWS), and the run's further outputs, all in its one output set, so that they go into place
// together or not at all.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "control/settings.hpp"
#include "nodelist/work_file.hpp"
#include "platform/host.hpp"
#include "platform/output_set.hpp"
#include "screen/dialing_directory.hpp"
#include "screen/encoding.hpp"
#include "screen/html_page.hpp"
#include "screen/json_document.hpp"
#include "screen/pages.hpp"
#include "screen/screen_pair.hpp"

namespace vale {

class ScreenOutputs {
 public:
  // Requires: `outputs`, `settings` and `host` outlive this object.
  ScreenOutputs(OutputSet& outputs, const Settings& settings, std::string control_file_name,
                Host& host);
  ScreenOutputs(const ScreenOutputs&) = delete;
  ScreenOutputs& operator=(const ScreenOutputs&) = delete;

  // Makes every output the settings ask for and returns the one encoding of them all that the
  // screen is written to: the pair of the one screen, or numbered pages (PAGEROWS) with page 1
  // made, then the dialing directory (which reads the boards of `work` back while it is
  // written), the web page and the JSON document that SYNCTERMOUTPUT, HTMLOUTPUT and JSONOUTPUT
  // name. Throws what open and open_other throw. Called once.
  // Requires: `work` outlives the outputs.
  ScreenEncoding& open_screen(WorkFile& work);

  // Sets the boards of each page (even_pages) when the screen is in pages, before its header.
  void plan_pages(std::vector<std::int64_t> boards_per_page);

  // Returns the number of pages written when the screen is in pages, else 0.
  std::int64_t page_count() const { return pages_ ? pages_->page_count() : 0; }

  // Makes the pair of page `page` (1 and up), or for 0 the pair of the one screen, plain file
  // first: when both names name one file, the ANSI file is what stays. Throws OpenFailure naming
  // the file when a name leads to the control file, a nodelist of the run, a work file or a
  // further output, or the file cannot be made.
  ScreenEncoding& open(std::int64_t page);

  // Makes a further output of the run (the dialing directory, the page, the document), checked in
  // the same way and refused as well when it leads to a screen or page made so far.
  OutputFile& open_other(const std::string& name);

  // Adds to the output set the removal of every page of an earlier run beyond `page_count`, of
  // either name: each regular file in the directory of a name that is its page of a higher number
  // (page_number_of), unless it is a file the run reads or works in, or one it writes. Returns
  // how many page numbers have a file to remove.
  std::int64_t remove_pages_beyond(std::int64_t page_count);

  // Finishes every file made, further outputs included: written out and flushed to disk.
  void finish();

 private:
  // Tells whether `identity` is that of the control file, a nodelist of the run, or a work file.
  bool is_run_file(const FileIdentity& identity);
  // The page (0 for the one screen) whose screen leads to `identity`, or -1 for the dialing
  // directory; none when no output made so far does.
  std::optional<std::int64_t> output_at(const FileIdentity& identity) const;
  // The link path from the web page to the dialing directory: the directory's own name when
  // both lie in one directory, else empty.
  std::string dialing_directory_link() const;

  OutputSet& outputs_;
  const Settings& settings_;
  std::string control_file_name_;
  Host& host_;
  std::deque<ScreenPair> screens_;  // a deque, so that each pair stays where it was made
  // What each output made so far leads to, with its page (-1 for a further output); compared by
  // identity, since a name that is written differently can lead to one file.
  std::map<std::string, std::int64_t> made_;
  // What the control file and the nodelists lead to, found at the first output.
  std::optional<std::set<std::string>> run_files_;
  EncodingSet encodings_;  // what open_screen returns
  std::optional<PagedScreen> pages_;
  std::optional<DialingDirectoryEncoding> dialing_directory_;
  std::optional<HtmlPage> html_page_;
  std::optional<JsonDocument> json_document_;
};

}  // namespace vale
