#include "logscreen/netlist.h"

#include <algorithm>
#include <cmath>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/viewer.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "shell/listkey.h"
#include "shell/state.h"

namespace zol::logscreen {

using shell::colours;
using shell::loop;
using shell::settings;

namespace {

constexpr int TOP = 3;
constexpr int BOTTOM = 20;
constexpr int WINDOW = BOTTOM - TOP + 1;  // 18 QSOs

std::int32_t qsoCount() { return logbook::book.QsoCount; }

void drawFrame() {
  std::string head = " Edit: NET or Roundtable QSOs ";
  const std::string log = "Logbook: " + TRIM(UCASE(RIGHT(logbook::book.LogName, 30)));
  head = PADRIGHT(head, 80);
  if (log.size() < 79) head.replace(79 - log.size(), log.size(), log);
  MHPRNTNT(head, 1, 1, colours.mainColor);
  BOX("", 1, 80, 2, 21, colours.mainColor, colours.mainColor);
  BOX("", 1, 80, 22, 36, colours.mainColor, colours.mainColor);
  MHPRNTNT(settings.ArrowsHint + "  Select QSO to EDIT OR UPDATE", 25, 13, colours.mainColor);
  MHPRNTNT(" " + settings.EnterKeyMark + "  EDIT QSO number", 27, 13, colours.mainColor);
  MHPRNTNT("<F1>  LOG OFF this station at:", 29, 13, colours.mainColor);
  const std::string today = PADRIGHT(DATEFORMAT(SERIALTODATE(settings.ProgramUtc), settings.DateFormatCode), 11);
  MHPRNTNT(std::string(8, ' ') + " on " + today, 29, 45, colours.mainColor);
  MHPRNTNT("<Esc> Return to logging screen", 31, 13, colours.mainColor);
}

void drawRows() {
  for (int row = TOP; row <= BOTTOM; ++row) {
    const std::int32_t n = netList.NetFirst + row - TOP;
    MHPRNTNT(std::string(78, ' '), row, 2, colours.mainColor);
    if (n < 1 || n > qsoCount()) continue;
    logbook::READQSO(n);
    const QsoRecord& q = logbook::book.QsoBuffer[logbook::fileSlot];
    MHPRNTNT(PADLEFT(NUMTEXT(static_cast<std::int64_t>(n)), 6), row, 2, colours.mainColor);
    MHPRNTNT("\xB3" + std::string(q.raw(qso::callsign)), row, 8, colours.mainColor);
    const std::string line = "\xB3" + PADRIGHT(LEFT(q.raw(qso::name), 10), 10) + "\xB3" +
                             PADRIGHT(LEFT(q.raw(qso::qth), 15), 15) + "\xB3" + PADRIGHT(LEFT(q.raw(qso::state), 5), 5) +
                             "\xB3" + PADRIGHT(LEFT(q.raw(qso::country), 18), 18) + "\xB3" +
                             LEFT(DATEFORMAT(q.raw(qso::qsoDate), settings.DateFormatCode), 8);
    MHPRNTNT(line, row, 19, colours.mainColor);
  }
}

void colourRows() {
  auto& con = console::current();
  for (int row = TOP; row <= BOTTOM; ++row) {
    const std::int32_t n = netList.NetFirst + row - TOP;
    const bool selected = n == netList.NetSelected;
    con.recolour(row, 2, 69, selected ? colours.boxColor : colours.mainColor);
    if (n >= 1 && n <= qsoCount()) {
      if (selected) netList.NetSelectedCall = TRIM(logbook::book.CallIndex[static_cast<std::size_t>(n)].callsign());
      if (logbook::book.CallIndex[static_cast<std::size_t>(n)].mark() == '@') MHPRNTNT("SIGN OFF", row, 72, colours.mainColor);
    }
  }
  // The number with its leading blank, so that it stands apart from "EDIT QSO number".
  MHPRNTNT(PADRIGHT(" " + NUMTEXT(static_cast<std::int64_t>(netList.NetSelected)) + ", CALLSIGN: " + netList.NetSelectedCall, 40),
           27, 34, colours.mainColor);
}

// Moves the window by `by` rows (down when positive), within the logbook.
void scroll(std::int32_t by) {
  netList.NetFirst += by;
  netList.NetLast += by;
  if (netList.NetLast > qsoCount()) {
    netList.NetLast = qsoCount();
    netList.NetFirst = qsoCount() - (WINDOW - 1);
  }
  if (netList.NetFirst < 1) {
    netList.NetFirst = 1;
    netList.NetLast = WINDOW;
  }
  if (by > 0) {
    netList.NetSelected = std::min(netList.NetLast, qsoCount());
    netList.NetRow = static_cast<std::int16_t>(TOP + netList.NetSelected - netList.NetFirst);
  } else {
    netList.NetSelected = netList.NetFirst;
    netList.NetRow = TOP;
  }
}

// F1: the selected station is logged off now, when its QSO is not deleted and is recent.
void logOff() {
  const std::int32_t n = netList.NetSelected;
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  std::string image;
  if (n >= 1 && log && log->read(n, image)) {
    QsoRecord q = QsoRecord::read(image);
    if (!q.isDeleted() && canLogOff(std::string(q.raw(qso::qsoDate)), settings.ProgramUtc)) {
      q.set(qso::timeOff, SERIALTOTIME(settings.ProgramUtc));
      if (log->write(n, q.write()) && log->flush()) {
        logbook::book.CallIndex[static_cast<std::size_t>(n)].setMark('@');
        logbook::book.IndexEntryBuffer.setMark(' ');
      } else {
        prompt::error("QSO " + NUMTEXT(static_cast<std::int64_t>(n)) + " could not be written to the logbook " +
                      logbook::book.LogFolder + logbook::book.LogName + ".\\nIts time off stays as it was.");
      }
    }
  }
  if (netList.NetSelected < qsoCount()) {
    ++netList.NetSelected;
    ++netList.NetRow;
    if (netList.NetSelected > netList.NetLast) {
      scroll(1);
      netList.NetSelected = std::min(netList.NetLast, qsoCount());
    }
  }
  netList.NetRow = static_cast<std::int16_t>(TOP + netList.NetSelected - netList.NetFirst);
}

void saveWindow() { netList.NetLogName = logbook::book.LogName; }

}  // namespace

bool canLogOff(const std::string& qsoDate, double utc) {
  const int qsoDay = DATETOSERIAL(TRIM(qsoDate));
  if (qsoDay == 0) return false;
  const double today = std::floor(utc);
  return today - qsoDay < 2;
}

void NETROUNDTABLE() {
  if (qsoCount() == 0) return;
  const std::int16_t autoBefore = settings.autoLogging;
  const std::int32_t clusterBefore = loop.clusterOffScreen;
  settings.autoLogging = 0;
  loop.clusterOffScreen = -1;  // no spot line over the list
  loop.ScreenState = shell::SCREEN_NET_LIST;
  CursorOff();
  loop.tickHoldOff = 5;
  keepQsoInProgress();
  MAINMENUERASE();
  drawFrame();

  if (logbook::book.LogName != netList.NetLogName || qsoCount() < WINDOW || qsoCount() > netList.NetCount ||
      netList.NetFirst < 1 || netList.NetLast < 1) {
    netList.NetFirst = qsoCount() - (WINDOW - 1);
    netList.NetLast = netList.NetSelected = qsoCount();
    netList.NetRow = netList.NetFirst < 0 ? TOP : BOTTOM;
  }
  netList.NetCount = qsoCount();
  if (netList.NetFirst < 1) {
    netList.NetFirst = netList.NetSelected = 1;
    netList.NetLast = WINDOW;
    netList.NetRow = TOP;
  }
  netList.NetSelected = std::clamp(netList.NetSelected, std::int32_t{1}, qsoCount());

  std::int32_t drawnFirst = -1;
  for (;;) {
    if (drawnFirst != netList.NetFirst) {
      drawRows();
      drawnFirst = netList.NetFirst;
    }
    colourRows();
    std::int16_t key = 0, overflow = 0;
    shell::LISTKEY(TOP, 1, BOTTOM, netList.NetRow, key, overflow);
    if (loop.quitFlag) {
      loop.clusterOffScreen = clusterBefore;
      return;
    }
    netList.NetRow = static_cast<std::int16_t>(std::min<std::int32_t>(netList.NetRow, qsoCount() + TOP - 1));
    netList.NetSelected = std::clamp(netList.NetFirst + netList.NetRow - TOP, std::int32_t{1}, qsoCount());

    if (key == 13) {
      shell::qsoEdit.editQsoNumber = matchList.editCursor = netList.NetSelected;
      shell::qsoEdit.editFromNetList = -1;
      loop.ScreenState = shell::SCREEN_EDIT_QSO;
      loop.clusterOffScreen = clusterBefore;
      saveWindow();
      return;
    }
    if (key == 27) {
      shell::qsoEdit.editFromNetList = 0;
      loop.FullRedraw = true;  // the status and right-hand panels come back with the screen
      loop.tickHoldOff = 5;
      MAINMENUDRAW();
      loop.ScreenState = shell::SCREEN_LOGGING;
      settings.autoLogging = autoBefore;
      loop.clusterOffScreen = clusterBefore;
      saveWindow();
      return;
    }
    if (key == console::SC_F1) {
      logOff();
      drawRows();
      continue;
    }
    if (overflow != 0) scroll(overflow);
  }
}

}  // namespace zol::logscreen
