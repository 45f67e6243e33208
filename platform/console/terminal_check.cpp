// Whether the terminal can carry the screen. It has a file of its own because <term.h>
// defines a macro for every terminal capability (lines, columns, tab ...).
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace zol::console {

// The screen is drawn by moving the cursor to each cell and is cleared whole: a terminal
// type without cursor addressing or clearing (TERM=dumb, a printing terminal) would show
// nothing useful. `program` is the name the program is started by.
std::string terminalRefusal(std::string_view program) {
  const std::string self(program);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return self + " runs in a terminal: start it from a terminal window of 80 by 36 characters.";
  const char* term = std::getenv("TERM");
  const std::string name = term ? term : "";
  if (name.empty())
    return self + " cannot tell which terminal this is: TERM is not set (for example TERM=xterm-256color).";
  int error = 0;
  if (setupterm(name.c_str(), STDOUT_FILENO, &error) != OK)
    return "The terminal type \"" + name + "\" is not known; set TERM (for example TERM=xterm-256color).";
  const auto has = [](const char* capability) {
    const char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
  };
  const bool fit = has("cup") && has("clear");
  del_curterm(cur_term);
  if (!fit)
    return "The terminal type \"" + name +
           "\" cannot place the cursor or clear the screen, which " + self + " needs to draw its screen.\n"
           "Start it in a full-screen terminal (for example with TERM=xterm-256color).";
  return {};
}

}  // namespace zol::console
