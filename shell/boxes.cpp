/*
 * The console front end's small routines ask their questions through prompt::input and read keys
 * and the mouse into the key strings the screens compare against. A two-field box joins its labels
 * and start texts with a zero character, and its answer is split at the first zero character.
 * Mouse clicks on a key's label become that key's string through GETMOUSEKEY. The band and mode
 * pop-ups check the item matching the current value and map the chosen item's id back to a value.
 * The routines read and set the shared loop, editor, answers and settings state.
 */
#include "shell/boxes.h"

#include <cmath>
#include <string_view>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "shell/colours.h"
#include "shell/links.h"
#include "shell/state.h"

namespace zol::shell {

namespace {

// The separator of the two fields of an input box: it stands between the labels, between the start
// texts and in the answer.
const std::string NUL(1, '\0');

std::string qsoDate(std::int32_t n) {
  // An empty logbook (openQsoCount 0) or a missing link gives an empty date for both ends of the
  // range.
  if (!links.qsoDate || n < 1) return {};
  return TRIM(links.qsoDate(n));
}

// An extended key as the console gives it: a zero character, then the scan code; extended(73) is
// read by the field editor as PgUp.
std::string extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Splits the answer of a two-field box.
std::pair<std::string, std::string> twoFields(const std::string& answer) {
  const std::size_t nul = answer.find('\0');
  // An answer without a separator is all first field, with the second one empty.
  if (nul == std::string::npos) return {answer, {}};
  return {answer.substr(0, nul), answer.substr(nul + 1)};
}

}  // namespace

void CLEARSCREEN() {
  CursorOff();
  ScreenPageActive(1);
  ScreenPageVisible(1);
  CursorLocate(1, 1);
  ConsoleColorAttr(CLEARED_SCREEN_COLOUR);
  ConsoleCls();
  ConsoleColor(colours.mainForeground, colours.mainBackground);
}

std::string READKEYNOWAIT() {
  const auto e = ConsoleREAD();
  if (!e) return {};
  if (e->isKey()) {
    const KeyEvent& k = e->key;
    if (settings.NumericKeypad != 0 && keyerActive() && k.keypad()) {
      // Keypad digits have virtual keys 96 to 105; keypad 5 (101) gives character 251.
      if (k.vk >= 96 && k.vk <= 105) return std::string(1, static_cast<char>(k.vk + 150));
      if (k.vk == 106) return "*";  // 106 + 150 is no character: the star stays a star
    }
    return k.text();
  }
  // Only a button's release counts, so a press and a pointer move give no key.
  if (!e->isMouse() || e->mouse.action != console::MouseAction::Release) return {};
  if (e->mouse.button == console::BUTTON_RIGHT) return "\x1b";
  if (e->mouse.button != console::BUTTON_LEFT) return {};
  // ActionCode is borrowed as GETMOUSEKEY's output: it is zeroed so that the code read is the
  // clicked key's alone, then restored so that the caller's field number survives.
  const std::int32_t saved = editor.ActionCode;
  editor.ActionCode = 0;
  GETMOUSEKEY(e->mouse.col, e->mouse.row, editor.ActionCode);
  const std::int32_t code = editor.ActionCode;
  editor.ActionCode = saved;
  // Function keys: 1500 gives 78 - 15 = 63, the scan code of F5; 1000 gives 68, F10.
  if (code >= 1000 && code <= 1900) return extended(78 - code / 100);
  if (code == 9000) return "\x1b";
  // Codes 71 to 80 are the cursor keys' own scan codes and pass through unchanged.
  if (code >= 71 && code <= 80) return extended(code);
  if (code == 900) return extended(87);
  if (code == 500) return extended(73);
  if (code == 600) return extended(81);
  return {};
}

void ASKDATERANGE(std::string& start, std::string& end) {
  const std::string firstStored = qsoDate(1);
  const std::string lastStored = qsoDate(openQsoCount());
  const std::string firstShown = DATEFORMAT(firstStored, settings.DateFormatCode);
  const std::string lastShown = DATEFORMAT(lastStored, settings.DateFormatCode);
  const std::string labels = "STARTING DATE (first QSO in log: " + firstShown + ") :" + NUL +
                              "ENDING DATE (last QSO in log: " + lastShown + ") :";
  // The answers typed last time are offered again in preference to the logbook's range.
  std::string startText = answers.lastRangeStartDate.empty() ? firstShown : answers.lastRangeStartDate;
  std::string endText = answers.lastRangeEndDate.empty() ? lastShown : answers.lastRangeEndDate;
  if (answers.lastRangeStartDate.empty()) answers.lastRangeStartDate = firstShown;
  if (answers.lastRangeEndDate.empty()) answers.lastRangeEndDate = lastShown;
  const std::string title = " Range of QSO DATES (" + UCASE(TRIM(settings.DateFormatName)) + ")";
  for (;;) {
    const std::optional<std::string> answer = prompt::input(title, labels, startText + NUL + endText);
    if (!answer) {
      loop.cancelFlag = -1;
      return;
    }
    const auto [first, second] = twoFields(*answer);
    // An erased start asks for the whole logbook: its first and last stored dates.
    if (TRIM(first).empty()) {
      start = PADRIGHT(firstStored, 11);
      end = PADRIGHT(lastStored, 11);
      return;
    }
    std::string startStored, endStored;
    // A date counts as read only when GETFORMDATE succeeds and also gives a stored date.
    const bool startRead = GETFORMDATE(first, startStored, settings.DateFormatCode) && !startStored.empty();
    // An erased end means up to the last QSO.
    const bool endRead = TRIM(second).empty() ? (endStored = lastStored, true)
                                               : GETFORMDATE(second, endStored, settings.DateFormatCode) && !endStored.empty();
    if (startRead && endRead) {
      start = PADRIGHT(startStored, 11);
      end = PADRIGHT(endStored, 11);
      // An erased end is remembered as empty, so the next box offers the last QSO's date again.
      answers.lastRangeStartDate = UCASE(TRIM(first));
      answers.lastRangeEndDate = UCASE(TRIM(second));
      return;
    }
    // A date that cannot be read is said so, and the box comes back with what was typed.
    prompt::error("\"" + TRIM(startRead ? second : first) + "\" is not a date.\\nPlease type the date as " +
              TRIM(settings.DateFormatName) + ".");
    startText = first;
    endText = second;
  }
}

void ASKQSORANGE(std::int32_t& start, std::int32_t& end) {
  const std::optional<std::string> answer = prompt::input(
      " Range of QSO numbers", "Start QSO Number:" + NUL + "End QSO Number:", "1" + NUL + NUMTEXT(openQsoCount()));
  if (!answer) {
    loop.cancelFlag = -1;
    return;
  }
  const auto [first, second] = twoFields(*answer);
  if (TRIM(first).empty()) return;
  // VAL is clamped to ±2e9 before rounding, so the cast to 32 bits cannot overflow; "5e12" becomes
  // 2000000000, which is then limited to the QSO count. Only the first ten characters of the end
  // field are read.
  std::int32_t a = static_cast<std::int32_t>(std::lround(std::clamp(VAL(first), -2e9, 2e9)));
  std::int32_t b = static_cast<std::int32_t>(std::lround(std::clamp(VAL(LEFT(second, 10)), -2e9, 2e9)));
  // Numbers outside the logbook (or typed the wrong way round) are brought into it.
  if (openQsoCount() < 1) {
    start = end = 0;
    return;
  }
  a = CLAMPINT(a, 1, openQsoCount());
  b = CLAMPINT(b, 1, openQsoCount());
  // With 30 QSOs, 50 and 10 become 30 and 10, which are then swapped to 10 and 30.
  if (a > b) std::swap(a, b);
  start = a;
  end = b;
}

std::string READKEYSWAITING() {
  std::string keys;
  for (std::string key = READKEYNOWAIT(); !key.empty(); key = READKEYNOWAIT()) {
    keys += key;
    if (key == "\x1b") break;
  }
  return keys;
}

void PAUSEBOX() {
  // The menu flag is set while the box stands and restored afterwards. Input is flushed so that a
  // key typed earlier cannot close the box at once.
  const std::int32_t saved = loop.fullScreenMenu;
  loop.fullScreenMenu = -1;
  ConsoleFlushInput();
  CursorOff();
  prompt::message("", mb::TOPMOST, "");
  CursorOn();
  loop.fullScreenMenu = saved;
}

void WAITKEY() {
  // With mouse input off, only key events end the wait, and any other event is skipped. F1 (scan
  // code 59) gives 7801 - 5900 = 1901.
  MouseInput(0);
  InputEvent e = ConsoleWAIT();
  while (!e.isKey()) e = ConsoleWAIT();
  MouseInput(1);
  if (e.key.ch == 27) loop.cancelFlag = -1;
  else if (e.key.ch == 0) editor.ActionCode = 7801 - 100 * e.key.scan;
}

void PICKBAND(const std::string& current, std::string& chosen) {
  // The bands stand in the order of the item ids 4701 to 4711; 4712 is ALL BANDS.
  static const char* const bands[] = {"160", "80", "40", "30", "20", "17", "15", "12", "10", "6", "2"};
  static const char* const items[] = {"160 Meters=4701 | ", "80 Meters=4702 | ", "40 Meters=4703 | ",
                                      "30 Meters=4704 | ",  "20 Meters=4705 | ", "17 Meters=4706 | ",
                                      "15 Meters=4707 | ",  "12 Meters=4708 | ", "10 Meters=4709 | ",
                                      "6 Meters=4710 | ",   "2 Meters=4711 | ",  "ALL BANDS=4712 | "};
  std::string definition = "BAND SELECTION:=4700 | - | ";
  for (const char* item : items) definition += item;
  // A current value that matches no band leaves ALL BANDS checked.
  int checked = 4712;
  const std::string now = TRIM(current);
  for (int i = 0; i < 11; ++i)
    if (now == bands[i]) checked = 4701 + i;
  MenuDefinition(47, definition);
  PopUpSystemCreate(47, 50);
  MenuItemProperty(47, 4700, menuprop::GREY);
  MenuItemProperty(47, checked, menuprop::CHECK);
  const std::int32_t id = PopUpMenu(47, 4, 8);
  // Any other id, for example a closed pop-up, keeps the current value.
  if (id >= 4701 && id <= 4711) chosen = bands[id - 4701];
  else if (id == 4712) chosen = "ALL";
  else chosen = current;
  ConsoleSleep(25);
  PopUpSystemDestroy(47);
}

void PICKMODE(const std::string& current, std::string& chosen) {
  static const char* const captions[] = {" PHONE ", "  CW   ", " OTHER ", " MIXED "};
  static const char* const results[] = {"PHONE", "CW", "Other", "MIXED"};
  const std::string now = UCASE(TRIM(current));
  int checked = 4804;
  for (int i = 0; i < 4; ++i) {
    // The current value is found inside a caption, so a blank current value matches the first one
    // (Phone). A value found in no caption, such as "RTTY", leaves Mixed checked.
    if (std::string_view(captions[i]).find(now) != std::string_view::npos) {
      checked = 4801 + i;
      break;
    }
  }
  MenuDefinition(48, "MODE SELECTION:=4800 | - | &Phone=4801 | &CW=4802 | &Other=4803 | &Mixed=4804 ");
  PopUpSystemCreate(48, 50);
  MenuItemProperty(48, 4800, menuprop::GREY);
  MenuItemProperty(48, checked, menuprop::CHECK);
  const std::int32_t id = PopUpMenu(48, 4, 8);
  chosen = id >= 4801 && id <= 4804 ? std::string(results[id - 4801]) : current;
  ConsoleSleep(25);
  PopUpSystemDestroy(48);
}

void ASKPARTIALCALL() {
  const std::int16_t savedField = editor.returnField;
  loop.cancelFlag = 0;
  ConsoleFlushInput();
  // The call searched for last time is offered again, padded to 12 characters.
  const std::string proposed = PADRIGHT(answers.lastPartialCall, 12);
  const std::optional<std::string> answer =
      prompt::input(" Edit - Find PARTIAL CALLSIGN", "Enter a CALLSIGN to edit:", proposed);
  // On Cancel, the logging screen returns to the field in returnField. On OK, the edit-by-call
  // screen takes the call in upper case, and ActionCode gets back the field read before the box
  // opened.
  if (!answer) {
    ConsoleSleep(200);
    loop.tickHoldOff = 0;
    loop.ScreenState = SCREEN_LOGGING;
    editor.ActionCode = editor.returnField;
    return;
  }
  answers.lastPartialCall = UCASE(TRIM(*answer));
  loop.ScreenState = SCREEN_EDIT_BY_CALL;
  ConsoleSleep(200);
  editor.ActionCode = savedField;
}

std::int32_t CLAMPINT(std::int32_t value, std::int32_t bound1, std::int32_t bound2) {
  // The bounds may come in either order: CLAMPINT(0, 30, 1) is 1.
  if (bound2 < bound1) std::swap(bound1, bound2);
  if (value > bound2) return bound2;
  if (value < bound1) return bound1;
  return value;
}

std::string BLANKCONTROLS(std::string& text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  // The text is changed in place, and a copy of it is returned as well.
  return text;
}

std::string APPLYBACKSPACES(std::string text) {
  std::string out;
  for (char c : text) {
    // "AB\bC" gives "AC"; a backspace with nothing before it removes nothing.
    if (c == '\0') break;
    if (c == '\b') {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(c);
  }
  return out;
}

void holdSplashBox(int ms) {
  constexpr int STEP_MS = 50;
  // The wait runs in 50 ms steps, so a waiting key or a quit ends it within one step; 1500 ms is
  // at most 30 steps. The key is only checked for, not read.
  for (int waited = 0; waited < ms && !ConsoleKeyWaiting() && !loop.quitFlag; waited += STEP_MS) {
    ConsoleSleep(STEP_MS);
    (void)ConsolePEEK();
  }
  SplashBoxHide();
}

void DRAWTITLEFRAME() {
  ConsoleColor(colours.mainForeground, colours.mainBackground);
  ConsoleCls();
  BOX("", 1, 80, 2, 4, colours.mainColorCopyA, 0);
  MHPRNTNT("Entries In Log =" + STR(openQsoCount()), 3, 3, 0);
  if (openQsoCount() > 0) {
    const std::string last = "Last QSO = " + RTRIM(links.lastLogCallsign ? links.lastLogCallsign() : std::string());
    // The text is right-aligned so that it ends at column 78.
    MHPRNTNT(last, 3, 79 - static_cast<int>(last.size()), 0);
  }
  const std::string title = " " + TRIM(settings.MyCall) + " Amateur Radio Logbook ";
  // The title is centred on column 41.
  MHPRNTNT(title, 2, 41 - static_cast<int>(title.size()) / 2, colours.boxColor);
  // Row 36 is filled across all 80 columns, and in contest mode the banner is drawn over its
  // start.
  MHPRNTNT(std::string(80, '\xC4'), 36, 1, colours.mainColorCopyA);
  if (loop.contestMode) MHPRNTNT("\xB1 CONTEST MODE \xB1", 36, 1, colours.boxColor);
}

}  // namespace zol::shell
