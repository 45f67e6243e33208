#include "logscreen/mousemap.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "cluster/cluster.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "common/radio.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "shell/boxes.h"
#include "shell/fieldend.h"
#include "shell/state.h"
#include "station/state.h"
#include "cluster/state.h"
#include "logbook/logfiles.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/state.h"
#include "logscreen/viewer.h"

namespace zol::logscreen {
using namespace zol::shell;

const std::array<FieldCell, 29>& loggingFieldCells() {
  static const std::array<FieldCell, 29> cells = {{
      {0, 0, 0},
      {2, 2, 22},   {4, 2, 22},   {5, 2, 22},   {7, 2, 22},   {8, 2, 22},   {9, 2, 22},   {10, 2, 22},
      {12, 2, 22},  {13, 2, 22},  {14, 2, 22},  {16, 2, 22},  {17, 2, 22},  {18, 2, 13},  {18, 23, 28},
      {18, 33, 43}, {19, 2, 13},  {19, 23, 28}, {12, 29, 49}, {13, 29, 49}, {14, 29, 49}, {12, 52, 72},
      {13, 52, 72}, {14, 52, 72}, {15, 52, 72}, {16, 52, 72}, {17, 52, 72}, {18, 52, 72}, {19, 52, 72},
  }};
  return cells;
}

namespace {

// The QSO of the last-QSOs pane on `row`, or 0 when the pane does not cover the row.
// -1 when the pane covers the row but no QSO stands there.
int paneQso(int row) {
  const int mode = settings.BottomWindowMode;
  const bool covered = (mode == 5 && row > 21) || (mode == 7 && row >= 21 && row <= 26) || (mode == 3 && row > 27);
  if (!covered) return 0;
  const int count = logbook::book.QsoCount;
  int u = 0;
  if ((mode == 3 || mode == 7) && count < 6) u = 6 - count;
  if (mode == 5 && count < 12) u = 12 - count;
  int n = count + row - 33 + u;
  if (mode == 7) n += 7;
  return (n >= 1 && n <= count) ? n : -1;
}

bool spotRow(int row) {
  const int mode = settings.BottomWindowMode;
  return ((mode == 1 || mode == 7) && row >= 28 && row <= 33) || (mode == 6 && row >= 21 && row <= 33);
}

}  // namespace

void FIELDATMOUSE() {
  if (loop.ScreenState != SCREEN_LOGGING && loop.ScreenState != SCREEN_EDIT_QSO) return;
  auto& con = console::current();
  const int row = con.mouseRow();
  const int col = con.mouseCol();
  const bool logging = loop.ScreenState == SCREEN_LOGGING;

  // The status line: operator on the left, logbook on the right.
  if (row == 34 && logging) {
    if (station::keyer.winKeyBusy) {
      editor.ActionCode = shell::exitcode::REDRAW;
      return;
    }
    if (col < 20) {
      std::string call = logbook::screenQso().get(qso::operatorCall);
      GETOPERATORS(settings.SettingsPath, call);
      logbook::setOperator(call);
      editor.ActionCode = shell::exitcode::REDRAW;
      DRAWLOGHEADER();
      drawOperatorRow();
      return;
    }
    if (col > 52 - static_cast<int>(logbook::book.LogName.size())) {
      logbook::CHOOSELOGBOOK();
      editor.ActionCode = shell::exitcode::REDRAW;
      // The screen goes back to the main loop and is entered anew, as after the File
      // menu's Open: with the logbook chosen it shows that one's last QSOs and QSO
      // number; with none open the main loop asks for one.
      Run.leave = true;
      return;
    }
  }

  // An award status view opened from the award pane is on the screen.
  if (screen.AwardPaneViewShown) {
    if (row < 21) editor.ActionCode = shell::exitcode::ESC;
    return;
  }

  // The last-QSOs pane: the clicked QSO is opened for editing.
  if (logging && !qsoEdit.editFromPane && row < 34) {
    if (const int n = paneQso(row); n != 0) {
      if (n > 0) {
        qsoEdit.editQsoNumber = n;
        CLEARSCREEN();
        qsoEdit.editFromPane = -1;
        for (int i = 0; i < 10; ++i) {
          con.flushInput();
          con.sleep(1);
        }
        MAINMENUERASE();
        std::int32_t number = n;
        EDITQSONUMBER("", number);
      }
      editor.ActionCode = 1;
      return;
    }
  }

  // A spot line of the bottom window: the rig is tuned to the spot.
  if (logging && cluster::clusterLinkOn() && spotRow(row)) {
    con.recolour(row, 1, 80, colours.highlightColor);
    cluster::spots.SpotPicked = 0;
    logbook::book.QsoBuffer[logbook::pounceSaveSlot] = logbook::screenQso();
    std::string line = con.text(row, 1, 75);
    cluster::QSYFROMSPOTLINE(line);
    con.sleep(250);
    const int top = settings.BottomWindowMode == 6 ? 21 : 28;
    for (int r = top; r <= 33; ++r) con.recolour(r, 1, 80, colours.mainColor);
    if (cluster::spots.SpotPicked) editor.ActionCode = shell::exitcode::SPOT_TUNED;
    return;
  }

  // The award pane: the status view of that award.
  if (row >= 22 && row <= 28 && col < 60 && settings.AwardView >= 1 && settings.AwardView <= 4) {
    editor.ActionCode = encodeActionCode({shell::exitcode::AWARD_PANE, settings.AwardView});
    return;
  }

  // The fields. In contest mode only the first 13 take clicks, unless a logged QSO is edited.
  const bool editing = qsoEdit.editingLoggedQso();
  const int lastField = (loop.contestMode && !editing) ? 13 : 28;
  const auto& cells = loggingFieldCells();
  for (int field = 1; field <= lastField; ++field) {
    const FieldCell& c = cells[static_cast<std::size_t>(field)];
    if (c.row == row && col >= c.firstCol && col <= c.lastCol) {
      editor.ActionCode = field;
      return;
    }
  }
}

}  // namespace zol::logscreen
