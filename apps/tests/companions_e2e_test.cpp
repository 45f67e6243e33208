// The companions of WIN-ZOL with the real programs on a real terminal: the QSO data
// interface with DigiBridge and a stand-in for MixW, the backup from the File menu and
// from the backup program with the restore into another program folder, and the help
// with a viewer on PATH that records what it shows. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "program_session.h"
#include "vnc_keys.h"

namespace stdfs = std::filesystem;

namespace {

using zol::testing::readFile;

constexpr int SLOW = 30000;

constexpr std::size_t RECORD = 292;

class Companions : public zol::testing::ProgramSession {
 protected:
  Companions() : ProgramSession("zol-companions-e2e") {}

  void TearDown() override {
    if (mixw_) {
      std::fputs("quit\n", mixw_);
      ::pclose(mixw_);
    }
    ProgramSession::TearDown();
  }

  // Logs one QSO with the keyboard; the logbook then holds it.
  void logQso(const std::string& call) {
    type(call);
    keys("Tab");
    ASSERT_TRUE(waitForText("QSO Start: ", true, SLOW)) << screen();
    click(12, 13);
    ASSERT_TRUE(waitForCursor(12, 13)) << screen();
    type("14.025");
    click(13, 8);
    ASSERT_TRUE(waitForCursor(13, 8)) << screen();
    type("cw");
    keys("F1");
  }

  // The stand-in for MixW, serving in the test's runtime folder.
  void startMixw() {
    const std::string out = (home / "mixw.out").string();
    mixw_ = ::popen(("XDG_RUNTIME_DIR=" + runtime().string() + " " + FAKE_MIXW + " > " + out + " 2>&1").c_str(), "w");
    ASSERT_NE(mixw_, nullptr);
    ASSERT_TRUE(waitFor([&] { return readFile(out).find("ready") != std::string::npos; }, SLOW)) << readFile(out);
  }
  void mixw(const std::string& command) {
    std::fputs((command + "\n").c_str(), mixw_);
    std::fflush(mixw_);
  }
  void mixwQso(const std::string& call) {
    mixw("set QSO Call " + call);
    for (const char* item : {"Name Hans", "QTH Munich", "RstSnt 599", "RstRcv 579",
                                    "Mhz 14.070", "Mode BPSK31", "Date 20261214", "Time 134500", "EndTime 134800"})
      mixw(std::string("set QSO ") + item);
    mixw("save");
  }
  stdfs::path runtime() {
    const stdfs::path folder = home / "run";
    stdfs::create_directories(folder);
    stdfs::permissions(folder, stdfs::perms::owner_all);
    return folder;
  }

  FILE* mixw_ = nullptr;
};

// Ctrl-I starts DigiBridge and the interface screen; after Connect and Forward in
// DigiBridge's window, each QSO saved in MixW arrives in the logbook.
TEST_F(Companions, QsosSavedInMixwArriveInTheLogbook) {
  ASSERT_NO_FATAL_FAILURE(startMixw());
  std::ofstream(home / "DigiBridge.INI") << "[MODETRANSLATIONS]\r\nBPSK31=PSK31\r\n";  // MixW's name, the logbook's
  const int port = zol::testing::VncKeys::freePort();
  start(programCommand(home, "",
                       "TZ=UTC XDG_RUNTIME_DIR=" + runtime().string() + " QT_QPA_PLATFORM=vnc:size=800x600:port=" +
                           std::to_string(port)) +
        "; sleep 60");
  ASSERT_NO_FATAL_FAILURE(firstStart(SLOW));
  bytes("\x1b[9;5u");  // Ctrl-Tab, as a terminal that reports modified keys sends Ctrl-I
  ASSERT_TRUE(waitForText("QSO DATA INTERFACE ENABLED", true, SLOW)) << screen();

  zol::testing::VncKeys window;
  ASSERT_TRUE(window.open(port, SLOW)) << "DigiBridge's window did not come up";
  window.press(zol::testing::VncKeys::RETURN);  // Connect to MixW, the default button
  window.press('f', true);                       // Alt-F: Forward QSO data to Win-ZOL*
  window.press(zol::testing::VncKeys::RETURN);  // the box that says what forwarding means

  mixwQso("DL1ABC");
  ASSERT_TRUE(waitForText("QSOs IMPORTED.: 1", true, SLOW)) << screen();
  EXPECT_NE(screen().find("DL1ABC"), std::string::npos) << screen();

  // A two-character callsign is refused by DigiBridge (its box closed with Enter).
  mixwQso("DL");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  window.press(zol::testing::VncKeys::RETURN);
  mixwQso("K1ABC");
  ASSERT_TRUE(waitForText("QSOs IMPORTED.: 2", true, SLOW)) << screen();

  keys("Escape");
  ASSERT_TRUE(waitForText("The Win-ZOL* QSO Data interface is now disabled.", true, SLOW)) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText(" QSOs: 2 ", true, SLOW)) << screen();
  const std::string log = readFile(home / "Logs/MYLOG.LOG");
  ASSERT_EQ(log.size(), 2 * RECORD);
  EXPECT_EQ(log.substr(0, 8), "20261214");
  EXPECT_EQ(log.substr(RECORD + 20, 6), "K1ABC ");
  EXPECT_EQ(log.substr(20, 6), "DL1ABC");
  EXPECT_NE(log.find("PSK31"), std::string::npos);
  EXPECT_TRUE(stdfs::is_empty(home / "Interface"));
  window.press(zol::testing::VncKeys::ESCAPE);  // DigiBridge quits
}

// The File menu's backup and the backup program write the same set of files, private to
// the user; a restore from the File menu of another program folder brings them back.
TEST_F(Companions, BackupFromTheMenuAndTheProgramRestoresIntoAnotherProgramFolder) {
  start(programCommand(home, "", "TZ=UTC") + "; sleep 60");
  ASSERT_NO_FATAL_FAILURE(firstStart(SLOW));
  ASSERT_NO_FATAL_FAILURE(logQso("w1aw"));
  ASSERT_TRUE(waitForText(" QSOs: 1 ", true, SLOW)) << screen();
  std::ofstream(home / "Logs/MYLOG.BAK") << "an old copy";

  const stdfs::path safe = home / "safe";
  stdfs::create_directories(safe);
  keys("M-f");
  ASSERT_TRUE(waitForText("Backup logbook", true, SLOW)) << screen();
  type("b");
  ASSERT_TRUE(waitForText("Enter name of the ZIP backup file to be created", true, SLOW)) << screen();
  for (int i = 0; i < 9; ++i) keys("BSpace");  // over the proposed "MYLOG.ZIP"
  type((safe / "MENU.ZIP").string());
  keys("Enter");
  ASSERT_TRUE(waitForText("Backup Successful to", true, SLOW)) << screen();
  keys("Enter");
  struct stat st {};
  ASSERT_EQ(::stat((safe / "MENU.ZIP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string listing = TmuxSession::run("unzip -l " + (safe / "MENU.ZIP").string());
  for (const char* name : {"MYLOG.LOG", "MYLOG.DXC", "WIN-ZOL.INI", "Backup of MYLOG logbook files"})
    EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
  const std::string names = TmuxSession::run("unzip -Z1 " + (safe / "MENU.ZIP").string());
  for (const char* name : {".BAK", ".ZIP"}) EXPECT_EQ(names.find(name), std::string::npos) << names;

  // An archive named like the logbook is refused, and the logbook stays as it was.
  const std::string logbook = readFile(home / "Logs/MYLOG.LOG");
  ASSERT_EQ(logbook.size(), RECORD);
  keys("M-f");
  ASSERT_TRUE(waitForText("Backup logbook", true, SLOW)) << screen();
  type("b");
  ASSERT_TRUE(waitForText("Enter name of the ZIP backup file to be created", true, SLOW)) << screen();
  for (int i = 0; i < 9; ++i) keys("BSpace");
  type((home / "Logs/MYLOG.LOG").string());
  keys("Enter");
  ASSERT_TRUE(waitForText("Nothing was written.", true, SLOW)) << screen();
  keys("Enter");
  EXPECT_EQ(readFile(home / "Logs/MYLOG.LOG"), logbook);
  EXPECT_TRUE(waitForText(" QSOs: 1 ", true, SLOW)) << screen();

  // The backup program, with the name typed in lower case and the folder kept as typed;
  // wrong arguments give 255.
  const std::string program = "WINZOL_HOME=" + home.string() + " " + BACKUP;
  const std::string printed = TmuxSession::run(program + " mylog " + safe.string() + "/; echo EXIT=$?");
  EXPECT_NE(printed.find(" BACKUP of MYLOG files stored in " + safe.string() + "/MYLOG.ZIP."),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("EXIT=0"), std::string::npos) << printed;
  EXPECT_NE(TmuxSession::run(program + " MYLOG X Y; echo EXIT=$?").find("Usage: BACKUP logName [outPath]"),
            std::string::npos);
  EXPECT_NE(TmuxSession::run(program + " 'MY*'; echo EXIT=$?").find("EXIT=255"), std::string::npos);
  EXPECT_NE(TmuxSession::run(program + " NOSUCH; echo EXIT=$?").find("ERROR: Logbook file NOSUCH.LOG not found."),
            std::string::npos);
  const std::string fromProgram = TmuxSession::run("unzip -Z1 " + (safe / "MYLOG.ZIP").string());
  EXPECT_EQ(fromProgram, names);

  // Another program folder, its own callsign and logbook, restores MYLOG from the archive.
  kill();
  const stdfs::path other = home / "other";
  stdfs::create_directories(other);
  start(programCommand(other, "") + "; sleep 60");
  ASSERT_TRUE(waitForText("Enter your CALLSIGN:", true, SLOW)) << screen();
  type("q2xyz");
  keys("Enter");
  ASSERT_TRUE(waitForText("Select or TYPE NAME of a Win-ZOL* LOGBOOK", true, SLOW)) << screen();
  type("FIRST");
  keys("Enter");
  ASSERT_TRUE(waitForText(" LOGBOOK: FIRST ", true, SLOW)) << screen();
  keys("M-f");
  ASSERT_TRUE(waitForText("Restore logbook", true, SLOW)) << screen();
  type("r");
  ASSERT_TRUE(waitForText("Enter name of the ZIP file to RESTORE FROM", true, SLOW)) << screen();
  for (int i = 0; i < 9; ++i) keys("BSpace");  // over the proposed "FIRST.ZIP"
  type((safe / "MYLOG.ZIP").string());
  keys("Enter");
  ASSERT_TRUE(waitForText("files for logbook MYLOG", true, SLOW)) << screen();
  type("y");
  ASSERT_TRUE(waitForText("logs and awards complete.", true, SLOW)) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("RESTORE the program settings", true, SLOW)) << screen();
  type("y");
  ASSERT_TRUE(waitForText("Restore of Win-ZOL* INI files complete.", true, SLOW)) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ", true, SLOW)) << screen();
  EXPECT_TRUE(waitForText(" QSOs: 1 ", true, SLOW)) << screen();
  EXPECT_NE(screen().find("OPERATOR: Q1ABC"), std::string::npos) << screen();
  for (const char* file : {"Logs/MYLOG.LOG", "Awards/MYLOG.DXC"})
    EXPECT_EQ(readFile(other / file), readFile(home / file)) << file;
}

// Ctrl-H and the Help menu show the help page in the viewer, and the viewer is collected
// when it ends; where it finds no desktop, or the page is missing, the operator is told.
TEST_F(Companions, HelpOpensFromCtrlHAndTheMenu) {
  const stdfs::path bin = home / "bin";
  stdfs::create_directories(bin);
  auto viewer = [&](const std::string& script) {
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << script;
    stdfs::permissions(bin / "xdg-open", stdfs::perms::owner_all);
  };
  viewer("echo \"$1\" >> \"" + (home / "shown").string() + "\"\n");
  start(programCommand(home, "", "PATH=" + bin.string() + ":$PATH") + "; sleep 60");
  ASSERT_NO_FATAL_FAILURE(firstStart(SLOW));
  const std::string page = (home / "Help/WIN-ZOL.html").string();
  ASSERT_TRUE(stdfs::exists(page)) << "the help is shipped into the program folder";
  const std::string atIndex = "file://" + page + "#index\n";

  keys("C-h");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "shown") == atIndex; }, SLOW)) << readFile(home / "shown");
  // The program's children that have ended and were not collected.
  const auto firstLine = [](std::string text) { return text.substr(0, text.find('\n')); };
  const std::string program =
      firstLine(run("pgrep -P " + firstLine(run(tmux("display -p -t zol '#{pane_pid}'"))) + " -x win-zol"));
  ASSERT_FALSE(program.empty());
  EXPECT_TRUE(waitFor([&] { return run("ps -o stat= --ppid " + program + " | grep -c Z").find('0') == 0; }, SLOW))
      << run("ps -o pid,stat,args --ppid " + program);
  keys("M-h");
  ASSERT_TRUE(waitForText("Contents", true, SLOW)) << screen();
  keys("Enter");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "shown") == atIndex + atIndex; }, SLOW))
      << readFile(home / "shown");
  // The command closes the menu by itself: no Esc is needed (an Esc and the next key sent
  // at once would be read as one Alt key).
  ASSERT_TRUE(waitForText("Contents", false, SLOW)) << screen();

  viewer("exit 3\n");  // xdg-open without a desktop
  keys("C-h");
  ASSERT_TRUE(waitForText("No viewer of the desktop could", true, SLOW)) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("No viewer of the desktop could", false, SLOW)) << screen();

  stdfs::remove(page);
  keys("C-h");
  ASSERT_TRUE(waitForText("is not installed.", true, SLOW)) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("is not installed.", false, SLOW)) << screen();
}

}  // namespace
