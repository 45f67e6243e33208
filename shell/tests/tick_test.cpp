// The background tick driven tick by tick on the headless console with a set clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/shellsound.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "platform/console/headless.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "shell/tick.h"
#include "shell/winmain.h"
#include "station/state.h"

namespace zol::shell {
namespace {

namespace fsys = std::filesystem;

// Adds the date's serial to the time-of-day serial, giving one value for a moment that comparisons
// and clock::setFixed accept.
double at(const char* date, const char* time) { return DATETOSERIAL(date) + TIMETOSERIAL(time); }

// Installs a headless console and a fixed clock for each test, resets the shell, logbook, cluster
// and station state, and records played sounds by file name. Unlike the other fixtures,
// WINZOL_HOME here has no trailing slash.
class Tick : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fsys::temp_directory_path() /
            ("tick_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fsys::create_directories(home_);
    ::setenv("WINZOL_HOME", home_.c_str(), 1);
    console::install(std::make_unique<console::HeadlessBackend>());
    resetSettingsState();
    resetMainState();
    resetBoxState();
    logbook::resetState();
    logbook::resetLogScreenState();
    cluster::resetState();
    station::resetState();
    // The date format that the clock-text checks below are written against.
    DateFormatCode = 7;
    clock::setFixed(at("20261214", "134530"));
    // Nothing is played. Each request is recorded by file name only, and reported as successful.
    setSoundPlayer([this](const std::string& path) {
      sounds_.push_back(fsys::path(path).filename().string());
      return true;
    });
  }
  void TearDown() override {
    setSoundPlayer(nullptr);
    CLOSEALLFILES();
    console::uninstall();
    clock::reset();
    fsys::remove_all(home_);
  }

  // Runs ticks until the phase `phase` has run (at most one cycle and one tick).
  void runPhase(int phase) {
    // Eight ticks cover phases 0 to 6 and one held-off tick, so a phase that never comes fails
    // instead of looping forever.
    for (int i = 0; i < 8; ++i) {
      BACKGROUNDTICK();
      // Written as shell::Tick to reach the tick state and not this fixture class of the same
      // name.
      if (shell::Tick.phase == phase) return;
    }
    FAIL() << "phase " << phase << " never ran";
  }
  std::string text(int row, int col, int count) { return console::current().text(row, col, count); }

  fsys::path home_;
  std::vector<std::string> sounds_;
};

TEST_F(Tick, PhasesCycleOneToSixAndStartAtZeroWithTheSpotsExchange) {
  std::vector<int> seen;
  for (int i = 0; i < 12; ++i) {
    BACKGROUNDTICK();
    seen.push_back(shell::Tick.phase);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
  // With the spots exchange on, phase 0 joins the cycle ahead of phase 1.
  DxTelnetStatus = -1;
  seen.clear();
  for (int i = 0; i < 7; ++i) {
    BACKGROUNDTICK();
    seen.push_back(shell::Tick.phase);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(Tick, HoldOffsCountDownWithoutDrawing) {
  loggingScreenShown = -1;
  TIMERON();
  // TIMERON sets a hold-off of 10 ticks. Each of those ticks reports phase 7, keeps clockCountdown
  // at 250 and draws nothing.
  EXPECT_EQ(tickHoldOff, 10);
  EXPECT_TRUE(console::current().timerRunning());
  const std::string before = text(2, 51, 30);
  for (int i = 0; i < 10; ++i) {
    BACKGROUNDTICK();
    EXPECT_EQ(shell::Tick.phase, 7);
    EXPECT_EQ(shell::Tick.clockCountdown, 250);
  }
  EXPECT_EQ(tickHoldOff, 0);
  EXPECT_EQ(text(2, 51, 30), before);
  BACKGROUNDTICK();
  EXPECT_EQ(shell::Tick.phase, 1);  // a new cycle after the hold-off

  TIMEROFF();
  // TIMEROFF sets a longer hold-off of 25 and stops the console timer.
  EXPECT_EQ(tickHoldOff, 25);
  EXPECT_FALSE(console::current().timerRunning());
}

TEST_F(Tick, AMessageBoxKeepsTheRunningTimerIdle) {
  // The backend is cast to HeadlessBackend to script the pause and the key that close the message
  // box.
  auto& script = static_cast<console::HeadlessBackend&>(console::current().backend());
  loggingScreenShown = -1;
  TIMERON();
  int phaseDuringBox = -1;
  std::string clockDuringBox;
  // Runs after 2000 ms while the box waits for a key. It samples the tick phase and the clock
  // area, then moves the clock 30 s on for the check after the box.
  script.pause(2000).then([&] {
    phaseDuringBox = shell::Tick.phase;
    clockDuringBox = text(2, 51, 30);
    clock::setFixed(at("20261214", "134600"));
  });
  script.pause(2000).key("Enter");
  SHOWMESSAGE("Hold on", 0, " Test");
  EXPECT_EQ(phaseDuringBox, 7);  // every tick inside the box was held off
  EXPECT_EQ(clockDuringBox, std::string(30, ' '));  // nothing drawn behind the box
  EXPECT_EQ(tickHoldOff, 0);
  // Afterwards the ticks run again and the clock shows the new time.
  console::current().sleep(2000);
  EXPECT_NE(shell::Tick.phase, 7);
  EXPECT_EQ(text(2, 52, 19), "14-12-2026 13:46:00");
  TIMEROFF();
}

TEST_F(Tick, ClockIsRedrawnAtTheFirstPhaseSixAfterAHoldOff) {
  loggingScreenShown = -1;
  // A hold-off of 1 makes the first phase 6 after it redraw the clock regardless of the countdown.
  tickHoldOff = 1;
  BACKGROUNDTICK();
  runPhase(6);
  EXPECT_EQ(text(2, 51, 30), " 14-12-2026 13:45:30z (13:45) ");
  // Without a hold-off the clock waits for its countdown.
  clock::setFixed(at("20261214", "134600"));
  runPhase(6);
  runPhase(6);
  EXPECT_EQ(text(2, 52, 19), "14-12-2026 13:45:30");
}

TEST_F(Tick, ClockShowsUtcWithTheLocalTimeBeside) {
  loggingScreenShown = -1;
  // The offset is held in days, and UTC is the fixed clock plus the offset: 13:45:30 + 5 h =
  // 18:45:30. The unshifted 13:45 follows in parentheses.
  UtcOffsetDays = 5.0 / 24.0;  // five hours west of UTC
  tickHoldOff = 1;
  BACKGROUNDTICK();
  runPhase(6);
  EXPECT_EQ(text(2, 51, 30), " 14-12-2026 18:45:30z (13:45) ");
  EXPECT_NEAR(ProgramUtc, at("20261214", "184530"), 1e-6);
}

TEST_F(Tick, IdentificationTimerFiresAcrossMidnight) {
  // The short identification interval, shown below as 05:00 when the timer starts.
  ShortIdTime = -1;
  SoundsOn = -1;
  IdTimerStartRequest = -1;
  IdTimerRunning = -1;
  clock::setFixed(at("20261214", "235800"));
  runPhase(3);
  EXPECT_EQ(text(4, 30, 17), " ID TIMER 05:00  ");
  // 270 s later it is 00:02:30 of the next day.
  clock::setFixed(at("20261215", "000229"));
  // One second before the alarm no sound has played. One second after it, IDENTIFY.WAV plays and
  // the marker replaces the countdown.
  runPhase(3);
  EXPECT_TRUE(sounds_.empty());
  clock::setFixed(at("20261215", "000231"));
  runPhase(3);
  EXPECT_EQ(sounds_, std::vector<std::string>{"IDENTIFY.WAV"});
  EXPECT_EQ(text(4, 30, 16), " \xAE< IDENTIFY >\xAF ");
  // And again 270 s after that alarm.
  clock::setFixed(at("20261215", "000702"));
  runPhase(3);
  EXPECT_EQ(sounds_.size(), 2u);
}

TEST_F(Tick, IdentificationTimerCountsDownBetweenAlarms) {
  IdTimerStartRequest = -1;
  IdTimerRunning = -1;
  runPhase(3);  // started: reference 9 min 58.8 s ahead
  EXPECT_EQ(text(4, 30, 17), " ID TIMER 10:00  ");
  loggingScreenShown = -1;
  clock::setFixed(at("20261214", "134830"));
  // A countdown of 6 lets the next phase 6 update the clock reading. The ID timer counts from that
  // reading: about 13:55:28.8 − 13:48:30 = 6:58.8, shown as 06:59.
  shell::Tick.clockCountdown = 6;
  runPhase(6);  // the clock reading moves on
  runPhase(3);
  EXPECT_EQ(text(4, 30, 16), " ID TIME: 06:59 ");
  // Stopping clears the text.
  IdTimerStartRequest = -1;
  // A start request with the timer not running stops it, and phase 3 blanks the text.
  IdTimerRunning = 0;
  runPhase(3);
  EXPECT_EQ(text(4, 30, 16), std::string(16, ' '));
}

class SpotsFile : public Tick {
 protected:
  std::string spots() { return (home_ / "SPOTS.TXT").string(); }
  void write(const std::string& content) { std::ofstream(spots(), std::ios::binary) << content; }
  // A full spot line is 76 characters plus CR LF, 78 bytes in all.
  static std::string line(char c) { return std::string(76, c) + "\r\n"; }
};

TEST_F(SpotsFile, FirstVisitDeletesOldFilesAndLinesAreReadWhole) {
  write(line('x'));
  // Created before the first visit to show that phase 0 deletes it along with the old spots file.
  std::ofstream((home_ / "OUTGOING.TXT").string()) << "old";
  DxTelnetStatus = -1;
  // Setting phase 6 makes the next tick run phase 0, because the spots exchange is on.
  shell::Tick.phase = 6;
  BACKGROUNDTICK();  // phase 0: the old files go, an empty SPOTS.TXT is opened
  EXPECT_EQ(shell::Tick.phase, 0);
  EXPECT_FALSE(fsys::exists(home_ / "OUTGOING.TXT"));
  EXPECT_EQ(fsys::file_size(spots()), 0u);

  // The second line has no line end yet, so only the first line counts as whole.
  write(line('a') + std::string(40, 'b'));  // the second line is still being written
  shell::Tick.phase = 6;
  BACKGROUNDTICK();
  EXPECT_EQ(shell::Tick.spotsLine, line('a'));
  // Cleared so the next checks show whether that visit read anything new.
  shell::Tick.spotsLine.clear();
  shell::Tick.phase = 6;
  BACKGROUNDTICK();
  EXPECT_EQ(shell::Tick.spotsLine, "");  // not yet whole
  write(line('a') + line('b'));
  shell::Tick.phase = 6;
  BACKGROUNDTICK();
  EXPECT_EQ(shell::Tick.spotsLine, line('b'));
}

TEST_F(SpotsFile, AFileThatShrinksIsReadFromItsBeginningAgain) {
  DxTelnetStatus = -1;
  shell::Tick.phase = 6;
  BACKGROUNDTICK();
  write(line('a') + line('b'));
  for (int i = 0; i < 2; ++i) {
    shell::Tick.phase = 6;
    BACKGROUNDTICK();
  }
  EXPECT_EQ(shell::Tick.spotsLine, line('b'));
  // The file becomes shorter than the position already read, and reading starts again from its
  // first line.
  write(line('c'));  // the outside program started its file afresh
  shell::Tick.phase = 6;
  BACKGROUNDTICK();
  EXPECT_EQ(shell::Tick.spotsLine, line('c'));
}

TEST_F(Tick, BandPlanFieldShowsOutOfBandOnlyWhenAsked) {
  const std::string plans = (home_ / "Bandplans").string();
  fsys::create_directories(plans);
  // One segment, 14000 to 14070 with the text "CW segment", in the plan for region TEST.
  std::ofstream(plans + "/TEST.BPL") << "14000 14070 CW CW segment\r\n";
  BandplanRegion = "TEST";
  autoLogging = -1;
  // 14.025 lies inside the only segment, so its text is shown.
  logbook::QsoBuffer[logbook::screenSlot].set(qso::frequency, "14.025");
  runPhase(4);
  EXPECT_EQ(TRIM(text(14, 26, 23)), "CW segment");

  // 13.900 is outside every segment. With PromptFreq off, the field is left blank and no sound
  // plays.
  logbook::QsoBuffer[logbook::screenSlot].set(qso::frequency, "13.900");
  PromptFreq = 0;
  runPhase(4);
  EXPECT_EQ(TRIM(text(14, 26, 23)), "");
  EXPECT_TRUE(sounds_.empty());

  SoundsOn = -1;
  PromptFreq = -1;
  tickHoldOff = 1;  // a hold-off makes the next visit write the field again
  BACKGROUNDTICK();
  runPhase(4);
  EXPECT_EQ(TRIM(text(14, 26, 23)), "OUT OF BAND");
  EXPECT_EQ(sounds_, std::vector<std::string>{"BLEEP.WAV"});
}

}  // namespace
}  // namespace zol::shell
