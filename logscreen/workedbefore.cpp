// The worked-before and dupe check of a new callsign: the earlier QSOs of the callsign
// (in contest mode only its dupes) listed below the QSO fields, newest first, page by
// page; Enter pastes the station's data of the newest one into the QSO on the screen.
#include "logscreen/workedbefore.h"

#include <array>
#include <string>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/radio.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "contest/contest.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "logbook/workedbefore.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/panels.h"
#include "logtools/qsoformat.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::logscreen {

using namespace zol::shell;

namespace {


// The next key (a left mouse button's release counts as `onRelease`, other mouse events
// are passed over); Esc when the program is ending.
console::KeyEvent nextKey(bool releaseCounts) {
  for (;;) {
    if (loop.quitFlag) return console::KeyEvent{27};
    const console::InputEvent e = ConsoleWAIT();
    if (e.isKey()) return e.key;
    if (releaseCounts && e.mouse.action == console::MouseAction::Release && e.mouse.button == console::BUTTON_LEFT)
      return console::KeyEvent{' '};
  }
}

// F1 to F10 without Alt, Ctrl or Shift: the keys that go on as logging-screen commands
// (7801 - 100 x scan code gives F1 1901 ... F10 1001). Any other extended key would make a
// command of its scan code (Alt-D the save of F1), so it counts as any other key.
bool isPlainFKey(const console::KeyEvent& key) {
  return key.extended() && key.scan >= console::SC_F1 && key.scan <= console::SC_F10 && !key.alt() && !key.ctrl() &&
         !key.shift();
}

void pasteFrom(std::int32_t n) {
  logbook::READQSO(n);
  PASTEPRIORQSO();
  // The pasted QSO names the station's entity, zones and grid; what the panel shows of
  // it (country, distance, beam heading, the heading the rotator turns to) is worked out
  // for it now, or the station identified before it would stay there. The multiplier
  // line shows what the pasted station counts for (its entity, grid or TRACK): an empty
  // line would take the next thing typed as the multiplier.
  identifyScreenStation();
}

// The list left without a paste: the identification that follows fills entity and country
// in again.
void identifyAgain(QsoRecord& qso) {
  qso.clear(qso::dxccPrefix);
  qso.clear(qso::country);
  logbook::found.ReidentifyRequested = true;
}

}  // namespace

int priorQsoPageSize() {
  if (!settings.PriorQsoDetails) return 13;
  if (settings.BottomWindowMode == 4 && contest::multipliers.MultiplierCount > 0) return 13;
  return loop.contestMode ? 12 : 1;
}

logbook::DupeRule dupeRuleOfScreenQso() {
  logbook::DupeRule rule;
  if (!loop.contestMode || !contest::definition.separateBandModeDupes) return rule;
  const QsoRecord& qso = logbook::screenQso();
  const BandInfo band = GETBAND(qso.raw(qso::frequency), qso.fullMode());
  logbook::book.LastBandCode = band.bandLetter.empty() ? ' ' : band.bandLetter[0];
  logbook::book.LastModeCode = PADRIGHT(band.modeCode, 2);
  rule.on = true;
  rule.bandCode = logbook::book.LastBandCode;
  rule.modeCode = logbook::book.LastModeCode;
  rule.anyMode = contest::definition.ContestName.find("VHF") != std::string::npos;
  return rule;
}

void CHECKWORKEDBEFORE() {
  QsoRecord& qso = logbook::screenQso();
  const std::string call(qso.raw(qso::callsign));
  if (TRIM(call).empty()) return;
  loop.ScreenBusy = -1;
  const std::int16_t savedAuto = settings.autoLogging;
  settings.autoLogging = 0;
  loop.cancelFlag = 0;
  const int pageSize = priorQsoPageSize();
  const std::int16_t savedBottom = settings.BottomWindowMode;
  settings.BottomWindowMode = 100;
  MHPRNTNT("CHECKING", 2, 2, colours.highlightColor);
  const logbook::DupeRule rule = dupeRuleOfScreenQso();
  const int listColour = loop.contestMode ? colours.boxColor : colours.mainColor;

  int count = 0;
  bool shown = false, left = false, pasted = false;
  std::int16_t headerWanted = -1;
  std::int32_t candidate = 0;
  for (std::int32_t n = logbook::book.QsoCount + 1; !left && (n = logbook::PRIORQSOBEFORE(call, rule, n)) != 0;) {
    MHPRNTNT("CALLSIGN", 2, 2, colours.mainColor);
    logbook::READQSO(n);
    const QsoRecord& prior = logbook::book.QsoBuffer[logbook::fileSlot];
    if (!shown)
      PLAYWAV(programFolder() + (loop.contestMode ? "WAV/WOW.WAV" : "WAV/WORKB4.WAV"), settings.SoundsOn);
    if (prior.get(qso::qslSent) == "-") {  // a QSO that does not count is not listed
      headerWanted = 0;
      continue;
    }
    ++count;
    if (count <= pageSize) {
      shown = true;
      if (count == 1) BOX("", 1, 80, 20, 34, listColour, 0);
      if (pageSize == 1) {
        candidate = n;
        std::array<std::string, 3> headers;
        std::array<std::string, 4> details;
        logtools::FORMATQSODETAIL(headerWanted, headers, details, n);
        for (int i = 0; i < 3; ++i) MHPRNTNT(PADRIGHT(headers[static_cast<std::size_t>(i)], 80), 21 + i, 1, colours.highlightColor);
        for (int i = 0; i < 4; ++i) MHPRNTNT(PADRIGHT(details[static_cast<std::size_t>(i)], 80), 24 + i, 1, listColour);
        FILLIT(1, 80, 28, 33, listColour);  // no note of an earlier page stays below
        logbook::showNoteOfFileQso(28);
      } else {
        if (count == 1) candidate = n;
        std::string header, line;
        logtools::FORMATQSOLINE(headerWanted, header, line);
        if (!header.empty()) MHPRNTNT(PADRIGHT(header, 80), 20, 1, colours.highlightColor);
        MHPRNTNT(PADRIGHT(line, 80), 20 + count, 1, listColour);
      }
      MHPRNTNT(" WORKED BEFORE !  " + std::string(16, ' ') + "...Hit any key OR press " + settings.EnterKeyMark +
                   " to PASTE QSO data ",
               34, 1, colours.highlightColor);
    }
    if (count > 0) logbook::found.WorkedBeforePasted = true;
    if (count == pageSize || pageSize == 1) {
      count = 0;
      const console::KeyEvent key = nextKey(false);
      if (isPlainFKey(key)) {
        editor.ActionCode = static_cast<std::int16_t>(7801 - 100 * key.scan);
        left = true;
        break;
      }
      if (loop.contestMode) editor.ActionCode = 1;
      if (key.ch == 13 && !loop.contestMode) {
        pasteFrom(candidate);
        pasted = true;
      }
      if (key.ch == 13 || key.ch == 27) left = true;
      else headerWanted = 0;
    }
  }
  if (!left && shown) {
    MHPRNTNT(" ALL DUPE QSOs DISPLAYED... HIT ANY KEY ", 1, 1, colours.highlightColor);
    const console::KeyEvent key = nextKey(true);
    if (key.ch == 13) {
      pasteFrom(candidate);
      // The edit by callsign offers the station just pasted.
      answers.lastPartialCall = TRIM(call);
    } else {
      if (isPlainFKey(key) && 7801 - 100 * key.scan == 1601) editor.ActionCode = 1601;
      identifyAgain(qso);
    }
  } else if (left && !pasted) {
    // Left at a page without a paste: nothing of a prior QSO stands in for the station's
    // entity, which the identification then fills in as for a new station.
    identifyAgain(qso);
  }
  settings.autoLogging = savedAuto;
  settings.BottomWindowMode = savedBottom;
  if (shown) {
    if (settings.BottomWindowMode == 4 && contest::multipliers.MultiplierCount > 0) contest::SHOWNEEDEDMULTS();
    else loop.bottomWindowRedraw = -1;
    if (loop.contestMode) {
      DRAWLOGSCREEN();
    } else {
      MHPRNTNT(std::string(80, ' '), 1, 1, colours.mainColor);
      MAINMENUDRAW();
      DRAWSTATUSPANEL();
      DRAWSPOTPANEL();
      DRAWLOGHEADER();
    }
  }
  loop.ScreenBusy = 0;
  loop.tickHoldOff = 2;
  shell::forgetSeenFrequency();
}

}  // namespace zol::logscreen
