// The console engine: a virtual text screen of 80 by 36 cells in several pages, the
// cursor, keyboard and mouse input, the periodic timer and the shutdown callback, shown
// through a back end (the terminal, or a headless one for tests).
//
// Rows run from 1 to 36 and columns from 1 to 80. A cell holds a CP850 byte and a colour
// attribute as the PC console knows it: background in the high four bits, foreground in
// the low four, each colour a sum of blue 1, green 2, red 4 and intensity 8 (31 is bright
// white on blue, 112 black on light grey). Colour 0 given to a drawing call means the
// current text colour. Values outside 0..255 are masked to their low byte.
//
// The program draws on the active page; the shown page is what the terminal displays.
// Boxes, menus and splash windows are layers over the shown page: they cover it without
// changing it, so the program's screen is back as it was when a layer is removed, and
// what the program draws underneath (a ticking clock) is kept.
//
// Everything runs on the main thread. Every wait for input (poll) runs the periodic
// timer when it is due (never inside itself) and, after a hang-up or a termination
// signal, the shutdown callback once. A key wait that finds nothing to do sleeps until
// input arrives or the timer is due (UNTIL_INPUT), so that an idle program costs no
// processor time between ticks.
//
// Once the shutdown has begun nobody is there to press a key: every wait and every read
// of a key gives Esc, so that each box, menu and screen closes, and sleeps end at once.
// A program that still waits SHUTDOWN_GRACE_MS later is ended by its last resort.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"

namespace zol::console {

constexpr int ROWS = 36;
constexpr int COLS = 80;
constexpr int PAGES = 4;

// The timeout of a wait that ends only when input arrives, the periodic timer is due or a
// shutdown is asked for.
constexpr int UNTIL_INPUT = -1;

// How long after the shutdown began the program may still wait or sleep before its last
// resort ends it.
constexpr int SHUTDOWN_GRACE_MS = 700;

// A hang-up or termination signal that comes this long after the shutdown began, while the
// program still runs (a wait that never returns to the console, an exit routine that
// blocks), ends the process at once, the terminal given back: nothing else could end it
// then but a kill the program cannot see.
constexpr int LATE_SIGNAL_MS = 1500;

struct Cell {
  unsigned char ch = ' ';
  unsigned char attr = 7;
  bool operator==(const Cell&) const = default;
};

struct Page {
  std::array<Cell, ROWS * COLS> cells{};
  Cell& at(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * COLS + (col - 1))]; }
  const Cell& at(int row, int col) const { return cells[static_cast<std::size_t>((row - 1) * COLS + (col - 1))]; }
};

struct CursorState {
  int row = 1;
  int col = 1;
  bool visible = true;
  int size = 25;  // percent of the cell height, 1 to 100
  bool operator==(const CursorState&) const = default;
};

// A rectangle of cells laid over the shown page. A shaded cell keeps the character
// underneath and only takes the layer's colour (a box's shadow); a clear cell lets the
// page show through.
struct Layer {
  enum Mode : std::uint8_t { OPAQUE = 0, SHADE = 1, CLEAR = 2 };
  int top = 1, left = 1, bottom = 1, right = 1;
  std::vector<Cell> cells;
  std::vector<std::uint8_t> modes;

  Layer() = default;
  Layer(int top, int left, int bottom, int right, Cell fill = Cell{});
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
  bool contains(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
  Cell& at(int row, int col) { return cells[static_cast<std::size_t>((row - top) * width() + (col - left))]; }
  // Writes text from (row, col) on one line, cut at the layer's right edge.
  void write(int row, int col, std::string_view text, unsigned char attr);
  void fill(int top, int left, int bottom, int right, unsigned char ch, unsigned char attr);
  void setShade(int row, int col, unsigned char attr);
  void setClear(int row, int col);
};

enum class ShutdownReason { Hangup = 1, Terminate = 2, Interrupt = 3 };

// What stands behind the screen: the terminal or a test harness.
class Backend {
 public:
  virtual ~Backend() = default;
  // Takes and gives back the terminal.
  virtual void start() {}
  virtual void stop() {}
  // After stop(), while another program has the terminal: plain text shown on it first,
  // above what that program writes.
  virtual void showWhileStopped(std::string_view) {}
  // Shows the composed screen and the cursor.
  virtual void present(const Page& screen, const CursorState& cursor) = 0;
  // Waits up to `timeoutMs` (0: no wait; negative: no limit) for input and appends what
  // arrived to `out`. May return early without input (a signal came in).
  virtual void waitInput(int timeoutMs, std::vector<InputEvent>& out) = 0;
  // Blocks for `ms` milliseconds; may return early when a signal comes in.
  virtual void sleep(int ms) = 0;
  // Milliseconds of a monotonic clock.
  virtual std::int64_t nowMs() = 0;
  virtual void setTitle(std::string_view cp850Title) = 0;
  // False while the terminal cannot show the whole screen (too small): what is typed
  // meanwhile is dropped, and input from before waits until the screen fits again.
  virtual bool usable() const { return true; }
  // True once the terminal has gone away (read end of file or error).
  virtual bool hungUp() const { return false; }
  virtual void beep() {}
  // Pointer shape: busy (hourglass) or normal.
  virtual void setBusyPointer(bool) {}
  // True for the back end of a real terminal.
  virtual bool isTerminal() const { return false; }
  // Hands bytes to the terminal as they are (an escape sequence such as OSC 52).
  virtual void sendRaw(std::string_view) {}
};

class Console {
 public:
  explicit Console(std::unique_ptr<Backend> backend);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Backend& backend() { return *backend_; }

  // ---- pages ----
  // Pages are numbered 1 to PAGES.
  int activePage() const { return active_; }
  int shownPage() const { return shown_; }
  void setActivePage(int page);
  void setShownPage(int page);
  void copyPage(int from, int to);
  const Page& page(int page) const;

  // ---- drawing on the active page ----
  // The attribute that colour 0 stands for; the colour of cleared screens and of text
  // written at the cursor.
  int textColour() const { return textColour_; }
  void setTextColour(int attr);
  // The attribute actually used for a colour argument: 0 gives the text colour,
  // anything else its low byte.
  unsigned char resolve(int colour) const;
  // Writes CP850 text from (row, col), going on at the start of the next row and stopping
  // at the end of the screen. Does not move the cursor.
  void write(int row, int col, std::string_view text, int colour = 0);
  // Blanks (or fills with `ch`) the rectangle.
  void fill(int top, int left, int bottom, int right, int colour = 0, unsigned char ch = ' ');
  // Gives `count` cells from (row, col) the colour, characters unchanged; wraps as write.
  void recolour(int row, int col, int count, int colour);
  // Clears the whole active page in the colour.
  void clear(int colour = 0);
  // Writes at the cursor in the text colour and moves it; "\r" and "\n" move to the next
  // line's start; at the bottom the page scrolls up.
  void print(std::string_view text);

  // ---- reading back ----
  Cell cell(int row, int col) const;  // the active page
  // `count` characters from (row, col) of the active page (wrapping as write).
  std::string text(int row, int col, int count) const;
  // What the terminal shows (shown page with the layers), for tests and screen dumps.
  Page composed() const;
  std::string shownRow(int row) const;      // CP850
  std::string shownRowUtf8(int row) const;  // as displayed
  int shownAttr(int row, int col) const;

  // ---- layers ----
  // Adds a layer on top and returns its id.
  int addLayer(Layer layer);
  Layer* layer(int id);
  void removeLayer(int id);
  bool hasLayer(int id) const;

  // ---- cursor ----
  const CursorState& cursor() const { return cursor_; }
  void setCursor(int row, int col);
  void showCursor(bool visible);
  void setCursorSize(int percent);

  // ---- window ----
  void setTitle(std::string_view cp850Title);
  const std::string& title() const { return title_; }
  void beep() { backend_->beep(); }
  void setBusyPointer(bool busy);
  bool busyPointer() const { return busy_; }
  // False while the terminal window reported losing the focus.
  bool foreground() const { return foreground_; }

  // ---- input ----
  // Runs the timer and the shutdown when due and collects input, waiting up to
  // `timeoutMs` for some; UNTIL_INPUT waits until input comes, the timer has run or a
  // shutdown has begun (at once when it has). True when input is waiting (always once
  // the shutdown has begun: the Esc that read() then gives).
  bool poll(int timeoutMs = 0);
  // The first waiting event without taking it (after poll(0)). Once the shutdown has
  // begun, the Esc key when nothing waits.
  std::optional<InputEvent> peek();
  // A key is waiting: a terminal's input is collected without waiting and without running
  // the timer (for a routine that waits on something else and stops when the operator
  // types); a scripted back end counts only the keys already taken from its script. True
  // too once a shutdown is asked for.
  bool keyWaiting();
  // Takes the first waiting event (after poll(0)); nothing when none waits, or once the
  // shutdown has begun the Esc key (a loop that reads until nothing is left must stop
  // at an Esc then).
  std::optional<InputEvent> read();
  // Takes the first waiting key that reads as `text` (KeyEvent::text) out of the input,
  // wherever it stands: the events before and after it stay, in order (what was typed
  // behind a waiting event is collected first, without waiting). True when one was taken,
  // and once the shutdown has begun (the Esc that read() then gives).
  bool takeKey(std::string_view text);
  // Waits for the next event, running the timer meanwhile. Once the console is shutting
  // down it returns the Esc key at once, so that every box and menu closes.
  InputEvent wait();
  // Drops every waiting event.
  void flushInput();
  // Puts an event at the end of the input, as if it had been typed.
  void inject(const InputEvent& event);
  // Puts an event taken with read() back in front of the input: the next read() takes it
  // again (a key that the field it was typed in has no room for, for the next field).
  void putBack(const InputEvent& event);
  // Mouse events are dropped while disabled.
  void enableMouse(bool enabled) { mouseEnabled_ = enabled; }
  bool mouseEnabled() const { return mouseEnabled_; }
  // The pointer position (row 1..36, col 1..80), 0 before any: that of the mouse event
  // read last, or of a report that came in after it.
  int mouseRow() const { return mouseRow_; }
  int mouseCol() const { return mouseCol_; }
  // How many mouse reports came in so far (moves included).
  std::int64_t mouseEvents() const { return mouseEventCount_; }
  // Buttons held at the last mouse report.
  bool mouseButtonHeld() const { return buttonsHeld_ != 0; }
  // The last event taken with read() or wait().
  const std::optional<InputEvent>& lastEvent() const { return last_; }
  // Scroll Lock is the program's own toggle: it is reported with every key.
  bool scrollLock() const { return scrollLock_; }
  void setScrollLock(bool on) { scrollLock_ = on; }

  // ---- time ----
  std::int64_t nowMs() { return backend_->nowMs(); }
  // Waits, running the timer and the shutdown as a key wait does; input is kept. Once the
  // shutdown has begun it waits a millisecond at most.
  void sleep(int ms);

  // ---- periodic timer ----
  // Calls `tick` every `intervalMs` from the key waits; 0 or no function stops it.
  // Restarting it puts the next call one interval ahead.
  void setTimer(int intervalMs, std::function<void()> tick);
  // The next call comes `ms` from now instead of one interval on (an idle program that
  // needs its tick only once a second sleeps that long). A key or a click that comes
  // before brings it back to one interval, so that what reacts to typing is not late.
  void delayNextTick(int ms);
  bool timerRunning() const { return timerInterval_ > 0 && static_cast<bool>(tick_); }
  int timerInterval() const { return timerInterval_; }
  bool inTimer() const { return inTimer_; }
  // How many of the timer's calls waited for input (a box raised there waiting for its
  // key): none in a program whose clock, rig poll and keys go on beside its boxes.
  int timerCallsThatWaited() const { return timerCallsThatWaited_; }
  // The milliseconds the timer's calls spent asleep, all told (a sleep of the console or
  // of the clock layer inside one): none in a program whose clock, rig poll and keys never
  // stand still for what the tick waits on.
  std::int64_t timerMillisAsleep() const { return timerMillisAsleep_; }
  // Runs `job` once the timer's call in progress has returned, from the same wait; at once
  // outside the timer. A box the timer raises (a message it was told to give) waits for
  // its key this way with the timer going on beside it: inside its own call the timer
  // never runs. One job at a time: a job given while another one's box waits comes after.
  void afterTimer(std::function<void()> job);
  // A box drawn on the page (not a layer) that waits for keys keeps the timer's drawing
  // off its rectangle: while the timer runs, what it writes into a kept rectangle of the
  // active page is dropped, and the cursor stays where and as the box left it. The id
  // gives the rectangle back.
  int keepFromTimer(int top, int left, int bottom, int right);
  void releaseFromTimer(int id);

  // ---- shutdown ----
  // Runs once from the main loop after SIGHUP, SIGTERM, SIGINT or a hang-up of the
  // terminal. Without a handler the program ends after the terminal is restored.
  void setShutdownHandler(std::function<void(ShutdownReason)> handler);
  // Asks for the shutdown as the signals do (safe from a signal handler for the
  // process-wide console: see requestShutdownFromSignal).
  void requestShutdown(ShutdownReason reason);
  bool shutdownRequested() const;
  // True from the start of the shutdown callback on: every wait returns Esc at once.
  bool shuttingDown() const { return shutdownStarted_; }
  // For a routine that, once the shutdown has begun, ends at once without waiting (a field,
  // a list or a box that closes as Esc would close it): true then, as shuttingDown(), and the
  // input is looked at once as a wait does (no waiting), so that a loop that keeps opening
  // that routine again still meets the last resort. False before the shutdown.
  bool closing();
  // What ends the program when it still waits or sleeps SHUTDOWN_GRACE_MS after the
  // shutdown began (a loop that does not see the shutdown): runs once from that wait and
  // must not return (see endProcess). Nothing (the default) leaves the program to end by
  // itself; the exit routine clears it when it begins.
  void setLastResort(std::function<void()> lastResort);
  // The reason of the shutdown that began (Hangup before any).
  ShutdownReason shutdownReason() const { return shutdownReason_; }

  // ---- output ----
  // Brings the terminal up to date (only changed cells are sent).
  void flush();

 private:
  void changed();
  void runDue();
  // The cell is in a rectangle kept from the timer, and the timer is drawing.
  bool keptFromTimer(int row, int col) const;
  bool keptFromTimer(std::size_t index) const { return keptFromTimer(static_cast<int>(index / COLS) + 1, static_cast<int>(index % COLS) + 1); }
  void pump(int timeoutMs);
  void accept(const InputEvent& event);

  std::unique_ptr<Backend> backend_;
  std::array<Page, PAGES> pages_{};
  int active_ = 1;
  int shown_ = 1;
  int textColour_ = 7;
  CursorState cursor_;
  std::string title_;
  bool busy_ = false;
  bool foreground_ = true;

  struct LayerEntry {
    int id;
    Layer layer;
  };
  std::vector<LayerEntry> layers_;
  struct KeptRect {
    int id, top, left, bottom, right;
  };
  std::vector<KeptRect> kept_;
  int nextKeptId_ = 1;
  int nextLayerId_ = 1;

  std::deque<InputEvent> input_;
  bool mouseEnabled_ = true;
  int mouseRow_ = 0;
  int mouseCol_ = 0;
  int buttonsHeld_ = 0;
  std::int64_t mouseEventCount_ = 0;
  std::optional<InputEvent> last_;
  bool scrollLock_ = false;

  std::function<void()> tick_;
  int timerInterval_ = 0;
  std::int64_t nextTick_ = 0;
  bool inTimer_ = false;
  int timerCallsThatWaited_ = 0;
  bool timerCallWaited_ = false;
  std::int64_t timerMillisAsleep_ = 0;
  std::deque<std::function<void()>> afterTimer_;
  bool inAfterTimer_ = false;
  void runAfterTimer();

  std::function<void(ShutdownReason)> shutdownHandler_;
  std::function<void()> lastResort_;
  int localShutdown_ = 0;
  bool shutdownStarted_ = false;
  bool shutdownDone_ = false;
  ShutdownReason shutdownReason_ = ShutdownReason::Hangup;
  std::int64_t shutdownAt_ = 0;

  bool dirty_ = true;
  std::int64_t lastFlush_ = 0;
};

// The console of the running program. Until one is installed, a headless console is
// made on first use.
Console& current();
// Installs a console on the given back end (a terminal back end takes the terminal).
Console& install(std::unique_ptr<Backend> backend);
// Gives the terminal back and forgets the console.
void uninstall();
// Gives the terminal back and ends the process with the status of a program ended by
// the signal behind `reason` (128 + its number).
[[noreturn]] void endProcess(ShutdownReason reason);
// True when a console was installed (not only made on first use).
bool hasInstalledConsole();

// Takes the lock file at `path` for as long as the program runs (the file is created when
// missing): 0 when this program now holds it, 1 when another process holds it, -1 when
// the file cannot be opened.
int lockInstance(const std::string& path);

// The terminal back end (ncursesw); nothing when standard input or output is not a
// terminal, or when the terminal cannot address the cursor or clear the screen (TERM=dumb,
// an unknown TERM). Then `refusal`, when given, gets the reason in the program's words,
// naming it as `program` (the name it is started by).
std::unique_ptr<Backend> makeTerminalBackend(std::string* refusal = nullptr, std::string_view program = "win-zol");

// Installs the signal handlers: SIGHUP, SIGTERM and SIGINT ask for the shutdown of the
// current console; a crash signal restores the terminal before the program dies.
void installSignalHandlers();
// Set by a terminal back end: restores the terminal from a signal handler (async-signal-safe).
void setEmergencyRestore(void (*restore)());
// The read end of a pipe that the signal handlers write a byte to, so that a wait for
// input ends when a signal comes in, even one that comes just before the wait begins
// (-1 until installSignalHandlers). Waits poll it beside the terminal and empty it.
int signalWakeFd();
void drainSignalWake();
// Called from a signal handler (async-signal-safe): ends the wait for input.
void wakeFromSignal();

}  // namespace zol::console
