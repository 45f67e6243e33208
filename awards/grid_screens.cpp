#include "awards/grid_screens.h"

#include "awards/screen_kit.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/radio.h"
#include "common/screen.h"
#include "shell/boxes.h"
#include "shell/listkey.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::awards {

std::string menuBandText(const std::string& band) { return band + (band == "ALL" ? " Bands" : " Meters"); }
std::string menuModeText(const std::string& mode) { return mode + " Mode "; }
std::string summaryBandText(const std::string& band) { return band + (VAL(band) == 0 ? " BANDS" : " METERS"); }

std::string lastUpdateOf(const std::string& path) {
  const std::string stamp = FILEDATETIME(path);
  if (stamp.empty()) return {};
  return TRIM(LEFT(shownDate(LEFT(stamp, 8)), 11));
}

void gridSetupMenu(const SetupScreen& s, std::string& band, std::string& mode) {
  const int main = shell::colours.mainColor, boxc = shell::colours.boxColor;
  int current = 11;
  for (;;) {
    BOX("", 1, 80, 1, 25, s.frame ? s.frame() : main, 0);
    BOX("", 15, 65, 4, 6, main, 0);
    BOX("", 15, 65, 7, 18, main, 0);
    MHPRNTNT(s.title + arrows(), 5, s.titleCol, main);
    MHPRNTNT("<Esc> = EXIT", 23, s.escCol, main);
    if (!s.sponsor.empty()) {
      BOX("", 9, 71, 29, 33, main, 0);
      MHPRNTNT(s.sponsor, 31, s.sponsorCol, main);
    }
    if (s.note) MHPRNTNT(s.note(), 35, 17, main);
    MHPRNTNT(PADRIGHT("  Current Band " + shell::settings.PointerMark + menuBandText(band), 44), 11, 19,
             current == 11 ? boxc : main);
    MHPRNTNT(PADRIGHT("  Current Mode " + shell::settings.PointerMark + mode, 44), 13, 19, current == 13 ? boxc : main);
    std::int16_t row = static_cast<std::int16_t>(current), key = 0, overflow = 0;
    shell::LISTKEY(11, 2, 13, row, key, overflow);
    current = row;
    if (key == 27 || shell::loop.quitFlag) return;
    if (key != 13) continue;
    shell::TIMEROFF();
    std::string chosen;
    if (current == 11) {
      shell::PICKBAND(band, chosen);
      band = chosen;
      CHECKFREQ(band, window.low, window.high);
    } else {
      shell::PICKMODE(mode, chosen);
      mode = UCASE(chosen);
    }
    shell::TIMERON();
  }
}

}  // namespace zol::awards
