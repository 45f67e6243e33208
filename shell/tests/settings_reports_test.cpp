/*
 * Tests the default reports form that SETUPDEFAULTREPORTS runs, with its editor, print and
 * defaults hooks in settingsLinks swapped for fakes. The fake editor pops one Step per call. It
 * checks that the form is editing the expected field, may overwrite the field text, and returns
 * the field number plus the step's exit code. Each call's field and screen position are recorded,
 * so the tests can check the field order, the wrap-around and the layout. Outcomes are read from
 * DefaultReports, the screen QSO and the INI file through GETINI.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/ini.h"
#include "logbook/state.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace zol::shell {
namespace {

namespace fsys = std::filesystem;

// One key of the script: the field the form must be editing, the text typed there
// (nothing = left as it is) and the exit code of the key that ends the field.
struct Step {
  int field;
  const char* typed;
  int exitCode;
};

// The fake editor adds these codes to the field number, as the form's editor does. For example,
// field 3 ended with PgUp returns 3 + 500 = 503, and Enter on field 9 returns 10.
constexpr int ENTER = 1, UP = -1, F1 = 1900, ESC = 9000, PGUP = 500, PGDN = 600, F4 = 1600;

class DefaultReportsForm : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fsys::temp_directory_path() /
            ("reports_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fsys::create_directories(home_);
    resetSettingsState();
    SettingsPath = (home_ / "WIN-ZOL.INI").string();
    std::ofstream(SettingsPath) << ";;;;;; Win-ZOL* ;;;;;;;;\r\n";
    logbook::QsoBuffer[logbook::screenSlot].blank();
    // Cleared here and in TearDown so hooks that capture another test's fixture are never called.
    settingsLinks = {};
    settingsLinks.editField = [this](int actionCode, int row, int column, std::string& text,
                                      bool wholeLine, bool upper) {
      EXPECT_TRUE(wholeLine);
      // Only fields 6 to 8 are edited in upper case. The F1 test relies on this when it types "y"
      // into field 7 and expects "Y".
      EXPECT_EQ(upper, actionCode >= 6 && actionCode <= 8) << actionCode;
      edited_.push_back(actionCode);
      // Packs row and column into one number, so 842 means row 8, column 42.
      rows_.push_back(row * 100 + column);
      // Once the script runs out, every further field ends with Esc, so a form that asks for more
      // fields than scripted still stops.
      if (script_.empty()) return actionCode + ESC;
      Step s = script_.front();
      script_.pop_front();
      EXPECT_EQ(s.field, actionCode);
      // A null typed text leaves the field untouched, and upper-case fields receive the text
      // already upper-cased.
      if (s.typed) text = upper ? UCASE(s.typed) : s.typed;
      return actionCode + s.exitCode;
    };
    settingsLinks.defaultReports = [this](bool force) {
      EXPECT_TRUE(force);
      ++defaultReportsCalls_;
      // Records BottomWindowMode at the moment of the call, to check the mode the form shows while
      // it is open.
      bottomWindowSeen_ = BottomWindowMode;
    };
    settingsLinks.print = [this](int row, int column, const std::string& text, int) {
      screen_.push_back(std::to_string(row) + "," + std::to_string(column) + ":" + text);
    };
  }
  void TearDown() override {
    settingsLinks = {};
    fsys::remove_all(home_);
  }
  std::string stored(const std::string& key) { return GETINI(SettingsPath, "Default Reports", key, "<none>"); }

  fsys::path home_;
  std::deque<Step> script_;
  std::vector<int> edited_;
  std::vector<int> rows_;
  std::vector<std::string> screen_;
  int defaultReportsCalls_ = 0;
  int bottomWindowSeen_ = -1;
};

TEST_F(DefaultReportsForm, FieldsRowsAndWrapAround) {
  // Up on field 1 wraps to field 9, and Enter on field 9 wraps back to field 1. The final F1 ends
  // the form.
  script_ = {{1, nullptr, UP}, {9, nullptr, ENTER}, {1, nullptr, ENTER}, {2, nullptr, ENTER},
             {3, nullptr, ENTER}, {4, nullptr, ENTER}, {5, nullptr, ENTER}, {6, nullptr, ENTER},
             {7, nullptr, ENTER}, {8, nullptr, ENTER}, {9, nullptr, ENTER}, {1, nullptr, F1}};
  SETUPDEFAULTREPORTS();
  EXPECT_EQ(edited_, (std::vector<int>{1, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1}));
  // rows_ is indexed by call, so index 3 is the fourth call, the second visit to field 2 after the
  // wrap.
  EXPECT_EQ(rows_[3], 842);   // field 2 at row 8, column 42
  EXPECT_EQ(rows_[4], 1058);  // field 3 at row 10, column 58
  // Index 10 is the second visit to field 9.
  EXPECT_EQ(rows_[10], 2235);
  // The labels are followed by the pointer mark and the value, which the editor overtypes.
  EXPECT_NE(std::find(screen_.begin(), screen_.end(),
                      "6,8:POWER level used most often \x10" "100"),
            screen_.end());
}

TEST_F(DefaultReportsForm, PgUpAndPgDnRestartAtFieldOneWithoutSaving) {
  // Each of PgUp, PgDn and F4 sends the form back to field 1 without ending it. Only the final Esc
  // leaves.
  script_ = {{1, nullptr, ENTER}, {2, nullptr, ENTER}, {3, nullptr, PGUP}, {1, nullptr, ENTER},
             {2, nullptr, PGDN}, {1, nullptr, F4}, {1, nullptr, ESC}};
  SETUPDEFAULTREPORTS();
  // The other function keys restart at field 1 as well.
  EXPECT_EQ(edited_, (std::vector<int>{1, 2, 3, 1, 2, 1, 1}));
  // None of the restarts writes the settings file.
  EXPECT_EQ(stored("Power"), "<none>");
}

TEST_F(DefaultReportsForm, EscPutsEverythingBackAndWritesNothing) {
  // A screen QSO power and a padded QSL value set beforehand show that Esc restores them rather
  // than taking the typed values.
  logbook::QsoBuffer[logbook::screenSlot].set(qso::power, "5");
  DefaultReports.qslSent = "P ";
  script_ = {{1, "1500", ENTER}, {2, "599", ENTER}, {3, nullptr, ESC}};
  SETUPDEFAULTREPORTS();
  // The typed "1500" is dropped and the power reads back as "100".
  EXPECT_EQ(DefaultReports.power, "100");
  EXPECT_EQ(DefaultReports.sentDigi, "");
  EXPECT_EQ(DefaultReports.qslSent, "P");  // the QSL letters come back trimmed
  EXPECT_EQ(logbook::QsoBuffer[logbook::screenSlot].get(qso::power), "5");
  EXPECT_EQ(defaultReportsCalls_, 0);
  EXPECT_EQ(stored("Power"), "<none>");
}

TEST_F(DefaultReportsForm, F1WritesAllNineKeys) {
  script_ = {{1, nullptr, ENTER}, {2, nullptr, ENTER}, {3, nullptr, ENTER}, {4, nullptr, ENTER},
             {5, nullptr, ENTER}, {6, nullptr, ENTER}, {7, "y", F1}};
  SETUPDEFAULTREPORTS();
  EXPECT_EQ(DefaultReports.qslRcvd, "Y");
  for (const char* key : {"SENT Digi", "SENT Phone", "Power", "Track", "Info", "QSL Sent", "QSL Rcvd",
                          "QSL Awards", "NotePad"}) {
    EXPECT_NE(stored(key), "<none>") << key;
  }
  EXPECT_EQ(stored("QSL Rcvd"), "Y");
  EXPECT_EQ(stored("SENT Phone"), "59");
  // A changed QSL letter is not a report, so the defaults hook is not run.
  EXPECT_EQ(defaultReportsCalls_, 0);
  // The power was not edited, so the screen QSO power stays blank.
  EXPECT_EQ(logbook::QsoBuffer[logbook::screenSlot].get(qso::power), "");
}

TEST_F(DefaultReportsForm, ChangedValuesReachTheScreenQso) {
  // A mode other than 1, to see it shown as 1 during the form and put back afterwards.
  BottomWindowMode = 6;
  script_ = {{1, "1500", ENTER}, {2, "599", ENTER}, {3, "57", ENTER}, {4, "POTA", ENTER},
             {5, "QRP test", F1}};
  SETUPDEFAULTREPORTS();
  const auto& q = logbook::QsoBuffer[logbook::screenSlot];
  EXPECT_EQ(q.get(qso::power), "1500");
  EXPECT_EQ(q.get(qso::trackField), "POTA");
  EXPECT_EQ(q.get(qso::infoField), "QRP test");
  EXPECT_EQ(defaultReportsCalls_, 2);  // once for each changed report
  EXPECT_EQ(bottomWindowSeen_, 1);     // mode 6 is shown as 1 while the form is open
  EXPECT_EQ(BottomWindowMode, 6);
}

TEST_F(DefaultReportsForm, OneChangedReportRunsTheDefaultsOnce) {
  script_ = {{1, nullptr, ENTER}, {2, nullptr, ENTER}, {3, "55", F1}};
  SETUPDEFAULTREPORTS();
  EXPECT_EQ(defaultReportsCalls_, 1);
}

}  // namespace
}  // namespace zol::shell
