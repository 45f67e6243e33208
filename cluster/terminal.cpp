// The data terminal: the pump that feeds every piece of cluster text (telnet, TNC, the
// spots file of an outside program) to the spot parser and the scroll-back buffer, in the
// background from the timer tick, and the full-screen terminal with type-ahead, history,
// capture, upload, printing and macros in the foreground.
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "cluster/cluster.h"
#include "cluster/links.h"
#include "shell/links.h"
#include "cluster/state.h"
#include "cluster/telnet.h"
#include "cluster/terminal.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "common/timing.h"
#include "common/version.h"
#include "contest/state.h"
#include "platform/files/files.h"
#include "platform/files/text_file.h"
#include "shell/boxes.h"
#include "shell/fieldend.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::cluster {

namespace {

constexpr int TEXT_TOP = 2, TEXT_BOTTOM = 28, TEXT_ROWS = TEXT_BOTTOM - TEXT_TOP + 1;
constexpr int LOGIN_PASSES = 750;
// The file name of a transfer is edited from column 29 to the end of row 29.
constexpr std::size_t NAME_WIDTH = 51;
constexpr std::int32_t WAKE_TICKS = 4512;
// A pass works through the telnet backlog for this long at most, a slice at a time.
constexpr std::int64_t PASS_MS = 3;
constexpr std::size_t SLICE = 4096;

enum Mode { NO_DISPLAY = 0, WINDOW_SMALL = 1, WINDOW_LARGE = 2, FOREGROUND = 3 };

int escapeState = 0;  // an escape sequence of the node cut between two passes

// The node's bell: the terminal's own bell, never a character at the cursor.
void ringBell() {
  if (shell::settings.SoundsOn) ConsoleBeep();
}

// The lines of the scroll-back buffer as shown: a line ends at a LF or after 80
// characters; CR and other control characters are not shown. `back` lines are skipped
// from the newest end; at most `count` lines are returned, oldest first.
std::vector<std::string> shownLines(int count, int back) {
  const std::string& sb = terminal.scrollBack;
  std::vector<std::string> lines(1);
  for (char c : sb) {
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (static_cast<unsigned char>(c) < 32 || c == 127) continue;
    if (lines.back().size() >= 80) lines.emplace_back();
    lines.back() += c;
  }
  const int total = static_cast<int>(lines.size());
  back = std::clamp(back, 0, std::max(0, total - count));
  const int end = total - back;
  const int begin = std::max(0, end - count);
  return {lines.begin() + begin, lines.begin() + end};
}

void drawRows(int firstRow, int rows, int back, int colour) {
  const std::vector<std::string> lines = shownLines(rows, back);
  const int pad = rows - static_cast<int>(lines.size());
  for (int i = 0; i < rows; ++i) {
    const std::string text = i < pad ? "" : lines[static_cast<std::size_t>(i - pad)];
    MHPRNTNT(PADRIGHT(text, 80), firstRow + i, 1, colour);
  }
  terminal.cursorRow = firstRow + rows - 1;
  terminal.cursorCol = lines.empty() ? 1 : std::min(80, static_cast<int>(lines.back().size()) + 1);
}

std::string keyBar() {
  return std::string("\xB0 F1 ^C \xB0 F2 Print \xB0 F3 Dwnload \xB0 F4 Upload \xB0 F5-F10 Macro \xB0 PgUp Scroll \xB0 Esc \xB0");
}

void drawTitle() {
  const int colour = shell::colours.boxColor;
  MHPRNTNT(std::string(80, ' '), 1, 1, colour);
  const std::string name = connectionName();
  if (!name.empty()) MHPRNTNT(LEFT(" Telnet Connection: " + name + " ", 80), 1, 1, colour);
}

// A file's path in `width` characters: its end, where the name stands, when it is longer.
std::string pathIn(const std::string& path, std::size_t width) {
  return path.size() <= width ? path : "..." + RIGHT(path, static_cast<std::int32_t>(width - 3));
}

void drawKeyBar() {
  const int colour = shell::colours.boxColor;
  auto& t = terminal;
  if (t.scrollView) {
    MHPRNTNT(std::string("\xB0 - SCROLLBACK BUFFER - Back            <Home><End><\x19\x18><PgDn><PgUp><Del> <Esc> \xB0"), 29, 1, colour);
    MHPRNTNT(STR(t.scrollLinesBack) + " Lines  ", 29, 29, colour);
    return;
  }
  if (t.downloadActive || t.uploadActive) {
    // A transfer has the row to itself: the file, its count and the key that ends it,
    // with nothing of the key bar left between them.
    MHPRNTNT(std::string(80, ' '), 29, 1, colour);
    if (t.downloadActive) {
      MHPRNTNT("WRITING FILE " + pathIn(t.downloadPath, 32), 29, 2, colour);
      MHPRNTNT(" RCVD Bytes:" + STR(t.bytesReceived), 29, 47, colour);
    } else {
      MHPRNTNT(" Sent Bytes:" + STR(t.bytesSent) + " of" + STR(t.uploadSize), 29, 1, colour);
    }
    MHPRNTNT("<Esc> = End", 29, 69, colour);
    return;
  }
  MHPRNTNT(keyBar(), 29, 1, colour);
  if (t.printActive) SETCOLOR(29, 14, 5, shell::colours.highlightColor);
}

void drawTypeAhead() {
  auto& t = terminal;
  for (int i = 0; i < 6; ++i) MHPRNTNT(PADRIGHT(LEFT(t.typeAhead[static_cast<std::size_t>(i)], 80), 80), 30 + i, 1,
                                       i == 5 ? shell::colours.editColor : shell::colours.mainColor);
  std::string bottom = std::string("\xB0     Win-ZOL* version ") + LEFT(PROGRAM_VERSION, 4) +
                       " - DATA TERMINAL    \xB0 <Tab> Type-Ahead Buffer =     \xB0";
  MHPRNTNT(LEFT(PADRIGHT(bottom, 80), 80), 36, 1, shell::colours.boxColor);
  MHPRNTNT(t.typeAheadOn ? "ON " : "OFF", 36, 76, shell::colours.boxColor);
  PLOCATE(35, std::min(80, static_cast<int>(t.typeAhead[5].size()) + 1));
}

void DRAWTERMINAL() {
  drawTitle();
  drawRows(TEXT_TOP, TEXT_ROWS, terminal.scrollView ? terminal.scrollLinesBack : 0, shell::colours.mainColor);
  drawKeyBar();
  drawTypeAhead();
}

void endTransfers() {
  auto& t = terminal;
  t.downloadActive = false;
  t.uploadActive = false;
  t.uploadBytes.clear();
}

// Appends to a file of the terminal (capture or print), creating it when missing.
void appendTo(const std::string& path, std::string_view text) {
  fs::TextFile file;
  if (!file.open(path, fs::TextFile::Mode::Append)) return;
  if (!file.put(text) || !file.close()) {
    // A full disk ends the capture's growth; the terminal goes on.
  }
}

// The link's send of one line: the telnet link when the telnet client is on, else the
// TNC. True when it went out.
bool sendLine(const std::string& line) {
  if (cluster::settings.TelnetOn) {
    std::string out = line + "\r";
    return TELNETSEND(out);
  }
  tncSend(line + "\r");
  return true;
}

void sendInputLine(int mode) {
  auto& t = terminal;
  const std::string line = t.typeAhead[5];
  const bool sent = sendLine(t.typeAheadOn ? line : std::string());
  if (cluster::settings.TelnetOn) {
    // A line that ends the session, typed ahead or sent key by key: the node's hang-up
    // that follows is not a lost link to connect again.
    const std::string word = UCASE(TRIM(line));
    if (sent && (word == "BYE" || word == "QUIT")) telnet.TelnetHost.clear();
    if (!t.typeAheadOn) {
      if (!sent) noteUnsent("");
    } else if (sent) {
      appendScrollBack("\r\n>>> " + line + "\n");
    } else {
      noteUnsent(line);
    }
  }
  // The line becomes the newest of the history; the oldest drops out.
  std::rotate(t.history.begin(), t.history.begin() + 1, t.history.end());
  t.history[9] = line;
  t.historyIndex = 10;
  for (int i = 0; i < 5; ++i) t.typeAhead[static_cast<std::size_t>(i)] = t.typeAhead[static_cast<std::size_t>(i + 1)];
  t.typeAhead[5].clear();
  if (mode == FOREGROUND) {
    if (!telnet.notice.empty()) appendScrollBack(std::exchange(telnet.notice, std::string()));
    DRAWTERMINAL();
  }
}

// A key sent at once (the type-ahead off): over the telnet link when the telnet client is
// on, else to the TNC.
void sendKeyAtOnce(char c) {
  const std::string one(1, c);
  if (!cluster::settings.TelnetOn) {
    tncSend(one);
    return;
  }
  std::string again = one;
  if (!telnetSendRaw(one) && !TELNETSEND(again)) noteUnsent(c == '\x08' ? std::string("Backspace") : one);
}

// Sends `line` as if typed and entered with the type-ahead on (the automatic login, an F1
// command); the input line keeps what the operator had typed.
void sendWholeLine(const std::string& line) {
  auto& t = terminal;
  const std::string typed = std::exchange(t.typeAhead[5], line);
  const bool typeAheadOn = std::exchange(t.typeAheadOn, true);
  sendInputLine(FOREGROUND);
  t.typeAheadOn = typeAheadOn;
  t.typeAhead[5] = typed;
  drawTypeAhead();
}

void typeCharacter(char c) {
  auto& t = terminal;
  t.typeAhead[5] += c;
  if (!t.typeAheadOn) sendKeyAtOnce(c);
  if (t.typeAhead[5].size() >= 80) sendInputLine(FOREGROUND);
  else drawTypeAhead();
}

// The display mode of a background call.
Mode backgroundMode() {
  const int bottom = shell::settings.BottomWindowMode;
  if ((bottom == 1 || bottom == 6 || bottom == 7) && shell::loop.ScreenState <= shell::SCREEN_LOGGING &&
      !shell::loop.tickBusy)
    return bottom == 6 ? WINDOW_LARGE : WINDOW_SMALL;
  return NO_DISPLAY;
}

void showInWindow(Mode mode) {
  const int firstRow = mode == WINDOW_LARGE ? 21 : 28;
  const int rows = 33 - firstRow + 1;
  const int row = CursorRow(), col = CursorCol();
  drawRows(firstRow, rows, 0, shell::colours.mainColor);
  PLOCATE(row, col);
}

void initialise() {
  auto& t = terminal;
  t.initialised = true;
  t.scrollBack = std::string(SCROLL_BACK, ' ');
  t.typeAheadOn = true;
  readHitList();
  const std::string ini = shell::settings.SettingsPath;
  const std::string digital = TRIM(GETINI(ini, "Cluster", "Filter Digital", cluster::settings.FilterDigital));
  const std::string phone = TRIM(GETINI(ini, "Cluster", "Filter Phone", cluster::settings.FilterPhone));
  if (!digital.empty()) cluster::settings.FilterDigital = digital;
  if (!phone.empty()) cluster::settings.FilterPhone = phone;
  if (cluster::settings.ControlCWakeup) tncSend("\x03\x03\x03");
}

// A received piece made ready and handed on: to the print and capture files, the spot
// parser and the scroll-back buffer. True when it rang the bell.
bool handle(std::string received, int mode) {
  auto& t = terminal;
  received = withoutEscapes(received, escapeState);
  const bool addLf = cluster::settings.AddLfAtLineEnd != 0;
  // The capture keeps the node's own line ends; the screen, the print file and the parser
  // see each line end as CR LF, whichever of CR LF, LF and CR the node ends its lines with.
  if (t.downloadActive) {
    std::string captured = received;
    cleanReceived(captured, addLf);
    appendTo(t.downloadPath, captured);
    t.bytesReceived += static_cast<std::int64_t>(captured.size());
    if (mode == FOREGROUND) drawKeyBar();
  }
  const bool bell = received.find('\a') != std::string::npos;
  received = screenText(received, addLf, t.afterCr);
  if (t.printActive) {
    std::string printed = received;
    std::erase(printed, '\n');
    appendTo(t.printPath, printed);
  }
  PARSESPOTS(received);
  if (!received.empty()) {
    appendScrollBack(received);
    t.shownBefore = true;
  }
  return bell;
}

// The next slice of the telnet backlog: up to SLICE bytes ending after a line end (a
// longer line is cut at SLICE).
std::string nextSlice() {
  std::string& backlog = telnet.TelnetReceiveBuffer;
  std::size_t size = std::min(backlog.size(), SLICE);
  if (size < backlog.size()) {
    const std::size_t end = backlog.rfind('\n', size - 1);
    if (end != std::string::npos) size = end + 1;
  }
  std::string slice = backlog.substr(0, size);
  backlog.erase(0, size);
  return slice;
}

// The DIGI activity marker of the logging screen and the cluster window; not where the
// bottom window lists the last QSOs, nor where it lists the needed multipliers of a
// contest that has them.
bool digiMarkerPlace() {
  const int bottom = shell::settings.BottomWindowMode;
  // A busy logging screen has a box of its own over the bottom rows (the worked-before
  // list, a look-up): the marker and the frame line it covers wait until it closes.
  if (shell::loop.rigOffScreen || shell::loop.ScreenBusy) return false;
  if (shell::loop.ScreenState != shell::SCREEN_LOGGING && shell::loop.ScreenState != shell::SCREEN_SPOT_WINDOW) return false;
  return bottom != 5 && !(bottom == 4 && contest::definition.MultiplierKinds != 0);
}

// One pass: what the links have brought is read, the text handed to the parser, the files
// and the screen. The telnet text joins a backlog that the pass works through for up to
// PASS_MS, so that a busy node never holds the keyboard up; the rest waits for the next
// pass (the tick comes back at once while some waits).
void pass(Mode mode) {
  auto& t = terminal;
  auto& s = shell::settings;
  const auto start = std::chrono::steady_clock::now();
  // The spots of a burst reach the list once they have waited their moment, whichever
  // screen is in front.
  flushSpotListWhenDue();
  if (cluster::settings.TenMinuteWakeup && ++t.wakeCounter % 76 == 0) {
    const std::int32_t now = PDQTIMER();
    if (now > t.nextWake || t.nextWake - now > 2 * WAKE_TICKS) {
      t.nextWake = now + WAKE_TICKS;
      tncSend("\r");
      if (cluster::settings.TelnetOn) {
        std::string cr = "\r";
        if (!TELNETSEND(cr)) {
          // Told by TELNETSEND; a wake-up that did not go out is not repeated.
        }
      }
    }
  }
  std::string text;
  std::string telnetText;
  if (!t.scrollView) {
    if (station::devices.TncOn) text = tncReceive();
    if (cluster::settings.TelnetOn && (telnet.TelnetSocket != 0 || telnet.linkLost) && !telnetBacklogFull()) {
      TELNETRECEIVE(telnetText);
      if (telnetText == std::string(2, '\0')) telnetText.clear();
      telnet.TelnetReceiveBuffer += telnetText;
    }
  }
  const bool piece = !TRIM(spots.SpotsLine).empty();
  const bool backlog = !t.scrollView && !telnet.TelnetReceiveBuffer.empty();
  const bool input = !text.empty() || piece || backlog;

  // In the foreground the callsign answers the prompt as if typed: it goes out once the
  // prompt is on the screen, so that the line sent stands below the prompt.
  bool loginEnter = false;
  if (telnet.autoLoginArmed) {
    if (++telnet.loginCounter > LOGIN_PASSES) {
      telnet.autoLoginArmed = false;
    } else {
      const std::string seen = UCASE(t.previousText + telnetText);
      if (seen.find("CALL") != std::string::npos || seen.find("LOGIN") != std::string::npos) {
        telnet.autoLoginArmed = false;
        ConsoleBeep();
        if (mode == FOREGROUND) {
          loginEnter = true;
        } else {
          std::string login = TRIM(s.MyCall) + "\r";
          if (!TELNETSEND(login)) {
            // Told by TELNETSEND; the node asks again after a reconnect.
          }
        }
      }
    }
  }
  if (!telnetText.empty()) t.previousText = telnetText;

  const std::string notice = std::exchange(telnet.notice, std::string());
  if (!input && notice.empty() && !loginEnter) {
    if (t.digiShown && mode == NO_DISPLAY && digiMarkerPlace()) {
      const int row = shell::loop.ScreenState == shell::SCREEN_SPOT_WINDOW ? 28 : 27;
      MHPRNTNT(std::string(15, '\xC4'), row, 36, shell::colours.mainColor);
      t.digiShown = false;
    }
    return;
  }
  bool bell = false;
  if (piece) {
    // A piece is one line of the outside program's file: it gets a line of its own and
    // keeps one line end, so that the parser sees where a WWV bulletin ends.
    std::string p = spots.SpotsLine;
    for (std::size_t at; (at = p.find("\r\n")) != std::string::npos;) p.erase(at, 2);
    spots.SpotsLine = std::string(78, ' ');
    const bool lineStarted = t.scrollBack.empty() || t.scrollBack.back() == '\n';
    bell |= handle((lineStarted ? "" : "\n") + p + "\r", mode);
    // The outside program's file is read a line at a time, with a breath between lines:
    // in the terminal's own loop a pause; in the background the tick's cycle gives it (a
    // line a cycle), and the tick waits for nothing.
    if (mode == FOREGROUND) ConsoleSleep(25);
  }
  if (!text.empty()) bell |= handle(text, mode);
  while (backlog && !telnet.TelnetReceiveBuffer.empty()) {
    bell |= handle(nextSlice(), mode);
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(PASS_MS)) break;
  }
  if (bell) ringBell();
  if (!notice.empty()) {
    appendScrollBack(notice);
    t.shownBefore = true;
  }
  if (mode == FOREGROUND) {
    // What the link tells comes with a change of the link: the title follows it.
    if (!notice.empty()) drawTitle();
    drawRows(TEXT_TOP, TEXT_ROWS, 0, shell::colours.mainColor);
    PLOCATE(35, std::min(80, static_cast<int>(t.typeAhead[5].size()) + 1));
    // The callsign goes out as a line of its own, whether the type-ahead is on or not;
    // what the operator typed meanwhile stays in the input line.
    if (loginEnter) sendWholeLine(TRIM(s.MyCall));
  } else if (mode == WINDOW_SMALL || mode == WINDOW_LARGE) {
    showInWindow(mode);
  } else if (input && digiMarkerPlace()) {
    const int row = shell::loop.ScreenState == shell::SCREEN_SPOT_WINDOW ? 28 : 27;
    MHPRNTNT(" DIGI Activity ", row, 36, shell::colours.highlightColor);
    t.digiShown = true;
  }
}

// Asks the file of a transfer on row 29 (F3 receive, F4 send).
void TERMINALFILE(bool send) {
  auto& t = terminal;
  const int colour = shell::colours.boxColor;
  for (;;) {
    MHPRNTNT(std::string(80, ' '), 29, 1, colour);
    MHPRNTNT(std::string("Enter Filename to ") + (send ? "SEND" : "RECV") + " \x10", 29, 3, colour);
    // The field reaches to the end of the row, whatever the length of the name offered.
    std::string name = PADRIGHT(send ? t.lastSendName : t.lastReceiveName, NAME_WIDTH);
    // Edited as a field of its own (field 1), whatever the screen behind left in
    // ActionCode, so that how it ended reads back as a key.
    const std::int32_t base = std::exchange(shell::editor.ActionCode, 1);
    shell::EDITFIELD(29, 29, name);
    const int end = shell::fieldEnd().key;
    shell::editor.ActionCode = base;
    name = TRIM(name);
    // Enter takes the name. A key that moves back out of the field (Backspace or Left at
    // its first character, Up) leaves it to be edited again; Esc and any other key end
    // the transfer before it starts.
    if (end == shell::exitcode::PREVIOUS || end == shell::exitcode::STAY) continue;
    if (end != shell::exitcode::NEXT || name.empty()) {
      drawKeyBar();
      return;
    }
    const std::string path = name.find('\\') == std::string::npos && name.find('/') == std::string::npos
                                 ? programFolder() + name
                                 : name;
    if (send) {
      std::string bytes;
      if (!fs::readAll(path, bytes)) {
        prompt::error(path + " Not Found!");
        continue;
      }
      t.uploadBytes = bytes;
      t.uploadSize = static_cast<std::int64_t>(bytes.size());
      t.bytesSent = 0;
      t.uploadPath = path;
      t.lastSendName = name;
      t.uploadActive = true;
    } else {
      if (fs::isFile(path)) {
        MHPRNTNT(PADRIGHT("Enter <1> to REPLACE or <2> to APPEND:", 78), 29, 3, colour);
        for (;;) {
          PLOCATE(29, 42);
          const std::string key = ConsoleINKEY();
          if (key == "1") {
            if (!fs::removeFile(path)) {
              prompt::error("Could not replace " + path);
              drawKeyBar();
              return;
            }
            break;
          }
          if (key == "2") {
            appendTo(path, "\r");
            break;
          }
          if (key == "\x1b") {
            drawKeyBar();
            return;
          }
          ConsoleSleep(27);
        }
      }
      t.downloadPath = path;
      t.lastReceiveName = name;
      t.bytesReceived = 0;
      t.downloadActive = true;
    }
    MHPRNTNT(std::string(80, ' '), 29, 1, colour);
    MHPRNTNT(std::string(send ? "SENDING" : "WRITING") + " FILE " + pathIn(path, 54), 29, 2, colour);
    MHPRNTNT("<Esc> = End", 29, 69, colour);
    return;
  }
}

// The upload's next bytes: to the TNC every byte but LF; over telnet the bytes as they
// stand.
void uploadStep() {
  auto& t = terminal;
  if (t.bytesSent >= t.uploadSize) {
    t.uploadActive = false;
    t.uploadBytes.clear();
    drawKeyBar();
    return;
  }
  const std::size_t from = static_cast<std::size_t>(t.bytesSent);
  const bool viaTelnet = cluster::settings.TelnetOn && telnet.TelnetSocket != 0;
  const std::size_t count = viaTelnet ? std::min<std::size_t>(256, t.uploadBytes.size() - from) : 1;
  const std::string_view chunk = std::string_view(t.uploadBytes).substr(from, count);
  if (viaTelnet) {
    if (!telnetSendRaw(chunk)) {
      t.uploadActive = false;
      return;
    }
  } else if (chunk[0] != '\n') {
    tncSend(chunk);
  }
  t.bytesSent += static_cast<std::int64_t>(count);
  drawKeyBar();
}

// The scroll-back view: its keys until one closes it.
void scrollView(int key) {
  auto& t = terminal;
  switch (key) {
    case 73: t.scrollLinesBack += TEXT_ROWS; break;              // PgUp
    case 81: t.scrollLinesBack -= TEXT_ROWS; break;              // PgDn
    case 72: ++t.scrollLinesBack; break;                         // Up
    case 80: --t.scrollLinesBack; break;                         // Down
    case 71: t.scrollLinesBack = static_cast<int>(SCROLL_BACK); break;  // Home
    case 79: t.scrollLinesBack = 0; break;                       // End
    case 83:                                                     // Del
      if (prompt::yes("Clear Buffer")) t.scrollBack = std::string(SCROLL_BACK, ' ');
      break;
    default:
      t.scrollView = false;
      t.scrollLinesBack = 0;
      DRAWTERMINAL();
      return;
  }
  const int total = static_cast<int>(shownLines(1 << 30, 0).size());
  t.scrollLinesBack = std::clamp(t.scrollLinesBack, 0, std::max(0, total - TEXT_ROWS));
  DRAWTERMINAL();
}

void leave() {
  auto& t = terminal;
  endTransfers();
  if (t.printActive) {
    t.printActive = false;
    if (shell::links.printTextFile) shell::links.printTextFile("Printing from Data Terminal");
  }
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  ConsoleFlushInput();
  // The logging screen draws itself again over a clean screen (no bar of the terminal
  // stays on its last rows).
  ConsoleCls();
}

void foreground() {
  auto& t = terminal;
  ConsoleCls();
  t.historyIndex = 10;
  endTransfers();
  t.scrollView = false;
  t.scrollLinesBack = 0;
  DRAWTERMINAL();
  if (cluster::settings.TelnetOn && telnet.TelnetSocket == 0 && ASKTELNETCONNECT()) {
    TELNETCONNECT();
    DRAWTERMINAL();
  }
  for (;;) {
    pass(FOREGROUND);
    if (shell::loop.ScreenState != shell::SCREEN_DATA_TERMINAL) return;
    // The keys are read while the login waits for the node's prompt too: a node that
    // never sends one does not hold Esc up.
    const std::string key = ConsoleINKEY();
    // While a file is sent, each pass sends its next bytes; no key but Esc, F3 and F4 is
    // acted on meanwhile (a typed line or a Ctrl-C to the TNC would land in the middle of
    // the file).
    if (t.uploadActive && key != "\x1b" && key != std::string("\0=", 2) && key != std::string("\0>", 2)) {
      uploadStep();
      continue;
    }
    if (key.empty()) {
      ConsoleSleep(20);
      continue;
    }
    const bool extended = key.size() == 2 && key[0] == '\0';
    const int code = extended ? static_cast<unsigned char>(key[1]) : static_cast<unsigned char>(key[0]);
    if (t.scrollView) {
      if (code == 27 && !extended) {
        t.scrollView = false;
        t.scrollLinesBack = 0;
        DRAWTERMINAL();
      } else {
        scrollView(extended ? code : -1);
      }
      continue;
    }
    if (!extended) {
      switch (code) {
        case 27:
          if (t.downloadActive || t.uploadActive) {
            endTransfers();
            drawKeyBar();
            continue;
          }
          leave();
          return;
        case 13: sendInputLine(FOREGROUND); continue;
        case 9:
          t.typeAheadOn = !t.typeAheadOn;
          drawTypeAhead();
          continue;
        case 8:
          if (!t.typeAhead[5].empty()) t.typeAhead[5].pop_back();
          // The backspace goes where the typed characters went.
          if (!t.typeAheadOn) sendKeyAtOnce('\x08');
          drawTypeAhead();
          continue;
        default:
          if (code >= 32) typeCharacter(key[0]);
          continue;
      }
    }
    if (code >= 63 && code <= 68) {  // F5-F10
      std::string rest;
      SENDMACRO(code - 58, rest);
      t.typeAhead[5] = rest;
      DRAWTERMINAL();
      continue;
    }
    switch (code) {
      case 59: {  // F1
        const int colour = shell::colours.boxColor;
        MHPRNTNT("COMMAND:" + std::string(68, ' '), 29, 3, colour);
        std::string command;
        const std::int32_t base = shell::editor.ActionCode;
        shell::EDITFIELD(29, 12, command);
        shell::editor.ActionCode = base;
        tncSend("\x03\x03\x03");
        // The command was typed into its own field: it goes out whole, type-ahead or not.
        if (!TRIM(command).empty()) sendWholeLine(TRIM(command));
        drawKeyBar();
        break;
      }
      case 60:  // F2
        if (t.downloadActive) break;
        t.printActive = !t.printActive;
        if (t.printActive) {
          // The print file that the printing on Esc prints.
          t.printPath = outputFolder() + "PRINT.TXT";
          if (!fs::makeDirectories(outputFolder()) || !fs::writeAtomic(t.printPath, "")) t.printActive = false;
        }
        drawKeyBar();
        break;
      case 61: TERMINALFILE(false); break;  // F3
      case 62: TERMINALFILE(true); break;   // F4
      case 75:                              // Left
      case 83:                              // Del
        if (!t.typeAhead[5].empty()) t.typeAhead[5].pop_back();
        if (!t.typeAheadOn) sendKeyAtOnce('\x08');
        drawTypeAhead();
        break;
      case 72:  // Up
      case 80:  // Down
        // Past the oldest (-1) or the newest (10) the input line is empty; the key the
        // other way comes back to that end's line.
        t.historyIndex = std::clamp(t.historyIndex + (code == 72 ? -1 : 1), -1, 10);
        if (t.historyIndex < 0 || t.historyIndex > 9) {
          t.typeAhead[5].clear();
        } else {
          t.typeAhead[5] = t.history[static_cast<std::size_t>(t.historyIndex)];
        }
        drawTypeAhead();
        break;
      default:
        if (code >= 71 && code <= 81) {
          t.printActive = false;
          t.scrollView = true;
          t.scrollLinesBack = 0;
          scrollView(code);
        }
        break;
    }
  }
}

}  // namespace

bool cleanReceived(std::string& text, bool addLf) {
  const bool bell = text.find('\a') != std::string::npos;
  std::erase(text, '\a');
  if (!addLf || text.find('\r') == std::string::npos) return bell;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    out += c;
    if (c == '\r') out += '\n';
  }
  text = std::move(out);
  return bell;
}

std::string screenText(std::string_view text, bool addLf, bool& afterCr) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\a') continue;  // a BEL between a CR and its LF leaves them one line end
    if (c == '\r') {
      out += "\r\n";
    } else if (c != '\n') {
      out += c;
    } else if (!afterCr) {
      // A LF alone, as some nodes end their lines: the line end a CR LF node sends.
      out += addLf ? "\r\n\n" : "\r\n";
    } else if (addLf) {
      out += c;  // the node's LF after the one put after its CR
    }
    afterCr = c == '\r';
  }
  return out;
}

void appendScrollBack(std::string_view text) {
  auto& sb = terminal.scrollBack;
  // The first text after the blanks of a new or cleared buffer starts a line of its own,
  // at the left edge, not somewhere in the last row of blanks.
  if (!text.empty() && text.front() != '\r' && text.front() != '\n' && !sb.empty() && sb.back() == ' ' &&
      sb.find_first_not_of(' ') == std::string::npos)
    sb.append("\r\n");
  sb.append(text);
  if (sb.size() > SCROLL_BACK) sb.erase(0, sb.size() - SCROLL_BACK);
}

bool linkBacklog() { return !telnet.TelnetReceiveBuffer.empty(); }

void DATATERMINAL() {
  const bool foregroundCall = shell::loop.ScreenState == shell::SCREEN_DATA_TERMINAL;
  if (!clusterLinkOn()) {
    if (foregroundCall) shell::loop.ScreenState = shell::SCREEN_LOGGING;
    return;
  }
  if (!foregroundCall && (shell::loop.clusterOffScreen || shell::loop.terminalHold || telnet.asking)) return;
  if (!terminal.initialised) initialise();
  if (foregroundCall) {
    foreground();
    return;
  }
  const Mode mode = backgroundMode();
  if (shell::loop.bottomWindowRedraw) {
    shell::loop.bottomWindowRedraw = 0;
    if (mode != NO_DISPLAY && terminal.shownBefore) showInWindow(mode);
  }
  telnet.background = true;
  pass(mode);
  telnet.background = false;
}

}  // namespace zol::cluster
