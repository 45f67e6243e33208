// A test program for the end-to-end test of the console (not a user feature): a menu
// bar, a ticking clock, an input box and a message box, on the terminal it runs in.
//
//   console_demo <folder>   writes <folder>/pid at start and <folder>/shutdown when the
//                           shutdown callback runs
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "common/console_kit.h"
#include "common/screen.h"

using namespace zol;

namespace {

std::string folder;
bool quit = false;
bool holdOff = false;  // the clock stands still while a message box is up
int ticks = 0;

void drawClock() {
  char text[40];
  std::snprintf(text, sizeof text, " CLOCK %06d ", ticks);
  MHPRNTNT(text, 2, 60, 0x1E);
}

std::int32_t onTick(std::int32_t) {
  if (holdOff) return 0;
  ++ticks;
  drawClock();
  return 0;
}

std::int32_t onShutdown(std::int32_t reason) {
  std::ofstream(folder + "/shutdown") << "reason " << reason << "\n";
  quit = true;
  return 1;
}

void status(const std::string& text) {
  MHPRNTNT(std::string(78, ' '), 30, 2, 31);
  MHPRNTNT(text, 30, 2, 31);
}

}  // namespace

int main(int argc, char** argv) {
  folder = argc > 1 ? argv[1] : ".";
  std::ofstream(folder + "/pid") << ::getpid() << "\n";
  InitConsoleTools();
  ConsoleTitle("Console demo");
  ConsoleColorAttr(31);
  ConsoleCls();
  MenuDefinition(1, "&File>2|&Help>3");
  MenuDefinition(2, "&Input box=202|&Message box=203|&Block cursor=204|-|E&xit=208");
  MenuDefinition(3, "&About=301");
  MenuSystemCreate(1, 50);
  MAINMENUDRAW();
  BOX(" DEMO ", 10, 70, 8, 14, 31, 8);
  MHPRNTNT("Alt+F or a click on the bar opens a menu.", 10, 14, 31);
  MHPRNTNT("Box drawing: \xC9\xCD\xBB \xDA\xC4\xBF  pictures: \x01 \x02 \x10 \x11", 12, 14, 31);
  status("Ready");
  OnTimer(-20, onTick);
  OnShutdown(onShutdown);
  MouseInput(1);
  CursorOff();

  while (!quit) {
    const InputEvent e = ConsoleWAIT();
    if (quit) break;
    const bool altLetter = e.isKey() && e.key.ch == 0 && e.key.alt() && (e.key.vk == 'F' || e.key.vk == 'H');
    const bool barClick = e.isMouse() && e.mouse.action == console::MouseAction::Release && e.mouse.row == 1;
    if (!altLetter && !barClick && !(e.isMouse() && MOUSEOVERMENU())) continue;
    const std::int32_t id = PullDownMenu(1, 0, 0);
    if (quit) break;
    switch (id) {
      case 202: {
        const std::string answer = ConsoleInputBox(std::string(" Callsign") + '\0' + "OK" + '\0' + "CANCEL",
                                                   "Your callsign:", "");
        status(ConsoleInputBoxCancel() ? "Input cancelled" : "Answer: " + answer);
        break;
      }
      case 203:
        holdOff = true;
        ConsoleMessageBox("The clock stands still\\nwhile this box is up.", mb::OK, " Message");
        holdOff = false;
        status("Message closed");
        break;
      case 204:
        // The full-size cursor of the field editor, shown again after it was hidden.
        CursorSize(100);
        CursorOn();
        CursorLocate(12, 14);
        status("Block cursor");
        break;
      case 208: quit = true; break;
      default: status("Chosen: " + std::to_string(id)); break;
    }
  }
  OnTimer(0, nullptr);
  // As a program ends: the ordinary terminal back, and a farewell line on it.
  Console80x(25);
  ConsoleColorAttr(7);
  ConsoleCls();
  ConsolePrint("73 de console demo\n\n");
  return 0;
}
