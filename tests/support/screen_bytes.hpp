// Test support: the bytes the goodbye screen is expected to hold, written out once for every test
// that compares them: the default colours and the header of both files.
#pragma once

#include <string>
#include <vector>

namespace vale::testing {

// The default colours once the header has completed them, as the ANSI file holds them.
inline const std::string kEsc = "\x1b";
inline const std::string kOurName = "\x1b[1;33;40m";
inline const std::string kHeaderC = "\x1b[1;36;40m";
inline const std::string kBorderC = "\x1b[1;37;40m";
inline const std::string kNameC = "\x1b[1;32;40m";
inline const std::string kNumDigitC = "\x1b[1;35;40m";
inline const std::string kNumDashC = "\x1b[0;33;40m";
inline const std::string kNodeDigitC = "\x1b[1;31;40m";
inline const std::string kNodeDashC = "\x1b[0;35;40m";
inline const std::string kNoC = "\x1b[0;31;40m";
inline const std::string kYesC = "\x1b[1;33;40m";
inline const std::string kBaudC = "\x1b[1;34;40m";
inline const std::string kLastLineC = "\x1b[1;33;40m";

// The lines of `bytes` split at CR LF. The part after the last CR LF is the last element, so a
// file that ends with CR LF ends with an empty element.
inline std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      return lines;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
}

// `s` repeated `n` times.
inline std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The blanks in front of a centred line: (80 - length) / 2.
inline std::string centring(const std::string& text) {
  return blanks(text.size() >= 80 ? 0 : static_cast<int>((80 - text.size()) / 2));
}

// The first fifteen lines of the plain file, each ended by CR LF: the default intro lines around
// `bbs_name`, the date line of 03-07-1992 and the top of the box with its three heading rows.
inline std::string expected_plain_header(const std::string& bbs_name) {
  return "\r\n"
         "                             Thank you for calling\r\n"
         "\r\n" +
         centring(bbs_name) + bbs_name +
         "\r\n"
         "\r\n"
         "                          Now try some of these other\r\n"
         "                          fine bulletin board systems\r\n"
         "\r\n"
         "                 (This list was last updated on March 07, 1992)\r\n"
         "\r\n"
         " +---------------------------------+------------+---------------+-----+-+-+-+-+\r\n"
         " |                                 |            |               |     |H|V|M|V|\r\n"
         " |         BBS System Name         |Phone Number|  Node Number  |Baud |S|3|N|4|\r\n"
         " |                                 |            |               |     |T|2|P|2|\r\n"
         " +---------------------------------+------------+---------------+-----+-+-+-+-+\r\n";
}

// The same lines of the ANSI file, opened by the background sequence: default colours, box
// style 2.
inline std::string expected_ansi_header(const std::string& bbs_name) {
  const std::string v = "\xBA";  // ║
  const std::string h = "\xCD";  // ═
  auto heading = [&](const std::string& text) { return kHeaderC + text + kBorderC + v; };
  const std::string empty_headings =
      kBorderC + " " + v + blanks(33) + v + blanks(12) + v + blanks(15) + v + blanks(5) + v;
  return "\x1b[40m\r\n" + kHeaderC + blanks(29) + "Thank you for calling\r\n\r\n" + kOurName +
         centring(bbs_name) + bbs_name + "\r\n\r\n" + kHeaderC + blanks(26) +
         "Now try some of these other\r\n" + kHeaderC + blanks(26) +
         "fine bulletin board systems\r\n\r\n" + kHeaderC + blanks(17) +
         "(This list was last updated on March 07, 1992)\r\n\r\n" + kBorderC + " \xC9" +
         rep(h, 33) + "\xCB" + rep(h, 12) + "\xCB" + rep(h, 15) + "\xCB" + rep(h, 5) + "\xCB" +
         rep(h + "\xCB", 3) + h + "\xBB\r\n" + empty_headings + heading("H") + heading("V") +
         heading("M") + heading("V") + "\r\n" + kBorderC + " " + v +
         heading("         BBS System Name         ") + heading("Phone Number") +
         heading("  Node Number  ") + heading("Baud ") + heading("S") + heading("3") +
         heading("N") + heading("4") + "\r\n" + empty_headings + heading("T") + heading("2") +
         heading("P") + heading("2") + "\r\n" + kBorderC + " \xCC" + rep(h, 33) + "\xCE" +
         rep(h, 12) + "\xCE" + rep(h, 15) + "\xCE" + rep(h, 5) + "\xCE" + rep(h + "\xCE", 3) + h +
         "\xB9\r\n";
}

}  // namespace vale::testing
