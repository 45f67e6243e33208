// Shared state of the logging screen: the stamps of the QSO on the screen, what the next
// pass shows of the last QSO, the operator's typing that the defaults leave alone, and the
// display forms of date and time. (The edit mode of a logged QSO and the redraw requests
// are in shell/state.h, as the field editor, the menus and the logbook read them too.)
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zol::logscreen {

struct LogScreenState {
  // While set, a new pass keeps the QSO on the screen instead of starting a blank one.
  std::int16_t keepScreenQso = 0;
  // UTC day serials of the start and end of the QSO; 0 = not taken.
  double qsoStartStamp = 0.0;
  double qsoEndStamp = 0.0;
  std::int32_t stampTaken = 0;  // date and time on are fixed

  // The stamps of the QSO in progress while a logged QSO is edited, kept aside with the
  // QSO itself (keepQsoInProgress): what the edit does to the stamps stays with the edit.
  struct KeptStamp {
    bool held = false;
    std::int32_t taken = 0;
    double start = 0.0;
    double end = 0.0;
    std::string displayTimeOn;
  };
  KeptStamp keptStamp;

  // The logging screen was left for the pull-down menu; the next pass takes the action
  // code back from where it was.
  bool MenuMarker = false;

  // The contest rate line ("LAST 10 QSO RATE:" value) and the current serial text.
  std::string RateText;
  std::string SerialText;

  // What the next pass shows of the last QSO (the save sets all three; clearing the
  // screen without saving sets the callsign and frequency only).
  std::string LastSavedCall;
  std::string LastSavedFrequency;
  bool LastSavedLogged = false;

  // The operator typed a report or the mode; DEFAULTREPORTS then leaves it alone.
  bool SentReportTyped = false;
  bool RcvdReportTyped = false;
  bool ModeTyped = false;
  // The last mode DEFAULTREPORTS saw and the one before it.
  std::string DefaultReportsMode;
  std::string DefaultReportsPreviousMode;

  // A picked spot changed the QSO on the screen: ask whether to tune the rig back.
  bool QsyPending = false;
  std::string QsyPendingFrequency;
  std::string QsyPendingMode;
  // An edit opened from the QSO-number or callsign editor was left with Esc.
  bool EditReturnMark = false;

  // The display forms of date, time on and time off (rows 12 to 14, manual logging).
  std::string DisplayDate;
  std::string DisplayTimeOn;
  std::string DisplayTimeOff;
  // A typed date, time on or time off that does not read as one: it stays on the screen
  // as typed, and the QSO is not saved until it is corrected.
  std::string BadDate;
  std::string BadTimeOn;
  std::string BadTimeOff;
  void forgetBadDateAndTimes() { BadDate.clear(), BadTimeOn.clear(), BadTimeOff.clear(); }

  // An award status view opened from the award pane is on the screen.
  bool AwardPaneViewShown = false;

  // QSOs saved on the logging screen in this run (edits not counted), and the local
  // times of the last ten saves, a ring indexed by that count modulo 10.
  std::int32_t SessionQsoCount = 0;
  std::array<double, 10> RateTimes{};
  // Mode and fifth mode character of the QSO saved last in contest mode.
  std::string LastContestSaveMode;

  // QSOs found by the last EDITQSONUMBER; -1 when no search was made.
  std::int32_t EditFoundCount = 0;

  // The band cell of the status panel that is highlighted; row 0 = none.
  int bandCellRow = 0;
  int bandCellColumn = 0;
};
inline LogScreenState screen;

// Back to the state of a logging screen never shown.
void resetState();

}  // namespace zol::logscreen
