// Logging QSOs with the real program on a real terminal: WIN-ZOL runs in tmux at 80x36
// from a fresh program folder; the QSOs are typed and saved with F1, the logbook file is
// read back byte by byte, and the award views show what the saves entered. Skipped where
// tmux is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program_session.h"

namespace stdfs = std::filesystem;

namespace {

using zol::testing::readFile;

constexpr std::size_t RECORD = 292;

// The UTC date (YYYYMMDD) and time (HHMMSS) now.
std::pair<std::string, std::string> utcNow() {
  // The program reads CLOCK_REALTIME (time() may read a coarser clock that stands a few
  // milliseconds behind it) and stamps a QSO with the nearest whole second.
  const auto now = std::chrono::system_clock::now() + std::chrono::milliseconds(500);
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(now));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char date[16], time[16];
  std::strftime(date, sizeof date, "%Y%m%d", &tm);
  std::strftime(time, sizeof time, "%H%M%S", &tm);
  return {date, time};
}

class Logging : public zol::testing::ProgramSession {
 protected:
  Logging() : ProgramSession("zol-logging-e2e") {}

  void SetUp() override {
    ProgramSession::SetUp();
    if (IsSkipped()) return;
    start(programCommand(home, "") + "; sleep 60");
    ASSERT_NO_FATAL_FAILURE(firstStart());
    ASSERT_TRUE(waitForCursor(2, 12)) << screen();
  }

  std::string logbook() { return readFile(home / "Logs" / "MYLOG.LOG"); }
  // Field `offset`, `width` of record n (1-based) of the logbook.
  std::string field(const std::string& log, int n, std::size_t offset, std::size_t width) {
    return log.substr(static_cast<std::size_t>(n - 1) * RECORD + offset, width);
  }
  // Types a text into the field whose value starts at (row, col).
  void into(int row, int col, const std::string& text) {
    click(row, col);
    ASSERT_TRUE(waitForCursor(row, col)) << row << "," << col << "\n" << screen();
    type(text);
  }
  std::string rowWith(const std::string& text) {
    const auto [r, c] = find(text);
    return r > 0 ? row(r) : std::string();
  }
  // Opens an award's view from the Awards menu (its letter there), then leaves it.
  std::string awardView(const std::string& letter, const std::string& menuTitle, const std::string& wanted) {
    keys("M-a");
    EXPECT_TRUE(waitForText("Worked All States")) << screen();
    type(letter);
    EXPECT_TRUE(waitForText(menuTitle)) << screen();
    keys("F2");
    EXPECT_TRUE(waitForText(wanted)) << screen();
    const std::string shown = screen();
    keys("Escape");
    EXPECT_TRUE(waitForText(menuTitle)) << screen();
    keys("Escape");
    EXPECT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
    return shown;
  }
};

}  // namespace

// Automatic logging: the clock stamps the QSO, F1 writes it where the record layout puts
// each field, the last QSOs show it, and the screen is ready for the next one.
TEST_F(Logging, AutomaticLoggingSavesTheQsoWithTheClocksTime) {
  ASSERT_TRUE(waitForText(" Function: AUTOMATIC LOGGING")) << screen();
  const auto before = utcNow();
  type("w1aw");
  keys("Tab");
  ASSERT_TRUE(waitForText("QSO Start: ")) << screen();
  into(4, 15, "579");   // REPORT SENT
  into(7, 8, "Hiram");  // NAME
  into(9, 9, "ma");     // STATE
  into(12, 13, "14.025");
  into(13, 8, "cw");
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();
  const auto after = utcNow();

  const std::string log = logbook();
  ASSERT_EQ(log.size(), RECORD);
  const std::string date = field(log, 1, 0, 8), timeOn = field(log, 1, 8, 6), timeOff = field(log, 1, 14, 6);
  EXPECT_TRUE(date == before.first || date == after.first) << date;
  if (before.first == after.first) {
    // The program's clock is the one its timer keeps: it may stand a tick behind.
    const auto seconds = [](const std::string& hhmmss) {
      return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(2, 2)) * 60 + std::stoi(hhmmss.substr(4, 2));
    };
    EXPECT_GE(seconds(timeOn), seconds(before.second) - 2) << timeOn << " " << before.second;
    EXPECT_LE(seconds(timeOff), seconds(after.second)) << timeOff << " " << after.second;
    EXPECT_LE(timeOn, timeOff);
  }
  EXPECT_EQ(field(log, 1, 20, 12), "W1AW        ");
  EXPECT_EQ(field(log, 1, 32, 25), "Hiram" + std::string(20, ' '));
  EXPECT_EQ(field(log, 1, 82, 5), "MA   ");
  EXPECT_EQ(field(log, 1, 87, 8), "K       ");  // the entity the identification found
  EXPECT_EQ(field(log, 1, 131, 2), "05");
  EXPECT_EQ(field(log, 1, 134, 2), "NN");       // LoTW sent and received
  EXPECT_EQ(field(log, 1, 166, 10), "579       ");
  EXPECT_EQ(field(log, 1, 186, 9), "14.025   ");
  EXPECT_EQ(field(log, 1, 195, 4), "CW  ");
  EXPECT_EQ(field(log, 1, 199, 4), "100 ");
  EXPECT_EQ(field(log, 1, 290, 2), "\r\n");

  // The screen is ready for the next QSO and tells what was logged.
  EXPECT_TRUE(waitForCursor(2, 12)) << screen();
  EXPECT_EQ(row(2).find("W1AW"), std::string::npos) << row(2);
  EXPECT_NE(row(4).find("Logged @ "), std::string::npos) << row(4);
  EXPECT_NE(row(4).find(": W1AW"), std::string::npos) << row(4);
  EXPECT_NE(rowWith("LAST 6 QSOs").find("LAST 6 QSOs"), std::string::npos) << screen();
  bool listed = false;
  for (int r = 28; r <= 33; ++r) listed |= row(r).find("W1AW") != std::string::npos;
  EXPECT_TRUE(listed) << screen();

  // The save entered the QSO into the WAS and WAZ files: their views show it.
  std::string was = awardView("w", "WAS - Worked All States Menu", "Massachusetts");
  EXPECT_NE(was.find("W1AW"), std::string::npos) << was;
  std::string waz = awardView("z", "WAZ", "CQ ZONE 05");
  EXPECT_NE(waz.find("W1AW"), std::string::npos) << waz;

  // A 144 MHz QSO with a grid reaches the VUCC view.
  type("k1abc");
  keys("Tab");
  ASSERT_TRUE(waitForText("QSO Start: ")) << screen();
  into(12, 13, "144.200");
  into(13, 8, "ssb");
  into(13, 58, "fn31pr");
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 2 ")) << screen();
  std::string vucc = awardView("v", "VUCC - VHF/UHF", "FN31");
  EXPECT_NE(vucc.find("K1ABC"), std::string::npos) << vucc;
}

// Manual logging keeps the date and time the operator typed.
TEST_F(Logging, ManualLoggingKeepsTheTypedDateAndTime) {
  keys("M-o");
  ASSERT_TRUE(waitForText("Manual Logging")) << screen();
  type("m");
  ASSERT_TRUE(waitForText(" Function: MANUAL LOGGING")) << screen();
  ASSERT_TRUE(waitForCursor(2, 12)) << screen();
  type("g3xyz");
  keys("Tab");
  into(12, 13, "7.025");
  into(13, 8, "cw");
  into(12, 34, "01-12-2026");
  into(13, 37, "12:34:56");
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();
  const std::string log = logbook();
  ASSERT_EQ(log.size(), RECORD);
  EXPECT_EQ(field(log, 1, 0, 8), "20261201");
  EXPECT_EQ(field(log, 1, 8, 6), "123456");
  EXPECT_EQ(field(log, 1, 20, 12), "G3XYZ       ");
  EXPECT_EQ(field(log, 1, 186, 9), "7.025    ");
}

// A save that is refused keeps the QSO on the screen with the reason, and writes nothing.
TEST_F(Logging, ARefusedSaveKeepsTheQsoOnTheScreen) {
  // No mode.
  type("w1aw");
  keys("Tab");
  into(12, 13, "14.025");
  keys("F1");
  ASSERT_TRUE(waitForText("Please enter the MODE of this QSO before you log it.")) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("Please enter the MODE", false)) << screen();
  EXPECT_NE(row(2).find("CALLSIGN ►W1AW"), std::string::npos) << row(2);
  EXPECT_NE(screen().find(" QSOs: 0 "), std::string::npos) << screen();
  EXPECT_EQ(logbook().size(), 0u);

  // A date that does not exist, in manual logging.
  keys("M-o");
  ASSERT_TRUE(waitForText("Manual Logging")) << screen();
  type("m");
  ASSERT_TRUE(waitForText("TIME ON ►")) << screen();  // the QSO in progress keeps its start line
  into(13, 8, "cw");
  into(12, 34, "31-02-2026");
  keys("F1");
  ASSERT_TRUE(waitForText("The date 31-02-2026 is not a valid date.")) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("is not a valid date", false)) << screen();
  EXPECT_NE(row(2).find("CALLSIGN ►W1AW"), std::string::npos) << row(2);
  EXPECT_NE(row(12).find("31-02-2026"), std::string::npos) << row(12);
  EXPECT_EQ(logbook().size(), 0u);

  // Corrected, it is saved.
  into(12, 34, "28-02-2026");
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();
  EXPECT_EQ(field(logbook(), 1, 0, 8), "20260228");
}

// A callsign worked before: its prior QSOs are listed, newest first, and Enter pastes the
// newest one's station data into the new QSO.
TEST_F(Logging, ACallsignWorkedBeforeListsItsQsosAndPastesTheNewest) {
  const auto logQso = [&](const std::string& name, const std::string& freq) {
    type("w1aw");
    keys("Tab");
    ASSERT_TRUE(waitForText("QSO Start: ")) << screen();
    into(7, 8, name);
    into(12, 13, freq);
    into(13, 8, "cw");
    keys("F1");
  };
  logQso("Hiram", "14.025");
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();
  // The second time the first QSO is listed; Esc at the end leaves it without a paste.
  type("w1aw");
  keys("Tab");
  ASSERT_TRUE(waitForText(" WORKED BEFORE ! ")) << screen();
  ASSERT_TRUE(waitForText("ALL DUPE QSOs DISPLAYED")) << screen();
  keys("Escape");
  ASSERT_TRUE(waitForText(" WORKED BEFORE ! ", false)) << screen();
  into(7, 8, "Percy");
  into(12, 13, "7.025");
  into(13, 8, "cw");
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 2 ")) << screen();

  type("w1aw");
  keys("Tab");
  ASSERT_TRUE(waitForText("ALL DUPE QSOs DISPLAYED")) << screen();
  const std::string listed = screen();
  const std::size_t newer = listed.find("7.025"), older = listed.find("14.025");
  EXPECT_NE(newer, std::string::npos) << listed;
  EXPECT_NE(older, std::string::npos) << listed;
  EXPECT_LT(newer, older) << listed;
  keys("Enter");
  ASSERT_TRUE(waitForText("ALL DUPE QSOs DISPLAYED", false)) << screen();
  EXPECT_TRUE(waitFor([&] { return row(7).find("NAME ►Percy") != std::string::npos; })) << screen();
  EXPECT_NE(row(10).find("United States"), std::string::npos) << screen();
}

// An edit of a logged QSO between two QSOs: its DATE field, a refused save and Esc leave
// nothing of an earlier callsign's start time for the QSO logged next.
TEST_F(Logging, AQsoLoggedAfterAnEditTakesItsOwnStartTime) {
  const auto seconds = [](const std::string& hhmmss) {
    return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(2, 2)) * 60 + std::stoi(hhmmss.substr(4, 2));
  };
  type("k5abc");
  keys("Tab");
  into(12, 13, "14.025");
  into(13, 8, "cw");
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();

  type("sm5fff");
  keys("Enter");
  ASSERT_TRUE(waitForText("QSO Start: ")) << screen();
  const auto startShown = [&] {
    const std::string line = rowWith("QSO Start: ");
    const std::size_t at = line.find("QSO Start: ");
    return at == std::string::npos ? std::string() : line.substr(at + 11, 8);
  };
  const std::string first = startShown();
  keys("F4");
  ASSERT_TRUE(waitForText("Last Heard: SM5FFF")) << screen();
  // The next callsign is typed once the program's clock has gone past the first's start.
  const auto clockShown = [&] {
    const std::string line = row(2);
    const std::size_t z = line.find("z (");
    return z == std::string::npos || z < 8 ? std::string() : line.substr(z - 8, 8);
  };
  ASSERT_TRUE(waitFor([&] {
    const std::string now = clockShown();
    return now.size() == 8 && (now > first || (now.compare(0, 2, "00") == 0 && first.compare(0, 2, "23") == 0));
  }, 10000)) << first << " " << row(2);

  keys("M-o");
  ASSERT_TRUE(waitForText("Edit Log")) << screen();
  keys("e");
  keys("e");
  ASSERT_TRUE(waitForText("Enter a CALLSIGN to edit:")) << screen();
  type("k5abc");
  keys("Enter");
  ASSERT_TRUE(waitForText("EDIT IN PROGRESS")) << screen();
  into(12, 34, "31-02-2026");
  keys("F1");
  ASSERT_TRUE(waitForText("is not a valid date")) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("is not a valid date", false)) << screen();
  keys("Escape");
  ASSERT_TRUE(waitForText(" Function: AUTOMATIC LOGGING")) << screen();

  const auto before = utcNow();
  type("sm5ggg");
  keys("Enter");
  ASSERT_TRUE(waitForText("QSO Start: ")) << screen();
  EXPECT_NE(startShown(), first) << screen();
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 2 ")) << screen();
  const auto after = utcNow();
  const std::string log = logbook();
  ASSERT_EQ(log.size(), 2 * RECORD);
  EXPECT_EQ(field(log, 2, 20, 12), "SM5GGG      ");
  EXPECT_EQ(field(log, 1, 0, 8), before.first);  // the refused edit left K5ABC's date alone
  if (before.first == after.first) {
    const std::string timeOn = field(log, 2, 8, 6);
    EXPECT_GE(seconds(timeOn), seconds(before.second) - 1) << timeOn << " typed at " << before.second;
  }
}
