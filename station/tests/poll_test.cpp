#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "common/dates.h"
#include "common/screen.h"
#include "station/tests/station_fixture.h"

namespace zol::testing {

using logbook::screenQso;
namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

class RigPolling : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    shell::settings.autoLogging = -1;
  }
  std::string frequencyShown() { return screenQso().get(qso::frequency); }
};

TEST_F(RigPolling, EachShippedRigFillsTheScreenQso) {
  struct Case {
    std::string type;
    RigSimulator::Protocol protocol;
    int lsb;  // the rig's code for LSB
  };
  for (const Case& c : {Case{"TS-590", RigSimulator::Protocol::Text, 1}, Case{"FT-817", RigSimulator::Protocol::FiveByte, 0},
                        Case{"IC-7300", RigSimulator::Protocol::Addressed, 0}}) {
    SCOPED_TRACE(c.type);
    CLOSEALLFILES();
    setUpRig(c.type);
    openRig();
    RigSimulator rig(pty, c.protocol);
    rig.setFrequency(7074000);
    rig.setMode(c.lsb);
    EXPECT_TRUE(pollUntil([&] { return frequencyShown() == "7.074.00" && screenQso().get(qso::mode) == "LSB"; }))
        << frequencyShown() << " " << screenQso().get(qso::mode);
    EXPECT_EQ(text(12, 13, 9), "7.074.00 ");
    // The rig turned: within a poll interval (9 ticks) and the reply.
    rig.setFrequency(14250000);
    const std::int32_t start = PDQTIMER();
    EXPECT_TRUE(pollUntil([&] { return frequencyShown() == "14.250.00"; }));
    EXPECT_LE(PDQTIMER() - start, 9 + 3);
    EXPECT_TRUE(prompts.messages.empty());
  }
}

// A frequency typed that the rig did not take (beyond its range) gives way to the rig's
// on the screen as in the QSO; while the operator is still in the FREQUENCY field, the
// field shows what is typed there, which the QSO takes when it is left.
TEST_F(RigPolling, TheScreenShowsTheFrequencyThatIsLogged) {
  setUpRig("TS-590");
  openRig();
  RigSimulator rig(pty, RigSimulator::Protocol::Text);
  rig.setFrequency(7074000);
  ASSERT_TRUE(pollUntil([&] { return frequencyShown() == "7.074.00"; })) << frequencyShown();
  const struct Case {
    int field;
    std::int64_t rigHz;   // where the rig is meanwhile
    const char* logged;
    const char* shown;
  } cases[] = {{1, 7074000, "7.074.00", "7.074.00"}, {8, 7075000, "7.075.00", "1296.100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    shell::editor.ActionCode = c.field;
    if (c.field != 8) screenQso().set(qso::frequency, "1296.100");
    MHPRNTNT("1296.100 ", 12, 13, 0);
    rig.setFrequency(c.rigHz);
    ASSERT_TRUE(pollUntil([&] { return frequencyShown() == c.logged; })) << frequencyShown();
    EXPECT_EQ(TRIM(text(12, 13, 9)), c.shown);
  }
  shell::editor.ActionCode = 1;
}

TEST_F(RigPolling, ARigInFskOrRttyIsLoggedInThatMode) {
  struct Case {
    std::string type;
    RigSimulator::Protocol protocol;
    int code;            // the rig's own code of one of its FSK or RTTY modes
    std::string logged;  // what its description reads that code as
    int tuned;           // the code the logged mode tunes it to
  };
  for (const Case& c : {Case{"TS-590", RigSimulator::Protocol::Text, 6, "FSK", 6},
                        Case{"TS-590", RigSimulator::Protocol::Text, 9, "RTTY", 6},  // FSK reversed
                        Case{"FT-817", RigSimulator::Protocol::FiveByte, 0x0A, "RTTY", 0x0A},
                        Case{"IC-7300", RigSimulator::Protocol::Addressed, 0x04, "RTTY", 0x04},
                        Case{"IC-7300", RigSimulator::Protocol::Addressed, 0x08, "FSK", 0x04}}) {  // RTTY reversed
    SCOPED_TRACE(c.type + " " + std::to_string(c.code));
    CLOSEALLFILES();
    setUpRig(c.type);
    openRig();
    RigSimulator rig(pty, c.protocol);
    station::poll.modeHoldOff = 0;  // the tuning of the case before holds no answer back
    const int lsb = c.protocol == RigSimulator::Protocol::Text ? 1 : 0;
    rig.setMode(lsb);
    EXPECT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == "LSB"; })) << screenQso().get(qso::mode);
    rig.setMode(c.code);
    EXPECT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == c.logged; })) << screenQso().get(qso::mode);
    // The logged mode tunes the rig back to that mode, and the screen keeps the mode set.
    rig.setMode(lsb);
    station::SETRIGMODE(c.logged);
    EXPECT_EQ(screenQso().get(qso::mode), c.logged);
    EXPECT_TRUE(pollUntil([&] { return rig.mode() == c.tuned; })) << rig.mode();
  }
}

// A mode for which the description has no code is not logged as the mode the rig was in
// before: the MODE field is emptied (the QSO cannot be logged without one) and the rig's
// code is shown beside it until the rig is in a mode the description knows again.
TEST_F(RigPolling, AModeTheDescriptionDoesNotKnowEmptiesTheModeAndIsTold) {
  struct Case {
    std::string type;
    RigSimulator::Protocol protocol;
    int usb, unknown;
    std::string shown;  // beside the MODE field
  };
  for (const Case& c : {Case{"TS-590", RigSimulator::Protocol::Text, 2, 8, "RIG MODE 08?"},
                        Case{"FT-817", RigSimulator::Protocol::FiveByte, 0x01, 0x06, "RIG MODE 06?"},  // wide FM
                        Case{"IC-7300", RigSimulator::Protocol::Addressed, 0x01, 0x17, "RIG MODE 17?"}}) {
    SCOPED_TRACE(c.type);
    CLOSEALLFILES();
    setUpRig(c.type);
    openRig();
    RigSimulator rig(pty, c.protocol);
    rig.setMode(c.usb);
    EXPECT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == "USB"; })) << screenQso().get(qso::mode);
    EXPECT_EQ(text(13, 14, 12), std::string(12, ' '));
    rig.setMode(c.unknown);
    EXPECT_TRUE(pollUntil([&] { return screenQso().get(qso::mode).empty(); })) << screenQso().get(qso::mode);
    EXPECT_EQ(text(13, 8, 5), std::string(5, ' '));
    EXPECT_EQ(text(13, 14, 12), c.shown);
    // A mode typed meanwhile stays while the rig stays where it is.
    screenQso().set(qso::mode, "SSTV");
    for (int i = 0; i < 10; ++i) (void)pollUntil([] { return false; }, 50);
    EXPECT_EQ(screenQso().get(qso::mode), "SSTV");
    rig.setMode(c.usb);
    EXPECT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == "USB"; })) << screenQso().get(qso::mode);
    EXPECT_EQ(text(13, 14, 12), std::string(12, ' '));
  }
}

TEST_F(RigPolling, TheFt817sNarrowFilterLeavesItsModeAsItIs) {
  // The FT-817 marks its narrow filter in the top bit of the mode byte.
  setUpRig("FT-817");
  openRig();
  RigSimulator rig(pty, RigSimulator::Protocol::FiveByte);
  for (const auto& [code, shown] : {std::pair{0x88, "FM"}, std::pair{0x82, "CW"}, std::pair{0x80, "LSB"}}) {
    rig.setMode(code);
    const std::string mode = shown;
    EXPECT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == mode; })) << code << ": " << screenQso().get(qso::mode);
  }
}

TEST_F(RigPolling, AnIdentifiedRigShowsItsVfos) {
  setUpRig("TS-590");
  openRig();
  RigSimulator rig(pty, RigSimulator::Protocol::Text);
  rig.setVfoB(true);
  rig.setFrequency(21074000);
  EXPECT_TRUE(pollUntil([&] { return frequencyShown() == "21.074.00" && !station::rig.OtherVfoFrequency.empty(); }));
  EXPECT_EQ(station::rig.RigIdNumber, 23);
  EXPECT_EQ(station::rig.ReceiveVfoText, "VFO B");
  EXPECT_EQ(station::rig.OtherVfoFrequency, "14.025.00  ");
  EXPECT_EQ(rig.received().rfind("ID;AI0;IF;FA;", 0), 0u) << rig.received();  // identified, then initialised

  // A reading on request (F10, a rig read by hand) gives the other VFO's frequency too.
  rig.setVfoB(false);
  rig.setFrequency(7030000);
  station::READRIGNOW();
  EXPECT_EQ(frequencyShown(), "7.030.00");
  EXPECT_EQ(station::rig.ReceiveVfoText, "VFO A");
  EXPECT_EQ(station::rig.OtherVfoFrequency, "21.074.00  ");
}

TEST_F(RigPolling, NoCallOfThePollWaitsForTheRig) {
  // The poll runs on the screen's key wait: a rig that is silent to the identification or
  // to the question for its other VFO costs no call more than a glance at the port.
  setUpRig("TS-590");
  openRig();
  std::int64_t longest = 0;
  const auto timed = [&](auto done) {
    return pollUntil([&] {
      const auto start = std::chrono::steady_clock::now();
      station::POLLRIG();
      longest = std::max<std::int64_t>(
          longest, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
      return done();
    }, 8000);
  };
  {
    // Ten tries of "ID;", four ticks each, then the rig is read as one that has no number.
    RigSimulator rig(pty, RigSimulator::Protocol::Text);
    rig.setSilent(true);
    EXPECT_TRUE(timed([&] { return rig.received().find("IF;") != std::string::npos; }));
    std::string tries;
    for (int i = 0; i < 10; ++i) tries += "ID;";
    EXPECT_EQ(rig.received().rfind(tries + "IF;", 0), 0u) << rig.received();
    EXPECT_EQ(station::rig.RigIdNumber, 0);
    EXPECT_LT(longest, 1000);  // ten tries in one call took 2.2 s
  }

  // Identified, but the rig never answers for its other VFO: the frequency follows at once.
  CLOSEALLFILES();
  setUpRig("TS-590");
  openRig();
  RigSimulator quiet(pty, RigSimulator::Protocol::Text);
  quiet.setUnanswered("FB");
  longest = 0;
  EXPECT_TRUE(timed([&] { return frequencyShown() == "14.025.00"; }));
  quiet.setFrequency(7074000);
  EXPECT_TRUE(timed([&] { return frequencyShown() == "7.074.00"; }));
  EXPECT_EQ(station::rig.RigIdNumber, 23);
  EXPECT_EQ(station::rig.OtherVfoFrequency, "");
  EXPECT_LT(longest, 200);  // the question waited four ticks (220 ms) in one call
}

TEST_F(RigPolling, ANewCommandWaitsForTheReply) {
  setUpRig("FT-817");
  openRig();
  station::rigDescription.pollTicks = 0;  // as fast as the poll is called
  RigSimulator rig(pty, RigSimulator::Protocol::FiveByte);
  rig.script({{RigSimulator::Step::Delay, {}, 300}});
  for (int i = 0; i < 5; ++i) {
    station::POLLRIG();
    DELAYMILLISEC(50);
  }
  DELAYMILLISEC(400);  // the late reply comes
  EXPECT_EQ(rig.commands(), 1);
  EXPECT_TRUE(pollUntil([&] { return frequencyShown() == "14.025.00"; }));
}

TEST_F(RigPolling, GarbledRepliesLoseNothing) {
  struct Case {
    std::string type;
    RigSimulator::Protocol protocol;
    std::string garbage;
  };
  const Case cases[] = {
      {"TS-590", RigSimulator::Protocol::Text, "IF0001x025000" + std::string(24, 'z') + ";"},
      {"TS-590", RigSimulator::Protocol::Text, std::string(38, '\xFF')},
      {"FT-817", RigSimulator::Protocol::FiveByte, bytes({0xFF, 0xAA, 0x12, 0x00, 0x02})},
      {"IC-7300", RigSimulator::Protocol::Addressed, bytes({0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFD})},
      {"IC-7300", RigSimulator::Protocol::Addressed, "short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.garbage);
    CLOSEALLFILES();
    setUpRig(c.type);
    openRig();
    station::rigDescription.pollTicks = 0;
    RigSimulator rig(pty, c.protocol);
    ASSERT_TRUE(pollUntil([&] { return frequencyShown() == "14.025.00"; }));
    rig.setFrequency(3573000);
    std::deque<RigSimulator::Step> steps;
    for (int i = 0; i < 3; ++i) steps.push_back({RigSimulator::Step::Reply, c.garbage, 0});
    rig.script(steps);
    for (int i = 0; i < 20; ++i) {
      station::POLLRIG();
      EXPECT_TRUE(frequencyShown() == "14.025.00" || frequencyShown() == "3.573.00") << frequencyShown();
      DELAYMILLISEC(20);
    }
    EXPECT_TRUE(pollUntil([&] { return frequencyShown() == "3.573.00"; }));
    EXPECT_EQ(screenQso().get(qso::mode), "CW");
  }
}

TEST_F(RigPolling, ARigThatKeepsSendingGarbageIsToldAndChangesNothing) {
  struct Case {
    std::string type;
    RigSimulator::Protocol protocol;
    std::string garbage;
    std::string shown;  // the bytes as the box shows them
  };
  // A text answer of the right length whose frequency is letters, with "6" (FSK) in the
  // mode's place and "1" in the places of transmission and VFO B; BCD bytes above 99.
  std::string text = "IF" + std::string(11, 'Q') + std::string(16, '0') + "61" + std::string(6, '1') + ";";
  text[28] = '1';
  // An answer of LSB behind two bytes of noise: of another length, and shifted.
  const std::string longer = "\xFF\xFEIF00003573000" + std::string(16, '0') + "1" + std::string(7, '0') + ";";
  const Case cases[] = {
      {"TS-590", RigSimulator::Protocol::Text, text, text},
      {"TS-590", RigSimulator::Protocol::Text, longer, "<FF><FE>" + longer.substr(2)},
      {"FT-817", RigSimulator::Protocol::FiveByte, bytes({0xFF, 0xAA, 0x12, 0x00, 0x0A}), "<FF><AA><12><00><0A>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CLOSEALLFILES();
    prompts = {};
    station::resetState();
    screenQso().blank();
    setUpRig(c.type);
    openRig();
    station::rigDescription.pollTicks = 0;
    RigSimulator rig(pty, c.protocol);
    ASSERT_TRUE(pollUntil([&] { return frequencyShown() == "14.025.00" && !station::rig.OtherVfoFrequency.empty(); }) ||
                c.protocol != RigSimulator::Protocol::Text);
    ASSERT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == "CW"; }));
    const std::string vfo = station::rig.ReceiveVfoText;
    rig.script(std::deque<RigSimulator::Step>(400, {RigSimulator::Step::Reply, c.garbage, 0}));
    prompts.buttons = {mb::IDCANCEL};
    for (int i = 0; i < 3000 && prompts.messages.empty(); ++i) {
      station::POLLRIG();
      ASSERT_EQ(frequencyShown(), "14.025.00");
      ASSERT_EQ(screenQso().get(qso::mode), "CW");
      DELAYMILLISEC(1);
    }
    EXPECT_EQ(station::rig.ReceiveVfoText, vfo);
    EXPECT_EQ(station::rig.RigTransmitting, 0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messageTitles[0], " Win-ZOL* - Rig Not Responding");
    EXPECT_EQ(prompts.messages[0].find("The " + station::rigDescription.rigName + " answers, but what it sends is no frequency:\\n" +
                                       c.shown + "\\n\\nCheck the rig's speed (baud rate) and its description Rigs/" + c.type + ".RIG."),
              0u)
        << prompts.messages[0];
  }
}

TEST_F(RigPolling, ASilentRigGetsTheBoxOnceAndRetryResumes) {
  setUpRig("FT-817");
  openRig();
  station::rigDescription.pollTicks = 0;
  RigSimulator rig(pty, RigSimulator::Protocol::FiveByte);
  rig.setSilent(true);
  prompts.buttons = {mb::IDCANCEL};
  for (int i = 0; i < 300; ++i) station::POLLRIG();
  ASSERT_EQ(prompts.messageTitles.size(), 1u);
  EXPECT_EQ(prompts.messageTitles[0], " Win-ZOL* - Rig Not Responding");
  EXPECT_EQ(prompts.messages[0], "The YAESU FT-817 is not responding.\\n\\nLogging screen FREQUENCY and MODE displays may be wrong.\\n\\n"
                                 "Click RETRY to resume automatic rig operation, or\\nclick CANCEL to inhibit any future error reports.");
  EXPECT_NE(SERIALPORT(station::devices.RigPortFile), nullptr);  // opened again after the box
  EXPECT_EQ(shell::loop.tickHoldOff, 0);

  // Retry after a new load: polling starts again and takes the rig's frequency.
  station::LOADRIGFILE(folder / "Rigs/FT-817.RIG");
  station::rigDescription.pollTicks = 0;
  prompts.buttons = {mb::IDRETRY};
  for (int i = 0; i < 300 && prompts.messages.size() < 2; ++i) station::POLLRIG();
  ASSERT_EQ(prompts.messages.size(), 2u);
  rig.setSilent(false);
  EXPECT_TRUE(pollUntil([&] { return frequencyShown() == "14.025.00"; }));
}

// Cancel holds the box back until the next full restart, also for a Kenwood-type rig that
// does not answer its identification at that restart.
TEST_F(RigPolling, AfterCancelAReloadedSilentKenwoodRigGetsTheBoxAgain) {
  setUpRig("TS-590");
  openRig();
  station::rigDescription.pollTicks = 0;
  RigSimulator rig(pty, RigSimulator::Protocol::Text);
  rig.setSilent(true);
  prompts.buttons = {mb::IDCANCEL, mb::IDCANCEL};
  const auto pollUntilBoxes = [&](std::size_t boxes) {
    for (int i = 0; i < 1000 && prompts.messages.size() < boxes; ++i) {
      station::POLLRIG();
      DELAYMILLISEC(10);
    }
    return prompts.messages.size();
  };
  ASSERT_EQ(pollUntilBoxes(1), 1u);
  station::LOADRIGFILE(folder / "Rigs/TS-590.RIG");
  station::rigDescription.pollTicks = 0;
  EXPECT_EQ(pollUntilBoxes(2), 2u);
  EXPECT_EQ(station::rig.RigIdNumber, 0);
}

TEST_F(RigPolling, ARigWhoseDescriptionDidNotLoadIsCalledByItsType) {
  setUpRig("FT-817");
  openRig();
  station::rigDescription = {};  // as at a start whose description file is missing
  station::devices.DeviceTable[station::RIG1].type = "FT-897";
  station::LOADRIGFILE(folder / "Rigs/FT-897.RIG");
  ASSERT_EQ(prompts.errors.size(), 1u);
  prompts.buttons = {mb::IDCANCEL};
  for (int i = 0; i < 300 && prompts.messages.empty(); ++i) station::POLLRIG();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].rfind("The FT-897 is not responding.", 0), 0u) << prompts.messages[0];
}

TEST_F(RigPolling, SilenceCountsInPollIntervalsNotInCallsOfThePoll) {
  // The tick calls the poll about every tick (18 a second); the FT-817 is polled every
  // 9 ticks. A rig that stops answering is reported after four checks of sixteen silent
  // intervals each, over half a minute, not after the same number of calls (3.5 s).
  setUpRig("FT-817");
  openRig();
  ASSERT_EQ(station::rigDescription.pollTicks, 9);
  RigSimulator rig(pty, RigSimulator::Protocol::FiveByte);
  rig.setSilent(true);
  clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("120000"));
  prompts.buttons = {mb::IDCANCEL};
  const double tick = 65536.0 / 1193182.0 / 86400.0;  // one tick as a day fraction
  int calls = 0;
  for (; calls < 1000 && prompts.messages.empty(); ++calls) {
    station::POLLRIG();
    clock::setFixed(clock::localSerial() + tick);
  }
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_GE(calls, 4 * 15 * 9);  // the first wait of a silence counts at once
  EXPECT_LE(calls, 5 * 17 * 9);
}

TEST_F(RigPolling, ModeHoldOffAndNeverPolling) {
  setUpRig("FT-817");
  openRig();
  station::rigDescription.pollTicks = 0;
  RigSimulator rig(pty, RigSimulator::Protocol::FiveByte);
  station::SETRIGMODE("LSB");
  rig.waitForCommands(1, 1000);
  rig.setMode(0x02);  // the rig stays on CW
  int answers = rig.commands();
  while (rig.commands() < answers + 10) {
    station::POLLRIG();
    EXPECT_EQ(screenQso().get(qso::mode), "LSB");
    DELAYMILLISEC(10);
  }
  EXPECT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == "CW"; }));

  CLOSEALLFILES();
  setUpRig("QUIET", "QUIET\r\nN\r\n\r\n\r\nAB\r\nS\r\n\r\n\r\nFA;\r\n");
  openRig();
  RigSimulator quiet(pty, RigSimulator::Protocol::Text);
  for (int i = 0; i < 50; ++i) station::POLLRIG();
  EXPECT_FALSE(quiet.waitForCommands(1, 100));
}

TEST_F(RigPolling, AnswersDecodeByTheirCoding) {
  struct Case {
    const char* name;
    std::string answer;
    bool textMode, bcd, lowFirst;
    int start, length, scale;
    std::string shown;
  };
  const Case cases[] = {
      {"text", "FA00014025000;", true, false, false, 3, 11, 1, "14.025.00"},
      {"BCD low first, scale 10", bytes({0x00, 0x25, 0x40, 0x01}), false, true, true, 1, 4, 10, "14.025.00"},
      {"binary, scale 10", bytes({0x00, 0x15, 0x66, 0x84}), false, false, false, 1, 4, 10, "14.025.00"},
      {"binary ignores low first", bytes({0x00, 0x15, 0x66, 0x84}), false, false, true, 1, 4, 10, "14.025.00"},
      {"binary beyond 32 bits", bytes({0x02, 0x69, 0xFC, 0xA6, 0xA0}), false, false, false, 1, 5, 1, "10368.100.00"},
      {"binary times a scale beyond 32 bits", bytes({0x3D, 0xCC, 0x77, 0x10}), false, false, false, 1, 4, 10, "10368.100.00"},
      {"digits with E", "FA0001E025000;", true, false, false, 3, 11, 1, ".."},
      {"field past the answer", "FA0;", true, false, false, 30, 11, 1, "0.000.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    station::rigDescription = {};
    auto& d = station::rigDescription;
    d.textMode = c.textMode;
    d.freqBcd = c.bcd;
    d.freqLowFirst = c.lowFirst;
    d.freqStart = c.start;
    d.freqLength = c.length;
    d.freqScale = c.scale;
    station::poll.freqAnswer = c.answer;
    ASSERT_TRUE(station::decodeFrequencyAnswer());
    EXPECT_EQ(station::shownFrequency(station::poll.freqDigits), c.shown);
  }
  // A BCD byte above 99 restarts the cycle.
  station::rigDescription = {};
  station::rigDescription.freqBcd = true;
  station::rigDescription.freqStart = 1;
  station::rigDescription.freqLength = 2;
  station::poll.freqAnswer = bytes({0x14, 0xA0});
  EXPECT_FALSE(station::decodeFrequencyAnswer());
}

}  // namespace
}  // namespace zol::testing
