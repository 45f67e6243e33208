// WIN-ZOL on a real terminal: the program runs in tmux at 80x36 from a fresh program
// folder and is driven with send-keys (and mouse reports); the screen is read back with
// capture-pane. Skipped where tmux is not installed.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "program_session.h"

namespace stdfs = std::filesystem;

namespace {

using zol::testing::readFile;

class WinZol : public zol::testing::ProgramSession {
 protected:
  WinZol() : ProgramSession("zol-win-zol-e2e") {}

  // Leaves the contest set-up that contest mode starts with (Esc), its contest used and saved.
  // Starts win-zol with `args` in a fresh 80x36 session; when it ends the pane records
  // the terminal modes and shows PROGRAM-ENDED.
  void start(const std::string& args) { startIn(*this, home, args); }
  static void startIn(TmuxSession& session, const stdfs::path& folder, const std::string& args) {
    session.start(programCommand(folder, args) + "; stty -a > " + (folder / "stty").string() + "; sleep 60");
  }
  // Logs a QSO with `call` on 20 m CW from the logging screen of `session`.
  static void logQso(TmuxSession& session, const std::string& call) {
    session.type(call);
    session.keys("Tab");
    session.click(12, 15);
    session.type("14.025");
    session.click(13, 10);
    session.type("cw");
    session.keys("F1");
  }
  std::string ini() { return readFile(home / "WIN-ZOL.INI"); }
  // The program on MYLOG with a QSO being typed and the File menu open over it.
  void fileMenuOverAQso() {
    start("MYLOG");
    ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
    type("k9xyz");
    keys("Tab");
    keys("M-f");
    ASSERT_TRUE(waitForText("Open logbook")) << screen();
  }
};

// The program's process id: it is the child of the pane's shell.
std::string programPid(zol::testing::TmuxSession& session) {
  const std::string shell = session.run(session.tmux("display -p -t zol '#{pane_pid}'"));
  return session.run("pgrep -P " + std::to_string(std::stol(shell)));
}

// Milliseconds until process `pid` has ended (a zombie counts as ended), at most `ms`.
long msUntilGone(pid_t pid, int ms) {
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  };
  while (elapsed() < ms) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0)) return elapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return elapsed();
}

}  // namespace

TEST_F(WinZol, FirstStartLogsAndExits) {
  start("");
  // The own callsign is asked on the first start, then the logbook dialog, where a new
  // name creates the logbook.
  ASSERT_NO_FATAL_FAILURE(firstStart());
  ASSERT_TRUE(waitForText(" Function: AUTOMATIC LOGGING")) << screen();
  EXPECT_TRUE(stdfs::exists(home / "Logs" / "MYLOG.LOG"));

  // The logging screen: menu bar, fields, state line, F-key column, status line, clock.
  const std::string s = screen();
  for (const char* text : {"File  Edit  Operation  View  Contest  Awards  Setup  Help", "CALLSIGN ►",
                           "REPORT SENT ►", "REPORT RCVD ►", "NAME ►", "CITY ►", "STATE ►", "COUNTRY ►",
                           "FREQUENCY ►", "MODE ►", "POWER LEVEL ►", "TRACK ►", "INFO ►", "QSL SENT ►",
                           "QSL RCVD ►", "MGR ►", "LoTW SENT ►", "LoTW RCVD ►", "WPX ►", "GRID ►",
                           "DXCC PREFIX ►", "CQ ZONE ►", "IOTA ►", "TEN-TEN ►", "COUNTY ►",
                           " Function: AUTOMATIC LOGGING", "<F3>", "<F4>", "<F6>", "<F7>",
                           " OPERATOR: Q1ABC ", " QSOs: 0 "})
    EXPECT_NE(s.find(text), std::string::npos) << text << "\n" << s;
  // The clock: UTC date and time, and the local time beside; it ticks.
  ASSERT_TRUE(waitFor([&] { return row(2).find("z (") != std::string::npos; })) << row(2);
  const std::string clock = row(2).substr(row(2).find("z (") - 8, 8);
  EXPECT_TRUE(waitFor([&] { return row(2).find(clock + "z (") == std::string::npos; }, 10000)) << row(2);

  // Tab and Enter move through the fields; the mouse puts the cursor into a field.
  ASSERT_TRUE(waitForCursor(2, 12)) << cursor().first << "," << cursor().second;
  type("w1aw");
  keys("Tab");
  ASSERT_TRUE(waitForCursor(4, 15)) << cursor().first << "," << cursor().second;
  EXPECT_NE(row(2).find("CALLSIGN ►W1AW"), std::string::npos) << row(2);
  keys("Enter");
  ASSERT_TRUE(waitForCursor(5, 15)) << cursor().first << "," << cursor().second;
  click(8, 10);
  ASSERT_TRUE(waitForCursor(8, 8)) << cursor().first << "," << cursor().second;
  type("Newington");
  keys("Enter");
  ASSERT_TRUE(waitForCursor(9, 9)) << cursor().first << "," << cursor().second;
  EXPECT_NE(row(8).find("CITY ►Newington"), std::string::npos) << row(8);

  // Alt+F opens the File menu; Esc closes it.
  keys("M-f");
  ASSERT_TRUE(waitForText("Open logbook")) << screen();
  EXPECT_NE(screen().find("Exit"), std::string::npos);
  keys("Escape");
  ASSERT_TRUE(waitForText("Open logbook", false)) << screen();

  // Exit: the QSO on the screen holds a callsign, so the program asks first.
  keys("M-f");
  ASSERT_TRUE(waitForText("Open logbook")) << screen();
  keys("x");
  ASSERT_TRUE(waitForText("DISCARD UNSAVED CHANGES")) << screen();
  keys("y");
  ASSERT_TRUE(waitForText("PROGRAM-ENDED")) << screen();
  EXPECT_NE(screen().find("73 de Win-ZOL* v. 1.00"), std::string::npos) << screen();

  // The terminal is back in its ordinary modes.
  ASSERT_TRUE(waitFor([&] { return stdfs::exists(home / "stty") && stdfs::file_size(home / "stty") > 0; }));
  const std::string stty = readFile(home / "stty");
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
  EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;

  // WIN-ZOL.INI holds the window, and always the last frequency, mode and rig.
  const std::string settings = ini();
  for (const char* key : {"Window Left=", "Window Top=", "Window Maximized=NO", "Mycall=Q1ABC", "Last Frequency=",
                          "Last Mode=", "Last Rig=0"})
    EXPECT_NE(settings.find(key), std::string::npos) << key << "\n" << settings;
}

TEST_F(WinZol, ContestModeFromTheCommandLine) {
  stdfs::create_directories(home);
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  start("FIELD /C");
  // The contest set-up: left with Esc, its contest used and saved.
  ASSERT_NO_FATAL_FAILURE(useContestSetup());
  ASSERT_TRUE(waitForText(" CONTEST / DX   QSO #")) << screen();
  EXPECT_NE(screen().find(" LOGBOOK: FIELD "), std::string::npos);
  EXPECT_TRUE(stdfs::exists(home / "Logs" / "FIELD.LOG"));
  keys("M-f");
  ASSERT_TRUE(waitForText("Open logbook")) << screen();
  keys("x");
  ASSERT_TRUE(waitForText("PROGRAM-ENDED")) << screen();
}

TEST_F(WinZol, ContestSwitchAloneOffersTheLogbookDialog) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  start("/C");
  ASSERT_NO_FATAL_FAILURE(useContestSetup());
  ASSERT_TRUE(waitForText("Always keep a new (separate) logbook for each contest!")) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("CONTEST LOGBOOK")) << screen();
  keys("Escape");  // cancelled: the program ends
  ASSERT_TRUE(waitForText("PROGRAM-ENDED")) << screen();
}

// Contest mode with the shipped DX contest: the first QSO of an entity is announced as a
// new multiplier, a second one of that entity on the same band is not, and the panel of
// needed multipliers pages with PgDn and PgUp.
TEST_F(WinZol, ContestAnnouncesNewMultipliersAndPagesTheNeededOnes) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  start("FIELD /C");
  ASSERT_NO_FATAL_FAILURE(useContestSetup());
  ASSERT_TRUE(waitForText(" CONTEST / DX   QSO #")) << screen();
  ASSERT_TRUE(waitForText("NEEDED MULTIPLIERS:")) << screen();
  const std::string firstPage = row(17);
  keys("PageDown");
  ASSERT_TRUE(waitFor([&] { return row(17) != firstPage; })) << screen();
  keys("PageUp");
  ASSERT_TRUE(waitFor([&] { return row(17) == firstPage; })) << screen();

  type("dl1abc");
  keys("Enter");
  ASSERT_TRUE(waitForText("NEW MULTIPLIER!")) << screen();
  // F1 asks for the mode and puts the cursor there; then the frequency, and F1 logs it.
  keys("F1");
  ASSERT_TRUE(waitForText("Please enter the MODE")) << screen();
  keys("Enter");
  type("cw");
  keys("Enter");  // on to the power
  keys("Up");
  keys("Up");  // the frequency
  type("14.025");
  keys("Enter");
  keys("F1");
  ASSERT_TRUE(waitForText("Logged @")) << screen();
  type("dl2xyz");
  keys("Enter");
  ASSERT_TRUE(waitForText("CALLSIGN \u25ba" "DL2XYZ")) << screen();
  ASSERT_TRUE(waitForText("COUNTRY \u25ba" "DL")) << screen();
  EXPECT_EQ(screen().find("NEW MULTIPLIER!"), std::string::npos) << screen();
}

// The Cabrillo entry form of the contest set-up: leaving it with a field missing says
// which; filled, it is written to CABRILLO.XXX.
TEST_F(WinZol, ContestCabrilloEntryFormIsFilledAndChecked) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  start("FIELD /C");
  ASSERT_TRUE(waitForText("Win-ZOL* CONTEST SETUP")) << screen();
  keys("F3");
  ASSERT_TRUE(waitForText("CONTEST CABRILLO INFORMATION ENTRY")) << screen();
  keys("Escape");
  ASSERT_TRUE(waitForText("Please enter an ARRL SECTION or DX")) << screen();
  keys("Enter");  // the cursor waits in LOCATION
  for (const char* value : {"ct", "single-op", "all", "low", "cw", "one", "", "q1abc", "", "", "q1abc", "john doe",
                            "1 main street", "anytown ct 06000"}) {
    if (*value) type(value);
    keys("Enter");
  }
  keys("Escape");
  ASSERT_TRUE(waitForText("Win-ZOL* CONTEST SETUP")) << screen();
  ASSERT_TRUE(waitFor([&] { return stdfs::exists(home / "Contest" / "CABRILLO.XXX"); }));
  const std::string cabrillo = readFile(home / "Contest" / "CABRILLO.XXX");
  // Calls and categories in capitals; the mailing name and address as typed.
  for (const char* value : {"CT", "SINGLE-OP", "Q1ABC", "john doe", "1 main street", "anytown ct 06000"})
    EXPECT_NE(cabrillo.find(value), std::string::npos) << value << "\n" << cabrillo;
}

TEST_F(WinZol, HangupEndsTheProgramThroughTheExitRoutine) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  start("MYLOG");
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
  const std::string pid = programPid(*this);
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(pid)), SIGTERM), 0);
  ASSERT_TRUE(waitForText("PROGRAM-ENDED")) << screen();
  EXPECT_NE(screen().find("73 de Win-ZOL*"), std::string::npos) << screen();
  EXPECT_NE(ini().find("Window Left="), std::string::npos) << ini();  // the exit routine ran
}

// The terminal killed under the program (as when an SSH link drops) with a list box open
// over a QSO being typed: the program ends within two seconds as Exit does, and a program
// started again opens the same logbook at once.
TEST_F(WinZol, AKilledTerminalEndsTheProgramAndLetsTheLogbookGo) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\nLast Frequency=7.010\r\n";
  ASSERT_NO_FATAL_FAILURE(fileMenuOverAQso());
  keys("o");
  ASSERT_TRUE(waitForText("Select or TYPE NAME of a Win-ZOL* LOGBOOK")) << screen();
  const std::string pid = programPid(*this);
  ASSERT_FALSE(pid.empty());
  kill();
  EXPECT_LT(msUntilGone(static_cast<pid_t>(std::stol(pid)), 5000), 2000);
  EXPECT_NE(ini().find("Window Left="), std::string::npos) << ini();  // the exit routine ran

  start("MYLOG");
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
  EXPECT_EQ(screen().find("already running"), std::string::npos) << screen();
  EXPECT_EQ(screen().find("in use by another"), std::string::npos) << screen();
}

// A termination signal with a question open (Exit with a QSO being typed) ends the
// program within a second as Exit does: the question is left unanswered, the farewell
// shown and the terminal given back.
TEST_F(WinZol, ATerminationSignalWithAQuestionOpenEndsWithinASecond) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  ASSERT_NO_FATAL_FAILURE(fileMenuOverAQso());
  keys("x");
  ASSERT_TRUE(waitForText("DISCARD UNSAVED CHANGES")) << screen();
  const std::string pid = programPid(*this);
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(pid)), SIGTERM), 0);
  EXPECT_LT(msUntilGone(static_cast<pid_t>(std::stol(pid)), 5000), 1000);
  ASSERT_TRUE(waitForText("PROGRAM-ENDED")) << screen();
  EXPECT_NE(screen().find("73 de Win-ZOL*"), std::string::npos) << screen();
  EXPECT_NE(ini().find("Window Left="), std::string::npos) << ini();  // the exit routine ran
  EXPECT_NE(readFile(home / "stty").find(" echo "), std::string::npos) << readFile(home / "stty");
}

// Two programs, each with its own program folder, on one logbook: the second is told that
// the logbook is in use and chooses another; once the first has ended it opens the
// logbook, and every QSO of both is in it.
TEST_F(WinZol, TwoProgramsOnOneLogbookLoseNoQso) {
  const stdfs::path otherHome = home / "second";
  stdfs::create_directories(otherHome);
  for (const stdfs::path& folder : {home, otherHome})
    std::ofstream(folder / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  const std::string shared = (home / "Logs" / "SHARED").string();

  start("SHARED");
  ASSERT_TRUE(waitForText(" LOGBOOK: SHARED ")) << screen();
  logQso(*this, "w1aw");
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();

  zol::testing::TmuxSession second("zol-win-zol-e2e-second");
  startIn(second, otherHome, shared);
  ASSERT_TRUE(second.waitForText("in use by another Win-ZOL*")) << second.screen();
  second.keys("Enter");
  ASSERT_TRUE(second.waitForText("Select or TYPE NAME of a Win-ZOL* LOGBOOK")) << second.screen();

  logQso(*this, "k1abc");
  ASSERT_TRUE(waitForText(" QSOs: 2 ")) << screen();
  keys("M-f");
  ASSERT_TRUE(waitForText("Open logbook")) << screen();
  keys("x");
  ASSERT_TRUE(waitForText("PROGRAM-ENDED")) << screen();

  second.type(shared);
  second.keys("Enter");
  ASSERT_TRUE(second.waitForText(" LOGBOOK: SHARED ")) << second.screen();
  ASSERT_TRUE(second.waitForText(" QSOs: 2 ")) << second.screen();
  logQso(second, "dl1abc");
  ASSERT_TRUE(second.waitForText(" QSOs: 3 ")) << second.screen();
  second.keys("M-f");
  ASSERT_TRUE(second.waitForText("Open logbook")) << second.screen();
  second.keys("x");
  ASSERT_TRUE(second.waitForText("PROGRAM-ENDED")) << second.screen();

  const std::string log = readFile(shared + ".LOG");
  ASSERT_EQ(log.size(), 3u * 292u);
  for (const char* call : {"W1AW", "K1ABC", "DL1ABC"}) EXPECT_NE(log.find(call), std::string::npos) << call;
}

// An operator typing and clicking on while the program is busy (held still here, as a
// loaded machine holds it) loses nothing: each click lands in the field it was made on,
// also when the next click has come in before the program reads the first.
TEST_F(WinZol, ClicksTypedAheadLandWhereTheyWereMade) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  start("MYLOG");
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
  const std::string pid = programPid(*this);
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(pid)), SIGSTOP), 0);
  logQso(*this, "dl1abc");
  ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(pid)), SIGCONT), 0);
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();
  const std::string log = readFile(home / "Logs" / "MYLOG.LOG");
  EXPECT_NE(log.find("DL1ABC"), std::string::npos);
  EXPECT_NE(log.find("14.025"), std::string::npos);
}

// A logbook held by another program is refused; with the dialog then cancelled at the
// start no logbook is open, and the program does not show the refused name and take QSOs
// it could not save: it asks for a logbook again, and a second cancel ends it. Mid-session
// the logbook in use stays open, and the QSOs typed then go into it.
TEST_F(WinZol, NoLogbookOpenAfterARefusalAsksAgainOrEnds) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  stdfs::create_directories(home / "Logs");
  const stdfs::path shared = home / "Logs" / "SHARED.LOG";
  std::ofstream(shared).close();
  const int held = ::open(shared.c_str(), O_RDWR);  // the other program's lock
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  start("SHARED");
  ASSERT_TRUE(waitForText("in use by another Win-ZOL*")) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("Select or TYPE NAME of a Win-ZOL* LOGBOOK")) << screen();
  keys("Escape");
  ASSERT_TRUE(waitForText("No logbook is open")) << screen();
  EXPECT_EQ(screen().find(" LOGBOOK: SHARED "), std::string::npos) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("Select or TYPE NAME of a Win-ZOL* LOGBOOK")) << screen();
  keys("Escape");
  ASSERT_TRUE(waitForText("PROGRAM-ENDED")) << screen();

  // Mid-session: File > Open of the held logbook, refused, the dialog cancelled.
  zol::testing::TmuxSession later("zol-win-zol-e2e-later");
  startIn(later, home, "MYLOG");
  ASSERT_TRUE(later.waitForText(" LOGBOOK: MYLOG ")) << later.screen();
  later.keys("M-f");
  ASSERT_TRUE(later.waitForText("Open logbook")) << later.screen();
  later.keys("o");
  ASSERT_TRUE(later.waitForText("Select or TYPE NAME of a Win-ZOL* LOGBOOK")) << later.screen();
  later.type(shared.string());
  later.keys("Enter");
  ASSERT_TRUE(later.waitForText("in use by another Win-ZOL*")) << later.screen();
  later.keys("Enter");
  ASSERT_TRUE(later.waitForText("Select or TYPE NAME of a Win-ZOL* LOGBOOK")) << later.screen();
  later.keys("Escape");
  ASSERT_TRUE(later.waitForText("Select or TYPE NAME of a Win-ZOL* LOGBOOK", false)) << later.screen();
  EXPECT_NE(later.screen().find(" LOGBOOK: MYLOG "), std::string::npos) << later.screen();
  EXPECT_EQ(later.screen().find("No logbook is open"), std::string::npos) << later.screen();
  logQso(later, "w1aw");
  ASSERT_TRUE(later.waitForText(" QSOs: 1 ")) << later.screen();
  EXPECT_EQ(readFile(home / "Logs" / "MYLOG.LOG").size(), 292u);
  EXPECT_EQ(stdfs::file_size(shared), 0u);
  ::close(held);
}

// Labels in the logbook's .TRK file longer than their place: each is cut where its
// field's value must begin, and the rows below keep the award pane, the last QSOs and the
// status line.
TEST_F(WinZol, LongCustomLabelsAreCutToTheirPlace) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  stdfs::create_directories(home / "Logs");
  std::ofstream(home / "Logs" / "MYLOG.TRK") << std::string(300, 'T') << "\r\n" << std::string(500, 'I') << "\r\n";
  start("MYLOG");
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
  ASSERT_TRUE(waitFor([&] { return row(16).find(" " + std::string(35, 'T') + " ►") != std::string::npos; })) << row(16);
  EXPECT_NE(row(16).find("IOTA ►"), std::string::npos) << row(16);
  EXPECT_NE(row(17).find(" " + std::string(11, 'I') + " ►"), std::string::npos) << row(17);
  EXPECT_NE(row(17).find("TEN-TEN ►"), std::string::npos) << row(17);
  EXPECT_NE(row(18).find("QSL SENT ►"), std::string::npos) << row(18);
  EXPECT_NE(row(20).find("DXCC - QSL STATUS"), std::string::npos) << screen();
  EXPECT_NE(row(27).find("LAST 6 QSOs"), std::string::npos) << screen();
  for (int r = 18; r <= 36; ++r) {
    EXPECT_EQ(row(r).find("TTT"), std::string::npos) << r << "\n" << screen();
    EXPECT_EQ(row(r).find("III"), std::string::npos) << r << "\n" << screen();
  }
  // The fields stand after their labels: what is typed there is saved in them.
  type("w1aw");
  keys("Tab");
  ASSERT_TRUE(waitForText("QSO Start: ")) << screen();
  for (const auto& [r, c, text] : {std::tuple{16, 39, "trk"}, std::tuple{17, 15, "inf"}}) {
    click(r, 5);  // on the label
    ASSERT_TRUE(waitForCursor(r, c)) << r << "," << c << "\n" << screen();
    type(text);
  }
  click(12, 15);
  type("14.025");
  click(13, 10);
  type("cw");
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();
  const std::string log = readFile(home / "Logs" / "MYLOG.LOG");
  ASSERT_EQ(log.size(), 292u);
  EXPECT_EQ(log.substr(256, 12), "trk         ");
  EXPECT_EQ(log.substr(220, 3), "inf");
}

// A journal beside the logbook in a form that no program writes (a rename taken back,
// written for one folder only) renames nothing: the operator's logbook keeps its name and
// its QSOs, the journal stays, and a box says so.
TEST_F(WinZol, AJournalNoProgramWroteLeavesTheLogbookWhereItIs) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  stdfs::create_directories(home / "Logs");
  std::string qso(292, ' ');
  qso.replace(0, 14, "20240115120000");
  qso.replace(20, 4, "W1AW");
  qso.replace(134, 2, "NN");
  qso.replace(268, 1, "0");
  qso.replace(290, 2, "\r\n");
  std::ofstream(home / "Logs" / "MAIN.LOG", std::ios::binary) << qso << qso;
  std::ofstream(home / "Logs" / "MAIN.NOT", std::ios::binary).close();
  const std::string journal =
      "WIN-ZOL FILE SET 2\r\nUNDO\r\n2\r\n584 5 8\r\nX.LOGMAIN.LOG\r\n0 5 8\r\nX.NOTMAIN.NOT\r\nEND\r\n";
  std::ofstream(home / "Logs" / "X.R_J", std::ios::binary) << journal;

  start("MAIN");
  ASSERT_TRUE(waitForText("is not carried out")) << screen();
  EXPECT_NE(screen().find("X.R_J"), std::string::npos) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText(" LOGBOOK: MAIN ")) << screen();
  ASSERT_TRUE(waitForText(" QSOs: 2 ")) << screen();
  EXPECT_EQ(readFile(home / "Logs" / "MAIN.LOG"), qso + qso);
  EXPECT_FALSE(stdfs::exists(home / "Logs" / "X.LOG"));
  EXPECT_EQ(readFile(home / "Logs" / "X.R_J"), journal);
}

// The command line: --help and --version print and end; an argument beginning with "-"
// is an option, never a logbook name, and an unknown one ends the program with a message.
TEST_F(WinZol, HelpVersionAndUnknownOptionsEndBeforeAnyLogbook) {
  struct Case {
    std::string args;
    std::string shows;
    std::string exit;
  };
  int n = 0;
  for (const Case& c : {Case{"--help", "Usage: win-zol [LOGBOOK] [/C]", "EXIT=0"},
                        Case{"--version", "win-zol 1.", "EXIT=0"},
                        Case{"-x", "unknown option \"-x\"", "EXIT=2"},
                        Case{"MYLOG --helpme", "unknown option \"--helpme\"", "EXIT=2"}}) {
    zol::testing::TmuxSession session("zol-win-zol-e2e-option" + std::to_string(++n));
    session.start("WINZOL_HOME=" + home.string() + " TERM=tmux-256color " + std::string(WIN_ZOL) + " " + c.args +
                  "; echo EXIT=$?; sleep 60");
    ASSERT_TRUE(session.waitForText("EXIT=")) << c.args << "\n" << session.screen();
    EXPECT_NE(session.screen().find(c.shows), std::string::npos) << c.args << "\n" << session.screen();
    EXPECT_NE(session.screen().find(c.exit), std::string::npos) << c.args << "\n" << session.screen();
  }
  EXPECT_FALSE(stdfs::exists(home / "Logs")) << "a logbook was made";
}

// A terminal that cannot place the cursor or clear the screen, or one that is not known,
// is told on the standard error and the program ends with a non-zero code.
TEST_F(WinZol, ATerminalThatCannotCarryTheScreenIsRefused) {
  struct Case {
    std::string term;
    std::string shows;
  };
  int n = 0;
  for (const Case& c : {Case{"dumb", "cannot place the cursor or clear the screen"},
                        Case{"no-such-terminal", "\"no-such-terminal\" is not known"}}) {
    zol::testing::TmuxSession session("zol-win-zol-e2e-term" + std::to_string(++n));
    const stdfs::path errors = home / ("stderr" + std::to_string(n));
    session.start("WINZOL_HOME=" + home.string() + " TERM=" + c.term + " " + std::string(WIN_ZOL) + " MYLOG 2>" +
                  errors.string() + "; echo EXIT=$?; sleep 60");
    ASSERT_TRUE(session.waitForText("EXIT=")) << c.term << "\n" << session.screen();
    EXPECT_NE(session.screen().find("EXIT=1"), std::string::npos) << c.term << "\n" << session.screen();
    EXPECT_NE(readFile(errors).find(c.shows), std::string::npos) << c.term << "\n" << readFile(errors);
  }
  EXPECT_FALSE(stdfs::exists(home / "Logs" / "MYLOG.LOG"));
}
