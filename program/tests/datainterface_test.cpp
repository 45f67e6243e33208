// The QSO data interface on the headless console: hand-off files in the Interface folder
// imported into the open logbook, bad ones set aside, a file being written left for the
// next scan, and the mode left with Esc or when the program is told to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/qso_record.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "platform/console/headless.h"
#include "program/datainterface.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::program {
namespace {

namespace stdfs = std::filesystem;

// The eighteen lines of a good hand-off file; tests change single lines.
std::vector<std::string> goodLines(const std::string& call) {
  return {"DL0OP", call, "Hans", "Muenchen", "599", "579", "14.080", "RTTY", "20240115", "120000", "120500",
          "nice qso", "50", "Rig A", "eu-005", "jo62qm", "Y", "A7"};
}

std::string fileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

class DataInterface : public zol::testing::ProgramTest {
 protected:
  DataInterface() : ProgramTest(true) {}
  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();
    home = folder.path();
    inbox = home + "Interface/";
    stdfs::create_directories(inbox);
    stdfs::create_directories(home + "Logs");
    logbook::book.LogFolder = home + "Logs/";
    logbook::book.LogName = "DIGI";
    logbook::SETLOGBOOK(-1);
    ASSERT_EQ(logbook::book.LogName, "DIGI");
    shell::loop.ScreenState = shell::SCREEN_QSO_INTERFACE;
    shell::loop.interfaceMode = -1;
  }
  void put(const std::string& name, const std::string& text) {
    std::ofstream(inbox + name, std::ios::binary | std::ios::trunc) << text;
  }
  void put(const std::string& name, const std::vector<std::string>& lines) { put(name, fileText(lines)); }
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> inboxFiles() {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(inbox)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<QsoRecord> logged() {
    const std::string bytes = read(home + "Logs/DIGI.LOG");
    std::vector<QsoRecord> out;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= bytes.size(); at += QsoRecord::SIZE)
      out.push_back(QsoRecord::read(std::string_view(bytes).substr(at, QsoRecord::SIZE)));
    return out;
  }
  std::string home, inbox;
};

TEST_F(DataInterface, ImportsGoodFilesSetsBadOnesAsideAndWaitsForUnfinishedOnes) {
  // Good ones: a 5-character mode and a 4-character time off; two-character reports.
  auto psk = goodLines("dl1abc");
  psk[7] = "PSK31";
  psk[10] = "1205";
  put("MixW_A0000001.QSO", psk);
  auto phone = goodLines("F5XYZ");
  phone[4] = "59", phone[5] = "57", phone[7] = "SSB", phone[6] = "7.050";
  put("MixW_A0000002.QSO", phone);
  // One per failing check, one with several faults, and one the save refuses.
  auto bad = [&](const std::string& name, int line, const std::string& value) {
    auto l = goodLines("G4ABC");
    l[static_cast<std::size_t>(line - 1)] = value;
    put(name, l);
  };
  bad("MixW_B0000001.QSO", 2, "G4");        // call
  bad("MixW_B0000002.QSO", 5, "5");         // report
  bad("MixW_B0000003.QSO", 7, "14");        // frequency
  bad("MixW_B0000004.QSO", 8, "R");         // mode
  bad("MixW_B0000005.QSO", 9, "2024011");   // date
  bad("MixW_B0000006.QSO", 10, "12000");    // time on
  bad("MixW_B0000007.QSO", 18, "A");        // checksum
  auto several = goodLines("G4");
  several[6] = "1", several[8] = "";
  put("MixW_B0000008.QSO", several);
  bad("MixW_B0000009.QSO", 8, "QQQQ");      // a mode the logbook does not take
  // A bad file whose .ERR name is taken already, and a file still being written.
  bad("MixW_C0000001.QSO", 2, "X");
  put("MixW_C0000001.ERR", "kept");
  const auto unfinished = fileText(goodLines("OK1XYZ"));
  put("MixW_D0000001.QSO", unfinished.substr(0, unfinished.size() / 2));

  int waitsBefore = 0;
  script->then([&] {
    EXPECT_EQ(text(29, 17, 18), "QSOs IMPORTED.: 2 ");
    EXPECT_EQ(text(29, 48, 10), "ERRORS: 10");
    EXPECT_TRUE(stdfs::exists(inbox + "MixW_D0000001.QSO"));  // left for the next scan
    EXPECT_EQ(logged().size(), 2u);
    put("MixW_D0000001.QSO", unfinished);
    waitsBefore = script->waits();
  });
  script->pause(1000);
  script->then([&] {
    // Ten scans a second, each one wait: no spinning while nothing comes.
    EXPECT_LT(script->waits() - waitsBefore, 60);
    EXPECT_EQ(text(29, 17, 18), "QSOs IMPORTED.: 3 ");
    EXPECT_EQ(text(15, 17, 30), "WORKED........: OK1XYZ        ");
  });
  script->key("Esc");
  QSODATAINTERFACE();

  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  EXPECT_EQ(shell::loop.interfaceMode, 0);
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_NE(prompts.messages.back().find("QSO Data interface is now disabled"), std::string::npos);

  const auto qsos = logged();
  ASSERT_EQ(qsos.size(), 3u);
  EXPECT_EQ(logbook::book.QsoCount, 3);
  const QsoRecord& q = qsos[0];
  EXPECT_EQ(q.get(qso::callsign), "DL1ABC");
  EXPECT_EQ(q.get(qso::operatorCall), "DL0OP");
  EXPECT_EQ(q.get(qso::name), "HANS");
  EXPECT_EQ(q.get(qso::qth), "MUENCHEN");
  EXPECT_EQ(q.get(qso::mode), "PSK3");
  EXPECT_EQ(q.get(qso::modeExt), "1");
  EXPECT_EQ(q.get(qso::timeOn), "120000");
  EXPECT_EQ(q.get(qso::timeOff), "120000");  // four characters: time on takes its place
  EXPECT_EQ(q.get(qso::infoField), "NICE QSO");
  EXPECT_EQ(q.get(qso::trackField), "Rig A");
  EXPECT_EQ(q.get(qso::iota), "EU-005");
  EXPECT_EQ(q.get(qso::grid), "");  // the locator is shown only
  EXPECT_EQ(q.get(qso::qslSent), "Y");
  EXPECT_EQ(q.get(qso::qslRcvd), "N");
  EXPECT_EQ(q.get(qso::lotwSent), "N");
  EXPECT_EQ(q.get(qso::lotwRcvd), "N");
  EXPECT_EQ(q.get(qso::dxccPrefix), "DL");
  EXPECT_EQ(q.get(qso::wpxPrefix), "DL1");
  EXPECT_FALSE(q.get(qso::country).empty());
  EXPECT_EQ(qsos[1].get(qso::reportSent), "59");
  EXPECT_EQ(qsos[1].get(qso::mode), "SSB");
  EXPECT_EQ(qsos[1].get(qso::modeExt), "");
  EXPECT_EQ(qsos[1].get(qso::timeOff), "120500");
  EXPECT_EQ(qsos[2].get(qso::callsign), "OK1XYZ");

  // Nothing is lost: every refused file stays, under a name of its own.
  const std::vector<std::string> expected = {
      "MixW_B0000001.ERR", "MixW_B0000002.ERR", "MixW_B0000003.ERR", "MixW_B0000004.ERR",
      "MixW_B0000005.ERR", "MixW_B0000006.ERR", "MixW_B0000007.ERR", "MixW_B0000008.ERR",
      "MixW_B0000009.ERR", "MixW_C0000001-1.ERR", "MixW_C0000001.ERR"};
  EXPECT_EQ(inboxFiles(), expected);
  EXPECT_EQ(read(inbox + "MixW_C0000001.ERR"), "kept");
  auto refused = goodLines("G4ABC");
  refused[7] = "QQQQ";
  EXPECT_EQ(read(inbox + "MixW_B0000009.ERR"), fileText(refused));
}

TEST_F(DataInterface, SetsAsideAFileLeftUnfinished) {
  // A file cut short that nobody finishes, and an empty one: after a few seconds they are
  // read as they stand, fail the checks and are counted, not waited for forever.
  const auto whole = fileText(goodLines("OK1XYZ"));
  put("MixW_E0000001.QSO", whole.substr(0, whole.size() / 2));
  put("MixW_E0000002.QSO", "");
  // The last line end alone missing: nothing else is, so it is imported.
  put("MixW_E0000003.QSO", whole.substr(0, whole.size() - 2));
  script->pause(1000);
  script->then([&] {
    EXPECT_EQ(text(29, 17, 18), "QSOs IMPORTED.: 0 ");
    EXPECT_EQ(inboxFiles().size(), 3u);
  });
  script->pause(4000);
  script->then([&] {
    EXPECT_EQ(text(29, 17, 18), "QSOs IMPORTED.: 1 ");
    EXPECT_EQ(text(29, 48, 9), "ERRORS: 2");
  });
  script->key("Esc");
  QSODATAINTERFACE();
  EXPECT_EQ(inboxFiles(), (std::vector<std::string>{"MixW_E0000001.ERR", "MixW_E0000002.ERR"}));
  ASSERT_EQ(logged().size(), 1u);
  EXPECT_EQ(logged()[0].get(qso::callsign), "OK1XYZ");
}

TEST_F(DataInterface, LeavesWhenTheProgramIsToldToEnd) {
  put("MixW_A0000001.QSO", goodLines("DL1ABC"));
  script->pause(500);
  script->then([&] { shell::loop.quitFlag = -1; });
  script->pause(500);
  QSODATAINTERFACE();
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  EXPECT_TRUE(prompts.messages.empty());  // no box for a terminal that is gone
  EXPECT_EQ(logged().size(), 1u);
}

// The hand-off QSOs go to the logbook, not through the logging screen: leaving the
// interface gives the screen back its QSO (an empty one stays empty and is not logged a
// second time by F1), on the frequency and mode of the last QSO imported, or on its own
// when none was; the frequency and mode of the run before, in the settings, do not come
// in their place.
TEST_F(DataInterface, LeavingGivesTheScreenItsQsoOnTheLastFrequencyAndMode) {
  writeIni("[General]\r\nMycall=DL0OP\r\nLast Frequency=3.500\r\nLast Mode=CW\r\n");
  auto rtty = goodLines("F5XYZ");
  auto psk = goodLines("VK9XYZ");
  psk[6] = "14.070", psk[7] = "PSK31", psk[4] = "59", psk[5] = "57";
  auto bad = goodLines("G4");
  struct Case {
    const char* name;
    const char* typedCall;
    std::vector<std::vector<std::string>> files;
    const char* frequency;
    const char* mode;
    std::size_t logged;
  };
  const Case cases[] = {
      {"two imported", "", {rtty, psk}, "14.070", "PSK31", 2},
      {"none", "", {}, "7.050", "SSB", 0},
      {"only a bad one", "", {bad}, "7.050", "SSB", 0},
      {"a call typed before, one imported", "G0AAA", {rtty}, "14.080", "RTTY", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : stdfs::directory_iterator(inbox)) stdfs::remove(e.path());
    const std::size_t before = logged().size();
    QsoRecord& screen = logbook::screenQso();
    screen.blank();
    screen.set(qso::callsign, c.typedCall);
    screen.set(qso::frequency, "7.050");
    screen.setFullMode("SSB");
    screen.set(qso::reportSent, "599");
    int n = 0;
    for (const auto& lines : c.files) put("MixW_F000000" + std::to_string(++n) + ".QSO", lines);
    script->pause(500);
    script->key("Esc");
    QSODATAINTERFACE();
    EXPECT_EQ(logged().size() - before, c.logged);
    EXPECT_EQ(screen.get(qso::callsign), c.typedCall);
    EXPECT_EQ(screen.get(qso::name), "");
    EXPECT_EQ(screen.get(qso::reportSent), "599");
    EXPECT_EQ(screen.get(qso::frequency), c.frequency);
    EXPECT_EQ(screen.fullMode(), c.mode);
  }
}

TEST(HandOffFile, ChecksAndCompleteness) {
  struct Case {
    int line;
    const char* value;
    int error;
  };
  const Case cases[] = {{2, "AB", 1},  {2, "ABC", 0},     {5, "5", 2},     {5, "59", 0},      {6, "599", 0},
                        {7, "14", 4},  {7, "3.5", 0},     {8, "C", 5},     {8, "CW", 0},      {9, "2024011", 6},
                        {10, "12000", 7}, {18, "A", 8},   {18, "  ", 0},   {2, "  DL1ABC   ", 0}};
  for (const auto& c : cases) {
    auto lines = goodLines("DL1ABC");
    lines[static_cast<std::size_t>(c.line - 1)] = c.value;
    const HandOffFile f = readHandOff(fileText(lines));
    EXPECT_TRUE(f.complete);
    EXPECT_EQ(f.error, c.error) << c.line << " " << c.value;
  }
  // Several faults: the last check that fails gives the number.
  auto lines = goodLines("X");
  lines[17] = "";
  EXPECT_EQ(readHandOff(fileText(lines)).error, 8);

  const std::string whole = fileText(goodLines("DL1ABC"));
  EXPECT_FALSE(readHandOff(whole.substr(0, whole.size() - 2)).complete);  // last line end missing
  EXPECT_FALSE(readHandOff("").complete);
  // Taken as it stands, what is missing reads as empty and fails its check.
  const HandOffFile cut = readHandOff(whole.substr(0, whole.find("14.080")), true);
  EXPECT_EQ(cut.line[6], "579");
  EXPECT_EQ(cut.line[7], "");
  EXPECT_EQ(cut.error, 8);
  auto noChecksum = goodLines("DL1ABC");
  noChecksum.pop_back();
  EXPECT_EQ(readHandOff(fileText(noChecksum), true).error, 8);
  EXPECT_TRUE(readHandOff(whole + "extra\r\n").complete);
  // Lines are cut to their widths before they are trimmed.
  auto wide = goodLines("DL1ABC/PORTABLE");
  EXPECT_EQ(readHandOff(fileText(wide)).line[2], "DL1ABC/PORTA");
}

TEST(HandOffFile, ErrorNameChangesTheExtensionOnly) {
  const std::string dir = ::testing::TempDir() + "hand.QSO.off/";
  stdfs::create_directories(dir);
  EXPECT_EQ(errorFileName(dir + "MixW_A.QSO"), dir + "MixW_A.ERR");
  std::ofstream(dir + "MixW_A.ERR") << "x";
  std::ofstream(dir + "MixW_A-1.ERR") << "x";
  EXPECT_EQ(errorFileName(dir + "MixW_A.QSO"), dir + "MixW_A-2.ERR");
  stdfs::remove_all(dir);
}

}  // namespace
}  // namespace zol::program
