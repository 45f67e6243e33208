#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"

using namespace zol::console;

namespace {

struct Fixture : ::testing::Test {
  HeadlessBackend* script = nullptr;
  Console* con = nullptr;
  void SetUp() override {
    auto backend = std::make_unique<HeadlessBackend>();
    script = backend.get();
    con = &install(std::move(backend));
  }
  void TearDown() override { uninstall(); }
  std::string row(int r) { return con->shownRow(r); }
};

using Screen = Fixture;
using Input = Fixture;
using Timer = Fixture;

}  // namespace

TEST_F(Screen, WritesWrapRecolourAndReadBack) {
  con->setTextColour(31);
  con->clear();
  EXPECT_EQ(con->shownAttr(36, 80), 31);
  con->write(1, 79, "ABCD", 0);  // wraps to row 2
  EXPECT_EQ(con->text(1, 79, 4), "ABCD");
  EXPECT_EQ(row(2).substr(0, 2), "CD");
  con->write(36, 79, "XYZ", 112);  // the screen ends: "Z" is lost
  EXPECT_EQ(con->text(36, 79, 2), "XY");
  EXPECT_EQ(con->cell(36, 80).attr, 112);
  con->recolour(1, 80, 2, 79);
  EXPECT_EQ(con->cell(1, 80).attr, 79);
  EXPECT_EQ(con->cell(2, 1).attr, 79);
  EXPECT_EQ(con->cell(2, 1).ch, 'C');
  con->fill(10, 5, 11, 6, 14, '*');
  EXPECT_EQ(con->text(10, 4, 4), " ** ");
  EXPECT_EQ(con->cell(11, 6).attr, 14);
}

TEST_F(Screen, ColoursOutsideAByteAreMasked) {
  con->setTextColour(7);
  con->write(5, 1, "rgb", 13882323);  // an RGB value, not an attribute
  EXPECT_EQ(con->cell(5, 1).attr, 13882323 & 0xFF);
  con->write(5, 1, "neg", -1);
  EXPECT_EQ(con->cell(5, 1).attr, 0xFF);
  con->write(5, 1, "cur", 0);
  EXPECT_EQ(con->cell(5, 1).attr, 7);
}

TEST_F(Screen, PagesShownActiveAndCopied) {
  con->setActivePage(2);
  con->write(1, 1, "page two", 7);
  EXPECT_NE(row(1).substr(0, 8), "page two");  // page 1 is shown
  con->setShownPage(2);
  EXPECT_EQ(row(1).substr(0, 8), "page two");
  con->copyPage(2, 1);
  con->setActivePage(1);
  EXPECT_EQ(con->text(1, 1, 8), "page two");
}

TEST_F(Screen, LayersCoverWithoutChangingThePage) {
  con->clear(7);
  con->write(10, 10, "underneath", 7);
  Layer box(9, 9, 11, 20, Cell{' ', 112});
  box.write(10, 10, "box", 112);
  box.setShade(11, 20, 8);
  const int id = con->addLayer(box);
  EXPECT_EQ(row(10).substr(9, 3), "box");
  EXPECT_EQ(con->text(10, 10, 10), "underneath");  // the page is untouched
  con->write(10, 30, "clock", 7);                  // drawing beside the box goes on
  EXPECT_EQ(row(10).substr(29, 5), "clock");
  EXPECT_EQ(con->shownAttr(11, 20), 8);
  EXPECT_EQ(row(11)[19], ' ');  // a shaded cell keeps the character underneath
  con->removeLayer(id);
  EXPECT_EQ(row(10).substr(9, 10), "underneath");
}

TEST_F(Screen, PrintAtTheCursorScrollsAtTheBottom) {
  con->clear(7);
  con->setCursor(36, 1);
  con->print("last line\nnext");
  EXPECT_EQ(row(35).substr(0, 9), "last line");
  EXPECT_EQ(row(36).substr(0, 4), "next");
  EXPECT_EQ(con->cursor().row, 36);
  EXPECT_EQ(con->cursor().col, 5);
}

TEST_F(Screen, OnlyChangesReachTheBackEnd) {
  con->flush();
  const int before = script->presents();
  con->flush();
  EXPECT_EQ(script->presents(), before);
  con->write(3, 3, "x", 7);
  con->flush();
  EXPECT_EQ(script->presents(), before + 1);
  EXPECT_EQ(script->lastPresented().at(3, 3).ch, 'x');
  con->setCursor(4, 7);
  con->setCursorSize(100);
  con->flush();
  EXPECT_EQ(script->lastCursor().row, 4);
  EXPECT_EQ(script->lastCursor().size, 100);
}

TEST_F(Input, ScriptedKeysClicksAndSteps) {
  script->keys("ab").key("F1").click(3, 7).key("Alt+F");
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) seen.push_back(con->wait().key.text());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", std::string("\0\x3b", 2), ""}));
  // The click: press then release, and the pointer position is kept.
  EXPECT_EQ(con->lastEvent()->mouse.action, MouseAction::Press);
  const InputEvent release = con->wait();
  EXPECT_EQ(release.mouse.action, MouseAction::Release);
  EXPECT_EQ(con->mouseRow(), 3);
  EXPECT_EQ(con->mouseCol(), 7);
  EXPECT_EQ(con->wait().key.text(), std::string("\0\x21", 2));

  bool stepRan = false;
  script->then([&] { stepRan = true; }).keys("z");
  EXPECT_EQ(con->wait().key.ch, 'z');
  EXPECT_TRUE(stepRan);
  EXPECT_EQ(script->starvedReads(), 0);
}

TEST_F(Input, PeekReadFlushInjectAndMouseOff) {
  script->keys("xy");
  EXPECT_TRUE(con->poll(0));
  EXPECT_EQ(con->peek()->key.ch, 'x');
  EXPECT_EQ(con->read()->key.ch, 'x');
  con->flushInput();
  EXPECT_FALSE(con->poll(0));
  EXPECT_FALSE(con->read());

  con->inject(InputEvent::ofKey(specialKey(Special::Escape)));
  EXPECT_EQ(con->read()->key.ch, 27);

  con->enableMouse(false);
  script->click(5, 5).keys("k");
  EXPECT_EQ(con->wait().key.ch, 'k');  // the click was dropped
  EXPECT_EQ(con->mouseRow(), 5);       // but the pointer position still follows
  con->enableMouse(true);
}

// Clicks made while the program was busy are handled where each was made: the pointer
// position of a click read is its own, not that of a later click already come in.
TEST_F(Input, AClickTypedAheadIsWhereItWasMade) {
  script->click(12, 15).keys("14").click(13, 10).keys("x");
  EXPECT_TRUE(con->poll(0));
  EXPECT_TRUE(con->takeKey("x"));  // everything typed ahead has come in
  EXPECT_EQ(con->mouseRow(), 13);
  for (const MouseAction action : {MouseAction::Press, MouseAction::Release}) {
    EXPECT_EQ(con->read()->mouse.action, action);
    EXPECT_EQ(con->mouseRow(), 12);
    EXPECT_EQ(con->mouseCol(), 15);
  }
  EXPECT_EQ(con->read()->key.ch, '1');
  EXPECT_EQ(con->read()->key.ch, '4');
  EXPECT_EQ(con->mouseRow(), 12);
  EXPECT_EQ(con->read()->mouse.action, MouseAction::Press);
  EXPECT_EQ(con->mouseRow(), 13);
  EXPECT_EQ(con->mouseCol(), 10);
}

// A key is taken from wherever it stands among what was typed, also behind a key that
// waits to be read; the others stay in order.
TEST_F(Input, AKeyIsTakenFromBehindOthersThatStayInOrder) {
  EXPECT_FALSE(con->takeKey("\x1b"));
  script->keys("ab\x1b" "c");
  EXPECT_TRUE(con->poll(0));  // "a" waits
  EXPECT_TRUE(con->takeKey("\x1b"));
  EXPECT_FALSE(con->takeKey("\x1b"));
  std::string rest;
  while (con->poll(0)) rest += static_cast<char>(con->read()->key.ch);
  EXPECT_EQ(rest, "abc");
}

TEST_F(Input, ScrollLockIsTheProgramsToggle) {
  script->keys("a").keys("b");
  EXPECT_FALSE(con->wait().key.mods & MOD_SCROLL_LOCK);
  con->setScrollLock(true);
  EXPECT_TRUE(con->wait().key.mods & MOD_SCROLL_LOCK);
}

TEST_F(Input, KeysTypedWhileTheTerminalIsTooSmallAreDropped) {
  // A key typed before the window shrank waits; what is typed while the "too small"
  // message shows never reaches the program.
  script->keys("a");
  con->poll(0);
  script->setUsable(false);
  script->keys("q").click(5, 5).keys("\r");
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(con->poll(10));
  EXPECT_FALSE(con->read());
  script->setUsable(true);
  script->keys("w");
  EXPECT_EQ(con->wait().key.ch, 'a');
  EXPECT_EQ(con->wait().key.ch, 'w');
  EXPECT_EQ(con->mouseEvents(), 0);
}

TEST_F(Input, AnEndedScriptAnswersEscAfterAnIdleMinute) {
  const auto start = con->nowMs();
  EXPECT_EQ(con->wait().key.ch, 27);
  EXPECT_GE(con->nowMs() - start, 60000);
  EXPECT_EQ(script->starvedReads(), 1);
}

TEST_F(Timer, TicksFromKeyWaitsAndSleeps) {
  int ticks = 0;
  con->setTimer(50, [&] { ++ticks; });
  script->pause(500).keys("k");
  EXPECT_EQ(con->wait().key.ch, 'k');
  EXPECT_EQ(ticks, 10);
  con->sleep(200);
  EXPECT_EQ(ticks, 14);
  con->setTimer(0, nullptr);
  con->sleep(200);
  EXPECT_EQ(ticks, 14);
}

// A box drawn on the page that waits for keys keeps the timer's drawing (text, fills,
// colours, the cursor) off its rectangle; the program itself draws there as ever, and
// once the rectangle is given back the timer draws there again.
TEST_F(Timer, WhatTheTimerDrawsMissesARectangleKeptFromIt) {
  con->setCursor(1, 80);
  con->showCursor(false);
  con->setTimer(50, [&] {
    con->write(12, 2, std::string(60, '-'), 7);
    con->fill(14, 40, 14, 60, 7, '=');
    con->recolour(15, 40, 20, 79);
    con->setCursor(2, 12);
    con->showCursor(true);
  });
  const int id = con->keepFromTimer(3, 47, 16, 80);
  con->write(12, 47, "|", 31);  // the box's own border
  con->sleep(100);
  EXPECT_EQ(con->text(12, 40, 10), "-------|  ");
  EXPECT_EQ(con->text(14, 45, 4), "==  ");
  EXPECT_EQ(con->cell(15, 46).attr, 79);
  EXPECT_EQ(con->cell(15, 47).attr, 7);
  EXPECT_EQ(con->cell(12, 47).attr, 31);
  EXPECT_EQ(con->cursor().row, 1);
  EXPECT_FALSE(con->cursor().visible);
  con->releaseFromTimer(id);
  con->sleep(100);
  EXPECT_EQ(con->text(12, 47, 2), "--");
  EXPECT_TRUE(con->cursor().visible);
  con->setTimer(0, nullptr);
}

TEST_F(Timer, AnIdleKeyWaitWakesOnlyForTicksAndInput) {
  int ticks = 0;
  con->setTimer(50, [&] { ++ticks; });
  script->pause(1000).keys("k");
  const int before = script->waits();
  while (!con->poll(UNTIL_INPUT)) {
  }
  EXPECT_EQ(con->read()->key.ch, 'k');
  EXPECT_EQ(ticks, 20);
  EXPECT_LE(script->waits() - before, ticks + 2);
  // Without the timer the wait lasts until the key.
  con->setTimer(0, nullptr);
  script->pause(5000).keys("m");
  const int stopped = script->waits();
  EXPECT_EQ(con->wait().key.ch, 'm');
  EXPECT_LE(script->waits() - stopped, 2);
}

// A tick that puts the next one a second away leaves the wait asleep for that second;
// a key brings the tick back within one interval.
TEST_F(Timer, ADelayedTickSleepsUntilItsTimeOrAKey) {
  std::vector<std::int64_t> at;
  con->setTimer(50, [&] {
    at.push_back(con->nowMs());
    con->delayNextTick(1000);
  });
  const std::int64_t start = con->nowMs();
  script->pause(3500).keys("k");
  const int before = script->waits();
  EXPECT_EQ(con->wait().key.ch, 'k');
  ASSERT_EQ(at.size(), 4u);  // at 50, 1050, 2050 and 3050 ms
  EXPECT_EQ(at[3] - at[2], 1000);
  EXPECT_LE(script->waits() - before, 6);
  // The key came at 3500 ms: the next tick follows one interval later, not at 4050.
  con->sleep(60);
  ASSERT_EQ(at.size(), 5u);
  EXPECT_LE(at[4] - start, 3500 + 50 + 1);
  con->setTimer(0, nullptr);
}

TEST_F(Timer, OnceTheShutdownHasBegunAKeyWaitReturnsAtOnce) {
  int calls = 0;
  con->setShutdownHandler([&](ShutdownReason) { ++calls; });
  con->setTimer(50, [] {});
  con->requestShutdown(ShutdownReason::Terminate);
  const auto start = con->nowMs();
  EXPECT_TRUE(con->poll(UNTIL_INPUT));  // the Esc that closes whatever waits
  EXPECT_TRUE(con->poll(UNTIL_INPUT));
  EXPECT_EQ(calls, 1);
  EXPECT_LE(con->nowMs() - start, 2);  // no wait beyond the headless millisecond per poll
}

TEST_F(Timer, ATickThatWaitsForKeysDoesNotRunItselfAgain) {
  int ticks = 0;
  int depth = 0;
  int deepest = 0;
  con->setTimer(10, [&] {
    ++ticks;
    ++depth;
    deepest = std::max(deepest, depth);
    if (ticks == 1) {
      EXPECT_TRUE(con->inTimer());
      con->wait();  // a box opened by the tick
    }
    --depth;
  });
  script->pause(100).keys("1").pause(100).keys("2");
  EXPECT_EQ(con->wait().key.ch, '2');
  EXPECT_EQ(deepest, 1);
  EXPECT_GT(ticks, 1);
}

// A job the timer hands over (a box it was told to show) runs once the timer's call has
// returned and waits for its key with the timer going on; one handed over meanwhile comes
// after it, not inside it. Outside the timer a job runs at once.
TEST_F(Timer, AJobHandedOverByTheTimerRunsAfterItWithTheTimerGoingOn) {
  int ticks = 0;
  int ticksDuringJobs = 0;
  std::vector<std::string> order;
  con->setTimer(10, [&] {
    ++ticks;
    if (ticks != 1 && ticks != 3) return;
    con->afterTimer([&, n = std::to_string(ticks)] {
      order.push_back("start " + n);
      EXPECT_FALSE(con->inTimer());
      const int before = ticks;
      con->wait();  // the job's box
      ticksDuringJobs += ticks - before;
      order.push_back("end " + n);
    });
  });
  script->pause(100).keys("1").pause(100).keys("2").pause(100).keys("3");
  EXPECT_EQ(con->wait().key.ch, '3');
  EXPECT_EQ(order, (std::vector<std::string>{"start 1", "end 1", "start 3", "end 3"}));
  EXPECT_GE(ticksDuringJobs, 15);
  EXPECT_EQ(con->timerCallsThatWaited(), 0);  // the jobs' boxes waited beside the timer
  con->setTimer(0, nullptr);
  bool ran = false;
  con->afterTimer([&] { ran = true; });
  EXPECT_TRUE(ran);
}

// A wait for a key inside the timer's own call (a box raised there) is counted: the timer
// stands still for as long as it waits. A sleep or a look at the keys there is no such wait.
TEST_F(Timer, AWaitForAKeyInsideTheTimersCallIsCounted) {
  int ticks = 0;
  char takenInTimer = 0;
  con->setTimer(10, [&] {
    ++ticks;
    if (ticks == 2) {
      con->sleep(5);
      (void)con->keyWaiting();
    } else if (ticks == 3) {
      takenInTimer = static_cast<char>(con->wait().key.ch);
    }
  });
  script->pause(30);
  EXPECT_FALSE(con->poll(30));
  EXPECT_EQ(con->timerCallsThatWaited(), 0);
  script->pause(30).keys("x").pause(30).keys("y");
  EXPECT_EQ(con->wait().key.ch, 'y');
  EXPECT_EQ(takenInTimer, 'x');
  EXPECT_EQ(con->timerCallsThatWaited(), 1);
}

// The time a timer call spends asleep is counted, whether the console's sleep or the
// clock layer's blocks it; a sleep of the program outside the timer is not.
TEST_F(Timer, TheTimeATimersCallSleepsIsCounted) {
  int ticks = 0;
  con->setTimer(10, [&] {
    ++ticks;
    if (ticks == 2) con->sleep(7);
    if (ticks == 3) zol::sysclock::sleepMillis(3);
    if (ticks == 4) (void)con->keyWaiting();
  });
  con->sleep(100);
  EXPECT_GE(ticks, 5);
  EXPECT_EQ(con->timerMillisAsleep(), 10);
}

TEST_F(Timer, ShutdownRunsOnceFromTheWaitThenEveryWaitIsEsc) {
  int calls = 0;
  ShutdownReason got{};
  con->setShutdownHandler([&](ShutdownReason r) {
    ++calls;
    got = r;
    EXPECT_EQ(con->wait().key.ch, 27);  // a box of the exit routine closes at once
  });
  int ticks = 0;
  con->setTimer(10, [&] { ++ticks; });
  script->keys("a").hangup().keys("b");
  EXPECT_EQ(con->wait().key.ch, 'a');
  EXPECT_EQ(con->wait().key.ch, 27);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, ShutdownReason::Hangup);
  EXPECT_TRUE(con->shuttingDown());
  const int ticksAtShutdown = ticks;
  con->wait();
  con->sleep(100);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ticks, ticksAtShutdown);  // no ticks after the exit routine
}

// A loop that polls for a key, or sleeps until something comes, sees Esc and no more
// sleeping once the shutdown has begun; one that still waits after the grace time meets
// the program's last resort, once.
TEST_F(Timer, AfterTheShutdownReadsGiveEscSleepsEndAndAStuckWaitMeetsTheLastResort) {
  struct Ended {};
  con->setShutdownHandler([](ShutdownReason) {});
  int lastResorts = 0;
  con->setLastResort([&] {
    ++lastResorts;
    throw Ended{};
  });
  script->hangup();
  const std::int64_t hungUp = con->nowMs();
  con->poll(0);
  ASSERT_TRUE(con->shuttingDown());
  EXPECT_TRUE(con->poll(0));
  EXPECT_EQ(con->peek()->key.ch, 27);
  EXPECT_EQ(con->read()->key.ch, 27);
  const std::int64_t before = con->nowMs();
  con->sleep(5000);
  EXPECT_LE(con->nowMs() - before, 1);
  // A loop that never looks at the keys.
  EXPECT_THROW(
      for (;;) con->sleep(20), Ended);
  EXPECT_EQ(lastResorts, 1);
  EXPECT_GE(con->nowMs() - hungUp, SHUTDOWN_GRACE_MS);
  con->sleep(20);  // once only
  EXPECT_EQ(lastResorts, 1);
}

TEST_F(Timer, RequestedShutdownCarriesItsReason) {
  ShutdownReason got{};
  con->setShutdownHandler([&](ShutdownReason r) { got = r; });
  con->requestShutdown(ShutdownReason::Terminate);
  con->poll(0);
  EXPECT_EQ(got, ShutdownReason::Terminate);
}
