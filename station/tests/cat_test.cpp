/*
 * Tests how rig CAT commands are built and sent: for each shipped rig type, for rig descriptions
 * written inline, for a rig tuned by band and for debug and offline settings. Each test sets up a
 * rig description, opens the rig on the fixture's pty and attaches a RigSimulator that decodes
 * what arrives. It then calls station::QSYRIG, SETRIGFREQ or SETRIGMODE and checks the bytes, the
 * simulator's decoded state, the screen and the operator prompts. Setup order matters: setUpRig,
 * then openRig, then the simulator on the same pty.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "station/state.h"
#include "station/tests/station_fixture.h"

namespace zol::testing {

using logbook::screenQso;
namespace {

// Builds a byte string from integer values; each value is narrowed to char, so 0xFE keeps its bit
// pattern even where char is signed.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// Builds a 45-line rig description with CRLF endings; only the numbered lines given get text, the
// rest stay empty. Each n must be 1 to 45, since it indexes the vector as n - 1.
std::string rigText(std::initializer_list<std::pair<int, std::string>> lines) {
  std::vector<std::string> all(45);
  for (const auto& [n, text] : lines) all[static_cast<std::size_t>(n - 1)] = text;
  std::string out;
  for (const std::string& l : all) out += l + "\r\n";
  return out;
}

class CatEngine : public StationTest {
 protected:
  // What the rig received once it has taken `count` commands.
  std::string sent(RigSimulator& rig, int count) {
    // Waits up to 2000 ms for the count; on timeout the test fails but still returns whatever
    // arrived, so the comparison that follows shows the partial bytes.
    EXPECT_TRUE(rig.waitForCommands(count, 2000));
    return rig.received();
  }
};

// The expected strings are concatenated mode first, so a rig sent frequency then mode fails the
// byte comparison even when the decoded frequency and mode are right.
TEST_F(CatEngine, EachShippedRigIsTunedWithItsOwnCommands) {
  struct Case {
    std::string type;
    RigSimulator::Protocol protocol;
    std::string frequencyCommand, modeCommand;
    int modeCode;  // the rig's own code for USB
  };
  const Case cases[] = {
      {"TS-590", RigSimulator::Protocol::Text, "FA00014025000;", "MD2;", 2},
      {"FT-817", RigSimulator::Protocol::FiveByte, bytes({0x01, 0x40, 0x25, 0x00, 0x01}), bytes({0x01, 0, 0, 0, 0x07}), 1},
      {"IC-7300", RigSimulator::Protocol::Addressed, bytes({0xFE, 0xFE, 0x94, 0xE0, 0x05, 0x00, 0x50, 0x02, 0x14, 0x00, 0xFD}),
       bytes({0xFE, 0xFE, 0x94, 0xE0, 0x06, 0x01, 0xFD}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Closes the previous case's port so the next rig type can open the pty again.
    CLOSEALLFILES();
    setUpRig(c.type);
    openRig();
    RigSimulator rig(pty, c.protocol);
    std::string frequency = "14.025", mode = "USB";
    station::QSYRIG(frequency, mode);  // mode first, then the frequency
    EXPECT_EQ(sent(rig, 2), c.modeCommand + c.frequencyCommand);
    EXPECT_EQ(rig.frequency(), 14025000);
    EXPECT_EQ(rig.mode(), c.modeCode);
    EXPECT_EQ(screenQso().get(qso::mode), "USB");
    EXPECT_TRUE(prompts.messages.empty());
  }
}

// A case with an empty command expects a refusal: one prompt, and no bytes within 100 ms.
TEST_F(CatEngine, FrequencyDigitsFollowTheDescription) {
  struct Case {
    const char* name;
    std::string description;
    std::string offset, frequency;
    std::string command;  // empty: nothing may be sent, and the operator is told
  };
  const std::string text = rigText({{1, "TEXT"}, {6, "S"}, {28, "FA00000000000;"}, {29, "3"}, {30, "11"}});
  const std::string fiveByte = shippedRig("FT-817");
  const Case cases[] = {
      {"text", text, "0", "14.025", "FA00014025000;"},
      {"shown form with tens of hertz", text, "0", "14.025.30", "FA00014025300;"},
      {"transverter offset", text, "116", "144.200", "FA00028200000;"},
      {"1000 MHz and above", text, "0", "1296.1", "FA01296100000;"},
      {"BCD in tens of hertz", fiveByte, "0", "14.025", bytes({0x01, 0x40, 0x25, 0x00, 0x01})},
      {"too large for the command", fiveByte, "0", "1296.1", ""},
      {"offset larger than the frequency", text, "116", "50.1", ""},
      {"no frequency", text, "0", "abc", ""},
      {"reversed", rigText({{1, "REV"}, {7, "R"}, {28, "0A00000000"}, {29, "1"}, {30, "4"}}), "0", "14.025",
       bytes({0x00, 0x25, 0x40, 0x01, 0x0A})},
      {"binary beyond 32 bits", rigText({{1, "BIN"}, {28, "FE0000000000FD"}, {29, "2"}, {30, "5,B"}}), "0", "10368.1",
       bytes({0xFE, 0x02, 0x69, 0xFC, 0xA6, 0xA0, 0xFD})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLOSEALLFILES();
    prompts.messages.clear();
    setUpRig("RIG", c.description);
    // The offset is set after setUpRig and before openRig, so the setup does not overwrite it.
    // With offset 116, 144.200 is sent as 28.200 MHz (FA00028200000;), while 50.1 would fall below
    // zero and is refused.
    station::devices.DeviceTable[station::RIG1].offset = c.offset;
    openRig();
    RigSimulator rig(pty, RigSimulator::Protocol::FiveByte);
    station::SETRIGFREQ(c.frequency);
    // Exactly one prompt is required, so a refusal must be told once and nothing may reach the
    // rig.
    if (c.command.empty()) {
      ASSERT_EQ(prompts.messages.size(), 1u);
      EXPECT_NE(prompts.messages[0].find("cannot be set on the"), std::string::npos) << prompts.messages[0];
      EXPECT_FALSE(rig.waitForCommands(1, 100));
      EXPECT_EQ(rig.received(), "");
    } else {
      EXPECT_TRUE(prompts.messages.empty());
      // Polls up to 40 times 10 ms, about 400 ms, until as many bytes as expected have arrived,
      // then compares them exactly.
      for (int i = 0; i < 40 && rig.received().size() < c.command.size(); ++i) DELAYMILLISEC(10);
      EXPECT_EQ(rig.received(), c.command);
    }
  }
}

// With no frequency command, 14.025 goes out as "4" and 28.700.00 as "9". Text that is not a
// frequency sends nothing and raises one prompt.
TEST_F(CatEngine, TheOmniVHasNoFrequencyCommandAndIsTunedByBand) {
  // A description with no set-frequency lines: the band command goes out instead.
  const std::string omni = rigText({{1, "TEN-TEC OMNI-V"}, {2, "N"}});
  struct Case {
    const char* frequency;
    std::string sent;  // empty: nothing can be sent, and the operator is told
  };
  for (const Case& c : {Case{"14.025", "4"}, Case{"28.700.00", "9"}, Case{"abc", ""}}) {
    SCOPED_TRACE(c.frequency);
    CLOSEALLFILES();
    prompts.messages.clear();
    setUpRig("OMNI", omni);
    openRig();
    RigSimulator rig(pty, RigSimulator::Protocol::FiveByte);
    station::SETRIGFREQ(c.frequency);
    // For an empty expectation the loop ends at once, so the check holds only if nothing was sent
    // before the call returned.
    for (int i = 0; i < 40 && rig.received().size() < c.sent.size(); ++i) DELAYMILLISEC(10);
    EXPECT_EQ(rig.received(), c.sent);
    EXPECT_EQ(prompts.messages.size(), c.sent.empty() ? 1u : 0u);
  }
}

// With these identification fields set, the tuning command targets the receive VFO named in the
// text, FB instead of FA.
TEST_F(CatEngine, AnIdentifiedRigIsTunedOnItsActiveVfo) {
  setUpRig("TS-590");
  openRig();
  RigSimulator rig(pty, RigSimulator::Protocol::Text);
  station::rig.RigIdNumber = 23;
  station::rig.ReceiveVfoText = "VFO B";
  station::SETRIGFREQ("14.025");
  EXPECT_EQ(sent(rig, 1), "FB00014025000;");
}

// The rig gets the CW-reverse code, while the QSO screen logs plain CW, and a mode hold-off of 10
// is set.
TEST_F(CatEngine, ModesSelectTheirCodesAndTheScreenShowsCw) {
  setUpRig("TS-590");
  openRig();
  RigSimulator rig(pty, RigSimulator::Protocol::Text);
  station::SETRIGMODE("CWR");
  EXPECT_EQ(sent(rig, 1), "MD7;");
  EXPECT_EQ(screenQso().get(qso::mode), "CW");
  EXPECT_EQ(station::poll.modeHoldOff, 10);
  // Only one command may ever arrive, so waiting for a second within 100 ms must time out.
  station::SETRIGMODE("SSTV");  // no rig mode: nothing is sent
  EXPECT_FALSE(rig.waitForCommands(2, 100));
}

// With both flags set, QSYRIG must return within 400 ms and send only the frequency; no mode
// command follows within 100 ms.
TEST_F(CatEngine, ModeLastWithoutRigModeSendsOnlyTheFrequencyAtOnce) {
  setUpRig("TS-590");
  openRig();
  RigSimulator rig(pty, RigSimulator::Protocol::Text);
  station::rig.RigModeSetLast = -1;
  station::rig.NoRigMode = -1;
  std::string frequency = "7.025", mode = "CW";
  const auto start = std::chrono::steady_clock::now();
  station::QSYRIG(frequency, mode);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  EXPECT_EQ(sent(rig, 1), "FA00007025000;");
  EXPECT_FALSE(rig.waitForCommands(2, 100));
}

TEST_F(CatEngine, TheDebugLineShowsCommandsWithoutStoppingTheProgram) {
  // The IC-7300 is read with two commands in turn; each new one on the debug line used to
  // stop the program for 9 seconds.
  setUpRig("IC-7300");
  openRig();
  RigSimulator rig(pty, RigSimulator::Protocol::Addressed);
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::settings.autoLogging = -1;
  // Zero poll ticks makes polls run back to back. RigDebug turns on the command line in row 1.
  station::rigDescription.pollTicks = 0;
  station::rig.RigDebug = -1;
  const auto start = std::chrono::steady_clock::now();
  // Four commands and the read frequency must be reached within 3 s in total, so no debug display
  // may block.
  EXPECT_TRUE(pollUntil([&] { return screenQso().get(qso::frequency) == "14.025.00" && rig.commands() >= 4; }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
  // The first command stands to be read; the poll's next ones wait for their turn.
  EXPECT_EQ(text(1, 1, 44), " Rig Command: FEFE94E003FD (hex)            ");
  // What the operator sets shows at once.
  station::SETRIGFREQ("7.074");
  // A command the operator triggers replaces the poll command on the debug line at once.
  EXPECT_EQ(text(1, 1, 44), " Rig Command: FEFE94E0050040070700FD (hex)  ");
}

// Marking the port unavailable keeps the requested frequency in RigFrequencySet, but no command
// reaches the rig.
TEST_F(CatEngine, AnOfflineRigIsNotSentAnything) {
  setUpRig("TS-590");
  openRig();
  RigSimulator rig(pty, RigSimulator::Protocol::Text);
  station::rig.RigPortUnavailable = -1;
  station::SETRIGFREQ("14.025");
  station::SETRIGMODE("USB");
  EXPECT_EQ(station::rig.RigFrequencySet, "14.025");
  EXPECT_FALSE(rig.waitForCommands(1, 100));
}

}  // namespace
}  // namespace zol::testing
