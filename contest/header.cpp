// The header box of the contest screens and the clean-up of the texts typed on them.
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/screen.h"
#include "common/version.h"
#include "contest/contest.h"
#include "shell/state.h"

namespace zol::contest {

// Types 1 to 4 choose the title and the box width; any other type shows the set-up title with the
// version and the selected contest number.
void CONTESTHEADER(int type) {
  ConsoleColor(7, 0);
  ConsoleCls();
  std::string title;
  int lastColumn = 36;
  switch (type) {
    case 1: title = "DUPESHEET PRINTER"; lastColumn = 42; break;
    case 2: title = "                     CLASSIC ASCII RESULTS PRINTER"; lastColumn = 78; break;
    case 3: title = "CABRILLO INFORMATION ENTRY"; lastColumn = 51; break;
    case 4: title = "OPERATION:   CABRILLO FORMAT RESULTS FILE GENERATOR"; lastColumn = 78; break;
    default: title = std::string("SETUP V") + PROGRAM_VERSION; break;
  }
  const int colour = shell::colours.boxColor;
  BOX("", 2, lastColumn, 2, 4, colour, 0);
  MHPRNTNT("Win-ZOL* CONTEST " + title, 3, 6, colour);
  if (type < 1 || type > 4)
    MHPRNTNT("Contest number " + definition.definitionNumber + " selected.", 3, 45, 0);
}

// Changes the caller's text in place, turning ';' into ':', and returns only the part before the
// first blank. For example, "59 ;CA" returns "59" and leaves "59 :CA"; a leading blank returns
// empty.
std::string CLEANCONTESTTEXT(std::string& text) {
  for (char& c : text)
    if (c == ';') c = ':';
  const std::size_t blank = text.find(' ');
  return blank == std::string::npos ? text : text.substr(0, blank);
}

}  // namespace zol::contest
