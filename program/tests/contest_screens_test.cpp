// The contest screens that take the whole console: when they close, the logging screen
// comes back with nothing of them left on the rows it does not draw itself; a terminal
// closed on one ends the program there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/basic.h"
#include "logbook/state.h"
#include "shell/state.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"
#include "station/state.h"

namespace zol::program {
namespace {

using testing::Program;

class ContestScreens : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    writeIni("[General]\r\nMycall=Q1ABC\r\nLast Frequency=14.025\r\nLast Mode=CW\r\n");
    // A complete entry form, so that it is left with Esc at once.
    const std::pair<contest::cab::Field, const char*> entries[] = {
        {contest::cab::contestName, "ARRL-DX-CW"}, {contest::cab::location, "DX"},
        {contest::cab::stationCall, "Q1ABC"},      {contest::cab::operators, "Q1ABC"},
        {contest::cab::mailName, "John Doe"},      {contest::cab::address1, "1 Main Street"},
        {contest::cab::address2, "Anytown CT 06000"}};
    for (const auto& [field, value] : entries) contest::cabrillo.set(field, value);
    contest::cabrillo.set(contest::cab::category, "SINGLE-OP ;ALL ;LOW ;CW ;ONE");
    ASSERT_TRUE(contest::writeCabrilloFile());
    contest::cabrillo = contest::CabrilloInfo{};
    ::setenv("VISUAL", "true", 1);  // the results file "opens" and closes at once
  }
  void TearDown() override {
    ::unsetenv("VISUAL");
    Program::TearDown();
  }
  // Row 36 shows no part of a frame.
  void expectBottomRowClear(const std::string& after) {
    const std::string bottom = row(36);
    for (char frame : {'\xC0', '\xC4', '\xD9', '\xB3'})
      EXPECT_EQ(bottom.find(frame), std::string::npos) << after << ": row 36 " << bottom << "\n" << shown();
  }
};

TEST_F(ContestScreens, NothingOfTheCabrilloScreensStaysOnTheLastRow) {
  useShippedContestSetup();  // the contest set-up as it stands, completed
  script_->pause(200);
  // Contest > Cabrillo Results: the entry form, the final multiplier, the score box and
  // the message that names the file.
  script_->key("Alt+C").keys("c").pause(200).key("Esc").pause(200).key("Enter").pause(200);
  script_->then([&] { EXPECT_NE(shown().find("Cabrillo File: Q1ABC.TXT"), std::string::npos) << shown(); });
  script_->key("Enter").pause(500);
  script_->then([&] { expectBottomRowClear("Cabrillo Results"); });
  // Contest > Cabrillo Info Entry alone.
  script_->key("Alt+C").keys("i").pause(200).key("Esc").pause(500);
  script_->then([&] {
    expectBottomRowClear("Cabrillo Info Entry");
    EXPECT_NE(row(34).find(" LOGBOOK: FIELD "), std::string::npos) << shown();
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"FIELD", "/C"}), 0);
}

// No to the set-up's question from the Contest menu ends contest mode as the contest
// switch does: the logging screen keeps neither the contest's exchange in its report
// fields (a CW QSO takes no default report) nor a needed-multipliers panel.
TEST_F(ContestScreens, NoInTheContestSetupLeavesNothingOfTheContestOnTheLoggingScreen) {
  useShippedContestSetup("CT");
  std::string inContest, after;
  script_->pause(200).then([&] { inContest = text(7, 2, 30); });
  script_->key("Alt+C").keys("r").pause(200).key("Esc").keys("n").pause(500);
  script_->then([&] {
    after = shown();
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"FIELD", "/C"}), 0);
  EXPECT_EQ(inContest, PADRIGHT("REPORT SENT \x10" "599 CT", 30));
  EXPECT_EQ(shell::loop.contestMode, 0);
  EXPECT_EQ(logbook::screenQso().get(qso::reportSent) + "|" + logbook::screenQso().get(qso::reportRcvd), "|");
  EXPECT_NE(after.find("REPORT SENT \x10          "), std::string::npos) << after;
  EXPECT_NE(shell::settings.BottomWindowMode, 4);
  EXPECT_EQ(after.find("NEEDED MULTIPLIERS"), std::string::npos) << after;
}

// Contest mode switched off with a QSO on the screen: normal logging goes on with the
// TRACK default, not with the contest's multiplier key that the QSO held in TRACK.
TEST_F(ContestScreens, ContestModeOffLeavesNoMultiplierKeyInTrack) {
  useShippedContestSetup();
  std::string inContest, after;
  script_->pause(200).keys("dl3abc").key("Enter").pause(300);
  script_->then([&] { inContest = logbook::screenQso().get(qso::trackField); });
  script_->key("Alt+C").keys("o").pause(300);  // off; the logbook is chosen again
  script_->keys(std::string(8, '\b') + "FIELD").key("Enter").pause(500);
  script_->then([&] {
    after = shown();
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"FIELD", "/C"}), 0);
  EXPECT_EQ(inContest, "DL");
  EXPECT_EQ(shell::loop.contestMode, 0);
  EXPECT_NE(after.find("CALLSIGN \x10" "DL3ABC"), std::string::npos) << after;
  EXPECT_EQ(logbook::screenQso().get(qso::trackField), logbook::defaultReports.track);
  EXPECT_EQ(after.find("TRACK \x10" "DL"), std::string::npos) << after;
}

// Contest mode switched on from the menu loads the logbook chosen once the contest is set
// up: its questions and notes come once, and the serial number typed is the one sent.
TEST_F(ContestScreens, ContestModeOnAsksForTheNextSerialOnce) {
  writeLogbook("FIELD", {"Q1AA", "*Q1BB", "Q1CC"});
  const std::string note = "NOTE: SORT logbook by DATE & TIME";
  std::string serialBox, noteBox, after;
  script_->pause(200).key("Enter");  // the deleted-QSO note of the start
  script_->key("Alt+C").keys("o").pause(200).key("Enter");  // on; the box about the contest module
  // The second contest, which sends serial numbers; the reminder; the logbook again.
  script_->key("F1").pause(200).key("Down").key("Enter").pause(200).key("Esc").keys("y").pause(200).key("Enter");
  script_->keys(std::string(8, '\b') + "FIELD").key("Enter").pause(300);
  script_->then([&] { serialBox = shown(); });
  script_->key("Backspace").keys("30").key("Enter").pause(300);
  script_->then([&] { noteBox = shown(); });
  script_->key("Enter").pause(300);
  script_->then([&] {
    after = shown();
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"FIELD"}), 0);
  EXPECT_NE(serialBox.find("Enter the next SERIAL NUMBER to be sent:"), std::string::npos) << serialBox;
  EXPECT_NE(noteBox.find(note), std::string::npos) << noteBox;
  EXPECT_EQ(after.find("SERIAL NUMBER to be sent"), std::string::npos) << after;
  EXPECT_EQ(after.find(note), std::string::npos) << after;
  EXPECT_NE(after.find("SERIAL NUMBER \x10" "030"), std::string::npos) << after;
  EXPECT_EQ(contest::multipliers.NextSerial, 30);
}

// The CW memories are those of the contest in use: another contest chosen in the set-up
// brings its own, and No to the set-up's question (contest mode ends) the everyday ones.
TEST_F(ContestScreens, TheKeyerMemoriesFollowTheContestOfTheSetup) {
  std::filesystem::create_directories(home() + "KEYER");
  for (const auto& [ext, text] : {std::pair<const char*, const char*>{"DAT", "EVERYDAY"}, {"01", "CONTEST ONE"}, {"02", "CONTEST TWO"}})
    std::ofstream(home() + "KEYER/KEYER." + ext, std::ios::binary) << PADRIGHT(text, 50);
  useShippedContestSetup();
  std::string first, chosen, ended;
  const auto memory = [] { return TRIM(station::keyer.CwMemoryLines.at(0)); };
  script_->pause(200).then([&] { first = memory(); });
  // Contest > Contest Rules Menu, F1: the second contest, kept.
  script_->key("Alt+C").keys("r").pause(200).key("F1").pause(200).key("Down").key("Enter").pause(300);
  script_->key("Esc").keys("y").pause(500).then([&] { chosen = memory(); });
  script_->key("Alt+C").keys("r").pause(200).key("Esc").keys("n").pause(500);
  script_->then([&] {
    ended = memory();
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"FIELD", "/C"}), 0);
  EXPECT_EQ(first, "CONTEST ONE");
  EXPECT_EQ(chosen, "CONTEST TWO");
  EXPECT_EQ(ended, "EVERYDAY");
  EXPECT_EQ(shell::loop.contestMode, 0);
}

// A terminal closed while the entry form of Cabrillo Results is open: the program ends
// there; no score is worked out, no results file written and no editor started.
TEST_F(ContestScreens, ClosingTheTerminalOnTheCabrilloFormEndsCabrilloResults) {
  ::setenv("VISUAL", (home() + "editor.sh").c_str(), 1);
  std::ofstream(home() + "editor.sh") << "#!/bin/sh\ntouch '" << home() << "editor-ran'\n";
  ::chmod((home() + "editor.sh").c_str(), 0755);
  useShippedContestSetup();
  script_->pause(200);
  script_->key("Alt+C").keys("c").pause(200);
  script_->then([&] {
    EXPECT_NE(shown().find("CABRILLO INFORMATION ENTRY"), std::string::npos) << shown();
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"FIELD", "/C"}), 0);
  EXPECT_FALSE(std::filesystem::exists(home() + "Output/Q1ABC.TXT"));
  EXPECT_FALSE(std::filesystem::exists(home() + "editor-ran"));
}

// Every box and screen left back to the contest page gives rows 3 and 4 the contest's
// texts again, the edit of a QSO picked from the F3 list too: " CONTEST / DX   QSO #"
// with the next number, and no QSO Start or Log QSO Number line, with no QSO in progress
// and with one whose start the contest takes at its save.
TEST_F(ContestScreens, TheContestRowsComeBackAfterEveryBoxLeft) {
  writeLogbook("FIELD", {"W1AW", "K1ABC"});
  useShippedContestSetup();
  struct Case {
    const char* what;
    std::vector<const char*> keys;
  };
  const Case cases[] = {
      {"an edit from the F3 list", {"F3", "Enter", "Esc"}},
      {"the F3 list left", {"F3", "Esc"}},
      {"an edit from the F3 list, another picked there", {"F3", "Enter", "F3", "Up", "Enter", "Esc"}},
      {"the notepad", {"F6", "Esc"}},
      {"the partial callsign check", {"F7", "Esc"}},
      {"an edit from the viewer", {"Ctrl+L", "F3", "Enter", "Esc", "Esc"}},
      {"an edit by callsign", {"Ctrl+E", "k", "1", "Enter", "Esc", "Esc"}},
      {"the keyer", {"Ctrl+K", "Esc"}},
      {"the spot box", {"Ctrl+D", "Esc"}},
      {"the search", {"Ctrl+F", "Esc"}},
  };
  std::vector<std::string> seen;
  script_->pause(200).keys("dl1abc").key("Enter").pause(200).key("F1").pause(200);  // the first QSO logged
  for (const bool inProgress : {false, true}) {
    for (const Case& c : cases) {
      if (inProgress) script_->key("F4").pause(200).keys("oh1ab").key("Enter").pause(200);
      for (const char* key : c.keys) script_->key(key).pause(200);
      script_->then([&, inProgress] {
        seen.push_back(std::string(c.what) + (inProgress ? ", a QSO in progress" : "") + ": " + row(3).substr(50) + "|" +
                       row(4).substr(50));
      });
    }
  }
  script_->then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"FIELD", "/C"}), 0);
  ASSERT_EQ(seen.size(), 2 * std::size(cases));
  for (const std::string& line : seen) {
    EXPECT_NE(line.find(": " " CONTEST / DX   QSO # 4"), std::string::npos) << line;
    EXPECT_EQ(line.find("Log QSO Number"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace zol::program
