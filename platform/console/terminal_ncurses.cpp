// The terminal back end on ncursesw. Output goes through ncurses (only the cells that
// changed since the last update are sent); input is read as raw bytes and decoded here,
// so that keys, mouse reports and focus reports all pass through one decoder.
//
// ncurses' headers define macros such as OK, ERR and TRUE: they are included in this
// file only.
#define NCURSES_NOMACROS 1  // real functions: no macro named timeout, clear or move
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/console/console.h"

namespace zol::console {

namespace {

// Terminal modes we switch on, and the sequence that switches them off again: the window
// title kept aside, focus reports, modified-key reports, mouse with any-motion and SGR
// coordinates.
constexpr char ENTER_MODES[] = "\x1b[22;0t\x1b[?1004h\x1b[>4;1m\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr char LEAVE_MODES[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[>4m\x1b[?1004l\x1b[0 q\x1b[?25h\x1b[0m\x1b[?1l\x1b>\x1b[?1049l"
    "\x1b[23;0t";

// What a signal handler needs to give the terminal back.
struct termios g_savedModes;
volatile std::sig_atomic_t g_haveSavedModes = 0;
volatile std::sig_atomic_t g_resized = 0;

extern "C" void restoreFromSignal() {
  if (g_haveSavedModes) {
    // Only async-signal-safe calls here.
    ssize_t ignored = ::write(STDOUT_FILENO, LEAVE_MODES, sizeof(LEAVE_MODES) - 1);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
  }
}

extern "C" void onResize(int) {
  g_resized = 1;
  wakeFromSignal();
}

// How long a lone Esc waits for the rest of a sequence before it counts as the Esc key.
constexpr int ESC_WAIT_MS = 25;

void writeRaw(const std::string& text) {
  std::fflush(stdout);
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;  // the terminal is gone
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// PC colour (blue 1, green 2, red 4, intensity 8) to the terminal's colour number
// (red 1, green 2, blue 4, bright + 8).
int terminalColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8); }

class TerminalBackend : public Backend {
 public:
  void start() override {
    // The text shown while another program had the terminal told that this one would come
    // back: it goes now, so that nothing of it is left on the plain terminal when this
    // program ends. It is taken back by its own lines, above the cursor, as it stands when
    // the other program wrote nothing there (a full-screen program keeps to its own screen).
    if (linesShownWhileStopped_ > 0) {
      writeRaw("\x1b[" + std::to_string(linesShownWhileStopped_) + "A\r\x1b[J");
      linesShownWhileStopped_ = 0;
    }
    // A start after a stop (a program that ran on the terminal meanwhile) gets a new
    // ncurses screen, which knows none of the colour pairs, the cursor shape or the cells
    // of the one before: nothing of those is taken as already set.
    std::fill(std::begin(pairReady_), std::end(pairReady_), false);
    shape_ = -1;
    visibility_ = -1;
    escSince_ = -1;
    decoder_ = Decoder{};
    ensureUtf8Locale();
    tcgetattr(STDIN_FILENO, &g_savedModes);
    g_haveSavedModes = 1;
    setEmergencyRestore(&restoreFromSignal);

    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onResize;
    sigaction(SIGWINCH, &sa, nullptr);  // before ncurses, which then leaves it to us
    installSignalHandlers();

    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      std::fprintf(stderr, "The terminal type \"%s\" is not known; set TERM (for example TERM=xterm-256color).\n",
                   std::getenv("TERM") ? std::getenv("TERM") : "");
      std::exit(1);
    }
    set_term(screen_);
    // Every update is written whole: an update cut short because more keys are waiting
    // would leave the echo of the last key unshown until something else changes.
    typeahead(-1);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);  // application cursor and keypad keys; the bytes are read below
    leaveok(stdscr, FALSE);
    if (has_colors()) {
      start_color();
      colours16_ = COLORS >= 16 && COLOR_PAIRS >= 257;
    }
    refresh();
    writeRaw(ENTER_MODES);
    started_ = true;
    measure();
    full_ = true;
  }

  void stop() override {
    if (!started_) return;
    started_ = false;
    writeRaw(LEAVE_MODES);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
    g_haveSavedModes = 0;
    setEmergencyRestore(nullptr);
  }

  void showWhileStopped(std::string_view utf8) override {
    if (started_) return;
    writeRaw(std::string(utf8));
    linesShownWhileStopped_ += static_cast<int>(std::count(utf8.begin(), utf8.end(), '\n'));
  }

  ~TerminalBackend() override { stop(); }

  void present(const Page& page, const CursorState& cursor) override {
    if (!started_ || hungUp_) return;
    checkResize();
    last_ = page;
    lastCursor_ = cursor;
    haveLast_ = true;
    if (!usable()) {
      showTooSmall();
      return;
    }
    if (full_) {
      clearok(stdscr, TRUE);
      erase();
    }
    for (int row = 1; row <= ROWS; ++row) {
      for (int col = 1; col <= COLS; ++col) {
        const Cell& c = page.at(row, col);
        if (!full_ && shadow_.at(row, col) == c) continue;
        shadow_.at(row, col) = c;
        drawCell(row, col, c);
      }
    }
    full_ = false;
    move(cursor.row - 1, cursor.col - 1);
    const int visibility = cursor.visible ? (cursor.size >= 50 ? 2 : 1) : 0;
    // The "very visible" sequence of some terminals (tmux, screen) only changes how the
    // cursor blinks and leaves a hidden cursor hidden: it is shown in the normal way first.
    if (visibility == 2 && visibility_ != 2) curs_set(1);
    curs_set(visibility);
    visibility_ = visibility;
    refresh();
    // The cursor shape: a block from half the cell up, else an underline.
    const int shape = cursor.size >= 50 ? 1 : 3;
    if (cursor.visible && shape != shape_) {
      shape_ = shape;
      writeRaw("\x1b[" + std::to_string(shape) + " q");
    }
  }

  void waitInput(int timeoutMs, std::vector<InputEvent>& out) override {
    if (hungUp_) {
      if (timeoutMs > 0) {
        struct timespec ts {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        nanosleep(&ts, nullptr);
      }
      return;
    }
    checkResize();
    // An Esc that may begin a sequence waits a little for the rest.
    int wait = timeoutMs;
    if (decoder_.incomplete() && escSince_ >= 0) {
      const int left = static_cast<int>(std::max<std::int64_t>(ESC_WAIT_MS - (nowMs() - escSince_), 0));
      wait = wait < 0 ? left : std::min(wait, left);
    }
    // The terminal, and the pipe through which a signal ends the wait (a resize, a
    // shutdown), even one that came in just before it began.
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    const int ready = ::poll(fds, count, wait);
    if (ready > 0 && count == 2 && (fds[1].revents & POLLIN)) drainSignalWake();
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      char buffer[512];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0) {
        decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        escSince_ = decoder_.incomplete() ? nowMs() : -1;
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        hungUp_ = true;
      }
    } else if (ready < 0 && errno != EINTR) {
      hungUp_ = true;
    } else if (decoder_.incomplete() && escSince_ >= 0 && nowMs() - escSince_ >= ESC_WAIT_MS) {
      decoder_.timeout();
      escSince_ = -1;
    }
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) hungUp_ = true;
    while (auto e = decoder_.next()) out.push_back(*e);
    checkResize();
  }

  // A signal ends the sleep early: the console sleeps the rest once it has looked at it
  // (a resize), or not at all (a shutdown).
  void sleep(int ms) override {
    struct timespec ts {ms / 1000, (ms % 1000) * 1000000L};
    if (nanosleep(&ts, &ts) != 0 && errno == EINTR && g_resized) checkResize();
  }

  std::int64_t nowMs() override {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }

  void setTitle(std::string_view cp850Title) override {
    if (!started_ || hungUp_) return;
    std::string utf8 = codepage::toUtf8(cp850Title);
    for (char& c : utf8)
      if (static_cast<unsigned char>(c) < 32 || c == 0x7F) c = ' ';
    writeRaw("\x1b]2;" + utf8 + "\x07");
  }

  bool usable() const override { return rows_ >= ROWS && cols_ >= COLS; }
  bool isTerminal() const override { return true; }
  void sendRaw(std::string_view bytes) override {
    if (started_ && !hungUp_) writeRaw(std::string(bytes));
  }
  bool hungUp() const override { return hungUp_; }
  void beep() override {
    if (started_ && !hungUp_) ::beep();
  }

 private:
  static void ensureUtf8Locale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || std::strcmp(codeset, "UTF-8") != 0) {
      if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
    }
  }

  void measure() {
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      rows_ = ws.ws_row;
      cols_ = ws.ws_col;
    } else {
      rows_ = ::LINES;
      cols_ = ::COLS;
    }
  }

  void checkResize() {
    if (!g_resized || !started_) return;
    g_resized = 0;
    const bool wasUsable = usable();
    measure();
    resizeterm(rows_, cols_);
    full_ = true;
    if (haveLast_ && (usable() || wasUsable)) present(last_, lastCursor_);
    else if (!usable()) showTooSmall();
  }

  void showTooSmall() {
    full_ = true;
    erase();
    attrset(A_NORMAL);
    const std::string lines[] = {
        "This program needs a terminal window of 80 columns by 36 rows.",
        "This one has " + std::to_string(cols_) + " columns and " + std::to_string(rows_) + " rows.",
        "Please make the window larger; the program goes on when it fits.",
    };
    for (int i = 0; i < 3; ++i) {
      const int row = rows_ / 2 - 1 + i;
      if (row < 0 || row >= rows_) continue;
      mvaddnstr(row, 0, lines[i].c_str(), cols_);
    }
    curs_set(0);
    visibility_ = 0;
    refresh();
  }

  short pairFor(unsigned char attr) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x0F;
    if (colours16_) {
      const short pair = static_cast<short>(attr + 1);
      if (!pairReady_[attr]) {
        init_pair(pair, static_cast<short>(terminalColour(fg)), static_cast<short>(terminalColour(bg)));
        pairReady_[attr] = true;
      }
      return pair;
    }
    // Eight colours: intensity of the foreground becomes bold, of the background is lost.
    const int key = (bg & 7) * 8 + (fg & 7);
    const short pair = static_cast<short>(key + 1);
    if (!pairReady_[key]) {
      init_pair(pair, static_cast<short>(terminalColour(fg & 7)), static_cast<short>(terminalColour(bg & 7)));
      pairReady_[key] = true;
    }
    return pair;
  }

  void drawCell(int row, int col, const Cell& c) {
    wchar_t text[2] = {static_cast<wchar_t>(codepage::glyph(c.ch)), L'\0'};
    if (text[0] == 0) text[0] = L' ';
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (has_colors()) {
      pair = pairFor(c.attr);
      if (!colours16_ && (c.attr & 0x08)) attrs |= A_BOLD;
    } else if ((c.attr >> 4) > (c.attr & 0x0F)) {
      attrs |= A_REVERSE;
    }
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(row - 1, col - 1, &cc);  // the bottom-right cell reports an error but is drawn
  }

  SCREEN* screen_ = nullptr;
  bool started_ = false;
  bool hungUp_ = false;
  int linesShownWhileStopped_ = 0;
  bool colours16_ = false;
  bool full_ = true;
  int rows_ = 0;
  int cols_ = 0;
  int shape_ = -1;
  int visibility_ = -1;  // the cursor's visibility as last set (-1: not known)
  std::int64_t escSince_ = -1;
  bool pairReady_[256] = {};
  Page shadow_{};
  Page last_{};
  CursorState lastCursor_;
  bool haveLast_ = false;
  Decoder decoder_;
};

}  // namespace

// Why the terminal cannot carry the screen of `program`; empty when it can
// (terminal_check.cpp).
std::string terminalRefusal(std::string_view program);

std::unique_ptr<Backend> makeTerminalBackend(std::string* refusal, std::string_view program) {
  const std::string why = terminalRefusal(program);
  if (!why.empty()) {
    if (refusal) *refusal = why;
    return nullptr;
  }
  return std::make_unique<TerminalBackend>();
}

}  // namespace zol::console
