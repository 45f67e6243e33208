/*
 * Keeps pages of CP850 cells, draws into the active page, and shows the shown page with layers
 * laid over it through a Backend. While drawing goes on, it flushes at most every 40 ms. pump()
 * takes events from the backend into a queue, runs a periodic timer tick, and runs jobs queued to
 * follow the tick; read, peek and takeKey then hand those events out. A shutdown comes from a
 * local request, from a signal the handler records and signals through a self-pipe, or from a
 * hangup. runDue calls the shutdown handler once, reads then give Esc, and a last resort runs
 * after a grace time. One process-wide console is kept by install and current.
 */
#include "platform/console/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <utility>

#include "platform/clock/clock.h"
#include "platform/clock/realtime.h"
#include "platform/codepage/codepage.h"
#include "platform/console/headless.h"

namespace zol::console {

namespace {

// Written only by onShutdownSignal with a ShutdownReason value; volatile sig_atomic_t makes the
// handler's write visible to the main loop.
volatile std::sig_atomic_t g_signalReason = 0;
// When the shutdown of the installed console began (a monotonic clock's milliseconds), 0
// before; read by the signal handler.
std::atomic<std::int64_t> g_shutdownBeganMs{0};
// Only a lock-free atomic may be read from inside a signal handler.
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

// Called by the signal handlers to put the terminal back; volatile makes the handler read the
// pointer as it stands.
void (*volatile g_emergencyRestore)() = nullptr;
// Self-pipe: the signal handler writes to [1] so that a wait on [0] returns; both stay -1 when it
// could not be made.
int g_wakePipe[2] = {-1, -1};

constexpr int FLUSH_INTERVAL_MS = 40;

std::unique_ptr<Console>& instance();  // the process's console, below

// Rows, columns and pages count from 1; out-of-range values move to the nearest edge, e.g. row 0
// becomes 1.
int clampRow(int row) { return std::clamp(row, 1, ROWS); }
int clampCol(int col) { return std::clamp(col, 1, COLS); }
int clampPage(int page) { return std::clamp(page, 1, PAGES); }

}  // namespace

// ---------------------------------------------------------------- Layer

Layer::Layer(int t, int l, int b, int r, Cell fillCell)
    : top(clampRow(t)), left(clampCol(l)), bottom(std::max(clampRow(b), clampRow(t))),
      right(std::max(clampCol(r), clampCol(l))),
      cells(static_cast<std::size_t>((bottom - top + 1) * (right - left + 1)), fillCell),
      modes(cells.size(), OPAQUE) {}

// Cells left of the layer are skipped and the first cell past its right edge ends the loop; every
// written cell becomes OPAQUE again, even one that was SHADE or CLEAR.
void Layer::write(int row, int col, std::string_view text, unsigned char attr) {
  if (row < top || row > bottom) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c < left) continue;
    if (c > right) break;
    at(row, c) = Cell{static_cast<unsigned char>(text[i]), attr};
    modes[static_cast<std::size_t>((row - top) * width() + (c - left))] = OPAQUE;
  }
}

// The rectangle is cut to the layer; when they do not overlap, nothing is written.
void Layer::fill(int t, int l, int b, int r, unsigned char ch, unsigned char attr) {
  for (int row = std::max(t, top); row <= std::min(b, bottom); ++row)
    for (int col = std::max(l, left); col <= std::min(r, right); ++col) {
      at(row, col) = Cell{ch, attr};
      modes[static_cast<std::size_t>((row - top) * width() + (col - left))] = OPAQUE;
    }
}

// A SHADE cell lends only its attribute to the page below when composed; its character is ignored.
void Layer::setShade(int row, int col, unsigned char attr) {
  if (!contains(row, col)) return;
  at(row, col).attr = attr;
  modes[static_cast<std::size_t>((row - top) * width() + (col - left))] = SHADE;
}

// CLEAR lets the page cell show through; the stored cell stays as it was.
void Layer::setClear(int row, int col) {
  if (!contains(row, col)) return;
  modes[static_cast<std::size_t>((row - top) * width() + (col - left))] = CLEAR;
}

// ---------------------------------------------------------------- Console

Console::Console(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  // Every page starts as blanks with attribute 7.
  for (Page& p : pages_) p.cells.fill(Cell{' ', 7});
  backend_->start();
  // Counting from now keeps the first changed() from flushing at once.
  lastFlush_ = backend_->nowMs();
}

Console::~Console() {
  // Presents what is still dirty before the backend stops.
  flush();
  backend_->stop();
}

// Only selects where drawing goes; nothing is redrawn, because the shown page may be another one.
void Console::setActivePage(int page) { active_ = clampPage(page); }

void Console::setShownPage(int page) {
  shown_ = clampPage(page);
  changed();
}

void Console::copyPage(int from, int to) {
  // Copying onto the shown page counts as a change; copying onto another page does not.
  pages_[static_cast<std::size_t>(clampPage(to) - 1)] = pages_[static_cast<std::size_t>(clampPage(from) - 1)];
  if (clampPage(to) == shown_) changed();
}

const Page& Console::page(int page) const { return pages_[static_cast<std::size_t>(clampPage(page) - 1)]; }

void Console::setTextColour(int attr) { textColour_ = attr & 0xFF; }

// Colour 0 stands for the current text colour; other values keep only their low byte, e.g. 0x11E
// becomes 0x1E.
unsigned char Console::resolve(int colour) const {
  if (colour == 0) return static_cast<unsigned char>(textColour_);
  return static_cast<unsigned char>(colour & 0xFF);
}

// Text runs past the row's end into the next row and stops at the page's end; while a tick runs,
// cells kept from the timer are skipped. A bad row writes nothing, while a bad column is clamped.
void Console::write(int row, int col, std::string_view text, int colour) {
  if (row < 1 || row > ROWS || text.empty()) return;
  col = clampCol(col);
  const unsigned char attr = resolve(colour);
  Page& p = pages_[static_cast<std::size_t>(active_ - 1)];
  std::size_t index = static_cast<std::size_t>((row - 1) * COLS + (col - 1));
  for (char c : text) {
    if (index >= p.cells.size()) break;
    if (!keptFromTimer(index)) p.cells[index] = Cell{static_cast<unsigned char>(c), attr};
    ++index;
  }
  // Drawing on a page that is not shown needs no redraw.
  if (active_ == shown_) changed();
}

void Console::fill(int top, int left, int bottom, int right, int colour, unsigned char ch) {
  const unsigned char attr = resolve(colour);
  Page& p = pages_[static_cast<std::size_t>(active_ - 1)];
  for (int row = std::max(top, 1); row <= std::min(bottom, ROWS); ++row)
    for (int col = std::max(left, 1); col <= std::min(right, COLS); ++col)
      if (!keptFromTimer(row, col)) p.at(row, col) = Cell{ch, attr};
  if (active_ == shown_) changed();
}

// Gives count cells the attribute from (row, col) on, running into later rows as write does.
void Console::recolour(int row, int col, int count, int colour) {
  if (row < 1 || row > ROWS || count <= 0) return;
  const unsigned char attr = resolve(colour);
  Page& p = pages_[static_cast<std::size_t>(active_ - 1)];
  std::size_t index = static_cast<std::size_t>((row - 1) * COLS + (clampCol(col) - 1));
  for (int i = 0; i < count && index < p.cells.size(); ++i, ++index)
    if (!keptFromTimer(index)) p.cells[index].attr = attr;
  if (active_ == shown_) changed();
}

void Console::clear(int colour) { fill(1, 1, ROWS, COLS, colour); }

// Writes at the text cursor like a teletype. \r returns to column 1; \n or a full row moves to the
// next row. On the last row the page scrolls up one row, and the new row is filled with blanks in
// the text colour.
void Console::print(std::string_view text) {
  Page& p = pages_[static_cast<std::size_t>(active_ - 1)];
  const auto newLine = [&] {
    cursor_.col = 1;
    if (cursor_.row < ROWS) {
      ++cursor_.row;
      return;
    }
    // Moves every row but the first up by one.
    std::move(p.cells.begin() + COLS, p.cells.end(), p.cells.begin());
    std::fill(p.cells.end() - COLS, p.cells.end(), Cell{' ', static_cast<unsigned char>(textColour_)});
  };
  for (char c : text) {
    if (c == '\r') {
      cursor_.col = 1;
    } else if (c == '\n') {
      newLine();
    } else {
      // The wrap happens before the next character, so text ending exactly at column COLS does not
      // scroll.
      if (cursor_.col > COLS) newLine();
      if (!keptFromTimer(cursor_.row, cursor_.col))
        p.at(cursor_.row, cursor_.col) = Cell{static_cast<unsigned char>(c), static_cast<unsigned char>(textColour_)};
      ++cursor_.col;
    }
  }
  // After a full row the cursor stays on the last column.
  if (cursor_.col > COLS) cursor_.col = COLS;
  changed();
}

Cell Console::cell(int row, int col) const {
  return pages_[static_cast<std::size_t>(active_ - 1)].at(clampRow(row), clampCol(col));
}

std::string Console::text(int row, int col, int count) const {
  std::string out;
  if (row < 1 || row > ROWS || count <= 0) return out;
  const Page& p = pages_[static_cast<std::size_t>(active_ - 1)];
  std::size_t index = static_cast<std::size_t>((row - 1) * COLS + (clampCol(col) - 1));
  for (int i = 0; i < count && index < p.cells.size(); ++i) out.push_back(static_cast<char>(p.cells[index++].ch));
  return out;
}

// Copies the shown page and lays the layers over it in the order they were added, later ones on
// top: OPAQUE replaces the cell, SHADE only its attribute, CLEAR nothing.
Page Console::composed() const {
  Page out = pages_[static_cast<std::size_t>(shown_ - 1)];
  for (const LayerEntry& entry : layers_) {
    const Layer& l = entry.layer;
    for (int row = l.top; row <= l.bottom; ++row) {
      for (int col = l.left; col <= l.right; ++col) {
        const std::size_t i = static_cast<std::size_t>((row - l.top) * l.width() + (col - l.left));
        if (l.modes[i] == Layer::SHADE) out.at(row, col).attr = l.cells[i].attr;
        else if (l.modes[i] == Layer::OPAQUE) out.at(row, col) = l.cells[i];
      }
    }
  }
  return out;
}

std::string Console::shownRow(int row) const {
  // Each call composes anew, so reading every row costs one composition per row.
  const Page p = composed();
  std::string out;
  for (int col = 1; col <= COLS; ++col) out.push_back(static_cast<char>(p.at(clampRow(row), col).ch));
  return out;
}

std::string Console::shownRowUtf8(int row) const {
  const Page p = composed();
  std::string out;
  // Each byte goes through the console glyph table, control pictures included.
  for (int col = 1; col <= COLS; ++col) out += codepage::encodeUtf8(codepage::glyph(p.at(clampRow(row), col).ch));
  return out;
}

int Console::shownAttr(int row, int col) const { return composed().at(clampRow(row), clampCol(col)).attr; }

int Console::addLayer(Layer layer) {
  // Ids only grow, so a removed layer's id is never given out again.
  const int id = nextLayerId_++;
  layers_.push_back(LayerEntry{id, std::move(layer)});
  changed();
  return id;
}

// Handing out the pointer counts as a change at once, since the caller may draw on the layer
// through it.
Layer* Console::layer(int id) {
  for (LayerEntry& e : layers_)
    if (e.id == id) {
      changed();
      return &e.layer;
    }
  return nullptr;
}

void Console::removeLayer(int id) {
  const auto before = layers_.size();
  std::erase_if(layers_, [id](const LayerEntry& e) { return e.id == id; });
  if (layers_.size() != before) changed();
}

// Registers a rectangle that drawing done inside a timer tick must leave alone, e.g. a box waiting
// for keys; releaseFromTimer drops it by id.
int Console::keepFromTimer(int top, int left, int bottom, int right) {
  const int id = nextKeptId_++;
  kept_.push_back(KeptRect{id, clampRow(top), clampCol(left), clampRow(bottom), clampCol(right)});
  return id;
}

void Console::releaseFromTimer(int id) {
  std::erase_if(kept_, [id](const KeptRect& r) { return r.id == id; });
}

bool Console::keptFromTimer(int row, int col) const {
  // Outside a tick nothing is kept, so ordinary drawing reaches every cell.
  if (!inTimer_) return false;
  return std::any_of(kept_.begin(), kept_.end(), [row, col](const KeptRect& r) {
    return row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
  });
}

bool Console::hasLayer(int id) const {
  return std::any_of(layers_.begin(), layers_.end(), [id](const LayerEntry& e) { return e.id == id; });
}

void Console::setCursor(int row, int col) {
  cursor_.row = clampRow(row);
  cursor_.col = clampCol(col);
  changed();
}

void Console::showCursor(bool visible) {
  cursor_.visible = visible;
  changed();
}

void Console::setCursorSize(int percent) {
  cursor_.size = std::clamp(percent, 1, 100);
  changed();
}

void Console::setTitle(std::string_view cp850Title) {
  title_ = std::string(cp850Title);
  backend_->setTitle(title_);
}

void Console::setBusyPointer(bool busy) {
  busy_ = busy;
  backend_->setBusyPointer(busy);
}

// When 40 ms or more have passed since the last flush, it presents at once; otherwise the next
// flush shows the change.
void Console::changed() {
  dirty_ = true;
  // Long work that draws without waiting for keys still shows its progress.
  const std::int64_t now = backend_->nowMs();
  if (now - lastFlush_ >= FLUSH_INTERVAL_MS) flush();
}

void Console::flush() {
  // Set even when nothing is dirty, so the interval counts from the last check.
  lastFlush_ = backend_->nowMs();
  if (!dirty_) return;
  dirty_ = false;
  backend_->present(composed(), cursor_);
}

// ---------------------------------------------------------------- input and time

bool Console::shutdownRequested() const {
  // Any of three sources counts: a local request, a signal seen by the handler, or a hangup the
  // backend reports.
  return localShutdown_ != 0 || g_signalReason != 0 || backend_->hungUp();
}

void Console::requestShutdown(ShutdownReason reason) { localShutdown_ = static_cast<int>(reason); }

void Console::setShutdownHandler(std::function<void(ShutdownReason)> handler) {
  shutdownHandler_ = std::move(handler);
}

void Console::setTimer(int intervalMs, std::function<void()> tick) {
  // A non-positive interval or an empty function stops the timer; otherwise the first tick comes
  // one interval from now.
  if (intervalMs <= 0 || !tick) {
    timerInterval_ = 0;
    tick_ = nullptr;
    return;
  }
  timerInterval_ = intervalMs;
  tick_ = std::move(tick);
  nextTick_ = backend_->nowMs() + intervalMs;
}

void Console::delayNextTick(int ms) {
  // Does nothing while the timer is stopped; the delay is at least 1 ms.
  if (timerRunning()) nextTick_ = backend_->nowMs() + std::max(ms, 1);
}

void Console::setLastResort(std::function<void()> lastResort) { lastResort_ = std::move(lastResort); }

// The first call that sees a shutdown request starts the shutdown; later calls only watch the
// grace time for the last resort. Otherwise it runs the tick when due.
void Console::runDue() {
  if (shutdownRequested() && !shutdownStarted_) {
    shutdownStarted_ = true;
    shutdownAt_ = backend_->nowMs();
    // Only the installed console feeds the late-signal check; the value is at least 1 because 0
    // means the shutdown has not begun.
    if (this == instance().get()) g_shutdownBeganMs.store(std::max<std::int64_t>(sysclock::monotonicMillis(), 1));
    ShutdownReason reason = ShutdownReason::Hangup;
    // A local request wins over a signal; when neither is set, the cause was a hangup.
    if (localShutdown_ != 0) reason = static_cast<ShutdownReason>(localShutdown_);
    else if (g_signalReason != 0) reason = static_cast<ShutdownReason>(g_signalReason);
    shutdownReason_ = reason;
    // endProcess exits the process, so the handler call is reached only when a handler is set.
    if (!shutdownHandler_) endProcess(reason);  // nobody to save anything
    shutdownHandler_(reason);
    shutdownDone_ = true;
    return;
  }
  if (shutdownStarted_) {
    // Still waiting long after the shutdown began: something waits for what cannot come.
    if (lastResort_ && backend_->nowMs() - shutdownAt_ >= SHUTDOWN_GRACE_MS) {
      // Moved out and cleared before the call, so the last resort runs once even if it comes back
      // here.
      const std::function<void()> lastResort = std::move(lastResort_);
      lastResort_ = nullptr;
      lastResort();
    }
    return;
  }
  // No nested ticks: a pump made from inside a tick does not start another one.
  if (inTimer_ || !timerRunning()) return;
  const std::int64_t now = backend_->nowMs();
  if (now < nextTick_) return;
  // The next tick counts from now, not from the missed deadline, so a late tick brings no burst of
  // catch-up ticks.
  nextTick_ = now + timerInterval_;
  inTimer_ = true;
  // The copy keeps the function alive while it runs, even if it calls setTimer.
  auto tick = tick_;  // the tick may stop or replace the timer
  const CursorState cursor = cursor_;
  const std::int64_t sleptBefore = sysclock::millisSleptHere();
  tick();
  // Sleeps through sysclock during the tick add to the timer's sleep total.
  timerMillisAsleep_ += sysclock::millisSleptHere() - sleptBefore;
  inTimer_ = false;
  // Counts ticks during which a wait for input blocked (set in pump).
  if (std::exchange(timerCallWaited_, false)) ++timerCallsThatWaited_;
  // A box on the page that waits for keys keeps its cursor (hidden, or where it types).
  if (!kept_.empty() && cursor_ != cursor) {
    cursor_ = cursor;
    changed();
  }
  // Jobs the tick queued run now that it has ended.
  runAfterTimer();
}

void Console::afterTimer(std::function<void()> job) {
  afterTimer_.push_back(std::move(job));
  // Outside a tick the job runs at once; inside one it waits until runDue finishes the tick.
  if (!inTimer_) runAfterTimer();
}

void Console::runAfterTimer() {
  // Not re-entered: a job that queues another leaves it to the running loop.
  if (inAfterTimer_ || inTimer_) return;
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(inAfterTimer_);
  // Jobs still queued when the shutdown begins are not run.
  while (!afterTimer_.empty() && !shutdownStarted_) {
    const std::function<void()> job = std::move(afterTimer_.front());
    afterTimer_.pop_front();
    job();
  }
}

void Console::accept(const InputEvent& event) {
  // A key or click brings the next tick to at most one interval away, so a tick pushed back by
  // delayNextTick comes no later than usual after input.
  if (timerRunning() && (event.type == InputEvent::Type::Key || event.type == InputEvent::Type::Mouse))
    nextTick_ = std::min(nextTick_, backend_->nowMs() + timerInterval_);
  switch (event.type) {
    case InputEvent::Type::FocusIn: foreground_ = true; return;
    case InputEvent::Type::FocusOut: foreground_ = false; return;
    case InputEvent::Type::Mouse: {
      const MouseEvent& m = event.mouse;
      ++mouseEventCount_;
      mouseRow_ = clampRow(m.row);
      mouseCol_ = clampCol(m.col);
      // One bit per button number, kept up to date even when mouse events are off.
      if (m.action == MouseAction::Press) buttonsHeld_ |= 1 << m.button;
      if (m.action == MouseAction::Release) buttonsHeld_ &= ~(1 << m.button);
      // With the mouse off, the position is still tracked, but no event is queued.
      if (!mouseEnabled_) return;
      InputEvent e = event;
      e.mouse.row = mouseRow_;
      e.mouse.col = mouseCol_;
      if (scrollLock_) e.mouse.mods |= MOD_SCROLL_LOCK;
      input_.push_back(e);
      return;
    }
    case InputEvent::Type::Key: {
      InputEvent e = event;
      // Scroll Lock alone toggles the state; with Alt, Ctrl or a character it is an ordinary key.
      // Either way the key itself is still queued.
      if (e.key.scan == SC_SCROLL_LOCK && e.key.ch == 0 && (e.key.mods & (MOD_ALT | MOD_CTRL)) == 0) {
        scrollLock_ = !scrollLock_;
      }
      if (scrollLock_) e.key.mods |= MOD_SCROLL_LOCK;
      input_.push_back(e);
      return;
    }
  }
}

// One turn of the loop: due work and a flush, a wait no longer than until the next tick, taking
// the events in, then due work and a flush again.
void Console::pump(int timeoutMs) {
  runDue();
  flush();
  const bool usableBefore = backend_->usable();
  // Queued input means no wait, unless the screen is unusable and the backend must still be asked.
  if (!input_.empty() && usableBefore) timeoutMs = 0;
  // Once the shutdown has begun nothing is worth waiting for.
  if (timeoutMs < 0 && shutdownStarted_) timeoutMs = 0;
  // A negative timeout (no limit) or a longer one shrinks to the time left to the next tick, e.g.
  // a tick 25 ms away makes the wait 25 ms.
  if (timerRunning() && !inTimer_ && !shutdownStarted_) {
    const std::int64_t untilTick = std::max<std::int64_t>(nextTick_ - backend_->nowMs(), 0);
    timeoutMs = static_cast<int>(timeoutMs < 0 ? std::min<std::int64_t>(untilTick, INT_MAX)
                                               : std::min<std::int64_t>(untilTick, timeoutMs));
  }
  std::vector<InputEvent> events;
  // Marks that a tick is about to block on input; runDue counts it.
  if (inTimer_ && timeoutMs != 0 && input_.empty()) timerCallWaited_ = true;
  if (input_.empty() || !usableBefore) backend_->waitInput(timeoutMs, events);
  // Keys and clicks made while the screen does not fit are dropped: the operator cannot
  // see where they would land.
  const bool dropInput = !usableBefore || !backend_->usable();
  for (const InputEvent& e : events) {
    if (dropInput && (e.type == InputEvent::Type::Key || e.type == InputEvent::Type::Mouse)) continue;
    accept(e);
  }
  runDue();
  flush();
}

bool Console::poll(int timeoutMs) {
  pump(timeoutMs);
  return shutdownStarted_ || (!input_.empty() && backend_->usable());
}

std::optional<InputEvent> Console::peek() {
  // After the shutdown an Esc stands in whenever nothing readable waits, so loops that read keys
  // come to an end.
  if (shutdownStarted_ && (input_.empty() || !backend_->usable())) return InputEvent::ofKey(specialKey(Special::Escape));
  if (input_.empty() || !backend_->usable()) return std::nullopt;
  return input_.front();
}

bool Console::keyWaiting() {
  // A shutdown ends the wait as a key would: the Esc that read() then gives.
  if (shutdownStarted_ || shutdownRequested()) return true;
  if (!backend_->usable()) return false;
  // A terminal is asked for what was typed; a scripted screen hands its keys over only
  // when the program reads them.
  if (backend_->isTerminal()) {
    std::vector<InputEvent> events;
    backend_->waitInput(0, events);
    for (const InputEvent& e : events) accept(e);
  }
  for (const InputEvent& e : input_)
    if (e.type == InputEvent::Type::Key) return true;
  return false;
}

std::optional<InputEvent> Console::read() {
  if (shutdownStarted_ && (input_.empty() || !backend_->usable())) {
    last_ = InputEvent::ofKey(specialKey(Special::Escape));
    return last_;
  }
  if (input_.empty() || !backend_->usable()) return std::nullopt;
  InputEvent e = input_.front();
  input_.pop_front();
  // The pointer is where this event puts it: a click is handled where it was made, also
  // when clicks made later were typed ahead behind it.
  if (e.isMouse()) {
    mouseRow_ = e.mouse.row;
    mouseCol_ = e.mouse.col;
  }
  last_ = e;
  return e;
}

// Finds a key with this text anywhere in the queue, not only at its front, and removes it. After
// the shutdown it reports true so that waits end.
bool Console::takeKey(std::string_view text) {
  if (shutdownStarted_) return true;
  if (!backend_->usable()) return false;
  // A wait for input reads no more while something waits (it is the next to be read);
  // what was typed after it is collected here, so that a key behind another is found.
  // Collected until nothing more waits or the key looked for has come, and at most a
  // flood's worth at a time.
  constexpr int MOST_COLLECTED = 256;
  std::vector<InputEvent> events;
  // Only while something is queued: with an empty queue, the next pump takes in new events anyway.
  for (int collected = 0; !input_.empty() && collected < MOST_COLLECTED; ++collected) {
    events.clear();
    backend_->waitInput(0, events);
    if (events.empty()) break;
    const bool dropInput = !backend_->usable();
    bool wanted = false;
    for (const InputEvent& e : events) {
      if (dropInput && (e.type == InputEvent::Type::Key || e.type == InputEvent::Type::Mouse)) continue;
      accept(e);
      wanted = wanted || (e.isKey() && e.key.text() == text);
    }
    if (wanted) break;
  }
  const auto at = std::find_if(input_.begin(), input_.end(),
                               [&](const InputEvent& e) { return e.isKey() && e.key.text() == text; });
  if (at == input_.end()) return false;
  last_ = *at;
  input_.erase(at);
  return true;
}

InputEvent Console::wait() {
  for (;;) {
    // Without a handler, a requested shutdown ends the process inside runDue.
    if (shutdownStarted_ || (shutdownRequested() && !shutdownHandler_)) {
      runDue();
      InputEvent esc = InputEvent::ofKey(specialKey(Special::Escape));
      last_ = esc;
      return esc;
    }
    pump(UNTIL_INPUT);
    // read gives nothing while the screen is unusable, so the loop pumps again.
    if (auto e = read()) return *e;
  }
}

bool Console::closing() {
  if (!shutdownStarted_) return false;
  // What ends here without a wait would otherwise never reach the last resort: a caller
  // that takes the Esc for "stay" and asks again spins without a wait of its own.
  pump(0);
  return true;
}

void Console::flushInput() {
  // Pumping first takes in what the backend holds, so that it is dropped as well.
  pump(0);
  input_.clear();
}

// Appended after the typed input; putBack instead makes the event the next one read.
void Console::inject(const InputEvent& event) { input_.push_back(event); }

void Console::putBack(const InputEvent& event) { input_.push_front(event); }

void Console::sleep(int ms) {
  // Nothing is worth waiting for once the shutdown has begun; a millisecond still passes,
  // so that a loop that sleeps until a time comes gets there.
  if (shutdownStarted_) ms = std::min(ms, 1);
  // Counts the time asked, before the wait.
  if (inTimer_) timerMillisAsleep_ += std::max(ms, 0);
  std::int64_t until = backend_->nowMs() + std::max(ms, 0);
  for (;;) {
    runDue();
    // A shutdown that begins during the sleep cuts it to one more millisecond.
    if (shutdownStarted_) until = std::min(until, backend_->nowMs() + 1);
    flush();
    const std::int64_t left = until - backend_->nowMs();
    if (left <= 0) break;
    std::int64_t step = left;
    // Steps end no later than the next tick, so runDue fires it on time; at least 1 ms so that
    // each step makes progress.
    if (timerRunning() && !inTimer_) step = std::clamp<std::int64_t>(nextTick_ - backend_->nowMs(), 1, left);
    backend_->sleep(static_cast<int>(step));
  }
}

// ---------------------------------------------------------------- the process's console

namespace {
std::unique_ptr<Console>& instance() {
  // Created empty on first call and filled by current() or install().
  static std::unique_ptr<Console> console;
  return console;
}
bool g_installed = false;
}  // namespace

// current() can create a console without installing one, so both are checked.
bool hasInstalledConsole() { return g_installed && instance() != nullptr; }

Console& current() {
  auto& c = instance();
  // Without an installed console, a headless one is made on first use.
  if (!c) c = std::make_unique<Console>(std::make_unique<HeadlessBackend>());
  return *c;
}

Console& install(std::unique_ptr<Backend> backend) {
  auto& c = instance();
  // The old console is flushed and stopped before the new backend starts, and the signal state it
  // left behind is cleared.
  c.reset();
  g_signalReason = 0;
  g_shutdownBeganMs.store(0);
  c = std::make_unique<Console>(std::move(backend));
  g_installed = true;
  return *c;
}

void uninstall() {
  instance().reset();
  g_installed = false;
}

void endProcess(ShutdownReason reason) {
  uninstall();
  // The exit status is 128 plus the signal number, as a shell reports a process ended by that
  // signal; e.g. hangup gives 129.
  std::exit(128 + (reason == ShutdownReason::Hangup ? SIGHUP : reason == ShutdownReason::Interrupt ? SIGINT : SIGTERM));
}

void setEmergencyRestore(void (*restore)()) { g_emergencyRestore = restore; }

int signalWakeFd() { return g_wakePipe[0]; }

void drainSignalWake() {
  if (g_wakePipe[0] < 0) return;
  char buffer[64];
  // The pipe does not block: reading goes on until it is empty, and read then returns -1.
  while (::read(g_wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

void wakeFromSignal() {
  if (g_wakePipe[1] < 0) return;
  // errno is saved because this runs inside a signal handler and write may change it.
  const int savedErrno = errno;
  const char byte = 1;
  ssize_t ignored = ::write(g_wakePipe[1], &byte, 1);  // a full pipe wakes the wait just as well
  (void)ignored;
  errno = savedErrno;
}

namespace {

// Records the reason and wakes the wait, then returns, so that the main loop carries out the
// shutdown.
extern "C" void onShutdownSignal(int sig) {
  // A signal that comes long after the shutdown began finds the program stuck where nothing
  // looks at it: only async-signal-safe calls from here.
  const std::int64_t began = g_shutdownBeganMs.load();
  // A signal that comes LATE_SIGNAL_MS or more after the shutdown began puts the terminal back and
  // exits at once with 128 plus the signal.
  if (began != 0 && sysclock::monotonicMillis() - began >= LATE_SIGNAL_MS) {
    if (auto restore = g_emergencyRestore) restore();
    _exit(128 + sig);
  }
  g_signalReason = static_cast<std::sig_atomic_t>(sig == SIGHUP    ? static_cast<int>(ShutdownReason::Hangup)
                                                 : sig == SIGINT ? static_cast<int>(ShutdownReason::Interrupt)
                                                                 : static_cast<int>(ShutdownReason::Terminate));
  wakeFromSignal();
}

// The handlers in place before, indexed by signal number; only the crash signals' entries are
// filled.
struct sigaction g_previous[NSIG];

extern "C" void onCrashSignal(int sig, siginfo_t* info, void*) {
  if (auto restore = g_emergencyRestore) restore();
  // Back to the handler that was there before (the default, or a sanitizer's): a fault
  // happens again when this returns and goes there; a signal sent by a process is sent again.
  sigaction(sig, &g_previous[sig], nullptr);
  // A si_code of 0 or less marks a signal sent by a process, which returning does not repeat, so
  // it is raised again for the earlier handler.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

}  // namespace

void installSignalHandlers() {
  static bool installed = false;
  // Only the first call installs anything.
  if (installed) return;
  installed = true;
  // Without the pipe, signalWakeFd gives -1 and wakeFromSignal does nothing.
  if (::pipe2(g_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) g_wakePipe[0] = g_wakePipe[1] = -1;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onShutdownSignal;
  sa.sa_flags = 0;  // interrupts the wait for input at once
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);

  struct sigaction crash {};
  sigemptyset(&crash.sa_mask);
  crash.sa_sigaction = onCrashSignal;
  crash.sa_flags = SA_SIGINFO;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &crash, &g_previous[sig]);

  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  // With SIGPIPE ignored, a write to a closed pipe fails with EPIPE instead of ending the process;
  // with SIGTTOU ignored, a background process that changes terminal settings is not stopped.
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGTTOU, &ignore, nullptr);
}

}  // namespace zol::console
