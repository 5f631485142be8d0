// Fuzzes a whole run: the input holds a control file and a nodelist. Whatever they hold, the run
// ends with one of its four outcomes, and a written screen is well formed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/text.hpp"
#include "driver/run.hpp"
#include "fuzz_support.hpp"

namespace {

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2) {
    lines.push_back(bytes.substr(start, p - start));
  }
  if (start != bytes.size()) std::abort();  // every line of a screen ends with CR LF
  return lines;
}

bool is_box_line(const std::string& line) {
  return line.size() >= 2 && line[0] == ' ' && (line[1] == '+' || line[1] == '|');
}

// Checks that a listing row of the ANSI file holds no control byte but the ESC of a colour
// sequence.
void check_ansi_row(const std::string& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    auto c = static_cast<unsigned char>(row[i]);
    if (c >= 32) continue;
    if (c != 27 || i + 1 >= row.size() || row[i + 1] != '[') std::abort();
    std::size_t j = i + 2;
    while (j < row.size() && ((row[j] >= '0' && row[j] <= '9') || row[j] == ';')) ++j;
    if (j >= row.size() || row[j] != 'm') std::abort();
    i = j;
  }
}

void check_screen(const std::string& plain_name, const std::string& ansi_name) {
  std::vector<std::string> plain = lines_of(vale::fuzz::read_scratch_file(plain_name));
  std::vector<std::string> ansi = lines_of(vale::fuzz::read_scratch_file(ansi_name));
  if (plain.size() != ansi.size()) std::abort();
  // The footer ends every screen and page: the credit line, and the prompt when PAUSE is on.
  if (plain.size() < 2) std::abort();
  const std::string credit = "List by Vale ";
  if (plain.back().find(credit) == std::string::npos &&
      plain[plain.size() - 2].find(credit) == std::string::npos) {
    std::abort();
  }
  std::size_t top = 0;
  while (top < plain.size() && !is_box_line(plain[top])) ++top;
  std::size_t bottom = plain.size();
  while (bottom > top && !is_box_line(plain[bottom - 1])) --bottom;
  if (bottom < top + 6) std::abort();  // top, three headings, separator, bottom
  --bottom;
  for (std::size_t i = top; i <= bottom; ++i) {
    if (plain[i].size() != 79) std::abort();
  }
  for (std::size_t i = top + 5; i < bottom; ++i) {
    for (char c : plain[i]) {
      if (static_cast<unsigned char>(c) < 32) std::abort();
    }
    check_ansi_row(ansi[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t control_length = (data[0] | (data[1] << 8)) % (size - 1);
  std::string control(reinterpret_cast<const char*>(data + 2), control_length);
  std::string nodelist(reinterpret_cast<const char*>(data + 2 + control_length),
                       size - 2 - control_length);
  // The output names are the one thing a control file can aim outside the scratch directory; the
  // fuzzer keeps the default names so it never writes anywhere else.
  std::string upper = vale::to_upper(control);
  if (upper.find("OUTPUT") != std::string::npos || control.find("..") != std::string::npos) {
    return 0;
  }
  vale::fuzz::ScratchHost scratch;
  vale::fuzz::write_scratch_file("VALE.CTL", control);
  vale::fuzz::write_scratch_file("NODELIST.FUZ", nodelist);
  vale::fuzz::write_scratch_file("LIST.TXT", nodelist);
  int status = vale::run("", scratch.host);
  std::string console = scratch.out.str();
  bool written = vale::fuzz::scratch_file_exists("GOODBYE.ASC") &&
                 vale::fuzz::scratch_file_exists("GOODBYE.ANS");
  // With PAGEROWS the screen is pages GOODBYE1 to GOODBYEn, each a well-formed screen pair.
  const bool paged = vale::fuzz::scratch_file_exists("GOODBYE1.ASC");
  switch (status) {
    case 0:
      if (console.find("Compilation complete at ") == std::string::npos) std::abort();
      if (written) check_screen("GOODBYE.ASC", "GOODBYE.ANS");
      if (paged == (console.find("\nWrote ") == std::string::npos)) std::abort();
      for (int page = 1; page <= 50; ++page) {
        const std::string n = std::to_string(page);
        if (!vale::fuzz::scratch_file_exists("GOODBYE" + n + ".ASC")) break;
        check_screen("GOODBYE" + n + ".ASC", "GOODBYE" + n + ".ANS");
      }
      break;
    case 1:
      if (console.find("Error in VALE Control File") == std::string::npos) std::abort();
      if (written || paged) std::abort();
      break;
    case 2:
      if (console.find("ERROR!") == std::string::npos) std::abort();
      if (written || paged) std::abort();
      break;
    default:
      std::abort();
  }
  return 0;
}
