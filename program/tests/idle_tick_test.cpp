// The pace of the background tick: an idle logging screen wakes once a second, when its
// clock turns, and a key brings the tick back at once; whatever needs the tick more often
// (a rig, a link, the spots file, the WinKey, a hold-off) keeps it at the timer's pace.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cluster/state.h"
#include "common/dates.h"
#include "common/timing.h"
#include "program/state.h"
#include "program/tests/program_fixture.h"
#include "program/tick.h"
#include "program/winmain.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::program {
namespace {

using testing::Program;

double at(const char* time) { return DATETOSERIAL("20261214") + TIMETOSERIAL(time); }

class IdleTick : public Program {};

TEST_F(IdleTick, AnIdleLoggingScreenWakesOnceASecondAndAKeyBringsTheTickBack) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  int waitsBefore = 0;
  script_->pause(2000).then([&] { waitsBefore = script_->waits(); });
  script_->pause(60000).then([&] {
    const int waits = script_->waits() - waitsBefore;
    EXPECT_GE(waits, 55);  // the clock goes on
    EXPECT_LE(waits, 70);
    clock::setFixed(at("134700"));
  });
  // A key: the clock shows the new second within one interval of the timer, not a second.
  script_->keys("w").pause(60).then([&] {
    EXPECT_EQ(text(2, 52, 19), "14-12-2026 13:47:00") << shown();
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);
}

TEST_F(IdleTick, WhatNeedsTheTickKeepsItsPace) {
  wireProgram();
  shell::loop.loggingScreenShown = -1;
  struct Case {
    const char* what;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"a rig", [] { station::devices.RigOn = -1; }},
      {"the TNC", [] { station::devices.TncOn = -1; }},
      {"the telnet cluster", [] { cluster::settings.TelnetOn = -1; }},
      {"the spots file", [] { cluster::settings.DxTelnetStatus = -1; }},
      {"the WinKey", [] { station::devices.WinKeyInUse = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tick.phase = 6;
    c.set();
    timerTick();
    EXPECT_LE(Tick.phase, 1);  // one phase, the next one in 50 ms
    station::devices.RigOn = station::devices.TncOn = station::devices.WinKeyInUse = 0;
    cluster::settings.TelnetOn = cluster::settings.DxTelnetStatus = 0;
  }
  // Nothing of that: a whole cycle at once, its clock drawn.
  Tick.phase = 6;
  timerTick();
  EXPECT_EQ(Tick.phase, 6);
  EXPECT_EQ(text(2, 52, 19), "14-12-2026 13:45:30");
}

}  // namespace
}  // namespace zol::program
