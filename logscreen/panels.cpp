// The lower part of the logging screen: the bottom window with the last QSOs of the
// logbook (or the place of the link's activity), and the award status panel.
#include "logscreen/panels.h"

#include <cstdint>
#include <string>

#include "common/basic.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logtools/qsoformat.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/state.h"

namespace zol::logscreen {

using namespace zol::shell;

namespace {

std::string rule() { return std::string(80, '\xC4'); }

bool linkOn() { return settings.TelnetOn || station::devices.TncOn || settings.DxTelnetStatus; }

// QSOs `first` to the logbook's last, one formatted line each from `row` on; the list
// header at `headerRow` when there is one.
void showQsos(std::int32_t first, int row, int headerRow = 0) {
  std::int16_t headerWanted = headerRow > 0 ? -1 : 0;
  for (std::int32_t n = first; n <= logbook::book.QsoCount; ++n) {
    logbook::READQSO(n);
    std::string header, line;
    logtools::FORMATQSOLINE(headerWanted, header, line);
    if (!header.empty() && headerRow > 0) MHPRNTNT(PADRIGHT(header, 80), headerRow, 1, colours.boxColor);
    MHPRNTNT(PADRIGHT(line, 80), row++, 1, colours.mainColor);
  }
}

}  // namespace

void SHOWLAST6QSOS() {
  const std::int32_t count = logbook::book.QsoCount;
  showQsos(count >= 6 ? count - 5 : 1, settings.BottomWindowMode == 7 ? 21 : 28);
}

void SHOWLAST12QSOS() {
  const std::int32_t count = logbook::book.QsoCount;
  MHPRNTNT(rule(), 20, 1, colours.boxColor);
  MHPRNTNT(" LAST 12 QSOs ", 20, 2, colours.boxColor);
  MHPRNTNT(std::string(1120, ' '), 21, 1, colours.mainColor);
  showQsos(count >= 12 ? count - 11 : 1, 22, 21);
}

void DRAWSTATUSPANEL() {
  if (loop.quitFlag) return;
  const std::int16_t bottom = settings.BottomWindowMode;
  if (bottom == 5 || bottom == 6 || (bottom == 4 && loop.contestMode) || (bottom == 7 && loop.PartialRedraw)) return;
  if (bottom == 7) {
    MHPRNTNT(rule(), 20, 1, colours.boxColor);
    MHPRNTNT(" LAST 6 QSOs ", 20, 2, colours.boxColor);
    MHPRNTNT(std::string(480, ' '), 21, 1, colours.mainColor);
    SHOWLAST6QSOS();
    return;
  }
  MHPRNTNT(rule(), 20, 1, colours.boxColor);
  if (settings.AwardView < 1) MHPRNTNT(std::string(480, ' '), 21, 1, colours.mainColor);
}

void DRAWSPOTPANEL() {
  if (loop.quitFlag) return;
  const std::int16_t mode = settings.BottomWindowMode;
  if (loop.PartialRedraw && (mode == 1 || mode == 6 || mode == 7)) return;
  if (mode == 5) {
    SHOWLAST12QSOS();
    return;
  }
  if (mode == 6 && linkOn()) {
    MHPRNTNT(rule(), 20, 1, colours.boxColor);
    MHPRNTNT(" DIGI ACTIVITY ", 20, 2, colours.boxColor);
    MHPRNTNT(std::string(1120, ' '), 21, 1, colours.mainColor);
    return;
  }
  if (mode == 4 && loop.contestMode) return;
  loop.cancelFlag = 0;
  shell::forgetSeenFrequency();
  const int c = loop.ScreenState == SCREEN_LOGGING ? 27 : 29;
  MHPRNTNT(rule(), c, 1, colours.boxColor);
  MHPRNTNT(std::string(560, ' '), c + 1, 1, colours.mainColor);
  std::string title;
  if (mode == 3) {
    title = "LAST 6 QSOs";
    SHOWLAST6QSOS();
  } else if (linkOn()) {
    title = mode == 2 ? "LAST DX SPOT" : "DIGI ACTIVITY";
  }
  if (!title.empty()) MHPRNTNT(" " + title + " ", c, 2, colours.boxColor);
}

void BANDSTATUSCOLOR(const BandInfo&) {}

}  // namespace zol::logscreen
