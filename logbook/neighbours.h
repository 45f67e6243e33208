// What the identification and the location routines take from the console and from
// neighbours whose state is not (yet) public: the screen owner flag and the screen
// printing of the shell, the logging screen's edit flags, the search and label
// printing, the callsign look-up and the contest's multiplier kinds. Each owner wires
// its hooks at start-up. An unwired hook gives the neutral answer written beside it,
// which is also what a program without that subsystem would see. (The settings, the
// screen state, contest mode and the award calls are read from their owners directly.)
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zol::logbook {

struct LocationHooks {
  // ---- console and program shell ----
  // The flag that keeps the background tick off the screen. Unwired: none.
  std::function<bool()> screenOwner;
  std::function<void(bool)> setScreenOwner;
  // Writes a text at a row and column (1-based) in a colour (0 = the current one)
  // (MHPRNTNT). Unwired: nothing shown.
  std::function<void(const std::string& text, int row, int column, int colour)> print;
  // The error box (SHOWERROR). Unwired: nothing shown.
  std::function<void(const std::string& text)> showError;
  // The list box: the position (1-based) of the chosen item, 0 when cancelled.
  // Unwired: the console kit's list box.
  std::function<int(const std::string& prompt, const std::string& title,
                    const std::vector<std::string>& items)> chooseFromList;
  // ---- logging screen ----
  std::function<bool()> editByNumber;               // a logged QSO is open for editing; unwired: no
  std::function<bool()> editFromNetList;            // unwired: no
  std::function<bool()> editFromPane;               // unwired: no
  // ---- search, labels and callsign look-up ----
  std::function<bool()> fillEmptyFieldsMode;        // the search's fill-empty-fields mode; unwired: off
  std::function<bool()> labelPrinting;              // the label printing runs; unwired: no
  std::function<bool()> suppressGridPosition;       // LABELFORCALL's look-up runs; unwired: no
  std::function<std::string()> lookupGrid;          // grid left by the callsign look-up; unwired: ""
  std::function<void(const std::string&)> setLookupGrid;
  // ---- contest multiplier kinds ----
  std::function<bool()> multiplierIsDxcc;           // DXCC or COUNTRY multipliers; unwired: no
  std::function<bool()> multiplierIsItu;            // unwired: no
  std::function<bool()> multiplierIsState;          // unwired: no
};

inline LocationHooks neighbours;

}  // namespace zol::logbook
