// The headless console back end for tests: keys and clicks are scripted in, time only
// moves when the program waits or sleeps, and the screen is read back from the console
// (Console::shownRow, shownAttr, composed).
//
//   auto backend = std::make_unique<HeadlessBackend>();
//   HeadlessBackend& script = *backend;
//   Console& con = install(std::move(backend));
//   script.keys("W1AW");
//   script.key("Enter");
//   script.then([&] { EXPECT_EQ(...con.shownRow(10)...); });  // while the box is up
//   script.key("Esc");
//
// Each wait of the program takes the next scripted item: an event, a pause (time passes
// while the program keeps waiting) or a step that runs a test function. Once the script
// is used up the program's waits let time pass; after a minute of that without input
// the back end answers with Esc, which counts as a starved read (see starvedReads).
// A wait without a limit passes the whole pause, or the whole idle minute, at once, and
// ends after a step.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/console/console.h"

namespace zol::console {

class HeadlessBackend : public Backend {
 public:
  // ---- script ----
  // Each byte a key as typed on the main keys ("\r" Enter, "\x1b" Esc, "\t" Tab, "\b"
  // Backspace; other bytes their character).
  HeadlessBackend& keys(std::string_view cp850Text);
  // A key by name (see keyByName): "F1", "Alt+F", "Shift+F3", "KP*" ...; an unknown
  // name stops the test program (a typo in a test).
  HeadlessBackend& key(std::string_view name);
  HeadlessBackend& key(const KeyEvent& key);
  // Terminal bytes, through the decoder.
  HeadlessBackend& bytes(std::string_view terminalBytes);
  // A press and a release of the button at (row, col).
  HeadlessBackend& click(int row, int col, std::uint8_t button = BUTTON_LEFT);
  HeadlessBackend& mouse(const MouseEvent& event);
  HeadlessBackend& event(const InputEvent& event);
  // The program's waits see no input for this long.
  HeadlessBackend& pause(int ms);
  // Runs `step` when the program next waits for input with nothing else scripted before it.
  HeadlessBackend& then(std::function<void()> step);
  // The terminal goes away at this point.
  HeadlessBackend& hangup();
  bool scriptDone() const { return script_.empty(); }
  void clearScript() { script_.clear(); }

  // ---- observation ----
  int starvedReads() const { return starved_; }
  // How often the program waited for input or slept: an idle program wakes once per
  // timer tick, not once per millisecond.
  int waits() const { return waits_; }
  int presents() const { return presents_; }
  const Page& lastPresented() const { return screen_; }
  const CursorState& lastCursor() const { return cursor_; }
  void setUsable(bool usable) { usable_ = usable; }
  // Starved waits answer Esc after this much idle time (default one minute).
  void setIdleLimit(int ms) { idleLimit_ = ms; }
  bool busyPointer() const { return busy_; }
  int beeps() const { return beeps_; }
  // Called with every page the program presents: what a screen showed on the way, such
  // as the captions a progress bar went through.
  void onPresent(std::function<void(const Page&)> seen) { onPresent_ = std::move(seen); }
  // What was shown on the plain terminal while it was handed to other programs.
  const std::string& shownWhileStopped() const { return shownWhileStopped_; }

  // ---- Backend ----
  void present(const Page& screen, const CursorState& cursor) override;
  void waitInput(int timeoutMs, std::vector<InputEvent>& out) override;
  void sleep(int ms) override {
    ++waits_;
    advance(ms);
  }
  std::int64_t nowMs() override { return now_; }
  void setTitle(std::string_view title) override { title_ = std::string(title); }
  const std::string& title() const { return title_; }
  bool usable() const override { return usable_; }
  bool hungUp() const override { return hungUp_; }
  void beep() override { ++beeps_; }
  void setBusyPointer(bool busy) override { busy_ = busy; }
  void showWhileStopped(std::string_view utf8) override { shownWhileStopped_ += utf8; }

  // Lets time pass (pauses in the script are used up first); a hang-up in the script ends
  // it there, as the hang-up's signal ends a sleep.
  void advance(int ms);

 private:
  struct Pause {
    int ms;
  };
  struct Step {
    std::function<void()> fn;
  };
  struct Hangup {};
  using Item = std::variant<InputEvent, Pause, Step, Hangup>;

  std::deque<Item> script_;
  std::int64_t now_ = 1000000;
  std::int64_t idleSince_ = -1;
  int idleLimit_ = 60000;
  int starved_ = 0;
  int waits_ = 0;
  int presents_ = 0;
  int beeps_ = 0;
  bool usable_ = true;
  bool hungUp_ = false;
  bool busy_ = false;
  std::string title_;
  std::string shownWhileStopped_;
  Page screen_{};
  CursorState cursor_;
  std::function<void(const Page&)> onPresent_;
};

}  // namespace zol::console
