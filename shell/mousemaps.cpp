/*
 * Turns mouse positions into meanings: clicks on the logging screen into ActionCode values, list
 * events into a chooser's selection, and a pointer over an award grid into a band and mode.
 * FIELDATMOUSE tests regions in a fixed order, namely status line, an open award status view, the
 * last-QSOs pane, spot lines, the award pane, then the cells of loggingFieldCells, and the first
 * region that claims the click returns, so a row in two regions goes to the earlier test.
 * Program-side work goes through screenLinks hooks, each called only when set.
 */
#include "shell/mousemaps.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "common/radio.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::shell {

// The index is the field number: field 1 is row 2, columns 2 to 22; fields 13 to 15 share row 18
// at columns 2–13, 23–28 and 33–43.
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

// An unset hook counts as false.
bool linked(const std::function<bool()>& hook) { return hook && hook(); }

bool clusterSourceOn() { return DxTelnetStatus != 0 || station::TncOn != 0 || TelnetOn != 0; }

// The QSO of the last-QSOs pane on `row`, or 0 when the pane does not cover the row.
// -1 when the pane covers the row but no QSO stands there.
int paneQso(int row) {
  const int mode = BottomWindowMode;
  const bool covered = (mode == 5 && row > 21) || (mode == 7 && row >= 21 && row <= 26) || (mode == 3 && row > 27);
  if (!covered) return 0;
  const int count = logbook::QsoCount;
  int u = 0;
  // Traced: mode 5 with 3 QSOs gives u 9, so row 22 shows QSO 1 and row 25 gives -1; with 12 or
  // more, row 33 shows the last QSO. Mode 7 adds 7, so its bottom row 26 shows the last.
  if ((mode == 3 || mode == 7) && count < 6) u = 6 - count;
  if (mode == 5 && count < 12) u = 12 - count;
  int n = count + row - 33 + u;
  if (mode == 7) n += 7;
  return (n >= 1 && n <= count) ? n : -1;
}

bool spotRow(int row) {
  const int mode = BottomWindowMode;
  return ((mode == 1 || mode == 7) && row >= 28 && row <= 33) || (mode == 6 && row >= 21 && row <= 33);
}

}  // namespace

void FIELDATMOUSE() {
  if (ScreenState != SCREEN_LOGGING && ScreenState != SCREEN_EDIT_QSO) return;
  auto& con = console::current();
  const int row = con.mouseRow();
  const int col = con.mouseCol();
  const bool logging = ScreenState == SCREEN_LOGGING;

  // The status line: operator on the left, logbook on the right.
  if (row == 34 && logging) {
    // While the keyer hook reports busy, a status-line click only asks for a redraw.
    if (linked(screenLinks.winKeyBusy)) {
      ActionCode = 9001;
      return;
    }
    if (col < 20) {
      QsoRecord& qso = logbook::QsoBuffer[logbook::screenSlot];
      std::string call = qso.get(qso::operatorCall);
      GETOPERATORS(SettingsPath, call);
      qso.set(qso::operatorCall, call);
      ActionCode = 9001;
      if (screenLinks.drawLogHeader) screenLinks.drawLogHeader();
      return;
    }
    // The logbook name ends before column 53: for a name "AB" a click at column 51 or further
    // right opens the logbook chooser.
    if (col > 52 - static_cast<int>(logbook::LogName.size())) {
      if (screenLinks.chooseLogbook) screenLinks.chooseLogbook();
      ActionCode = 9001;
      return;
    }
  }

  // An award status view opened from the award pane is on the screen.
  if (linked(screenLinks.awardStatusViewShown)) {
    // Every click ends here while the hook reports a status view; only rows above 21 set 9000.
    if (row < 21) ActionCode = 9000;
    return;
  }

  // The last-QSOs pane: the clicked QSO is opened for editing.
  if (logging && !linked(screenLinks.editFromPane) && row < 34) {
    // Not reached while an edit from the pane is under way. An empty pane row (-1) still ends the
    // click, with ActionCode 1.
    if (const int n = paneQso(row); n != 0) {
      if (n > 0) {
        if (screenLinks.setEditQsoNumber) screenLinks.setEditQsoNumber(n);
        CLEARSCREEN();
        if (screenLinks.setEditFromPane) screenLinks.setEditFromPane(true);
        // Pending input is drained over ten short sleeps before the edit starts.
        for (int i = 0; i < 10; ++i) {
          con.flushInput();
          con.sleep(1);
        }
        MAINMENUERASE();
        if (screenLinks.editQsoNumber) screenLinks.editQsoNumber(n);
      }
      ActionCode = 1;
      return;
    }
  }

  // A spot line of the bottom window: the rig is tuned to the spot.
  if (logging && clusterSourceOn() && spotRow(row)) {
    con.recolour(row, 1, 80, highlightColor);
    if (screenLinks.clearSpotFound) screenLinks.clearSpotFound();
    // The on-screen QSO is copied into the pounce slot before qsyFromSpotLine runs.
    logbook::QsoBuffer[logbook::pounceSaveSlot] = logbook::QsoBuffer[logbook::screenSlot];
    const std::string line = con.text(row, 1, 75);
    if (screenLinks.qsyFromSpotLine) screenLinks.qsyFromSpotLine(line);
    con.sleep(250);
    const int top = BottomWindowMode == 6 ? 21 : 28;
    for (int r = top; r <= 33; ++r) con.recolour(r, 1, 80, mainColor);
    // 6001 only when the spotFound hook reports true; otherwise ActionCode is left as it was.
    if (linked(screenLinks.spotFound)) ActionCode = 6001;
    return;
  }

  // The award pane: the status view of that award.
  if (row >= 22 && row <= 28 && col < 60 && AwardView >= 1 && AwardView <= 4) {
    ActionCode = 7000 + AwardView;
    return;
  }

  // The fields. In contest mode only the first 13 take clicks, unless a logged QSO is edited.
  const bool editing = linked(screenLinks.editByNumber) || linked(screenLinks.editFromNetList);
  // In contest mode, unless a logged QSO is edited by number or from the net list, fields 14 to 28
  // take no clicks.
  const int lastField = (contestMode && !editing) ? 13 : 28;
  const auto& cells = loggingFieldCells();
  for (int field = 1; field <= lastField; ++field) {
    const FieldCell& c = cells[static_cast<std::size_t>(field)];
    if (c.row == row && col >= c.firstCol && col <= c.lastCol) {
      ActionCode = field;
      return;
    }
  }
}

void LISTKEY(int first, int step, int last, std::int16_t& current, std::int16_t& key, std::int16_t& overflow) {
  auto& con = console::current();
  if (step < 1) step = 1;
  key = 0;
  overflow = 0;
  const std::int32_t savedAction = ActionCode;
  const bool shortList = (last - first) / step < 10;
  int k = 0;
  while (true) {
    // Only quitFlag ends the wait early here; con.poll(0) does not block, and con.sleep(1) paces
    // every round.
    if (quitFlag) {
      key = 27;
      ActionCode = savedAction;
      return;
    }
    k = 0;
    con.poll(0);
    if (const auto event = con.read()) {
      if (event->isKey()) {
        const console::KeyEvent& ke = event->key;
        if (!ke.extended()) {
          k = ke.ch;
          // '1' picks row first and '2' first + step; '0' aims above the list and stays a
          // character.
          if (shortList && k >= 48 && k <= 58) {
            const int target = first + step * (k - 49);
            if (target >= first && target <= last) {
              listClickRow = target;
              k = 998;
            }
          } else if (!shortList && k != 8 && k != 9 && k != 13 && k != 27) {
            k = -k;
          }
        } else {
          k = ke.scan;
          // 71 and 79 are the PC Home and End scan codes; 72, 80, 73 and 81 below are Up, Down,
          // PgUp and PgDn.
          if (k == 71) current = static_cast<std::int16_t>(first);
          if (k == 79) current = static_cast<std::int16_t>(last);
        }
      } else if (event->isMouse() && event->mouse.action == console::MouseAction::Release) {
        const int row = event->mouse.row;
        ActionCode = 0;
        if (!(ScreenState == SCREEN_SPOT_WINDOW && row <= last)) GETMOUSEKEY(event->mouse.col, row, ActionCode);
        const int mapped = ActionCode;
        if (mapped == 0) {
          const bool listRow = row >= first && row <= last && (row - first) % step == 0;
          if (row < first || row > last) {
            listClickRow = 0;
          } else if (row == listClickRow) {
            k = 13;
            listClickRow = 0;
          } else if (listRow) {
            listClickRow = row;
            k = 999;
          }
        } else if (mapped == 500) {
          k = 73;
        } else if (mapped == 600) {
          k = 81;
        } else if (mapped >= 9000) {
          k = 27;
        } else if (mapped >= 1000 && mapped <= 1900) {
          // F1 (1900) maps to scan 59 and F10 (1000) to 68; 87 and 88 are F11 and F12.
          k = (1901 - mapped) / 100 + 59;
        } else if (mapped >= 900 && mapped <= 924) {
          k = 87;
        } else if (mapped == 800) {
          k = 88;
        } else {
          k = mapped;
        }
      }
    }
    con.sleep(1);
    if (k != 0) break;
    if (ScreenState == SCREEN_DATA_TERMINAL || ScreenState == SCREEN_SPOT_WINDOW) break;
  }
  ActionCode = savedAction;

  int now = current;
  switch (k) {
    case 998:
      now = listClickRow;
      k = 13;
      break;
    case 999:
      now = listClickRow;
      k = 0;
      break;
    case 81: now += last - first + 1; break;
    case 80:
    case 9: now += step; break;
    case 73: now -= last - first + 1; break;
    case 72: now -= step; break;
    default: break;
  }
  key = static_cast<std::int16_t>(k);
  // Example: first 5, last 15, current 5 and PgUp give 5 - 11 = -6, so overflow is -11 and current
  // stays 5.
  if (now < first) {
    overflow = static_cast<std::int16_t>(now - first);
    now = first;
  } else if (now > last) {
    overflow = static_cast<std::int16_t>(now - last);
    now = last;
  }
  current = static_cast<std::int16_t>(now);
}

void BANDMODEATMOUSE(std::int16_t& band, std::int16_t& mode) {
  auto& con = console::current();
  const int row = con.mouseRow();
  const int col = con.mouseCol();
  int b = 0, m = 0;
  // Rows 19 to 25 are the grid; elsewhere band and mode come from the on-screen QSO's frequency,
  // padded or cut to 9 characters, and mode, to 4.
  if (std::abs(row - 22) > 3) {
    const QsoRecord& qso = logbook::QsoBuffer[logbook::screenSlot];
    const std::string frequency(qso.raw(qso::frequency));
    const std::string modeText(qso.raw(qso::mode));
    b = GETBANDNUM(LEFT(PADRIGHT(frequency, 9), 9));
    m = GETMODENUM(LEFT(PADRIGHT(modeText, 4), 4));
  } else {
    // Example: row 24, column 13 gives mode 2 and band 13 / 4 - 1 = 2; rows 19 to 22 give mode 0
    // or less and so band 0.
    m = row - 22;
    b = col / 4 - 1;
  }
  // Only the band is zeroed for an invalid cell; mode keeps its computed value.
  if (b < 1 || b > 11 || m < 1 || m > 3) b = 0;
  band = static_cast<std::int16_t>(b);
  mode = static_cast<std::int16_t>(m);
}

}  // namespace zol::shell
