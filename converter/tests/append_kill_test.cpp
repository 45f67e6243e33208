// The real file-zol killed at random moments while it appends 100,000 QSOs to a logbook:
// every time, the old QSOs are there byte for byte, nothing half written follows them,
// and the logbook opens as WIN-ZOL opens it. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/fileio.h"
#include "converter_fixture.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "testsupport/tmux_session.h"

namespace zol::converter {
namespace {

using zol::testing::TmuxSession;

constexpr int OLD_QSOS = 1000;
constexpr int NEW_QSOS = 100000;
constexpr int ROUNDS = 30;

class AppendKilled : public testing::FileZolInTmux {
 protected:
  AppendKilled() : FileZolInTmux("zol-append-kill") {}

  // file-zol on a terminal of its own, started as the pane's process.
  void startFileZol() {
    tmux.start("WINZOL_HOME='" + folder.path() + "' XDG_DATA_HOME='" + folder.path() +
               "xdg' TERM=tmux-256color exec " FILE_ZOL);
    ASSERT_TRUE(tmux.waitForText("Step 1: Select which type of log")) << tmux.screen();
  }
  // The type of `row` chosen, and `path` typed into the file dialog.
  void choose(int row, const std::string& caption, const std::string& path) {
    tmux.keys("Home");
    for (int r = 3; r < row; ++r) tmux.keys("Down");
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitForText(caption)) << tmux.screen();
    tmux.type(path);
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitForText(caption, false)) << tmux.screen();
  }
  // The comma file appended to MINE.LOG, up to the moment F1 starts it.
  void startAppend() {
    ASSERT_NO_FATAL_FAILURE(startFileZol());
    ASSERT_NO_FATAL_FAILURE(choose(5, "Select the logbook file to CONVERT", folder / "Import Export/BIG.CSV"));
    ASSERT_NO_FATAL_FAILURE(choose(9, "Enter the logbook file to CREATE", folder / "Logs/MINE.LOG"));
    ASSERT_TRUE(tmux.waitForText("2 = APPEND to end of file")) << tmux.screen();
    tmux.keys("2");
    ASSERT_TRUE(tmux.waitForText("Hit <F1> to begin the conversion")) << tmux.screen();
    tmux.keys("F1");
  }
  // file-zol killed as a power cut or the OOM killer would end it. It has ended when it is
  // a zombie (its files closed, its lock given back) or gone: tmux may take a while to
  // collect it.
  void killFileZol() {
    const auto pid =
        static_cast<pid_t>(std::atoi(TmuxSession::run(tmux.tmux("display -p -t zol '#{pane_pid}'")).c_str()));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    ASSERT_TRUE(tmux.waitFor([&] {
      std::string line;
      std::getline(std::ifstream(stat), line);
      const std::size_t name = line.rfind(')');
      return name == std::string::npos || line.compare(name, 3, ") Z") == 0;
    }, 10000));
    tmux.kill();
  }
  // The logbook opened as WIN-ZOL opens it: its QSOs, or -1 when it was refused.
  std::int32_t openedQsos() {
    logbook::book.LogFolder = folder / "Logs/";
    logbook::book.LogName = "MINE";
    logbook::SETLOGBOOK(-1);
    const std::int32_t count = prompts.errors.empty() && logbook::book.LogName == "MINE" ? logbook::book.QsoCount : -1;
    CLOSEALLFILES();
    return count;
  }

};

TEST_F(AppendKilled, TheLogbookKeepsItsQsosAndOpensEveryTime) {
  std::vector<QsoRecord> old;
  for (int i = 0; i < OLD_QSOS; ++i) old.push_back(qso("K" + std::to_string(i % 10) + "OLD"));
  writeLogbook("MINE", old);
  const std::string before = folder.read("Logs/MINE.LOG");
  std::string lines;
  lines.reserve(static_cast<std::size_t>(NEW_QSOS) * 80);
  for (int i = 0; i < NEW_QSOS; ++i) {
    const std::string minute = std::to_string(10 + i % 50);
    lines += "W" + std::to_string(i % 10) + "NEW,Bob,Boston,MA_USA,01-05-23,12:" + minute + ":00,12:" + minute +
             ":30,14.025,CW,599,579,100,Y,INFO_TRK\r\n";
  }
  folder.write("Import Export/BIG.CSV", lines);
  const std::size_t whole = before.size() + static_cast<std::size_t>(NEW_QSOS) * QsoRecord::SIZE;

  // Once to the end: how long the append takes, and what it leaves.
  ASSERT_NO_FATAL_FAILURE(startAppend());
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(tmux.waitForText("Log Conversion Complete!", true, 300000)) << tmux.screen();
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_NO_FATAL_FAILURE(killFileZol());
  std::string after = folder.read("Logs/MINE.LOG");
  ASSERT_EQ(after.size(), whole);
  ASSERT_EQ(after.compare(0, before.size(), before), 0);
  EXPECT_EQ(QsoRecord::read(std::string_view(after).substr(whole - QsoRecord::SIZE)).get(qso::callsign), "W9NEW");

  // Then killed at a moment anywhere in that time, from the first record to the rename.
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(took).count() * 11 / 10);
  int completed = 0, halfBuilt = 0;
  for (int round = 1; round <= ROUNDS; ++round) {
    folder.write("Logs/MINE.LOG", before);
    const long long ms = moment(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(ms) + " ms after F1");
    ASSERT_NO_FATAL_FAILURE(startAppend());
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ASSERT_NO_FATAL_FAILURE(killFileZol());
    // Killed while it wrote: the new logbook half built beside the old one.
    if (const std::string work = workFileOf("MINE.LOG"); !work.empty() && folder.read(work).size() > before.size())
      ++halfBuilt;

    after = folder.read("Logs/MINE.LOG");
    ASSERT_TRUE(after.size() == before.size() || after.size() == whole) << after.size() << " bytes";
    ASSERT_EQ(after.compare(0, before.size(), before), 0);
    if (after.size() == whole) ++completed;
    prompts.errors.clear();
    prompts.messages.clear();
    EXPECT_EQ(openedQsos(), static_cast<std::int32_t>(after.size() / QsoRecord::SIZE))
        << ::testing::PrintToString(prompts.errors);
  }
  std::printf("Of %d rounds %d were killed while the new logbook was half built, %d after it was complete\n", ROUNDS,
              halfBuilt, completed);
  EXPECT_GT(halfBuilt, 0);
}

}  // namespace
}  // namespace zol::converter
