/*
 * Reads one key, digit or click for a list chooser whose entries stand on rows first, first +
 * step, ... last, and turns it into a moved, clamped selection. The loop waits on the console
 * until an event yields a nonzero key, the console closes or loop.quitFlag is set (key 27), or the
 * screen is the data terminal or spot window. Clicks go through GETMOUSEKEY, which writes into the
 * shared editor.ActionCode, so that value is saved first and put back on every way out.
 * editor.listClickRow keeps the row of a first click between calls, so a second click on that row
 * becomes Enter.
 */
#include "shell/listkey.h"

#include "common/console_kit.h"
#include "common/screen.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "shell/state.h"

namespace zol::shell {

void LISTKEY(int first, int step, int last, std::int16_t& current, std::int16_t& key, std::int16_t& overflow) {
  auto& con = console::current();
  if (step < 1) step = 1;
  key = 0;
  overflow = 0;
  const std::int32_t savedAction = editor.ActionCode;
  // True for at most ten entries; then digits choose an entry, while in a longer list every
  // character but 8, 9, 13 and 27 comes back negated.
  const bool shortList = (last - first) / step < 10;
  int k = 0;
  while (true) {
    if (con.closing() || loop.quitFlag) {
      key = 27;
      editor.ActionCode = savedAction;
      return;
    }
    k = 0;
    // Sleeps until a key or a click comes or the timer is due; the tick keeps the data
    // terminal and the spot window receiving meanwhile.
    con.poll(console::UNTIL_INPUT);
    if (const auto event = con.read()) {
      if (event->isKey()) {
        const console::KeyEvent& ke = event->key;
        if (!ke.extended()) {
          k = ke.ch;
          if (shortList && k >= 48 && k <= 58) {
            // '1' (49) aims at row first and '2' at first + step; '0' (48) aims above the list and
            // stays a plain character.
            const int target = first + step * (k - 49);
            if (target >= first && target <= last) {
              editor.listClickRow = target;
              k = 998;
            }
          } else if (!shortList && k != 8 && k != 9 && k != 13 && k != 27) {
            k = -k;
          }
        } else {
          k = ke.scan;
          if (k == console::SC_HOME) current = static_cast<std::int16_t>(first);
          if (k == console::SC_END) current = static_cast<std::int16_t>(last);
        }
      } else if (event->isMouse() && event->mouse.action == console::MouseAction::Release) {
        const int row = event->mouse.row;
        editor.ActionCode = 0;
        // Rows of the spot window's list are not mapped, so a click there is taken as a list
        // click.
        if (!(loop.ScreenState == SCREEN_SPOT_WINDOW && row <= last)) GETMOUSEKEY(event->mouse.col, row, editor.ActionCode);
        const int mapped = editor.ActionCode;
        if (mapped == 0) {
          const bool listRow = row >= first && row <= last && (row - first) % step == 0;
          if (row < first || row > last) {
            editor.listClickRow = 0;
          } else if (row == editor.listClickRow) {
            k = 13;
            editor.listClickRow = 0;
          } else if (listRow) {
            editor.listClickRow = row;
            k = 999;
          }
        } else if (mapped == 500) {
          k = 73;
        } else if (mapped == 600) {
          k = 81;
        } else if (mapped >= 9000) {
          k = 27;
        } else if (mapped >= 1000 && mapped <= 1900) {
          // F1 (1900) becomes scan 59 and F10 (1000) scan 68, the function-key scan codes.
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
    if (k != 0) break;
    // On these two screens a read also returns after one empty poll, with key 0.
    if (loop.ScreenState == SCREEN_DATA_TERMINAL || loop.ScreenState == SCREEN_SPOT_WINDOW) break;
  }
  editor.ActionCode = savedAction;

  int now = current;
  switch (k) {
    case 998:
      now = editor.listClickRow;
      k = 13;
      break;
    case 999:
      now = editor.listClickRow;
      k = 0;
      break;
    // A page moves by the whole span, last - first + 1 rows.
    case console::SC_PGDN: now += last - first + 1; break;
    case console::SC_DOWN:
    case 9: now += step; break;
    case console::SC_PGUP: now -= last - first + 1; break;
    case console::SC_UP: now -= step; break;
    default: break;
  }
  key = static_cast<std::int16_t>(k);
  // Example: first 5, step 2, last 15, current 15 and Down give 17, so overflow is 2 and current
  // stays 15.
  if (now < first) {
    overflow = static_cast<std::int16_t>(now - first);
    now = first;
  } else if (now > last) {
    overflow = static_cast<std::int16_t>(now - last);
    now = last;
  }
  current = static_cast<std::int16_t>(now);
}

}  // namespace zol::shell
