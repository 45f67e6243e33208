// What the background tick's work waits for (the moment a memory's speed is to show, a
// follow-up command or an outside program's request due a moment after a mode change, a
// framed rig's answers, a breath between two lines of the spots file) it looks at on its
// next passes, or leaves until it has returned: no call of the timer sleeps, and what the
// operator and the devices see comes as late as it always came, and no later.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/screen.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "program/state.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/state.h"
#include "station/station.h"
#include "station/tests/station_fixture.h"
#include "testsupport/program_test.h"
#include "testsupport/pty_pair.h"
#include "winkey_emulator.h"

namespace zol::program {
namespace {

namespace fsys = std::filesystem;
using zol::testing::PtyPair;
using zol::testing::WinKeyEmulator;

constexpr int STEP_MS = 10;  // how often the test looks
constexpr int TICK_MS = 50;  // the timer's busy pace

// The FT-817's description under another name and first line: a rig that is never polled
// (so that nothing but what a mode change sends reaches it), with a follow-up command
// after each CW mode command.
std::string unpolledRig(const std::string& name) {
  std::string description = zol::testing::shippedRig("FT-817");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < description.size();) {
    std::size_t end = description.find("\r\n", at);
    if (end == std::string::npos) end = description.size();
    lines.push_back(description.substr(at, end - at));
    at = end + 2;
  }
  lines.resize(45);
  lines[0] = name;
  lines[1] = "N              ! never polled";
  lines[41] = "0000000088     ! after CW";
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

const std::string CW_COMMAND("\x02\0\0\0\x07", 5);
const std::string FOLLOW_UP("\0\0\0\0\x88", 5);

class TickDeadlines;

struct Deferred {
  const char* name;
  std::function<void(TickDeadlines&)> setUp;  // the station and the screen, before the timer runs
  std::function<void(TickDeadlines&)> start;  // what begins it, outside the timer
  std::function<bool(TickDeadlines&)> begun;  // what shows at once
  std::function<bool(TickDeadlines&)> done;   // what shows once the wait is over
  // How long after it began that shows; none: once the tick that began it has returned.
  std::optional<int> afterMs;
  std::function<void(TickDeadlines&)> alsoSeen = nullptr;  // what else holds at the end
};

void PrintTo(const Deferred& d, std::ostream* os) { *os << d.name; }

class TickDeadlines : public zol::testing::ProgramTest, public ::testing::WithParamInterface<Deferred> {
 public:
  using ProgramTest::folder;
  using ProgramTest::text;
  using ProgramTest::writeIni;

  void SetUp() override {
    ProgramTest::SetUp();
    clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("134530"));
    shell::settings.DateFormatCode = 7;
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    shell::loop.loggingScreenShown = -1;
  }
  void TearDown() override {
    shell::TIMEROFF();
    stopAnswering_ = true;
    if (answerer_.joinable()) answerer_.join();
    if (keyer) (void)station::wkClose();
    keyer.reset();
    ProgramTest::TearDown();
  }

  // A band plan TEST with a CW segment at 14.000-14.070 MHz and Auto Mode Set; the screen
  // QSO on 14.200 in USB with its reports, outside every segment.
  void useBandPlanOnUsb() {
    const std::string plans = folder.path() + "Bandplans";
    fsys::create_directories(plans);
    std::ofstream(plans + "/TEST.BPL") << "14000 14070 CW CW segment\r\n";
    shell::settings.BandplanRegion = "TEST";
    shell::settings.autoLogging = -1;
    shell::settings.AutoModeSet = 1;
    logbook::defaultReports.sentDigi = "599";
    logbook::defaultReports.sentPhone = "59";
    QsoRecord& qso = logbook::screenQso();
    qso.set(qso::frequency, "14.200");
    qso.setFullMode("USB");
    MHPRNTNT("USB  ", 13, 8, 0);
  }
  // Station 1's rig `type` on the pseudo-terminal, its port open; the band plan's USB given
  // to it before, so that the next segment's mode goes to it.
  void useRig(const std::string& type, const std::string& description) {
    zol::testing::setUpRigOnPty(folder, pty, type, description, "4800");
    std::int16_t device = station::RIG1;
    station::OPENCOMPORT(device);
    Tick.lastBandPlanModeApplied = "USB";
  }
  // Answers every 5-byte frame with an echo and an answer of five bytes each, as a framed
  // rig does; what came is kept.
  void answerEveryFrame() {
    answerer_ = std::thread([this] {
      std::string pending;
      while (!stopAnswering_) {
        pending += pty.read(5);
        while (pending.size() >= 5) {
          {
            std::lock_guard lock(answeredLock_);
            answered_ += pending.substr(0, 5);
          }
          pending.erase(0, 5);
          (void)pty.write(std::string(10, '\x11'));
        }
      }
    });
  }
  std::string framesAnswered() {
    std::lock_guard lock(answeredLock_);
    return answered_;
  }
  // What reached the rig so far.
  const std::string& fromRig() {
    fromRig_ += pty.read(5);
    return fromRig_;
  }
  bool modeShown(const char* mode) const { return TRIM(text(13, 8, 5)) == mode; }

  PtyPair pty;
  std::unique_ptr<WinKeyEmulator> keyer;

 private:
  std::string fromRig_;
  std::thread answerer_;
  std::atomic<bool> stopAnswering_{false};
  std::mutex answeredLock_;
  std::string answered_;
};

TEST_P(TickDeadlines, TheTickSleepsForNothingAndWhatItWaitedForComesOnTime) {
  const Deferred& c = GetParam();
  wireProgram();
  c.setUp(*this);
  shell::TIMERON();
  console::Console& con = console::current();
  con.sleep(600);  // the hold-off of the timer's start is over
  c.start(*this);
  const std::int64_t limit = ConsoleMillis() + 5000;
  std::int64_t begunAt = -1, doneAt = -1;
  while (doneAt < 0 && ConsoleMillis() < limit) {
    con.sleep(STEP_MS);
    if (begunAt < 0 && c.begun(*this)) begunAt = ConsoleMillis();
    if (begunAt >= 0 && c.done(*this)) doneAt = ConsoleMillis();
  }
  shell::TIMEROFF();
  ASSERT_GE(begunAt, 0) << "it never began";
  ASSERT_GE(doneAt, 0) << "what it waited for never came";
  if (c.afterMs) {
    EXPECT_GE(doneAt - begunAt, *c.afterMs - STEP_MS);
    EXPECT_LE(doneAt - begunAt, *c.afterMs + 2 * TICK_MS);
  }
  if (c.alsoSeen) c.alsoSeen(*this);
  EXPECT_EQ(con.timerMillisAsleep(), 0) << "the tick slept";
}

INSTANTIATE_TEST_SUITE_P(
    Waits, TickDeadlines,
    ::testing::Values(
        // The speed shows once a memory sent from the logging screen has gone out 1.5 s.
        Deferred{"WinKeyMemorysSpeed",
                 [](TickDeadlines& t) {
                   t.keyer = std::make_unique<WinKeyEmulator>();
                   t.writeIni("[Serial Devices]\r\nCOM5=" + t.keyer->devicePath() + "\r\n[CW KEYER]\r\nspeed=22\r\n");
                   ASSERT_EQ(station::wkSetCallback(), 0);
                   auto& d = station::devices;
                   d.DeviceTable[station::RIG1].type = "NONE";
                   d.DeviceTable[station::CW1].type = "WinKey";
                   d.DeviceTable[station::CW1].com = "5";
                   d.KeyerPortChoice = station::CW1;
                   d.WinKeyInUse = -1;
                   d.CurrentStation = 1;
                   t.keyer->setPot(17);  // 22 WPM
                   station::keyer.CwMemoryLines = {"CQ TEST"};
                 },
                 [](TickDeadlines& t) {
                   t.keyer->hold(true);  // the memory goes on for as long as the test looks
                   station::WINKEYKEYER(1);
                 },
                 [](TickDeadlines&) { return station::keyer.winKeyBusy != 0; },
                 [](TickDeadlines& t) { return t.text(34, 73, 8) == " 22 WPM "; }, 1500},
        // Without a rig the segment's mode and its reports show at once.
        Deferred{"BandPlanModeWithoutARig", [](TickDeadlines& t) { t.useBandPlanOnUsb(); },
                 [](TickDeadlines&) { logbook::screenQso().set(qso::frequency, "14.025"); },
                 [](TickDeadlines& t) { return t.modeShown("CW"); },
                 [](TickDeadlines& t) { return TRIM(t.text(4, 15, 10)) == "599" && TRIM(t.text(5, 15, 10)) == "599"; }, 0,
                 [](TickDeadlines&) {
                   EXPECT_EQ(logbook::screenQso().fullMode(), "CW");
                   EXPECT_EQ(logbook::screenQso().get(qso::reportSent), "599");
                 }},
        // A rig's follow-up command goes 50 ms after the mode command, nothing between them.
        Deferred{"FollowUpOfTheRigsMode",
                 [](TickDeadlines& t) {
                   t.useBandPlanOnUsb();
                   t.useRig("FOLLOWUP", unpolledRig("YAESU FT-817 FOLLOW-UP"));
                 },
                 [](TickDeadlines&) { logbook::screenQso().set(qso::frequency, "14.025"); },
                 [](TickDeadlines& t) { return t.modeShown("CW"); },
                 [](TickDeadlines& t) { return t.fromRig().find(FOLLOW_UP) != std::string::npos; }, 50,
                 [](TickDeadlines& t) { EXPECT_EQ(t.fromRig(), CW_COMMAND + FOLLOW_UP); }},
        // An outside rig-control program is asked for the mode 300 ms after the change.
        Deferred{"OutsideProgramsMode",
                 [](TickDeadlines& t) {
                   t.useBandPlanOnUsb();
                   fsys::create_directories(t.folder.path() + "prog");
                   t.useRig("KACHINA", "KACHINA 505DSP\r\n0.5\r\n" + t.folder.path() + "prog/\r\n4\r\n5\r\n");
                 },
                 [](TickDeadlines&) { logbook::screenQso().set(qso::frequency, "14.025"); },
                 [](TickDeadlines& t) { return t.modeShown("CW"); },
                 [](TickDeadlines& t) {
                   const std::string record = fsys::exists(t.folder.path() + "prog/KC505_01.DAT") ? t.folder.read("prog/KC505_01.DAT") : "";
                   return record.size() >= 22 && record.substr(20, 2) == std::string("\x02\0", 2);
                 },
                 300},
        // A framed rig's exchange, which waits on its answers, goes once the tick has
        // returned.
        Deferred{"FramedRigsMode",
                 [](TickDeadlines& t) {
                   t.useBandPlanOnUsb();
                   t.useRig("FRAMED", unpolledRig("YAESU FT-817 [FRAMED]"));
                   t.answerEveryFrame();
                 },
                 [](TickDeadlines&) { logbook::screenQso().set(qso::frequency, "14.025"); },
                 [](TickDeadlines& t) { return t.modeShown("CW"); },
                 [](TickDeadlines& t) {
                   const std::string frames = std::string(5, '\0') + CW_COMMAND + std::string("\0\0\0\x01\0", 5);
                   return t.framesAnswered().find(frames + frames.substr(0, 5) + FOLLOW_UP) != std::string::npos;
                 },
                 std::nullopt},
        // A line of the spots file is taken without a pause of the tick.
        Deferred{"LineOfTheSpotsFile",
                 [](TickDeadlines&) { cluster::settings.DxTelnetStatus = -1; },
                 [](TickDeadlines& t) {
                   // Once the tick has started the file afresh, the outside program writes.
                   while (!Tick.spotsFirstUse) console::current().sleep(STEP_MS);
                   const std::string spot = "DX de W3LPL:     14025.0  " + PADRIGHT("JA1XYZ", 13) + PADRIGHT("CW 599", 31) + "1344Z";
                   std::ofstream(t.folder.path() + "SPOTS.TXT", std::ios::binary | std::ios::app)
                       << PADRIGHT(spot, 76) << "\r\n";
                 },
                 [](TickDeadlines&) { return cluster::spots.LastSpotRecord.find("JA1XYZ") != std::string::npos; },
                 [](TickDeadlines&) { return true; }, 0}),
    [](const ::testing::TestParamInfo<Deferred>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zol::program
