#include "screen/footer.hpp"

#include "common/text.hpp"
#include "common/version.hpp"
#include "screen/layout.hpp"

namespace vale {

std::string credit_line() { return std::string("List by Vale ") + kProgramVersion + kMakersNotice; }

void write_footer(const Settings& s, ScreenFiles& files) {
  write_box_line(s, files, bottom_line);

  write_both(files, kCrLf);

  // Unlike the centred lines of the header, the credit line's colour follows its blanks.
  const std::string credit = credit_line();
  const std::string credit_blanks(centre_padding(credit), ' ');
  files.plain.write(credit_blanks + credit);
  files.plain.write(kCrLf);
  files.ansi.write(credit_blanks + s.last_line_color + credit);
  files.ansi.write(kCrLf);

  if (s.pause_code.empty()) return;
  // The prompt is centred without the pause code that follows it. In the ANSI file the key and its
  // brackets have colours of their own.
  const std::string prompt = std::string(kPromptPress) + "[" + kPromptKey + "]" + kPromptAction;
  const std::string prompt_blanks(centre_padding(prompt), ' ');
  files.plain.write(prompt_blanks + prompt + s.pause_code);
  files.plain.write(kCrLf);
  files.ansi.write(prompt_blanks + s.header_color + kPromptPress + s.border_color + "[" +
                   s.name_color + kPromptKey + s.border_color + "]" + s.header_color +
                   kPromptAction + s.pause_code);
  files.ansi.write(kCrLf);
}

}  // namespace vale
