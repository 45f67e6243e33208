// The background tick driven tick by tick on the headless console with a set clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/prompt.h"
#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/panels.h"
#include "logscreen/saveqso.h"
#include "logscreen/state.h"
#include "logtools/logtools.h"
#include "platform/console/headless.h"
#include "platform/portio/recording_lines.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "testsupport/program_folder.h"
#include "testsupport/peers/cluster_node.h"
#include "testsupport/program_test.h"
#include "testsupport/pty_pair.h"
#include "testsupport/sound_device.h"
#include "program/datainterface.h"
#include "program/settings.h"
#include "program/tick.h"
#include "program/winmain.h"
#include "station/cat.h"
#include "station/state.h"
#include "station/setup.h"
#include "station/station.h"
#include "program/state.h"

namespace zol::program {
namespace {

namespace fsys = std::filesystem;

double at(const char* date, const char* time) { return DATETOSERIAL(date) + TIMETOSERIAL(time); }

class BackgroundTick : public zol::testing::ProgramTest {
 protected:
  explicit BackgroundTick(bool seeded = false) : ProgramTest(seeded) {}
  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();
    shell::settings.DateFormatCode = 7;
    clock::setFixed(at("20261214", "134530"));
    tones_ = std::make_unique<zol::testing::AlertTones>(folder.path());
  }
  void TearDown() override {
    tones_.reset();
    ProgramTest::TearDown();
  }

  // A band plan TEST with a CW segment at 14.000-14.070 MHz, in use, on the logging screen
  // in automatic logging.
  void useTestBandPlan() {
    const std::string plans = (home_ / "Bandplans").string();
    fsys::create_directories(plans);
    std::ofstream(plans + "/TEST.BPL") << "14000 14070 CW CW segment\r\n";
    shell::settings.BandplanRegion = "TEST";
    shell::settings.autoLogging = -1;
  }
  // Runs ticks until the phase `phase` has run (at most one cycle and one tick).
  void runPhase(int phase) {
    for (int i = 0; i < 8; ++i) {
      BACKGROUNDTICK();
      if (Tick.phase == phase) return;
    }
    FAIL() << "phase " << phase << " never ran";
  }
  const fsys::path home_{folder.path()};
  std::unique_ptr<zol::testing::AlertTones> tones_;  // what the sound device played
};

TEST_F(BackgroundTick, PhasesCycleOneToSixAndStartAtZeroWithTheSpotsExchange) {
  std::vector<int> seen;
  for (int i = 0; i < 12; ++i) {
    BACKGROUNDTICK();
    seen.push_back(Tick.phase);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
  cluster::settings.DxTelnetStatus = -1;
  seen.clear();
  for (int i = 0; i < 7; ++i) {
    BACKGROUNDTICK();
    seen.push_back(Tick.phase);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(BackgroundTick, HoldOffsCountDownWithoutDrawing) {
  shell::loop.loggingScreenShown = -1;
  shell::TIMERON();
  EXPECT_EQ(shell::loop.tickHoldOff, 10);
  EXPECT_TRUE(console::current().timerRunning());
  const std::string before = text(2, 51, 30);
  for (int i = 0; i < 10; ++i) {
    BACKGROUNDTICK();
    EXPECT_EQ(Tick.phase, 7);
    EXPECT_EQ(Tick.clockCountdown, 250);
  }
  EXPECT_EQ(shell::loop.tickHoldOff, 0);
  EXPECT_EQ(text(2, 51, 30), before);
  BACKGROUNDTICK();
  EXPECT_EQ(Tick.phase, 1);  // a new cycle after the hold-off

  shell::TIMEROFF();
  EXPECT_EQ(shell::loop.tickHoldOff, 25);
  EXPECT_FALSE(console::current().timerRunning());
}

// A message box is drawn and waits while the tick goes on under it: the clock keeps time
// beside the box, also past the 25 s a hold-off of 500 ticks once stood it still for, and
// the rig line the tick draws stays under the box.
TEST_F(BackgroundTick, AMessageBoxIsShownWhileTheTickGoesOnUnderIt) {
  useConsolePrompts();
  auto& script = static_cast<console::HeadlessBackend&>(console::current().backend());
  shell::loop.loggingScreenShown = -1;
  shell::TIMERON();
  std::vector<int> phases;
  std::vector<std::string> clocks;
  bool boxShown = false;
  script.pause(1000).then([&] {
    for (int row = 1; row <= 36; ++row)
      boxShown = boxShown || console::current().shownRow(row).find("QSY rig to 7.074.00") != std::string::npos;
    clock::setFixed(at("20261214", "134600"));
  });
  script.pause(2000).then([&] {
    phases.push_back(Tick.phase);
    clocks.push_back(text(2, 52, 19));
    clock::setFixed(at("20261214", "134830"));
  });
  script.pause(30000).then([&] {
    phases.push_back(Tick.phase);
    clocks.push_back(text(2, 52, 19));
  });
  script.key("Enter");
  prompt::message("QSY rig to 7.074.00", 0, " Test");
  EXPECT_EQ(shell::loop.tickHoldOff, 0);
  shell::TIMEROFF();
  EXPECT_TRUE(boxShown);
  for (const int phase : phases) EXPECT_NE(phase, 7);  // no tick behind the box was held off
  ASSERT_EQ(clocks.size(), 2u);
  EXPECT_EQ(clocks[0], "14-12-2026 13:46:00");
  EXPECT_EQ(clocks[1].find("14-12-2026 13:48:"), 0u) << clocks[1];
}

// A viewer or browser that could not show what it was handed (told from the tick) is told
// once the tick has drawn its part of the screen, the clock among it, and its box waits
// with the tick going on under it: the clock keeps time beside the box.
TEST_F(BackgroundTick, AViewersFailureIsToldOverADrawnScreenWhileTheClockGoesOn) {
  useConsolePrompts();
  shell::loop.loggingScreenShown = -1;
  station::devices.RigOn = -1;  // the busy pace: one phase a tick
  shell::settings.autoLogging = 0;
  tellWhenAnswered([] { return std::optional<std::string>("No viewer of the desktop could show the printout."); },
                   " Printout");
  shell::TIMERON();
  bool boxShown = false;
  std::string clockWithTheBox, clockLater;
  for (int i = 0; i < 30; ++i)  // the screen under the box when it is first seen
    script->pause(50).then([&] {
      for (int row = 1; row <= 36 && !boxShown; ++row)
        if (console::current().shownRow(row).find("could show the printout") != std::string::npos) {
          boxShown = true;
          clockWithTheBox = text(2, 52, 19);
        }
    });
  script->then([] { clock::setFixed(at("20261214", "134600")); });
  script->pause(2000).then([&] { clockLater = text(2, 52, 19); });
  script->key("Enter").key("x");
  const console::InputEvent after = console::current().wait();
  shell::TIMEROFF();
  EXPECT_EQ(after.key.ch, 'x');  // the box took the Enter
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(clockWithTheBox, "14-12-2026 13:45:30");
  EXPECT_EQ(clockLater, "14-12-2026 13:46:00");
}

// A hold-off that a routine set before its box still keeps the tick idle while the box
// waits, and ends with the box.
TEST_F(BackgroundTick, AHoldOffSetBeforeABoxLastsUntilTheBoxCloses) {
  useConsolePrompts();
  auto& script = static_cast<console::HeadlessBackend&>(console::current().backend());
  shell::loop.loggingScreenShown = -1;
  shell::TIMERON();
  script.pause(100).then([] { shell::loop.tickHoldOff = 999999; });
  int phaseDuringBox = -1;
  script.pause(2000).then([&] { phaseDuringBox = Tick.phase; });
  script.key("Enter");
  prompt::message("Long work", 0, " Test");
  EXPECT_EQ(phaseDuringBox, 7);
  EXPECT_EQ(shell::loop.tickHoldOff, 0);
  shell::TIMEROFF();
}

// The cluster link's own question (a second failed send in a row) does not hold the tick
// off: its phases (the rig poll among them) go on and the clock runs on behind the boxes.
TEST_F(BackgroundTick, TheClockGoesOnWhileTheClusterLinksQuestionWaits) {
  useConsolePrompts();
  auto& script = static_cast<console::HeadlessBackend&>(console::current().backend());
  shell::loop.loggingScreenShown = -1;
  cluster::settings.TelnetOn = -1;
  cluster::telnet.linkLost = true;
  cluster::telnet.lostSite = "127.0.0.1:1";  // nothing answers there
  cluster::telnet.sendErrorCount = 1;         // the send before failed too
  shell::TIMERON();
  std::vector<int> phases;
  std::string clockAtQuestion;
  script.pause(2000).then([&] { phases.push_back(Tick.phase); });
  script.key("Enter");  // "Error sending to ..."
  script.pause(2000).then([&] {
    phases.push_back(Tick.phase);
    clock::setFixed(at("20261214", "134600"));
  });
  script.pause(2000).then([&] { clockAtQuestion = text(2, 52, 19); });
  script.key("Enter");  // No: the link is given up
  std::string line = "sh/dx\r";
  EXPECT_FALSE(cluster::TELNETSEND(line));
  shell::TIMEROFF();
  ASSERT_EQ(phases.size(), 2u);
  EXPECT_NE(phases[0], 7);  // the ticks behind the boxes were not held off
  EXPECT_NE(phases[1], 7);
  EXPECT_EQ(clockAtQuestion, "14-12-2026 13:46:00");
  EXPECT_EQ(cluster::telnet.TelnetHost, "DROPPED OFFLINE!");
  EXPECT_FALSE(cluster::telnet.asking);
}

TEST_F(BackgroundTick, TheFrequencyMemoryScreenKeepsTheClockOffItsBox) {
  shell::loop.loggingScreenShown = -1;
  shell::TIMERON();
  std::string rowTwo;
  script->pause(3000).then([&] { rowTwo = text(2, 51, 30); });
  script->key("Esc");
  std::string frequency = "14.025", mode = "CW";
  station::RIGMEMORIES(frequency, mode);
  shell::TIMEROFF();
  EXPECT_EQ(rowTwo.find("FUNCTION KEYS:"), 10u) << rowTwo;  // column 61
  EXPECT_EQ(rowTwo.find("13:45"), std::string::npos) << rowTwo;
  EXPECT_EQ(shell::loop.tickBusy, 0);
}

// The rotator box and the CW keyer's screen are drawn on the page over the logging screen
// and wait for keys while the tick goes on: the rig line and the band plan (rows 12 and
// 14) keep off the box's left border, the clock off the keyer screen's right border; the
// clock beside the rotator box keeps time.
TEST_F(BackgroundTick, TheRotatorBoxAndTheKeyerScreenKeepTheTickOffThem) {
  portio::RecordingLines lines;  // the keyer's port
  auto& d = station::devices;
  d.CurrentStation = 1;
  d.KeyerPortChoice = 1;
  d.KeyerPortAddress[1] = "&H037A";
  d.DeviceTable[6].type = "Built-In Keyer";
  d.RigOn = -1;
  station::rig.RigIdNumber = 19;
  station::rig.ReceiveVfoText = "VFO A";
  station::rig.OtherVfoLetter = "B";
  station::rig.OtherVfoFrequency = "14.023.00";
  useTestBandPlan();
  logbook::screenQso().set(qso::frequency, "14.023");
  shell::loop.loggingScreenShown = -1;
  const struct Case {
    const char* screen;
    void (*show)();
    int row, col;          // a cell of the box's border that the tick would write over
    const char* clockThen;  // the clock beside the box, or nothing where the screen covers it
  } cases[] = {
      {"rotator, rig line", station::ROTATORMENU, 12, 47, "14-12-2026 13:47:00"},
      {"rotator, band plan", station::ROTATORMENU, 14, 47, "14-12-2026 13:47:00"},
      {"keyer screen, clock", [] { station::BUILTINKEYER(-1); }, 2, 80, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    clock::setFixed(at("20261214", "134530"));
    shell::TIMERON();
    unsigned char border = 0;
    std::string clockThen;
    bool cursorShown = true;
    script->pause(1000).then([] { clock::setFixed(at("20261214", "134700")); });
    script->pause(5000).then([&] {
      border = console::current().cell(c.row, c.col).ch;
      clockThen = text(2, 52, 19);
      cursorShown = console::current().cursor().visible;
    });
    script->key("Esc");
    c.show();
    shell::TIMEROFF();
    EXPECT_EQ(border, 0xB3);  // the single vertical line of the box
    if (c.clockThen) {
      EXPECT_EQ(clockThen, c.clockThen);
      EXPECT_FALSE(cursorShown);  // the clock leaves the box's hidden cursor hidden
    } else {
      EXPECT_EQ(clockThen.find("13:47"), std::string::npos) << clockThen;
    }
  }
}

// The keyer's screen opened while the timer runs at its calm pace (no rig, no WinKey: a
// whole cycle, the clock among it, at each tick) with a tick due: the tick that runs as
// the screen empties the console's input writes nothing into the box just drawn.
TEST_F(BackgroundTick, TheKeyerScreenIsKeptFromATickDueAsItOpens) {
  portio::RecordingLines lines;  // the keyer's port
  auto& d = station::devices;
  d.CurrentStation = 1;
  d.KeyerPortChoice = 1;
  d.KeyerPortAddress[1] = "&H037A";
  d.DeviceTable[6].type = "Built-In Keyer";
  shell::loop.loggingScreenShown = -1;
  shell::TIMERON();
  shell::loop.tickHoldOff = 0;  // the timer has long been running
  script->sleep(100);
  std::string rowTwo;
  script->pause(1).then([&] { rowTwo = text(2, 1, 80); });
  script->key("Esc");
  station::BUILTINKEYER(-1);
  shell::TIMEROFF();
  EXPECT_EQ(rowTwo, "\xB3" + std::string(78, ' ') + "\xB3");
}

// The forms that frame the whole console and leave row 2 to the clock (the default
// reports, the QSO data interface) keep their frame's right side: the clock runs on
// beside it.
TEST_F(BackgroundTick, TheClockKeepsOffTheFrameOfTheWholeScreenForms) {
  shell::loop.loggingScreenShown = -1;
  const struct Case {
    const char* form;
    void (*show)();
    std::vector<const char*> keys;  // that close it
  } cases[] = {
      {"default reports", SETUPDEFAULTREPORTS, {"Esc"}},
      {"QSO data interface", QSODATAINTERFACE, {"Esc", "Enter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    clock::setFixed(at("20261214", "134530"));
    shell::TIMERON();
    unsigned char border = 0;
    std::string clockThen;
    script->pause(1000).then([] { clock::setFixed(at("20261214", "134700")); });
    script->pause(5000).then([&] {
      border = console::current().cell(2, 80).ch;
      clockThen = text(2, 52, 19);
    });
    for (const char* key : c.keys) script->key(key);
    c.show();
    shell::TIMEROFF();
    EXPECT_EQ(border, 0xB3);  // the single vertical line of the frame
    EXPECT_EQ(clockThen, "14-12-2026 13:47:00");
  }
}

TEST_F(BackgroundTick, ClockIsRedrawnAfterAHoldOffAndAtEachNewSecond) {
  shell::loop.loggingScreenShown = -1;
  shell::loop.tickHoldOff = 1;
  BACKGROUNDTICK();
  runPhase(6);
  EXPECT_EQ(text(2, 51, 30), " 14-12-2026 13:45:30z (13:45) ");
  // Without a hold-off it shows each new second at the next clock phase (at the busy pace
  // the seventh visit came two seconds on), and is not drawn again within a second.
  for (const char* second : {"134531", "134532", "134533"}) {
    clock::setFixed(at("20261214", second) + 0.5 / 86400.0);  // within the second
    runPhase(6);
    EXPECT_EQ(text(2, 52, 19), "14-12-2026 13:45:" + std::string(second + 4));
  }
  MHPRNTNT("*", 2, 52, 0);
  runPhase(6);
  EXPECT_EQ(text(2, 52, 1), "*");
}

TEST_F(BackgroundTick, ClockShowsUtcWithTheLocalTimeBeside) {
  shell::loop.loggingScreenShown = -1;
  shell::settings.UtcOffsetDays = 5.0 / 24.0;  // five hours west of UTC
  shell::loop.tickHoldOff = 1;
  BACKGROUNDTICK();
  runPhase(6);
  EXPECT_EQ(text(2, 51, 30), " 14-12-2026 18:45:30z (13:45) ");
  EXPECT_NEAR(shell::settings.ProgramUtc, at("20261214", "184530"), 1e-6);
}

// The settings set the program's clock from a fresh reading; the next clock phase must
// not stamp an earlier second (a QSO's end once came out a second before its start): not
// from a reading kept since the last cycle, nor from a fraction of a second rounded up.
TEST_F(BackgroundTick, TheProgramsClockNeverRunsBack) {
  for (const double late : {0.0, 0.6}) {
    clock::setFixed(at("20261214", "134528"));
    runPhase(6);
    clock::setFixed(at("20261214", "134530") + late / 86400.0);
    LOADSETTINGS();
    const std::string stamped = SERIALTOTIME(shell::settings.ProgramUtc);
    EXPECT_EQ(stamped, "134530") << late;
    runPhase(6);
    EXPECT_EQ(SERIALTOTIME(shell::settings.ProgramUtc), stamped) << late;
  }
}

TEST_F(BackgroundTick, IdentificationTimerFiresAcrossMidnight) {
  shell::settings.ShortIdTime = -1;
  shell::settings.SoundsOn = -1;
  shell::settings.IdTimerStartRequest = -1;
  shell::settings.IdTimerRunning = -1;
  clock::setFixed(at("20261214", "235800"));
  runPhase(3);
  EXPECT_EQ(text(4, 30, 17), " ID TIMER 05:00  ");
  // 270 s later it is 00:02:30 of the next day.
  clock::setFixed(at("20261215", "000229"));
  runPhase(3);
  EXPECT_EQ(tones_->heard(), "");
  EXPECT_EQ(script->beeps(), 0);
  clock::setFixed(at("20261215", "000231"));
  runPhase(3);
  EXPECT_EQ(tones_->heard(), "IDENTIFY");
  EXPECT_EQ(script->beeps(), 1);  // the window cannot come forward: its bell marks it
  EXPECT_EQ(text(4, 30, 16), " \xAE< IDENTIFY >\xAF ");
  // And again 270 s after that alarm.
  clock::setFixed(at("20261215", "000702"));
  runPhase(3);
  EXPECT_EQ(tones_->heard(), "IDENTIFY");
  EXPECT_EQ(script->beeps(), 2);
}

TEST_F(BackgroundTick, IdentificationTimerCountsDownBetweenAlarms) {
  shell::settings.IdTimerStartRequest = -1;
  shell::settings.IdTimerRunning = -1;
  runPhase(3);  // started: reference 9 min 58.8 s ahead
  EXPECT_EQ(text(4, 30, 17), " ID TIMER 10:00  ");
  shell::loop.loggingScreenShown = -1;
  clock::setFixed(at("20261214", "134830"));
  Tick.clockCountdown = 6;
  runPhase(6);  // the clock reading moves on
  runPhase(3);
  EXPECT_EQ(text(4, 30, 16), " ID TIME: 06:59 ");
  // Stopping clears the text.
  shell::settings.IdTimerStartRequest = -1;
  shell::settings.IdTimerRunning = 0;
  runPhase(3);
  EXPECT_EQ(text(4, 30, 16), std::string(16, ' '));
}

class SpotsFile : public BackgroundTick {
 protected:
  std::string spots() { return (home_ / "SPOTS.TXT").string(); }
  void write(const std::string& content) { std::ofstream(spots(), std::ios::binary) << content; }
  static std::string line(char c) { return std::string(76, c) + "\r\n"; }
};

TEST_F(SpotsFile, FirstVisitDeletesOldFilesAndLinesAreReadWhole) {
  write(line('x'));
  std::ofstream((home_ / "OUTGOING.TXT").string()) << "old";
  cluster::settings.DxTelnetStatus = -1;
  Tick.phase = 6;
  BACKGROUNDTICK();  // phase 0: the old files go, an empty SPOTS.TXT is opened
  EXPECT_EQ(Tick.phase, 0);
  EXPECT_FALSE(fsys::exists(home_ / "OUTGOING.TXT"));
  EXPECT_EQ(fsys::file_size(spots()), 0u);

  write(line('a') + std::string(40, 'b'));  // the second line is still being written
  Tick.phase = 6;
  BACKGROUNDTICK();
  EXPECT_EQ(cluster::spots.SpotsLine, line('a'));
  cluster::spots.SpotsLine.clear();
  Tick.phase = 6;
  BACKGROUNDTICK();
  EXPECT_EQ(cluster::spots.SpotsLine, "");  // not yet whole
  write(line('a') + line('b'));
  Tick.phase = 6;
  BACKGROUNDTICK();
  EXPECT_EQ(cluster::spots.SpotsLine, line('b'));
}

TEST_F(SpotsFile, AFileThatShrinksIsReadFromItsBeginningAgain) {
  cluster::settings.DxTelnetStatus = -1;
  Tick.phase = 6;
  BACKGROUNDTICK();
  write(line('a') + line('b'));
  for (int i = 0; i < 2; ++i) {
    Tick.phase = 6;
    BACKGROUNDTICK();
  }
  EXPECT_EQ(cluster::spots.SpotsLine, line('b'));
  write(line('c'));  // the outside program started its file afresh
  Tick.phase = 6;
  BACKGROUNDTICK();
  EXPECT_EQ(cluster::spots.SpotsLine, line('c'));
}

// A first start in an empty program folder: the folder seeded and the settings loaded as
// start-up does, then an outside cluster program appends spot lines to SPOTS.TXT a piece
// at a time. Each spot reaches the spot list the loader made, numbered from 1.
TEST_F(SpotsFile, SpotsReachTheSpotListOfAFreshProgramFolder) {
  ASSERT_TRUE(initProgramFolder(zol::testing::sourceDataFolder()));
  prompts.type("dl1abc");  // the own callsign, asked at the first start
  LOADSETTINGS();
  ASSERT_EQ(fsys::file_size(home_ / "WIN-ZOL.SPT"), 0u);
  cluster::settings.DxTelnetStatus = -1;
  for (int i = 0; i < 7; ++i) BACKGROUNDTICK();  // the first visit starts SPOTS.TXT afresh
  const char* const calls[] = {"JA1XYZ", "DL1ABC", "VP8XYZ"};
  std::string expected;
  for (const char* call : calls) {
    const std::string spot = "DX de W3LPL:     14025.0  " + PADRIGHT(call, 13) + PADRIGHT("CW 599", 31) + "1344Z";
    std::ofstream(spots(), std::ios::binary | std::ios::app) << PADRIGHT(spot, 76) << "\r\n";
    for (int i = 0; i < 2 * 7; ++i) BACKGROUNDTICK();
    expected += PADLEFT("14025.0", 9) + " " + PADRIGHT(call, 12) + " " + PADRIGHT("CW 599", 31) + "1344Z  W3LPL  ";
  }
  EXPECT_EQ(cluster::settings.SpotCount, 3);
  // The parser gathers the spots it accepts; the tick writes them once they have waited.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  for (int i = 0; i < 7; ++i) BACKGROUNDTICK();
  std::ifstream list(home_ / "WIN-ZOL.SPT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}), expected);
}

// The "WORK ..." line of a new spot stays on its row: a long call and frequency are cut
// at the screen's edge instead of running on into the first QSO of the list below.
TEST_F(BackgroundTick, TheSpotLineStaysOnItsRow) {
  shell::loop.loggingScreenShown = -1;
  shell::settings.BottomWindowMode = 3;
  MHPRNTNT("15-12-26 20:53 DL1AB", 28, 1, 0);
  for (const char* call : {"JA1XYZ", "VP2E/DL1AB"}) {
    SCOPED_TRACE(call);
    cluster::spots.LastSpotRecord = LEFT(std::string("14001.1   ") + call + std::string(20, ' '), 40);
    cluster::spots.LastSpotFrequency = "14.001.10";
    cluster::spots.NewSpot = cluster::spots.NewSpotShown + 1;
    runPhase(3);
    EXPECT_EQ(text(27, 51, 23), LEFT(std::string(" WORK ") + call + ", 14.001.10", 23));
    EXPECT_EQ(text(27, 74, 7), " <F11> ");
    EXPECT_EQ(text(28, 1, 20), "15-12-26 20:53 DL1AB");
  }
}

// The spot line's row and colour follow the bottom window and the screen; in the spot
// window it keeps the box colour, also when the bottom window is the award grid.
TEST_F(BackgroundTick, TheSpotLineRowAndColourFollowTheBottomWindowAndTheScreen) {
  shell::colours.boxColor = 0x1E;
  shell::colours.mainColor = 0x17;
  const struct {
    std::int16_t screen;
    int mode, row;
    bool main;
    const char* f11;
  } cases[] = {{shell::SCREEN_LOGGING, 4, 11, true, "<F11> "},  {shell::SCREEN_LOGGING, 5, 20, false, " <F11> "},
               {shell::SCREEN_LOGGING, 7, 27, false, " <F11> "}, {shell::SCREEN_SPOT_WINDOW, 4, 26, false, "<F11> "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen) + "/" + std::to_string(c.mode));
    shell::CLEARSCREEN();
    shell::loop.ScreenState = c.screen;
    shell::settings.BottomWindowMode = c.mode;
    cluster::spots.LastSpotRecord = LEFT(std::string("14001.1   JA1XYZ") + std::string(30, ' '), 40);
    cluster::spots.LastSpotFrequency = "14.001.10";
    cluster::spots.NewSpot = cluster::spots.NewSpotShown + 1;
    runPhase(3);
    EXPECT_EQ(text(c.row, 51, 21), " WORK JA1XYZ, 14.001.");
    EXPECT_EQ(text(c.row, 74, static_cast<int>(std::string(c.f11).size())), c.f11);
    EXPECT_EQ(console::current().cell(c.row, 51).attr, c.main ? 0x17 : 0x1E);
  }
}

// With the reference libraries, so that spotted calls have their entities.
class SeededTick : public BackgroundTick {
 protected:
  SeededTick() : BackgroundTick(true) {}
};

// The bottom window of the last DX spot follows the spots: each new one's grid replaces
// the one before, while the spot window keeps its own grid of the highlighted spot.
TEST_F(SeededTick, TheLastSpotGridFollowsEachNewSpot) {
  shell::loop.loggingScreenShown = -1;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::settings.BottomWindowMode = 2;
  shell::settings.LastDxSpotPanel[0] = -1;
  cluster::settings.TelnetOn = -1;
  const auto spot = [](const std::string& call) {
    return "DX de W3LPL:     14025.0  " + PADRIGHT(call, 13) + std::string(31, ' ') + "1344Z\r\n";
  };
  cluster::PARSESPOTS(spot("JA1XYZ"));
  logscreen::DRAWSPOTPANEL();
  EXPECT_EQ(text(29, 52, 20), "LAST DX SPOT: JA1XYZ");
  cluster::PARSESPOTS(spot("DL1ABC"));
  runPhase(3);
  EXPECT_EQ(text(29, 52, 20), "LAST DX SPOT: DL1ABC");
  // In the spot window (its bottom window taken as the terminal's) nothing is drawn there.
  shell::loop.ScreenState = shell::SCREEN_SPOT_WINDOW;
  shell::settings.BottomWindowMode = 1;
  MHPRNTNT("THIS DX SPOT: K1ABC", 31, 52, 0);
  cluster::PARSESPOTS(spot("VK2XYZ"));
  runPhase(3);
  EXPECT_EQ(text(31, 52, 19), "THIS DX SPOT: K1ABC");
}

// A rig of the framed family that does not answer: the exchange of a frequency typed on
// the logging screen waits seconds for it. Meanwhile the tick serves the cluster link and
// nothing else: the node's spot is taken in, and nothing but the exchange's frames reaches
// the rig (no poll between them).
TEST_F(SeededTick, TheClusterLinkIsServedWhileAFramedRigWaitsForAnswers) {
  zol::testing::PtyPair pty;
  std::string description;
  ASSERT_TRUE(fs::readAll(std::string(ZOL_SOURCE_DIR) + "/data/Rigs/FT-817.RIG", description));
  description = "YAESU FT-817 [FRAMED]" + description.substr(description.find("\r\n"));
  folder.write("Rigs/FRAMED.RIG", description);
  writeIni("[Serial Devices]\r\nCOM1=" + pty.devicePath() + "\r\n");
  auto& rig = station::devices.DeviceTable[station::RIG1];
  rig = {"FRAMED", "1", "4800", "8", "2", "N", "0", "ON", "ON"};
  station::devices.RigOn = -1;
  station::devices.CurrentStation = 1;
  station::LOADRIGFILE(folder / "Rigs/FRAMED.RIG");
  ASSERT_TRUE(station::rigDescription.framed);
  std::int16_t device = station::RIG1;
  station::OPENCOMPORT(device);
  ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();

  zol::testing::ClusterNode node({"Please enter your call: ",
                                  {"DX de W3LPL:     14025.0  JA1XYZ" + std::string(39, ' ') + "1344Z\r\n"},
                                  1000});
  cluster::settings.TelnetOn = -1;
  cluster::settings.TelnetLastSite = "127.0.0.1:" + std::to_string(node.port());
  cluster::TELNETCONNECT();
  ASSERT_NE(cluster::telnet.TelnetSocket, 0);

  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::loop.loggingScreenShown = -1;
  shell::settings.autoLogging = -1;
  shell::settings.BottomWindowMode = 3;
  shell::TIMERON();
  const auto start = std::chrono::steady_clock::now();
  station::SETRIGFREQ("14.030");
  const auto took = std::chrono::steady_clock::now() - start;
  shell::TIMEROFF();

  EXPECT_GE(took, std::chrono::milliseconds(4000));  // the rig had its time to answer
  EXPECT_NE(cluster::spots.LastSpotRecord.find("JA1XYZ"), std::string::npos) << cluster::spots.LastSpotRecord;
  EXPECT_EQ(shell::loop.tickBusy, 0);
  const std::string frames = std::string(5, '\0') + std::string("\x01\x40\x30\x00\x01", 5) + std::string("\0\0\0\x01\0", 5);
  EXPECT_EQ(pty.read(200), frames);
}

// In a contest with its needed multipliers in the bottom window the spot goes to the line
// under the status line: the rate block's DXCC line keeps its country, the line of the
// beam heading above it stays its own.
TEST_F(BackgroundTick, TheContestSpotLineLeavesTheRateBlockAlone) {
  shell::loop.loggingScreenShown = -1;
  shell::loop.contestMode = -1;
  shell::settings.BottomWindowMode = 4;
  MHPRNTNT(" Beam Heading = 293\xF8 (113\xF8)", 10, 51, 0);
  MHPRNTNT("DXCC: ", 11, 52, 0);
  MHPRNTNT("United States", 11, 58, 0);
  cluster::spots.LastSpotRecord = LEFT(std::string("14025.0   SV1ABC") + std::string(30, ' '), 40);
  cluster::spots.LastSpotFrequency = "14.025.00";
  cluster::spots.NewSpot = cluster::spots.NewSpotShown + 1;
  runPhase(3);
  EXPECT_EQ(text(10, 51, 16), " Beam Heading = ");
  EXPECT_EQ(text(11, 52, 19), "DXCC: United States");
  EXPECT_EQ(text(35, 51, 23), " WORK SV1ABC, 14.025.00");
  EXPECT_EQ(text(35, 74, 6), "<F11> ");
}

// A window that comes back to the foreground has its bottom window drawn again, once.
TEST_F(BackgroundTick, ComingBackToTheForegroundRedrawsTheBottomWindowOnce) {
  auto& script = static_cast<console::HeadlessBackend&>(console::current().backend());
  const auto focus = [&](console::InputEvent::Type type) {
    console::InputEvent event;
    event.type = type;
    script.event(event);
    (void)ConsolePEEK();
  };
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  BACKGROUNDTICK();  // the screen is seen
  focus(console::InputEvent::Type::FocusOut);
  BACKGROUNDTICK();
  EXPECT_EQ(shell::loop.bottomWindowRedraw, 0);
  focus(console::InputEvent::Type::FocusIn);
  BACKGROUNDTICK();
  EXPECT_NE(shell::loop.bottomWindowRedraw, 0);
  shell::loop.bottomWindowRedraw = 0;
  BACKGROUNDTICK();
  EXPECT_EQ(shell::loop.bottomWindowRedraw, 0);
}

// The contest rate keeps to the four columns before "/hr", whatever its length before.
TEST_F(BackgroundTick, TheContestRateStaysBeforeItsUnit) {
  shell::loop.loggingScreenShown = -1;
  shell::loop.contestMode = -1;
  MHPRNTNT("LAST 10 QSO RATE:    /hr ", 14, 52, 0);
  const struct {
    const char* rate;
    const char* shown;
  } cases[] = {{" 1000", "LAST 10 QSO RATE:1000/hr "}, {" 12", "LAST 10 QSO RATE:  12/hr "},
               {"", "LAST 10 QSO RATE:    /hr "},   {" 36001", "LAST 10 QSO RATE:9999/hr "}};
  logscreen::rateFollowsOpenLogbook();  // the rates below are the open logbook's
  for (const auto& c : cases) {
    logscreen::screen.RateText = c.rate;
    runPhase(4);
    Tick.clockCountdown = 0;  // the block is drawn right after a clock redraw
    BACKGROUNDTICK();
    EXPECT_EQ(text(14, 52, 25), c.shown) << c.rate;
  }
}

TEST_F(BackgroundTick, BandPlanFieldShowsOutOfBandOnlyWhenAsked) {
  useTestBandPlan();
  logbook::screenQso().set(qso::frequency, "14.025");
  runPhase(4);
  EXPECT_EQ(TRIM(text(14, 26, 23)), "CW segment");
  // A frequency of three characters or fewer, or of no value, empties the field.
  for (const char* frequency : {"14", "0.000"}) {
    logbook::screenQso().set(qso::frequency, frequency);
    runPhase(4);
    EXPECT_EQ(TRIM(text(14, 26, 23)), "") << frequency;
    logbook::screenQso().set(qso::frequency, "14.025");
    runPhase(4);
    EXPECT_EQ(TRIM(text(14, 26, 23)), "CW segment");
  }

  logbook::screenQso().set(qso::frequency, "13.900");
  shell::settings.PromptFreq = 0;
  runPhase(4);
  EXPECT_EQ(TRIM(text(14, 26, 23)), "");
  EXPECT_EQ(tones_->heard(), "");

  shell::settings.SoundsOn = -1;
  shell::settings.PromptFreq = -1;
  shell::loop.tickHoldOff = 1;  // a hold-off makes the next visit write the field again
  BACKGROUNDTICK();
  runPhase(4);
  EXPECT_EQ(TRIM(text(14, 26, 23)), "OUT OF BAND");
  EXPECT_EQ(tones_->heard(), "BLEEP");
}

// A segment of the band plan entered with Auto Mode Set while the operator is in a field:
// a report or a mode being typed keeps what it shows, which the QSO takes when it is left;
// an untouched report or MODE field, the rest of the screen and the QSO follow the
// segment's mode.
TEST_F(BackgroundTick, AutoModeSetLeavesTheFieldTheOperatorIsIn) {
  useTestBandPlan();
  shell::settings.AutoModeSet = 1;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  logbook::defaultReports.sentDigi = "599";
  logbook::defaultReports.sentPhone = "59";
  struct Place {
    int field, row, column;
  };
  const Place places[] = {{2, 4, 15}, {3, 5, 15}, {9, 13, 8}};
  const struct Case {
    int field;
    const char* inField;  // typed there and not yet in the QSO
    const char* mode;
    const char* sent;
    const char* rcvd;
  } cases[] = {
      {1, nullptr, "CW", "599", "599"},
      {2, nullptr, "CW", "599", "599"},  // REPORT SENT untouched: it takes the default too
      {2, "57", "CW", "59", "599"},      // being typed: it stays
      {3, nullptr, "CW", "599", "599"},  // REPORT RCVD
      {3, "55", "CW", "599", "59"},
      {9, nullptr, "CW", "599", "599"},  // MODE untouched: it shows the segment's mode
      {9, "LSB", "USB", "59", "59"},      // a mode being typed: the segment's stays out of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + (c.inField ? std::string(" typing ") + c.inField : std::string()));
    QsoRecord& qso = logbook::screenQso();
    qso.set(qso::frequency, "14.200");
    qso.setFullMode("USB");
    Tick.lastBandPlanModeApplied.clear();
    shell::editor.ActionCode = 1;
    logscreen::DEFAULTREPORTS(-1);
    MHPRNTNT("USB  ", 13, 8, 0);
    runPhase(4);  // outside every segment
    shell::editor.ActionCode = c.field;
    shell::editor.fieldDepth = 1;
    shell::editor.fieldTyped = c.inField != nullptr;
    logscreen::screen.ReportEditDepth = c.field == 2 || c.field == 3 ? 1 : 0;
    logscreen::screen.ReportEditIsSent = c.field == 2;
    logscreen::screen.fieldInEdit.depth = 1;  // the field the logging screen edits
    logscreen::screen.fieldInEdit.field = c.field;
    shell::editor.untypedText.reset();
    for (const Place& p : places)
      if (c.inField && p.field == c.field) MHPRNTNT(PADRIGHT(c.inField, 5), p.row, p.column, 0);
    qso.set(qso::frequency, "14.025");
    runPhase(4);
    // The field editor of an untouched report goes on with the segment mode's default.
    const bool untouchedReport = (c.field == 2 || c.field == 3) && !c.inField;
    EXPECT_EQ(shell::editor.untypedText.value_or("-"), untouchedReport ? "599" : "-");
    const auto shown = [&](int field, const char* value) { return c.inField && c.field == field ? c.inField : value; };
    EXPECT_EQ(qso.fullMode(), c.mode);
    EXPECT_EQ(qso.get(qso::reportSent), c.sent);
    EXPECT_EQ(qso.get(qso::reportRcvd), c.rcvd);
    EXPECT_EQ(TRIM(text(13, 8, 5)), shown(9, c.mode));
    EXPECT_EQ(TRIM(text(4, 15, 10)), shown(2, c.sent));
    EXPECT_EQ(TRIM(text(5, 15, 10)), shown(3, c.rcvd));
  }
  shell::editor.ActionCode = 1;
  shell::editor.fieldDepth = 0;
  shell::editor.fieldTyped = false;
  logscreen::screen.ReportEditDepth = 0;
  logscreen::screen.fieldInEdit = {};
}

// The label box keeps the tick and the rig poll off while it is up: the band-plan field
// the tick would write into it stays out, also once a question of the box has given the
// tick back. F11 ends the editing like any function key, and
// the box is drawn again whole.
TEST_F(BackgroundTick, TheLabelBoxKeepsTheTickOffItAndF11EndsItsEditing) {
  useTestBandPlan();
  shell::loop.loggingScreenShown = -1;
  logbook::screenQso().set(qso::frequency, "14.025");
  QsoRecord& qso = logbook::book.QsoBuffer[logbook::fileSlot];
  qso.set(qso::callsign, "Q1ABC");
  qso.set(qso::reportSent, "599");
  auto& script = static_cast<console::HeadlessBackend&>(console::current().backend());
  std::string duringBox, afterF11;
  std::int32_t polling = 0;
  std::string afterQuestion;
  shell::TIMERON();
  script.then([&] {
    for (int i = 0; i < 8; ++i) BACKGROUNDTICK();
    duringBox = text(14, 25, 30);
    polling = shell::loop.rigOffScreen;
    // A question of the box (" Print ADDRESS labels too") gives the tick back as it closes.
    shell::loop.tickHoldOff = 0;
  });
  script.pause(1000).then([&] {
    afterQuestion = text(14, 25, 30);
    MHPRNTNT(std::string(40, '#'), 16, 20, 0);  // something drawn over the box
  });
  script.key("F11").then([&] { afterF11 = text(16, 25, 26); }).key("Esc");
  logtools::LABELFORCALL();
  EXPECT_EQ(duringBox, "<F2> PRINT QSL LABEL FOR Q1ABC");
  EXPECT_EQ(afterQuestion, "<F2> PRINT QSL LABEL FOR Q1ABC");
  EXPECT_EQ(polling, -1);
  EXPECT_EQ(afterF11, "<F3> PRINT LABEL FOR -SWL-");
  EXPECT_EQ(shell::loop.rigOffScreen, 0);
  EXPECT_EQ(shell::loop.tickHoldOff, 0);
}

}  // namespace
}  // namespace zol::program
