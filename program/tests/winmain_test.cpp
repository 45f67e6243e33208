// Start-up, main loop and exit of the whole program on the headless console.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "platform/portio/recording_lines.h"
#include "program/screens.h"
#include "program/settings.h"
#include "shell/state.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"
#include "testsupport/peers/cluster_node.h"
#include "testsupport/temp_folder.h"

namespace zol::program {
namespace {

using testing::Program;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct CommandLineCase {
  std::vector<std::string> args;
  std::string logName;
  bool contest;
};

// The arguments read from a start folder that holds the folders "Logs" and "op/Logs"; a
// "$" in a name stands for that folder.
TEST(CommandLine, NameAndContestSwitch) {
  const zol::testing::TempFolder start("command-line");
  std::filesystem::create_directories(start.path() + "Logs");
  std::filesystem::create_directories(start.path() + "op/Logs");
  const std::vector<CommandLineCase> cases = {
      {{}, "", false},
      {{"MYLOG"}, "MYLOG", false},
      {{"MYLOG", "/C"}, "MYLOG", true},
      {{"/C"}, "", true},
      {{"/c"}, "", false},              // only upper case counts
      {{"MYLOG", "/c"}, "MYLOG", false},
      {{"$op/Logs/DX 2026"}, "$op/Logs/DX 2026", false},  // a path keeps its "/"
      {{"Logs/FIELD", "/C"}, "$Logs/FIELD", true},         // from the start folder
      {{"op/Logs/FIELD"}, "$op/Logs/FIELD", false},
      {{"MY", "LOG"}, "MY LOG", false},
      // A "/" that leads into no folder ends the name; a "/C" after it is the switch.
      {{"W1AW/P"}, "W1AW", false},
      {{"W1AW/C"}, "W1AW", true},
      {{"W1AW/P/C"}, "W1AW", true},
      {{"W1AW /C"}, "W1AW ", true},
      {{"W1AW/c"}, "W1AW", false},
      {{"Logs/W1AW/C"}, "$Logs/W1AW", true},
      {{"$op/Logs/W1AW/P"}, "$op/Logs/W1AW", false},
      {{"W1AW_P"}, "W1AW_P", false},
  };
  const auto inStart = [&](std::string text) {
    if (!text.empty() && text[0] == '$') text = start.path() + text.substr(1);
    return text;
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(inStart(a));
    const CommandLine line = parseCommandLine(args, start.path());
    EXPECT_EQ(line.logName, inStart(c.logName)) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.contest, c.contest) << ::testing::PrintToString(c.args);
  }
}

class Startup : public Program {};

TEST_F(Startup, FirstRunAsksTheCallsignOffersTheLogbookDialogAndEndsOnShutdown) {
  bool screenSeen = false;
  script_->keys("q1abc").key("Enter");   // the own callsign
  script_->keys("MYLOG").key("Enter");   // a new logbook
  script_->pause(200).then([&] {
    screenSeen = true;
    EXPECT_NE(row(2).find("CALLSIGN \x10"), std::string::npos) << shown();
    EXPECT_NE(row(3).find(" Function: AUTOMATIC LOGGING "), std::string::npos);
    EXPECT_NE(row(34).find(" LOGBOOK: MYLOG "), std::string::npos);
    EXPECT_NE(row(34).find(" OPERATOR: Q1ABC "), std::string::npos);
    EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
    EXPECT_TRUE(console::current().timerRunning());
    shutdown();
  });
  EXPECT_EQ(WINMAIN({}), 0);
  EXPECT_TRUE(screenSeen);
  EXPECT_EQ(ini("General", "Mycall"), "Q1ABC");
  EXPECT_TRUE(std::filesystem::exists(home() + "Logs/MYLOG.LOG"));
  EXPECT_EQ(ini("Screen", "Window Maximized"), "NO");
  EXPECT_NE(ini("Screen", "Window Left"), "<missing>");
  // Always kept, also when nothing set them.
  EXPECT_EQ(ini("General", "Last Rig"), "0");
  // The exit routine ran once: one farewell line, the timer stopped.
  EXPECT_EQ(count(shown(), "73 de Win-ZOL*"), 1u) << shown();
  EXPECT_FALSE(console::current().timerRunning());
  EXPECT_NE(shell::loop.quitFlag, 0);
}

TEST_F(Startup, TheShutdownCallbackOnlySetsTheFlag) {
  console::current().setTimer(50, [] {});
  EXPECT_EQ(SHUTDOWNHANDLER(2), 1);
  EXPECT_NE(shell::loop.quitFlag, 0);
  EXPECT_TRUE(console::current().timerRunning());
  EXPECT_EQ(count(shown(), "73 de"), 0u);
  SAVEANDCLOSE();
  SAVEANDCLOSE();
  EXPECT_EQ(count(shown(), "73 de"), 1u);
}

TEST_F(Startup, CancellingTheLogbookDialogEndsTheProgram) {
  writeIni("[General]\r\nMycall=Q1ABC\r\nLast Frequency=14.025\r\nLast Mode=CW\r\n");
  script_->key("Esc");
  EXPECT_EQ(WINMAIN({}), 0);
  EXPECT_EQ(count(shown(), "73 de Win-ZOL*"), 1u);
}

// The exit keeps the last frequency, mode and rig in every case: after a start whose
// logbook dialog was cancelled, with the rig in use, after the settings were loaded again
// (the QSO data interface turned off), whatever the file held before.
struct LastValuesCase {
  const char* what;
  std::string settings;
  bool cancelled;
  std::function<void()> meanwhile;
  std::string frequency, mode, rig;
};

void PrintTo(const LastValuesCase& c, std::ostream* os) { *os << c.what; }

class LastValues : public Program, public ::testing::WithParamInterface<LastValuesCase> {};

TEST_P(LastValues, TheExitAlwaysKeepsTheLastFrequencyModeAndRig) {
  const LastValuesCase& c = GetParam();
  const std::string rig = zol::testing::fileBytes(zol::testing::sourceDataFolder() + "/Rigs/TS-590.RIG");
  ASSERT_FALSE(rig.empty());
  folder.write("Rigs/TS-590.RIG", rig);
  writeIni("[General]\r\nMycall=Q1ABC\r\n" + c.settings);
  if (c.cancelled) {
    script_->key("Esc");
    EXPECT_EQ(WINMAIN({}), 0);
  } else {
    script_->pause(200).then([&] {
      c.meanwhile();
      shutdown();
    });
    EXPECT_EQ(WINMAIN({"MYLOG"}), 0);
  }
  EXPECT_EQ(ini("General", "Last Frequency"), c.frequency);
  EXPECT_EQ(ini("General", "Last Mode"), c.mode);
  EXPECT_EQ(ini("General", "Last Rig"), c.rig);
}

const std::string RIG_IN_USE = "[Screen]\r\nAUTO=1\r\n[Rig1]\r\ntype=TS-590\r\ncom=1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Startup, LastValues,
    ::testing::Values(
        LastValuesCase{"cancelled", "Last Frequency=14.025\r\nLast Mode=CW\r\n", true, {}, "14.025", "CW", "0"},
        LastValuesCase{"cancelled with the rig in use", RIG_IN_USE, true, {}, "", "", "1"},
        // The rig never heard: the stored frequency and mode stay for the next start.
        LastValuesCase{"cancelled with the rig in use and stored values",
                       "Last Frequency=14.074.00\r\nLast Mode=USB\r\n" + RIG_IN_USE, true, {}, "14.074.00", "USB", "1"},
        LastValuesCase{"the rig in use but silent", "Last Frequency=14.074.00\r\nLast Mode=USB\r\n" + RIG_IN_USE, false,
                       [] {}, "14.074.00", "USB", "1"},
        LastValuesCase{"the rig in use, the settings loaded again", RIG_IN_USE, false,
                       [] {
                         logbook::screenQso().set(qso::frequency, "14.074");
                         logbook::screenQso().setFullMode("USB");
                         LOADSETTINGS();
                       },
                       "14.074", "USB", "1"},
        LastValuesCase{"another instance wrote meanwhile", "Last Frequency=14.025\r\nLast Mode=CW\r\nLast Rig=0\r\n",
                       false,
                       [] {
                         for (const auto& [key, value] :
                              {std::pair{"Last Frequency", "7.010"}, {"Last Mode", "SSB"}, {"Last Rig", "2"}})
                           ASSERT_TRUE(storeSetting(programFolder() + "WIN-ZOL.INI", "General", key, value));
                         logbook::screenQso().setFullMode("RTTY");
                       },
                       "14.025", "RTTY", "0"}),
    [](const ::testing::TestParamInfo<LastValuesCase>& info) {
      std::string name;
      for (const char c : std::string(info.param.what))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

TEST_F(Startup, ExitWithAnEmptyCallsignEndsAtOnce) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  script_->pause(200).key("Alt+F").keys("x");
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);
  EXPECT_TRUE(script_->scriptDone());
  EXPECT_TRUE(std::filesystem::exists(home() + "Logs/MYLOG.LOG"));
  EXPECT_EQ(count(shown(), "73 de Win-ZOL*"), 1u);
}

TEST_F(Startup, ExitWithACallsignAsksAndNoKeepsTheQso) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  int questions = 0;
  script_->pause(200).keys("w1aw").key("Tab");
  script_->key("Alt+F").keys("x");
  script_->pause(200).then([&] {
    EXPECT_NE(shown().find("You are presently editing the QSO record for W1AW."), std::string::npos) << shown();
    ++questions;
  });
  script_->keys("n");
  script_->pause(200).then([&] {
    EXPECT_EQ(TRIM(logbook::screenQso().get(qso::callsign)), "W1AW");
    EXPECT_NE(row(2).find("W1AW"), std::string::npos);
  });
  script_->key("Alt+F").keys("x");
  script_->pause(200).then([&] { ++questions; });
  script_->keys("y");
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);
  EXPECT_EQ(questions, 2);
}

// An edit by callsign that finds nothing says so in the box's border and in a box that
// names the logbook in capitals, whatever case it was typed in.
TEST_F(Startup, AnEditByCallsignThatFindsNothingSaysSo) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  writeLogbook("mylog", {"W1AW"});
  std::string told;
  script_->pause(200).key("Ctrl+E");
  script_->pause(200).keys("zz9zz").key("Enter");
  script_->pause(300).then([&] { told = shown(); });
  script_->key("Enter");
  script_->pause(200).then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"mylog"}), 0);
  EXPECT_NE(told.find("No matching entries found in logbook"), std::string::npos) << told;
  EXPECT_NE(told.find("MYLOG."), std::string::npos) << told;
  EXPECT_NE(told.find(" Entries Found = 0 "), std::string::npos) << told;
}

TEST_F(Startup, ContestModeFromTheCommandLineLogsAutomatically) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Screen]\r\nAUTO=0\r\n");
  useShippedContestSetup();  // the contest set-up as it stands, completed: used and saved
  script_->pause(200).then([&] {
    EXPECT_NE(shell::settings.autoLogging, 0);
    EXPECT_NE(shell::loop.contestMode, 0);
    EXPECT_NE(row(3).find(" CONTEST / DX   QSO #"), std::string::npos) << shown();
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"FIELD", "/C"}), 0);
  EXPECT_TRUE(std::filesystem::exists(home() + "Logs/FIELD.LOG"));
}

TEST_F(Startup, ContestSwitchAloneShowsTheLogbookDialog) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  useShippedContestSetup();  // the contest set-up as it stands, completed
  script_->key("Enter");  // the reminder to keep a logbook per contest
  script_->pause(200).then([&] { EXPECT_NE(shown().find("CONTEST LOGBOOK"), std::string::npos) << shown(); });
  script_->key("Esc");
  EXPECT_EQ(WINMAIN({"/C"}), 0);
  EXPECT_NE(shell::loop.contestMode, 0);
}

TEST_F(Startup, ALogbookNameWithoutFolderOpensInTheLogsFolder) {
  std::filesystem::create_directories(home() + "Other");
  writeIni("[General]\r\nMycall=Q1ABC\r\nLast Logbook=" + home() + "Other/OLD\r\n");
  script_->pause(200).then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"NEWLOG"}), 0);
  EXPECT_EQ(logbook::book.LogFolder, home() + "Logs/");
  EXPECT_TRUE(std::filesystem::exists(home() + "Logs/NEWLOG.LOG"));
}

// A telnet connection made at start-up opens the data terminal before the logging screen
// has started a QSO: left with Esc, the screen shows a new QSO with the default power and
// QSL letters, and the QSO logged there keeps them.
// A logbook given with a folder from the folder the program is started in opens there,
// though the program then works in its program folder; a "/" after it that leads into
// no folder ends the name.
TEST_F(Startup, ALogbookWithAFolderFromTheStartFolderOpensThere) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  std::filesystem::create_directories(home() + "start/club");
  std::filesystem::current_path(home() + "start");
  script_->pause(200).then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"club/W1AW/P"}), 0);
  EXPECT_EQ(logbook::book.LogFolder, home() + "start/club/");
  EXPECT_EQ(logbook::book.LogName, "W1AW");
  EXPECT_TRUE(std::filesystem::exists(home() + "start/club/W1AW.LOG"));
  EXPECT_FALSE(std::filesystem::exists(home() + "club"));
}

TEST_F(Startup, TheTerminalOpenedAtStartLeavesANewQsoWithItsDefaults) {
  zol::testing::ClusterNode node;
  writeIni("[General]\r\nMycall=Q1ABC\r\nLast Frequency=14.025\r\nLast Mode=CW\r\n[INTERNET TELNET]\r\nstatus=ON\r\n"
           "last site=127.0.0.1:" + std::to_string(node.port()) + "\r\n");
  std::string terminal, powerRow, qslRow;
  script_->pause(200).keys("y");  // connect
  script_->pause(300).then([&] { terminal = shown(); }).key("Esc");
  script_->pause(300).then([&] { powerRow = row(14); qslRow = row(18); });
  script_->keys("w1aw").key("F1");
  script_->pause(300).then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);

  EXPECT_NE(terminal.find("DATA TERMINAL"), std::string::npos) << terminal;
  EXPECT_EQ(powerRow.substr(0, 18), " POWER LEVEL \x10" "100 ");
  EXPECT_EQ(qslRow.substr(0, 27), " QSL SENT \x10" "P   QSL RCVD \x10" "N ");
  const std::string log = folder.read("Logs/MYLOG.LOG");
  ASSERT_EQ(log.size(), QsoRecord::SIZE);
  const QsoRecord saved = QsoRecord::read(log);
  EXPECT_EQ(saved.get(qso::callsign), "W1AW");
  EXPECT_EQ(saved.get(qso::power), "100");
  EXPECT_EQ(saved.get(qso::qslSent), "P");
  EXPECT_EQ(saved.get(qso::qslRcvd), "N");
  EXPECT_EQ(saved.get(qso::lotwSent), "N");
}

// The clock the tick keeps on the cluster window's top line leaves the frame's corner.
TEST_F(Startup, TheClockOnTheClusterWindowLeavesItsFrameWhole) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  writeLogbook("mylog", {"W1AW"});
  std::string top, side;
  script_->pause(200).then([] { cluster::settings.TelnetOn = -1; }).key("F9");
  script_->pause(2500).then([&] {
    top = row(1);
    side = row(10);
  });
  script_->key("Esc").pause(200).then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"mylog"}), 0);
  ASSERT_EQ(top.size(), 80u);
  EXPECT_NE(top.find("-20"), std::string::npos) << top;  // the clock is there
  EXPECT_EQ(top[79], '\xBF') << top;                     // and the corner beside it
  EXPECT_EQ(side[79], '\xB3') << side;
}

// In contest mode too the terminal opened at start-up gives the cursor to the callsign
// field when it is left, not to the multiplier field below it.
TEST_F(Startup, TheTerminalOpenedAtStartOfAContestLeavesTheCursorAtTheCallsign) {
  zol::testing::ClusterNode node;
  writeIni("[General]\r\nMycall=Q1ABC\r\n[INTERNET TELNET]\r\nstatus=ON\r\nAuto Connect=ON\r\n"
           "last site=127.0.0.1:" + std::to_string(node.port()) + "\r\n");
  std::string terminal, callRow, multiplierRow;
  useShippedContestSetup();  // the contest set-up as it stands, completed
  script_->pause(300).then([&] { terminal = shown(); }).key("Esc");
  script_->pause(300).keys("w1aw");
  script_->pause(200).then([&] {
    callRow = row(2);
    multiplierRow = row(4);
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"FIELD", "/C"}), 0);
  EXPECT_NE(terminal.find("DATA TERMINAL"), std::string::npos) << terminal;
  EXPECT_NE(callRow.find("W1AW"), std::string::npos) << callRow;
  EXPECT_EQ(multiplierRow.find("W1AW"), std::string::npos) << multiplierRow;
}

// The logging screen comes up before the call index of the logbook is read; the first
// call typed on it still finds every QSO, and the logbook is recorded as the last one once
// loaded.
TEST_F(Startup, TheFirstCallTypedSeesTheWholeLogbook) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  writeLogbook("OLD", {"DL1ABC", "W1AW", "F5XYZ", "W1AW", "G4ABC"});
  script_->pause(200).keys("w1aw").key("Enter");
  script_->pause(200).then([&] {
    EXPECT_NE(row(1).find("ALL DUPE QSOs DISPLAYED"), std::string::npos) << shown();
    EXPECT_EQ(count(shown(), "W1AW"), 3u) << shown();  // the callsign field and both QSOs
    EXPECT_EQ(ini("General", "Last Logbook"), home() + "Logs/OLD");
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"OLD"}), 0);
}

// The first logbook of the program, read behind the first screen: the deleted-QSO note
// comes before the question for the operator of its last QSO, and the operator taken
// shows at once.
TEST_F(Startup, TheFirstLogbookAsksForItsOperatorAfterItsNoteAndShowsIt) {
  writeIni("[General]\r\nMycall=Q1ABC\r\nPrompt for Operator=YES\r\n");
  writeLogbook("OPS", {"*Q1AA", "W1AW"});
  std::ifstream in(home() + "Logs/OPS.LOG", std::ios::binary);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QsoRecord last = QsoRecord::read(log.substr(QsoRecord::SIZE));
  last.set(qso::operatorCall, "Q9OP");
  log.replace(QsoRecord::SIZE, QsoRecord::SIZE, last.write());
  std::ofstream(home() + "Logs/OPS.LOG", std::ios::binary) << log;
  std::string first, second;
  script_->pause(300).then([&] { first = shown(); }).key("Enter").pause(200);
  script_->then([&] { second = shown(); }).keys("y").pause(300);
  script_->then([&] {
    EXPECT_NE(row(4).find("Operator: Q9OP"), std::string::npos) << shown();
    EXPECT_NE(row(34).find(" OPERATOR: Q9OP "), std::string::npos) << shown();
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"OPS"}), 0);
  EXPECT_NE(first.find("NOTE: SORT logbook by DATE & TIME"), std::string::npos) << first;
  EXPECT_EQ(first.find("Switch your OPERATOR CALLSIGN"), std::string::npos) << first;
  EXPECT_NE(second.find("Switch your OPERATOR CALLSIGN to Q9OP"), std::string::npos) << second;
}

// F7's label box stays whole while the call is looked up and identified for its address:
// the identification fills the QSO but draws nothing of it over the box.
TEST_F(Startup, TheLabelBoxKeepsItsFrameWhileTheCallIsIdentified) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  writeLogbook("mylog", {"W1AW"});
  std::vector<std::string> rows;
  script_->pause(200).keys("dl1abc").key("Tab").pause(300).key("F7").pause(300).then([&] {
    for (int r = 3; r <= 20; ++r) rows.push_back(row(r));
  });
  script_->key("Esc").pause(200).then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"mylog"}), 0);
  ASSERT_EQ(rows.size(), 18u);
  for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    EXPECT_EQ(rows[i][15], '\xB3');  // the left and right sides of the frame
    EXPECT_EQ(rows[i][64], '\xB3');
  }
}

// The logbook read behind the first screen is listed among the recent logbooks from the
// File menu's first opening on.
TEST_F(Startup, TheFirstFileMenuListsTheLogbookReadBehindTheFirstScreen) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Recent Logs]\r\nLog 1=" + home() + "Logs/OTHER\r\n");
  writeLogbook("OLD", {"DL1ABC", "W1AW"});
  writeLogbook("OTHER", {"K1ABC"});
  std::string menu;
  script_->pause(300).key("Alt+F").pause(200).then([&] { menu = shown(); }).key("Esc").pause(100).key("Esc");
  script_->pause(200).then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"OLD"}), 0);
  const std::size_t first = menu.find("/OLD "), second = menu.find("/OTHER ");  // long paths are cut before the name
  ASSERT_NE(first, std::string::npos) << menu;
  ASSERT_NE(second, std::string::npos) << menu;
  EXPECT_LT(first, second) << menu;
}

// The boxes and screens that close over the logging screen leave nothing behind: the row
// below its status line is as it was before the edit box, a search, the net list or the
// viewer took it.
TEST_F(Startup, WhatClosesOverTheLoggingScreenLeavesNothingBehind) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  writeLogbook("mylog", {"W1AW", "K1ABC"});
  const struct Route {
    const char* name;
    std::vector<std::string> keys;  // key names, or "=text" typed as it stands
  } routes[] = {
      {"edit left with Esc", {"F3", "Enter", "Esc"}},
      {"edit left with Ctrl-L", {"F3", "Enter", "Ctrl+L"}},
      {"search", {"Ctrl+F", "Enter", "=2", "Enter", "Enter", "=W1AW", "Enter", "=n", "Esc"}},
      {"net list", {"F3", "Esc"}},
      {"viewer", {"Ctrl+L", "Esc"}},
  };
  std::string before;
  std::vector<std::string> after;
  script_->pause(300).then([&] { before = row(36); });
  for (const Route& route : routes) {
    for (const std::string& k : route.keys) {
      script_->pause(150);
      if (k[0] == '=') script_->keys(k.substr(1));
      else script_->key(k);
    }
    script_->pause(300).then([&] { after.push_back(row(36)); });
  }
  script_->pause(100).then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"mylog"}), 0);
  ASSERT_EQ(after.size(), std::size(routes));
  EXPECT_EQ(TRIM(before), "");
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before) << routes[i].name;
}

// A record that is no QSO, found while the logbook is read behind the first screen: the
// box that refuses the logbook stands on a screen that shows nothing of it, neither its
// count nor the bytes of that record among the last QSOs.
TEST_F(Startup, ALogbookRefusedBehindTheFirstScreenIsNotShownBehindItsBox) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  writeLogbook("JUNK", {"DL1ABC", "W1AW", "F5XYZ", "G4ABC"});
  std::ofstream(home() + "Logs/JUNK.LOG", std::ios::binary | std::ios::app) << std::string(QsoRecord::SIZE, 'x');
  std::string behindBox;
  script_->pause(300).then([&] { behindBox = shown(); }).key("Enter");
  script_->pause(100).key("Esc");  // no other logbook: the program ends
  EXPECT_EQ(WINMAIN({"JUNK"}), 0);
  EXPECT_NE(behindBox.find("This is not a valid Win-ZOL* logbook."), std::string::npos) << behindBox;
  EXPECT_EQ(behindBox.find("xxxxxxxx"), std::string::npos) << behindBox;
  EXPECT_EQ(behindBox.find("G4ABC"), std::string::npos) << behindBox;
  EXPECT_EQ(behindBox.find("QSOs: 5"), std::string::npos) << behindBox;
}

// Mid-run, a file refused in place of the logbook in use and the dialog then cancelled:
// the logbook in use stays open and loaded, and a QSO typed next is logged into it.
TEST_F(Startup, ARefusedFileAndACancelledDialogKeepTheLogbookInUse) {
  writeIni("[General]\r\nMycall=Q1ABC\r\nLast Frequency=14.025\r\nLast Mode=CW\r\n");
  writeLogbook("MYLOG", {"DL1ABC", "F5XYZ"});
  const std::string junk(1000, 'x');
  std::ofstream(home() + "Logs/BAD.LOG", std::ios::binary) << junk;
  std::string afterwards;
  script_->pause(200).key("Alt+F").keys("o");
  script_->pause(100).keys("BAD").key("Enter");
  script_->pause(100).key("Enter");  // "This is not a valid Win-ZOL* logbook."
  script_->pause(100).key("Esc");    // the dialog that follows
  script_->pause(200).then([&] { afterwards = shown(); });
  script_->keys("w1aw").key("F1");
  script_->pause(300).then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);
  EXPECT_NE(afterwards.find("LOGBOOK: MYLOG"), std::string::npos) << afterwards;
  EXPECT_NE(afterwards.find("QSOs: 2"), std::string::npos) << afterwards;
  EXPECT_EQ(logbookSize("MYLOG"), 3 * QsoRecord::SIZE);
  EXPECT_EQ(logbook::book.LogName, "MYLOG");
  EXPECT_EQ(logbook::book.QsoCount, 3);
  EXPECT_EQ(zol::testing::fileBytes(home() + "Logs/BAD.LOG"), junk);
  EXPECT_FALSE(std::filesystem::exists(home() + "Logs/BAD.NOT"));
}

// No logbook open (the one in use deleted, the dialog cancelled) and a QSO typed on the
// screen: cancelling the dialog that the main loop then shows asks before the QSO goes.
// No keeps the program and the QSO, which is logged into the logbook chosen next; Yes
// ends the program.
class NoLogbookOpen : public Startup {
 protected:
  // Runs the program to the question; `afterwards` answers it. The question's screen.
  std::string cancelWithATypedQso(const std::function<void()>& afterwards) {
    writeIni("[General]\r\nMycall=Q1ABC\r\nLast Frequency=14.025\r\nLast Mode=CW\r\n");
    writeLogbook("MYLOG", {"DL1ABC"});
    std::string question;
    script_->pause(200).keys("w1aw");
    script_->key("Alt+F").keys("d");
    script_->pause(100).keys("y");     // delete the logbook
    script_->pause(100).key("Enter");  // "Log files DELETED for MYLOG"
    script_->pause(100).key("Esc");    // the dialog that follows
    script_->pause(200).key("Enter");  // "No logbook is open."
    script_->pause(100).key("Esc");    // its dialog
    script_->pause(200).then([&] { question = shown(); });
    afterwards();
    EXPECT_EQ(WINMAIN({"MYLOG"}), 0);
    EXPECT_TRUE(script_->scriptDone());
    return question;
  }
};

TEST_F(NoLogbookOpen, NoToDiscardingTheTypedQsoKeepsItForTheLogbookChosenNext) {
  const std::string question = cancelWithATypedQso([&] {
    script_->keys("n");
    script_->pause(200).key("Enter");  // "No logbook is open." again
    script_->pause(100).keys("OTHER").key("Enter");
    script_->pause(300).key("F1");
    script_->pause(300).then([&] { shutdown(); });
  });
  EXPECT_NE(question.find("You are presently editing the QSO record for W1AW."), std::string::npos) << question;
  ASSERT_EQ(logbookSize("OTHER"), QsoRecord::SIZE);
  EXPECT_NE(zol::testing::fileBytes(home() + "Logs/OTHER.LOG").find("W1AW"), std::string::npos);
}

TEST_F(NoLogbookOpen, YesToDiscardingTheTypedQsoEndsTheProgram) {
  const std::string question = cancelWithATypedQso([&] { script_->keys("y"); });
  EXPECT_NE(question.find("You are presently editing the QSO record for W1AW."), std::string::npos) << question;
  EXPECT_EQ(count(shown(), "73 de Win-ZOL*"), 1u);
}

TEST_F(Startup, AProgramFolderThatCannotBeCreatedIsReported) {
  ::setenv("WINZOL_HOME", "/proc/no-such-folder-for-win-zol/", 1);
  bool told = false;
  script_->pause(10).then([&] { told = shown().find("cannot start without it.") != std::string::npos; });
  script_->key("Enter");
  EXPECT_EQ(WINMAIN({}), 1);
  EXPECT_TRUE(told) << shown();
}

// A rig port that does not open is told once, at the start and again when the port is
// chosen anew in the Setup menu, and the logging screen says that the rig is off line.
TEST_F(Startup, ARigPortThatDoesNotOpenIsToldOnceAndTheRigShownOffline) {
  folder.write("Rigs/TS-590.RIG", zol::testing::fileBytes(zol::testing::sourceDataFolder() + "/Rigs/TS-590.RIG"));
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Rig1]\r\ntype=TS-590\r\ncom=3\r\n[Serial Devices]\r\nCOM3=" + home() +
           "no-such-tty\r\n");
  const std::string told = "Problem opening port COM3";
  std::vector<std::string> screens;
  const auto look = [&] { screens.push_back(shown()); };
  script_->pause(300).then(look).key("Enter");  // the box of the start
  script_->pause(300).then(look);
  // Setup, Station #1 RIG, COM Port: COM3 again.
  script_->key("Alt+S").key("Home").key("Down").key("Down").key("Enter").key("Home").key("Down").key("Enter");
  script_->pause(300).key("Enter");
  script_->pause(300).then(look).key("Enter");
  script_->pause(300).then([&] {
    look();
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_NE(screens[0].find(told), std::string::npos) << screens[0];
  EXPECT_EQ(screens[1].find(told), std::string::npos) << screens[1];
  EXPECT_NE(screens[2].find(told), std::string::npos) << screens[2];
  EXPECT_EQ(screens[3].find(told), std::string::npos) << screens[3];
  for (const std::string& screen : {screens[1], screens[3]})
    EXPECT_NE(screen.find("KENWOOD TS-590 OFFLINE!"), std::string::npos) << screen;
}

// The station in use is announced at the start with its keyer, long enough to be read.
TEST_F(Startup, TheSelectedStationIsAnnouncedAtTheStart) {
  folder.write("Rigs/TS-590.RIG", zol::testing::fileBytes(zol::testing::sourceDataFolder() + "/Rigs/TS-590.RIG"));
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Rig1]\r\ntype=TS-590\r\ncom=3\r\n[Serial Devices]\r\nCOM3=" + home() +
           "no-such-tty\r\n[CW1]\r\nmodel=Built-In Keyer\r\n");
  std::string announced;
  script_->pause(1000).then([&] { announced = shown(); });
  script_->pause(1000).key("Enter");  // the rig port's box on the logging screen
  script_->pause(300).then([&] {
    EXPECT_EQ(shown().find("STATION #"), std::string::npos);  // gone again
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);
  EXPECT_NE(announced.find("STATION #1 selected"), std::string::npos) << announced;
  EXPECT_NE(announced.find("Built-In Keyer"), std::string::npos) << announced;
}

struct PortCase {
  int antenna2;
  bool driverWanted;
};

class PortDriver : public Program, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortDriver, OpensOnlyAbove500) {
  portio::RecordingLines lines;
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Antenna1]\r\nport=250\r\n[Antenna2]\r\nport=" +
           std::to_string(GetParam().antenna2) + "\r\n");
  bool open = false;
  script_->pause(200).then([&] {
    open = shell::loop.portDriverHandle > 0;
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);
  EXPECT_EQ(open, GetParam().driverWanted);
  EXPECT_EQ(lines.opens(), GetParam().driverWanted ? 1 : 0);
  EXPECT_EQ(shell::loop.portDriverHandle, 0);  // let go at exit
  EXPECT_EQ(ini("General", "VXD Init"), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Sums, PortDriver, ::testing::Values(PortCase{250, false}, PortCase{251, true}));

}  // namespace
}  // namespace zol::program
