// The console kit: window, pages, cursor, input, timer, shutdown and the instance lock.
// The boxes are in console_boxes.cpp, the menus in console_menus.cpp.
#include "common/console_kit.h"

#include "platform/clipboard/clipboard.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/basic.h"
#include "common/console_kit_internal.h"
#include "common/files.h"
#include "platform/codepage/codepage.h"

namespace zol {

namespace con = zol::console;

namespace kit {

// The one state shared by every kit call, built on first use; resetConsoleKit overwrites this same
// object rather than making a new one.
KitState& state() {
  static KitState s;
  return s;
}

}  // namespace kit

// ---- set-up and window ---------------------------------------------------------------

int InitConsoleTools(std::int32_t, int, int, int) {
  // A console already installed is kept, so a second call does not replace it; when
  // makeTerminalBackend gives nothing, none is installed here.
  if (!con::hasInstalledConsole()) {
    if (auto backend = con::makeTerminalBackend()) con::install(std::move(backend));
  }
  // Copies reach the terminal's own clipboard too (OSC 52), so that they work over SSH.
  clipboard::setTerminalWriter([](std::string_view bytes) {
    // Checked at each copy, because Console80x may have uninstalled the console since this writer
    // was set.
    if (con::hasInstalledConsole()) con::current().backend().sendRaw(bytes);
  });
  // Each set-up starts in screen mode; only Console80x with rows other than the screen's turns
  // line mode on.
  kit::state().lineMode = false;
  return 0;
}

// Attribute 7 is foreground 7 on background 0; 25 is the underline cursor height. The version text
// is not used.
void CTDEFAULTS(std::int32_t instance, const std::string&) {
  InitConsoleTools(instance);
  con::current().setTextColour(7);
  con::current().setCursorSize(25);
}

void ConsoleTitle(const std::string& title) { con::current().setTitle(title); }
std::string ConsoleTitleText() { return con::current().title(); }

void Console80x(int rows) {
  // Remembered for any number of rows, whether or not the terminal is given back.
  kit::state().windowRows = rows;
  // Any other size than the screen's is the ordinary terminal again: the full screen is
  // given back, and text written at the cursor goes out line by line.
  if (rows != console::ROWS && con::hasInstalledConsole() && con::current().backend().isTerminal()) {
    con::uninstall();
    // From here ConsolePrint bypasses the uninstalled console and writes to stdout.
    kit::state().lineMode = true;
  }
}

int ConsoleWindow(int showState) {
  kit::state().windowShow = showState;
  return 0;
}

void ConsoleMove(int left, int top) {
  kit::state().windowLeft = left;
  kit::state().windowTop = top;
}

int ConsoleInfo(int what) {
  // Only 20 and 21 are answered, from the values ConsoleMove stored (0 before any call).
  if (what == 20) return kit::state().windowLeft;
  if (what == 21) return kit::state().windowTop;
  return 0;
}

int ConsoleIsMinimized() { return 0; }
int ConsoleIsMaximized() { return 0; }
int ConsoleIsFullScreen() { return 0; }
// True is reported as -1 (all bits set), as CursorIsOn does.
int ConsoleisForeground() { return con::current().foreground() ? -1 : 0; }
void ConsoleToForeGround(int) {}
void ConsoleTopMost(int) {}
std::int32_t hConsoleWindow() { return 1; }
void CustomIcon(const std::string&) {}
void ConsoleBeep() { con::current().beep(); }

// ---- pages, colours and cursor -------------------------------------------------------

void ScreenPageActive(int page) { con::current().setActivePage(page); }
void ScreenPageVisible(int page) { con::current().setShownPage(page); }
void ScreenPageCopy(int fromPage, int toPage) { con::current().copyPage(fromPage, toPage); }
int ScreenPageActiveNow() { return con::current().activePage(); }
int ScreenPageVisibleNow() { return con::current().shownPage(); }
void ConsoleColor(int foreground, int background) {
  // Background goes to the high nibble: foreground 14 on background 1 gives (1 << 4) | 14 = 0x1E.
  // The masks keep each part in 0 to 15, so foreground 18 becomes 2.
  con::current().setTextColour(((background & 0x0F) << 4) | (foreground & 0x0F));
}
void ConsoleColorAttr(int attribute) { con::current().setTextColour(attribute); }
int ConsoleColorNow() { return con::current().textColour(); }
void ConsoleCls() { con::current().clear(0); }
void ConsolePrint(const std::string& text) {
  if (kit::state().lineMode) {
    // The kit's texts are CP850, so they are converted for the terminal, and flushed at once so
    // each print shows without waiting for a line end.
    const std::string out = codepage::toUtf8(text);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return;
  }
  con::current().print(text);
}
std::string ScreenRead(int row, int col, int count) { return con::current().text(row, col, count); }
int ScreenAttr(int row, int col) { return con::current().cell(row, col).attr; }
void CursorLocate(int row, int col) { con::current().setCursor(row, col); }
int CursorRow() { return con::current().cursor().row; }
int CursorCol() { return con::current().cursor().col; }
void CursorOn() { con::current().showCursor(true); }
void CursorOff() { con::current().showCursor(false); }
int CursorIsOn() { return con::current().cursor().visible ? -1 : 0; }
void CursorSize(int percent) { con::current().setCursorSize(percent); }
int CursorSizeNow() { return con::current().cursor().size; }

// ---- keyboard and mouse ------------------------------------------------------------

std::optional<InputEvent> ConsolePEEK() {
  con::Console& c = con::current();
  // Polling first lets input that arrived since the last wait be seen, and runs the timer when it
  // is due; ConsoleKeyWaiting skips this, so nothing runs there.
  c.poll(0);
  return c.peek();
}

bool ConsoleKeyWaiting() { return con::current().keyWaiting(); }

std::optional<InputEvent> ConsoleREAD() {
  con::Console& c = con::current();
  c.poll(0);
  return c.read();
}

InputEvent ConsoleWAIT() { return con::current().wait(); }

std::string ConsoleINKEY() {
  // A mouse event is taken here too and gives "", so it is not left in front of later keys.
  auto e = ConsoleREAD();
  if (!e || !e->isKey()) return {};
  return e->key.text();
}

bool ConsoleTakeKey(const std::string& key) {
  con::Console& c = con::current();
  // Polling first lets keys typed since the last wait be among those searched.
  c.poll(0);
  return c.takeKey(key);
}

void ConsoleFlushInput() { con::current().flushInput(); }
void MouseInput(int on) { con::current().enableMouse(on != 0); }
int MouseOverRow() { return con::current().mouseRow(); }
int MouseOverCol() { return con::current().mouseCol(); }

void VirtualKey(int vk) {
  using con::Special;
  std::optional<Special> special;
  switch (vk) {
    case 27: special = Special::Escape; break;
    case 13: special = Special::Enter; break;
    case 9: special = Special::Tab; break;
    case 8: special = Special::Backspace; break;
    case 33: special = Special::PgUp; break;
    case 34: special = Special::PgDn; break;
    case 35: special = Special::End; break;
    case 36: special = Special::Home; break;
    case 37: special = Special::Left; break;
    case 38: special = Special::Up; break;
    case 39: special = Special::Right; break;
    case 40: special = Special::Down; break;
    case 45: special = Special::Insert; break;
    case 46: special = Special::Delete; break;
    default:
      // Counts on F1 to F12 following each other in Special: vk 112 gives F1, 115 gives F4.
      if (vk >= 112 && vk <= 123) special = static_cast<Special>(static_cast<int>(Special::F1) + (vk - 112));
      break;
  }
  // Any other code becomes the character of its low byte: 65 gives 'A', and so does 321.
  const KeyEvent key = special ? con::specialKey(*special) : con::charKey(static_cast<unsigned char>(vk & 0xFF));
  con::current().inject(InputEvent::ofKey(key));
}

int LockKeyState(int virtualKeyCode) {
  // Only Scroll Lock is kept; every other lock key reads as 0 and ignores setting.
  if (virtualKeyCode == con::VK_SCROLL) return con::current().scrollLock() ? 1 : 0;
  return 0;
}

void SetLockKeyState(int virtualKeyCode, int on) {
  if (virtualKeyCode == con::VK_SCROLL) con::current().setScrollLock(on != 0);
}

void ConsoleSleep(int ms) { con::current().sleep(ms); }

std::int64_t ConsoleMillis() { return con::current().nowMs(); }

// ---- timer, shutdown, second instance ------------------------------------------------

void OnTimer(int interval, std::function<std::int32_t(std::int32_t)> callback) {
  con::Console& c = con::current();
  if (interval == 0 || !callback) {
    c.setTimer(0, nullptr);
    return;
  }
  // A negative interval is calls per second: -20 gives 1000 / 20 = 50 ms; -2000 gives 0, raised to
  // 1 ms.
  const int ms = interval < 0 ? std::max(1, 1000 / -interval) : interval;
  // The callback's result is not used; it is always given 0.
  c.setTimer(ms, [cb = std::move(callback)] { cb(0); });
}

void TimerDelayNext(int ms) { con::current().delayNextTick(ms); }

// False when no console is installed, so this can be asked after Console80x has given the terminal
// back.
bool InsideTimer() { return con::hasInstalledConsole() && con::current().inTimer(); }

void AfterTimer(std::function<void()> job) {
  if (!con::hasInstalledConsole()) {
    // Without a console there is no timer to wait for, so the job runs now, in the caller.
    job();
    return;
  }
  con::current().afterTimer(std::move(job));
}

void OnShutdown(std::function<std::int32_t(std::int32_t)> handler) {
  if (!handler) {
    // An empty handler removes any handler set before.
    con::current().setShutdownHandler(nullptr);
    return;
  }
  con::current().setShutdownHandler([h = std::move(handler)](con::ShutdownReason reason) {
    // The reason's numeric value is passed on as is (1, 2 or 3 in the header's terms).
    h(static_cast<std::int32_t>(reason));
  });
}

int AlreadyRunning(const std::string& title, int) {
  // One lock file per program title, named after its letters and digits.
  std::string name;
  // Each run of other characters becomes one '_' and leading ones are dropped: " My App! v2 "
  // gives "My_App_v2".
  for (char c : TRIM(title)) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (keep) name.push_back(c);
    else if (!name.empty() && name.back() != '_') name.push_back('_');
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  // A title with no kept characters still gets a lock file of its own name.
  if (name.empty()) name = "console";
  const int result = con::lockInstance(programFolder() + "." + name + ".lock");
  // Only result 1 reports another instance (as -1); any other result gives 0.
  return result == 1 ? -1 : 0;
}

void resetConsoleKit() {
  // Menus, splash lines, window values and line mode all go back to their defaults; the installed
  // console is not touched.
  kit::state() = kit::KitState{};
}

}  // namespace zol
