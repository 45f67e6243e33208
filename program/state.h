// Shared state of the program on top: the background tick's own state and the exit
// routine's guard.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zol::program {

// The background tick's own state.
struct TickState {
  std::int32_t phase = 0;           // 0..6 the phase of the next normal tick; 7 after a held-off tick
  std::int32_t clockCountdown = 0;  // phase-6 visits since the clock was drawn; 0 right after
  double lastReading = 0.0;         // NOW at the first normal tick and at every phase 6
  double previousReading = 0.0;
  double clockDrawnFor = -1.0;      // the reading whose second the clock shows
  std::string lastBandPlanShown;    // what phase 4 last wrote ("~" after a held-off tick)
  std::string lastAntennaShown;
  std::string bandPlanText, bandPlanMode;
  std::string lastBandPlanModeApplied;
  std::int32_t lastBandCodeShown = 0;
  bool wpmShown = false;
  std::int64_t wpmDueMs = -1;       // when a memory's speed is to show (console ms); -1 none
  std::int32_t blinkCounter = 0;
  bool background = false, previousBackground = false;
  std::int32_t lastScreenState = -1;
  bool rigLabelShown = false;       // " Rig FREQ/MODE set: " is on the screen
  // SPOTS.TXT: file number (0 closed), read position, first visit done.
  std::int32_t spotsFile = 0;
  std::int64_t spotsPosition = 0;
  bool spotsFirstUse = false;
  // The identification timer: times as day serials, so that they hold across midnight.
  double idAlarm = 0.0;
  double idDisplayUntil = 0.0;
  double idReference = 0.0;
};
inline TickState Tick;

// The menus as they were last built: the drive letters their drive items stand for, which
// the item states and the commands of those items go by, and the recent logbooks the File
// menu lists.
struct MenuState {
  std::string driveLetters = "C";
  std::array<std::string, 10> recentLogs;
};
inline MenuState menus;

struct ExitState {
  bool exitRoutineDone = false;   // SAVEANDCLOSE has run
  bool flushFailureShown = false;  // the main loop told once that the logbook could not be flushed
};
inline ExitState exitState;

// Back to the state before start-up: every subsystem's shared state, the console kit's
// and the program's own. The one reset the tests call.
void resetProgramState();

}  // namespace zol::program
