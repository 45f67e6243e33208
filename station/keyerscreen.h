// The operator's front end that both CW keyers share: the full keyer screen with the
// eight memories, keyboard sending while typing, the type-ahead line, recording a memory,
// the serial-number options and the speed and weight keys; its compact form on the lower
// lines of the logging screen; and the memory mode in which the logging screen's memory
// keys send without a screen. Each keyer brings its own sending path.
#pragma once

#include <cstdint>
#include <string>

#include "logbook/macros.h"

namespace zol::station {

// The state of one keyer call's loop.
struct KeyerLoop {
  std::int32_t code = 0;
  std::string input;        // keys read and not yet handled
  std::string sendText;     // text to send on this pass
  std::string pendingText;  // memory text waiting for the next pass
  bool sending = false;     // a memory or type-ahead line is being sent
  std::int32_t expectedLength = 0;
  std::int32_t printedCount = 0;  // echoed characters printed since it started
  bool compact = false;
  bool memoryMode = false;
  std::size_t digitsDone = 0;
  bool zeroExit = false;
  int keyboardRow = 23;
  bool keyDownToggle = false;
  int savedRow = 1, savedCol = 1;
  bool leave = false;  // the call ends after this pass
  bool quiet = false;  // leaves without redrawing the logging screen (WinKey memory mode)
  int labelRow = 0;    // row of the " SENDING MORSE CODE MEMORY" label, 0 while none stands
};

// What a keyer adds to the shared loop.
class KeyerPath {
 public:
  virtual ~KeyerPath() = default;
  virtual bool isWinKey() const = 0;
  // Sends loop.sendText (and empties it); may set loop.leave.
  virtual void send(KeyerLoop& loop) = 0;
  // Whether the memory or type-ahead line being sent has ended (cancelled, broken in,
  // all sent); the path clears what it kept for it.
  virtual bool sendingEnded(KeyerLoop& loop) = 0;
  // F11: the key held down or let go.
  virtual void keyDown(bool down) = 0;
  // The speed, weight or calibration changed from the keys.
  virtual void speedChanged() {}
  virtual void weightChanged() {}
  // The program is ending: the keyer lets its port go.
  virtual void quitting() {}
  // A pass of the loop starts (the built-in keyer waits here) or ends (the WinKey waits).
  virtual void passStart() {}
  virtual void passEnd() {}
};

// Runs the keyer screen for a keyer code (-1 full screen, 0 keyboard sending, 1 to 8 a
// memory from the logging screen) with the keyer's sending path.
void runKeyerScreen(std::int32_t code, KeyerPath& path);

// What the sending paths use of the screen.
// The speed where the screen shows it.
void SHOWKEYERSPEED(const KeyerLoop& loop, bool winKey);
// Prints what went out at the cursor, scrolling the keyboard area when it is full.
void printSent(const std::string& text);
// The weight line (and the calibration line of the built-in keyer) of the full screen.
void showWeightLine(bool winKey);
// Whether the loop runs on the full screen.
bool fullKeyerScreen(const KeyerLoop& loop);

// Sets or clears the WinKey's memorySending (KeyerState's winKeyBusy) and tells the
// status callback at once, so that a pot reading during the memory counts.
void setWinKeyMemorySending(bool on);

// What "%N" of the %-macros takes beyond the QSO: whether the running contest sends
// serial numbers, and the keyer's leading-zero and cut-number options. The keyer
// memories and the data-terminal macros expand with it alike.
logbook::MacroNumbers macroNumbers();

// CW memory n (1 to 8) as stored.
std::string cwMemory(int n);

}  // namespace zol::station
