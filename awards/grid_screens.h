// What the screens of the grid awards (DXCC, WAS, WAZ) share besides the record editor:
// the band and mode texts of their menus and summaries, the set-up screen of the display
// band and mode, and the date of the last change of an award file.
#pragma once

#include <functional>
#include <string>

namespace zol::awards {

// "ALL Bands" or "20 Meters" on the menu lines; "CW Mode " for the mode.
std::string menuBandText(const std::string& band);
std::string menuModeText(const std::string& mode);
// "ALL BANDS" or "20 METERS" in the summaries.
std::string summaryBandText(const std::string& band);
// The date of an award file's last change in display form ("" for a missing file).
std::string lastUpdateOf(const std::string& path);

struct SetupScreen {
  std::string title;  // "DXCC Award Setup Menu "
  int titleCol = 30;
  int escCol = 5;
  std::string sponsor;  // the line in the box at the foot (none when empty)
  int sponsorCol = 12;
  // The line at row 35 (none when empty), asked anew at each drawing: it may follow the
  // mode chosen on this screen.
  std::function<std::string()> note = {};
  // The colour of the box over the whole screen (the main colour when empty).
  std::function<int()> frame = {};
};

// The display band and mode chosen with the band and mode pop-ups until Esc; the award
// frequency window follows the band.
void gridSetupMenu(const SetupScreen& s, std::string& band, std::string& mode);

}  // namespace zol::awards
