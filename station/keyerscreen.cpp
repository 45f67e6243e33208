#include "station/keyerscreen.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "contest/state.h"
#include "logbook/macros.h"
#include "logbook/state.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/cwmemories.h"
#include "station/links.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::station {

namespace {

using shell::colours;
using shell::loop;

constexpr char ESC = '\x1b';
// The sending label's place: columns 51 to 79, beside the right border of the boxes.
constexpr int LABEL_WIDTH = 29;
// Scan codes of the extended keys as READKEYNOWAIT gives them after a character 0.
constexpr int SC_F1 = 59, SC_F9 = 67, SC_F10 = 68, SC_HOME = 71, SC_UP = 72, SC_PGUP = 73, SC_DOWN = 80, SC_PGDN = 81,
              SC_F11 = 87, SC_F12 = 88;
// The keypad digits with the "Numeric Keypad" setting: keypad 0 is 246, keypad 9 is 255.
constexpr unsigned char KEYPAD_0 = 246;

std::string extendedKey(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Where the two keyers' full screens differ: the WinKey's value or the built-in keyer's.
struct Layout {
  int boxLastRow, secondBoxLastCol, secondBoxLastRow, rightCol, speedRow, weightRow, typeAheadRow;
};
constexpr Layout WINKEY_LAYOUT{23, 78, 21, 54, 17, 19, 23};
constexpr Layout BUILTIN_LAYOUT{22, 75, 20, 52, 16, 18, 22};
const Layout& layout(bool winKey) { return winKey ? WINKEY_LAYOUT : BUILTIN_LAYOUT; }

std::string number(int value) { return NUMTEXT(value); }

// ---- drawing --------------------------------------------------------------------------

void clearRows(int first, int last) { FILLIT(1, 80, first, std::min(last, 36), colours.mainColor); }

void drawMemoryLine(int n) {
  MHPRNTNT("<F" + number(n) + ">    TX: " + PADRIGHT(LEFT(cwMemory(n), CwMemoryRecord::SIZE), CwMemoryRecord::SIZE), n + 4, 5, 0);
}

bool contestSendsSerials() { return loop.contestMode && contest::multipliers.NextSerial != 0; }

void drawFullScreen(bool winKey) {
  const Layout& l = layout(winKey);
  BOX(winKey ? "CW KEYER COMMANDS (WINKEY)" : "CW KEYER COMMANDS", 1, 80, 1, l.boxLastRow, colours.mainColor, 0);
  SETCOLOR(1, 1, 80, colours.boxColor);
  for (int n = 1; n <= 8; ++n) drawMemoryLine(n);
  MHPRNTNT("<F9>  Type-Ahead Message", 14, 5, 0);
  MHPRNTNT("<F10> Record new CW memories", 16, 5, 0);
  MHPRNTNT("<F11> KEYDOWN / KEYUP", 18, 5, 0);
  if (!winKey || contestSendsSerials()) MHPRNTNT("<F12> Serial Number Options", 19, 5, 0);
  MHPRNTNT("<Esc> Stop Sending / Exit", 20, 5, 0);
  BOX("", 50, l.secondBoxLastCol, 13, l.secondBoxLastRow, colours.mainColor, 0);
  MHPRNTNT("<PgUp> Increase Speed", 14, l.rightCol, 0);
  MHPRNTNT("<PgDn> Decrease Speed", 15, l.rightCol, 0);
  showWeightLine(winKey);
}

void drawKeyboardLine(int row) {
  MHPRNTNT(std::string(80, '\xC4'), row, 1, colours.mainColor);
  MHPRNTNT(" CW KEYBOARD: ", row, 3, colours.mainColor);
}

bool speedBoxShown(const KeyerLoop& k) { return !fullKeyerScreen(k) || k.zeroExit; }

// The box that shows the speed outside the full screen. Its title carries the speed, so a
// new speed draws the box again: written into a title that stands centred, the speed
// alone would not land on the title's speed for every title length.
void drawSpeedBox(const KeyerLoop& k) {
  std::string title = "SPEED: " + number(keyer.KeyerSpeed) + " WPM";
  if (k.code < 1) title += std::string(" \xC4\xC4") + " <PgUp><PgDn>";
  BOX(title, 25, 59, 7, 9, colours.boxColor, 0);
  MHPRNTNT(std::string("KEYER active... ") + (k.zeroExit ? "<zero>" : " <Esc>") + " to end", 8, 29, colours.boxColor);
}

void drawKeyboardArea(const KeyerLoop& k) {
  drawKeyboardLine(k.keyboardRow);
  clearRows(k.keyboardRow + 1, k.keyboardRow + 13);
  MHPRNTNT(std::string(80, '\xC4'), 36, 1, colours.mainColor);
  if (speedBoxShown(k)) drawSpeedBox(k);
}

void scrollKeyboardArea() {
  for (int row = 23; row < 36; ++row) MHPRNTNT(ScreenRead(row + 1, 1, 80), row, 1, ScreenAttr(row + 1, 1));
  MHPRNTNT(std::string(80, ' '), 36, 1, colours.mainColor);
  PLOCATE(36, 1);
}

// ---- the memories and the type-ahead line -----------------------------------------------

void SENDMEMORY(KeyerLoop& k, int n, bool winKey) {
  std::string text = TRIM(cwMemory(n));
  logbook::EXPANDMACROS(text, 100 + logbook::screenSlot, macroNumbers());
  text = UCASE(text);
  k.pendingText += text + " ";
  k.expectedLength = static_cast<std::int32_t>(k.pendingText.size()) - 1;
  k.printedCount = 0;
  k.sending = true;
  if (winKey && k.memoryMode) {
    MHPRNTNT(PADRIGHT(LEFT(" CW MEMORY #" + number(n) + ": " + text, 80), 80), 34, 1, colours.highlightColor);
    MHPRNTNT(" <Esc> ", 34, 74, colours.highlightColor);
    MHPRNTNT(std::string(80, '\xCD'), 35, 1, colours.mainColor);
  } else {
    const int row = winKey && fullKeyerScreen(k) ? 4 : 2;
    // Over the whole place up to the box's border, which on the logging screen is the
    // clock's: nothing of what stood there is left beside the label.
    MHPRNTNT(PADRIGHT(" SENDING MORSE CODE MEMORY " + number(n), LABEL_WIDTH), row, 51, 0);
    k.labelRow = row;
    if (loop.ScreenState == shell::SCREEN_LOGGING) loop.tickBusy = -1;
  }
}

void TYPEAHEAD(KeyerLoop& k, bool winKey) {
  const int first = layout(winKey).typeAheadRow;
  clearRows(first, first + 5);
  MHPRNTNT("Enter MESSAGE below and then hit \x11\x2D\xD9 to SEND...", first, 2, 0);
  std::string line(76, ' ');
  shell::editor.ActionCode = 0;
  shell::EDITFIELD(first + 1, 2, line);
  k.sendText = shell::editor.ActionCode > 9000 ? std::string() : UCASE(RTRIM(line));
  k.input.clear();
  clearRows(first, first + 12);
  if (winKey) {
    if (loop.ScreenState == shell::SCREEN_LOGGING) loop.tickBusy = -1;
    k.sending = !k.sendText.empty();
    k.expectedLength = static_cast<std::int32_t>(k.sendText.size()) - 1;
    k.printedCount = 0;
  } else if (fullKeyerScreen(k)) {
    // The built-in keyer's prompt stood on the bottom border of its box: the border comes
    // back with the keyboard line.
    MHPRNTNT("\xC0" + std::string(78, '\xC4') + "\xD9", first, 1, colours.mainColor);
  }
  drawKeyboardLine(k.keyboardRow);
  PLOCATE(k.keyboardRow + 1, 1);
}

// A memory or option that could not be written holds until the program ends; the
// operator is told, so that it is not lost unnoticed.
void tellMemoriesNotWritten() {
  prompt::error("The CW memories could not be written to " + cwMemoriesPath() +
                "\\nThe change holds until the program ends.");
}

void recordMemory(KeyerLoop& k) {
  clearRows(23, 34);
  MHPRNTNT("MEMORY NUMBER (1-8)?", 24, 2, 0);
  std::string answer = " ";
  shell::editor.ActionCode = 0;
  shell::EDITFIELD(24, 22, answer);
  const int n = shell::editor.ActionCode > 9000 ? 0 : static_cast<int>(VAL(answer));
  if (n >= 1 && n <= 8) {
    const std::string op = TRIM(logbook::screenQso().raw(qso::operatorCall));
    MHPRNTNT("MACROS:    %C = CALLSIGN", 27, 2, 0);
    MHPRNTNT("%N = NAME or SERIAL NUMBER", 27, 37, 0);
    MHPRNTNT("%S = SENT REPORT        %R = RCVD REPORT", 28, 13, 0);
    MHPRNTNT("%U = " + op, 29, 13, 0);
    MHPRNTNT("%G = GRID", 29, 37, 0);
    MHPRNTNT("%Y = CITY", 30, 13, 0);
    MHPRNTNT("%A = STATE", 30, 37, 0);
    MHPRNTNT("%X = COUNTRY", 31, 13, 0);
    MHPRNTNT("%Q = QSL MANAGER", 31, 37, 0);
    MHPRNTNT("%I = INFO", 32, 13, 0);
    MHPRNTNT("%P = POWER", 32, 37, 0);
    MHPRNTNT("%K = PSE QSL / TNX QSL", 33, 13, 0);
    MHPRNTNT("%D = DXCC Prefix", 33, 37, 0);
    MHPRNTNT("ENTER CW MESSAGE " + number(n) + ": ", 24, 2, 0);
    std::string text = PADRIGHT(LEFT(cwMemory(n), CwMemoryRecord::SIZE), CwMemoryRecord::SIZE);
    shell::editor.ActionCode = 0;
    shell::EDITFIELD(24, 22, text);
    if (shell::editor.ActionCode <= 9000) {
      if (!STORECWMEMORY(n, text)) tellMemoriesNotWritten();
      if (fullKeyerScreen(k)) MHPRNTNT(PADRIGHT(LEFT(cwMemory(n), CwMemoryRecord::SIZE), CwMemoryRecord::SIZE), n + 4, 17, 0);
    }
  }
  clearRows(23, 35);
  drawKeyboardLine(k.keyboardRow);
  PLOCATE(k.keyboardRow + 1, 1);
}

void serialOptions() {
  std::int16_t cancel = 0, answer = keyer.serialLeadingZeros;
  prompt::answer("SERIAL NUMBERS: Send Leading zeros", 0, 0, cancel, answer);
  keyer.serialLeadingZeros = answer;
  cancel = 0;
  answer = keyer.serialLetters;
  prompt::answer("SERIAL NUMBERS: Replace 0, 1, 9 with T, A, N ", 0, 0, cancel, answer);
  keyer.serialLetters = answer;
  if (!STORESERIALOPTIONS()) tellMemoriesNotWritten();
}

void storeKeyerSetting(const std::string& key, int value) {
  (void)storeSetting(shell::settings.SettingsPath, "CW KEYER", key, number(value));  // told in a box when it fails
}

// One extended key of the loop.
void extendedKeyPressed(KeyerLoop& k, KeyerPath& path, int scan) {
  const bool winKey = path.isWinKey();
  if (scan >= SC_F1 && scan < SC_F9) {
    SENDMEMORY(k, scan - SC_F1 + 1, winKey);
  } else if (scan == SC_F9) {
    TYPEAHEAD(k, winKey);
  } else if (scan == SC_F10) {
    recordMemory(k);
  } else if (scan == SC_F11) {
    k.keyDownToggle = !k.keyDownToggle;
    path.keyDown(k.keyDownToggle);
  } else if (scan == SC_F12) {
    serialOptions();
  } else if (scan == SC_PGUP || scan == SC_PGDN) {
    int speed = keyer.KeyerSpeed + (scan == SC_PGUP ? 1 : -1);
    if (winKey) speed = std::clamp(speed, 5, 95);
    else speed = speed > 95 ? 5 : speed < 5 ? 95 : speed;
    keyer.KeyerSpeed = static_cast<std::int16_t>(speed);
    if (winKey) storeKeyerSetting("speed", speed);
    SHOWKEYERSPEED(k, winKey);
    path.speedChanged();
  } else if (scan == SC_UP || scan == SC_DOWN) {
    const int step = winKey ? 5 : 1;
    int weight = keyer.KeyerWeight + (scan == SC_UP ? step : -step);
    if (winKey) weight = std::clamp(weight, -25, 25);
    keyer.KeyerWeight = static_cast<std::int16_t>(weight);
    if (winKey) {
      if (fullKeyerScreen(k)) showWeightLine(true);
      storeKeyerSetting("weight", weight);
    }
    path.weightChanged();
  } else if (scan == SC_HOME) {
    if (winKey) {
      station::winKey.farnsworth = !station::winKey.farnsworth;
      (void)wkSetFarnsworth(station::winKey.farnsworth ? 15 : 0);
      SHOWKEYERSPEED(k, true);
    } else {
      keyer.KeyerCalibration = static_cast<std::int16_t>(keyer.KeyerCalibration >= 20 ? -20 : keyer.KeyerCalibration + 1);
      path.weightChanged();
    }
  }
}

// Steps 4.1 to 4.3 of a pass: the keys typed, as text to send or as commands.
void handleInput(KeyerLoop& k, KeyerPath& path) {
  const bool keypad = (fullKeyerScreen(k) && shell::settings.NumericKeypad != 0) || k.zeroExit;
  if (keypad) {
    std::string mapped;
    for (std::size_t i = 0; i < k.input.size(); ++i) {
      const auto c = static_cast<unsigned char>(k.input[i]);
      if (c == '\0' && i + 1 < k.input.size()) {  // an extended key stays as it is
        mapped += k.input.substr(i, 2);
        ++i;
      } else if (c == KEYPAD_0) {
        if (k.zeroExit) {
          k.leave = true;
          k.input.clear();
          return;
        }
        mapped += '0';
      } else if (c > KEYPAD_0) {
        const int digit = c - KEYPAD_0;
        if (!k.zeroExit) mapped += static_cast<char>('0' + digit);
        else if (digit <= 8) mapped += extendedKey(SC_F1 + digit - 1);
      } else {
        mapped += static_cast<char>(c);
      }
    }
    k.input = mapped;
  }
  const std::size_t extended = k.input.find('\0');
  if (extended == std::string::npos) {
    if (k.input.find(ESC) != std::string::npos) {
      k.input.clear();
      if (path.isWinKey()) {
        (void)wkClearBuffer();
        loop.cancelFlag = -1;
        if (!k.sending) k.leave = true;
      } else {
        k.leave = true;
      }
      return;
    }
    std::string text = k.input;
    std::replace(text.begin(), text.end(), '\r', ' ');
    k.sendText += UCASE(text);
    k.input.clear();
    return;
  }
  const int scan = extended + 1 < k.input.size() ? static_cast<unsigned char>(k.input[extended + 1]) : 0;
  k.input.erase(extended, 2);
  if (scan == SC_F10 || scan == SC_F11 || scan == SC_F12) k.input.clear();
  extendedKeyPressed(k, path, scan);
}

void enter(KeyerLoop& k, KeyerPath& path) {
  const bool winKey = path.isWinKey();
  k.savedRow = CursorRow();
  k.savedCol = CursorCol();
  k.sendText = " ";
  if (winKey) {
    // What the keyer echoed while no keyer screen showed it (a memory sent from the
    // logging screen) is past: this screen prints only what goes out from now on.
    WINKEYTAKESTATUS();
    station::winKey.echoText.clear();
    station::winKey.breakInSeen = 0;
  }
  if (k.code == 0 && loop.ScreenState == shell::SCREEN_LOGGING) {
    k.compact = true;
    k.zeroExit = shell::settings.NumericKeypad != 0;
    k.keyboardRow = 20;
    if (!winKey) {
      loop.tickBusy = -1;
      loop.ScreenState = shell::SCREEN_CW_KEYER;
    }
  } else if (k.code >= 1 && k.code <= 8) {
    k.compact = true;
    k.memoryMode = true;
    k.input = number(k.code);
    k.keyboardRow = 20;
    if (winKey) setWinKeyMemorySending(true);
    else loop.tickBusy = -1;
  } else {
    loop.ScreenState = shell::SCREEN_CW_KEYER;
    drawFullScreen(winKey);
  }
  // The WinKey's memory mode has no screen of its own: nothing is drawn for it.
  if (!(winKey && k.memoryMode)) {
    drawKeyboardArea(k);
    PLOCATE(k.keyboardRow + 1, 1);
    SHOWKEYERSPEED(k, winKey);
  }
}

void leaveScreen(KeyerLoop& k) {
  if (!k.quiet && links.redrawPanels) links.redrawPanels();
  k.sendText.clear();
  k.input.clear();
  loop.tickBusy = 0;
  loop.cancelFlag = 0;  // an Esc that ended the screen is spent
  PLOCATE(k.savedRow, k.savedCol);
}

}  // namespace

logbook::MacroNumbers macroNumbers() {
  logbook::MacroNumbers numbers;
  numbers.serialInUse = contestSendsSerials();
  numbers.leadingZeros = keyer.serialLeadingZeros != 0;
  numbers.cutNumbers = keyer.serialLetters != 0;
  return numbers;
}

std::string cwMemory(int n) {
  const auto& lines = keyer.CwMemoryLines;
  if (n < 1 || n > 8 || static_cast<std::size_t>(n) > lines.size()) return {};
  return lines[static_cast<std::size_t>(n - 1)];
}

bool fullKeyerScreen(const KeyerLoop& loop) { return !loop.compact; }

void SHOWKEYERSPEED(const KeyerLoop& k, bool winKey) {
  const std::string speed = number(keyer.KeyerSpeed);
  if (fullKeyerScreen(k)) {
    const Layout& l = layout(winKey);
    MHPRNTNT(" KEYER SPEED = " + speed + " WPM ", l.speedRow, l.rightCol, 0);
    if (winKey) {
      MHPRNTNT(keyer.KeyerSpeed <= 15 ? "<Home> Farnsworth = " + std::string(station::winKey.farnsworth ? "ON " : "OFF")
                                      : std::string(24, ' '),
               20, 54, 0);
    }
  } else if (speedBoxShown(k)) {
    drawSpeedBox(k);
  }
}

void showWeightLine(bool winKey) {
  const Layout& l = layout(winKey);
  MHPRNTNT("<\x18\x19> Weight (+/-) = " + number(keyer.KeyerWeight) + " ", l.weightRow, l.rightCol, 0);
  if (!winKey) MHPRNTNT("<Home> Calibrate = " + number(keyer.KeyerCalibration) + " ", 19, 52, 0);
}

void printSent(const std::string& text) {
  for (const char c : text) {
    if (c != '\n') ConsolePrint(std::string(1, c));
    if (CursorRow() > 35 && (CursorCol() > 79 || c == '\n')) scrollKeyboardArea();
    else if (CursorCol() > 79 || c == '\n') PLOCATE(CursorRow() + 1, 1);
  }
}

void runKeyerScreen(std::int32_t code, KeyerPath& path) {
  KeyerLoop k;
  k.code = code;
  const bool winKey = path.isWinKey();
  enter(k, path);
  // The tick goes on behind the keyer's screen but draws nothing into it: the whole
  // screen, or beside the logging screen the speed box, the sending line on the clock's
  // row and the keyboard area. A WinKey memory sent from the logging screen draws none.
  std::vector<std::unique_ptr<shell::BoxKeptFromTick>> kept;
  if (fullKeyerScreen(k)) {
    kept.push_back(std::make_unique<shell::BoxKeptFromTick>(1, 1, 36, 80));
  } else if (!(winKey && k.memoryMode)) {
    kept.push_back(std::make_unique<shell::BoxKeptFromTick>(2, 51, 2, 80));
    kept.push_back(std::make_unique<shell::BoxKeptFromTick>(7, 25, 9, 59));
    kept.push_back(std::make_unique<shell::BoxKeptFromTick>(k.keyboardRow, 1, 36, 80));
  }
  // Emptied only now: a tick that comes due while the console is looked at writes
  // nothing into what the screen has just drawn.
  ConsoleFlushInput();
  while (!k.leave) {
    path.passStart();
    if (loop.quitFlag) {
      path.quitting();
      break;
    }
    const std::string key = shell::READKEYNOWAIT();
    const bool typed = !key.empty();
    k.input += key;
    if (winKey && k.input.find(ESC) != std::string::npos) loop.cancelFlag = -1;
    if (k.memoryMode) {
      if (k.digitsDone < k.input.size()) {
        const char c = k.input[k.digitsDone++];
        if (c >= '1' && c <= '8') {
          const int n = c - '0';
          if (winKey && TRIM(cwMemory(n)).empty()) {
            setWinKeyMemorySending(false);
            k.quiet = true;
            break;
          }
          SENDMEMORY(k, n, winKey);
          k.sendText += k.pendingText;
          k.pendingText.clear();
        } else if (c == '9' && !winKey) {
          TYPEAHEAD(k, winKey);
        }
      }
    } else if (!k.input.empty()) {
      handleInput(k, path);
      if (k.leave) break;
    }
    path.send(k);
    if (k.leave) break;
    if (k.sending && path.sendingEnded(k)) {
      k.sending = false;
      k.expectedLength = 0;
      k.printedCount = 0;
      // The memory has gone out: its label goes, whichever keyer sent it.
      if (k.labelRow > 0) MHPRNTNT(std::string(LABEL_WIDTH, ' '), k.labelRow, 51, 0);
      k.labelRow = 0;
      if (k.memoryMode && winKey) break;
    }
    if (!typed) {
      if (!k.pendingText.empty() && k.sendText.empty()) {
        k.sendText = k.pendingText;
        k.pendingText.clear();
        k.sending = true;
      } else if (k.memoryMode && !winKey && !k.sending && k.digitsDone >= k.input.size()) {
        break;
      }
    }
    path.passEnd();
  }
  leaveScreen(k);
}

}  // namespace zol::station
