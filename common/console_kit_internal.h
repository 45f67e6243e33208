// Inside the console kit: its state and the drawing helpers that its boxes, menus and
// the support-library dialogs share. Not for use outside common/.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

namespace zol::kit {

// The kit's colours.
constexpr unsigned char BODY = 0x70;         // black on light grey
constexpr unsigned char TITLE = 0x1F;        // bright white on blue
constexpr unsigned char FOCUS = 0x1F;        // the focused button, the selected item
constexpr unsigned char FIELD = 0x0F;        // an input field: bright white on black
constexpr unsigned char ACCEL = 0x74;        // accelerator letters: red on grey
constexpr unsigned char GREYED = 0x78;       // a greyed item: dark grey on grey
constexpr unsigned char SHADOW = 0x08;       // dark grey on black
constexpr unsigned char SPLASH = 0x1F;

struct MenuItem {
  enum class Kind { Command, Submenu, Separator, Column };
  Kind kind = Kind::Command;
  std::string caption;  // without the "&"
  std::string shortcut;
  int accel = -1;       // index of the accelerator letter in caption
  int id = 0;           // command id, or the submenu's number
  bool checked = false;
  bool greyed = false;
  char accelKey() const;  // upper-case accelerator letter, 0 when none
};

struct Menu {
  std::vector<MenuItem> items;
};

struct KitState {
  int windowRows = 36;
  int windowShow = 1;
  int windowLeft = 0;
  int windowTop = 0;
  bool inputCancelled = false;
  int splashLayer = 0;
  std::vector<std::string> splashLines;  // the shown splash box's lines
  std::map<int, Menu> menus;
  int barMenu = 0;            // the bar of the pull-down system, 0 before MenuSystemCreate
  bool barDrawn = false;
  std::int64_t mouseEventsAtClose = -1;
  int wheelStep = 0;          // WAGONWHEEL's position
  bool lineMode = false;      // the terminal was given back: text goes out line by line
  int messageBoxTop = 0;      // the top row of message boxes (BoxesFromRow), 0: centred
};

KitState& state();

// Splits a box text into lines: "\n" (backslash n), CR LF and LF break the line, "\t"
// (backslash t) and tabs advance to the next multiple of 8; lines longer than `width`
// are wrapped at a blank where there is one.
std::vector<std::string> boxLines(std::string_view text, int width);

// Draws a double frame over the whole layer except its shadow (last row, last two
// columns, which become shaded) with the title centred in the top border.
console::Layer framedLayer(int top, int left, int height, int width, unsigned char body, const std::string& title,
                           unsigned char titleAttr, bool shadow = true);

// Buttons in a row: their captions, positions and the focused one.
struct ButtonRow {
  std::vector<std::string> captions;
  int row = 0;
  std::vector<int> cols;  // first column of each button
  int width() const;      // of the whole row
  int widthOf(std::size_t i) const;
  void place(int row, int left, int right);
  void draw(console::Layer& layer, int focus) const;
  // The button under (row, col), or -1.
  int at(int row, int col) const;
};

// Splits "title\0OK\0CANCEL" into the title and the button captions (none when absent).
std::string splitTitle(const std::string& title, std::vector<std::string>& buttons);

// True while the console is shutting down: modal boxes close at once.
bool closing();

// The keys and the click the boxes answer to.
inline bool isEsc(const console::InputEvent& e) { return e.isKey() && e.key.ch == 27; }
inline bool isEnter(const console::InputEvent& e) { return e.isKey() && (e.key.ch == 13 || e.key.ch == 10); }
inline bool leftRelease(const console::InputEvent& e) {
  return e.isMouse() && e.mouse.action == console::MouseAction::Release && e.mouse.button == console::BUTTON_LEFT;
}

}  // namespace zol::kit
