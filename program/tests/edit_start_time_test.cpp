// The start time of a QSO in automatic logging when a logged QSO was edited in between:
// whatever the edit did to its own date and time, the QSO logged next takes the time its
// callsign was entered, and the QSO in progress keeps the one it had.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "common/dates.h"
#include "common/qso_record.h"
#include "common/timing.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"

namespace zol::program {
namespace {

using testing::Program;

class EditStartTime : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    writeIni("[General]\r\nMycall=Q1ABC\r\nLast Frequency=14.025\r\nLast Mode=CW\r\n");
  }
  // The clock moves on to hh:mm:ss of the same day; the ticks take it up.
  void clockAt(const std::string& hhmmss) {
    script_->then([hhmmss] { clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL(hhmmss)); }).pause(1000);
  }
  // Operation > Edit Log > Exact callsign, then the callsign (its one QSO is edited).
  void editByExactCall(const std::string& call) {
    script_->key("Alt+O").keys("e").keys("e").keys(call).key("Enter").pause(200);
  }
  QsoRecord record(int n) {
    std::ifstream in(home() + "Logs/MYLOG.LOG", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = static_cast<std::size_t>(n - 1) * QsoRecord::SIZE;
    return log.size() >= at + QsoRecord::SIZE ? QsoRecord::read(log.substr(at, QsoRecord::SIZE)) : QsoRecord{};
  }
};

// The edit's DATE field is passed through with a date that cannot be, the save is
// refused, the edit is left with Esc: the next QSO still gets its own start time.
TEST_F(EditStartTime, AnEditLeftAfterItsDateFieldDoesNotLendTheNextQsoAnOldStart) {
  script_->pause(200).keys("k5abc").key("Enter").key("F1").pause(200);
  script_->keys("sm5fff").key("Enter").pause(200).key("F4");  // stamped at 13:45:30, then cleared
  clockAt("140000");
  editByExactCall("k5abc");
  script_->click(12, 34).keys("31-02-2026").key("F1");
  script_->then([&] { EXPECT_NE(shown().find("is not a valid date"), std::string::npos) << shown(); });
  script_->key("Enter").key("Esc").pause(200);
  clockAt("141500");
  script_->keys("sm5ggg").key("Enter").pause(200).key("F1").pause(200);
  script_->then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);

  ASSERT_EQ(TRIM(record(2).get(qso::callsign)), "SM5GGG");
  EXPECT_EQ(record(2).get(qso::timeOn), "141500");
  EXPECT_EQ(record(1).get(qso::qsoDate), "20261214");  // the refused edit changed nothing
}

// A QSO in progress whose start was stamped keeps it across an edit that changed the
// edited QSO's times; after it is logged, the next QSO starts afresh.
TEST_F(EditStartTime, TheQsoInProgressKeepsItsStartAcrossAnEdit) {
  script_->pause(200).keys("k5abc").key("Enter").key("F1").pause(200);
  script_->keys("sm5fff").key("Enter").pause(200);  // stamped at 13:45:30, still on the screen
  clockAt("140000");
  editByExactCall("k5abc");
  script_->click(13, 37).keys("12:00:00").key("Enter").key("F1").pause(200).key("Esc").pause(200);
  script_->key("F1").pause(200);  // SM5FFF is logged
  clockAt("141500");
  script_->keys("sm5ggg").key("Enter").pause(200).key("F1").pause(200);
  script_->then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);

  EXPECT_EQ(record(1).get(qso::timeOn), "120000");  // the edit was saved
  ASSERT_EQ(TRIM(record(2).get(qso::callsign)), "SM5FFF");
  EXPECT_EQ(record(2).get(qso::timeOn), "134530");
  ASSERT_EQ(TRIM(record(3).get(qso::callsign)), "SM5GGG");
  EXPECT_EQ(record(3).get(qso::timeOn), "141500");
}

}  // namespace
}  // namespace zol::program
