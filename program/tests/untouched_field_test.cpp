// A field of the logging screen that the cursor merely rests in puts nothing back into the
// QSO: what the rig writes into the screen QSO meanwhile (its new frequency, its new mode
// and the default reports of that mode) is what the QSO is logged with. The logging screen
// runs its loop on the headless console with the rig on a pseudo-terminal, polled by the
// program's own tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "common/qso_record.h"
#include "common/timing.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/state.h"
#include "logscreen/tests/logscreen_fixture.h"
#include "program/tick.h"
#include "shell/state.h"
#include "station/station.h"
#include "station/tests/station_fixture.h"

namespace zol::program {
namespace {

using zol::testing::RigSimulator;

class UntouchedField : public logscreen::testing::LoggingScreenTest {
 protected:
  void SetUp() override {
    LoggingScreenTest::SetUp();
    // The shipped TS-590, polled every tenth of a second so that the table runs quickly.
    std::string description = zol::testing::shippedRig("TS-590");
    const std::size_t interval = description.find("0.5 ");
    ASSERT_NE(interval, std::string::npos);
    description.replace(interval, 3, "0.1");
    zol::testing::setUpRigOnPty(folder, pty, "TS-590", description, "4800", "[General]\r\nMycall=Q1ABC\r\n");
    std::int16_t device = station::RIG1;
    station::OPENCOMPORT(device);
    shell::settings.autoLogging = -1;
    logbook::defaultReports.sentDigi = "599";
    logbook::defaultReports.sentPhone = "59";
  }

  // The tick runs as the timer runs it until the screen QSO shows `frequency` and `mode`.
  static bool tickUntil(const std::string& frequency, const std::string& mode) {
    const QsoRecord& qso = logbook::screenQso();
    for (int waited = 0; waited < 4000; waited += 20) {
      BACKGROUNDTICK();
      if (qso.get(qso::frequency) == frequency && qso.get(qso::mode) == mode) return true;
      DELAYMILLISEC(20);
    }
    return false;
  }

  zol::testing::PtyPair pty;
};

// Every field of the cycle, automatic logging and contest mode, with the cursor resting
// there untouched while the rig is tuned to another band, or switched to another mode: each
// QSO is logged with the rig's frequency and mode, and with the reports of that mode (the
// contest's exchanges in a contest). FREQUENCY and MODE show the rig's value while the
// cursor is in them.
TEST_F(UntouchedField, TheQsoIsLoggedWithWhatTheRigSetWhileTheCursorRestedInAField) {
  struct Cycle {
    bool contest;
    std::vector<int> fields;  // in the order Enter goes through them from CALLSIGN
  };
  const Cycle cycles[] = {
      {false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27}},
      {true, {1, 2, 3, 4, 5, 7, 8, 9, 10}},  // the multiplier key in 2, the serial number in 5
  };
  enum class Change { Frequency, Mode };
  struct Rig {
    std::int64_t hz;
    int code;  // the TS-590's mode digit
    const char* frequency;
    const char* mode;
  };
  const Rig cw20{14025000, 3, "14.025.00", "CW"}, cw40{7030000, 3, "7.030.00", "CW"}, usb20{14025000, 2, "14.025.00", "USB"};
  for (const Cycle& cycle : cycles) {
    SCOPED_TRACE(cycle.contest ? "contest mode" : "automatic logging");
    RigSimulator rig(pty, RigSimulator::Protocol::Text);
    rig.setFrequency(cw20.hz);
    rig.setMode(cw20.code);
    std::string name = "RIGLOG";
    if (cycle.contest) {
      // The shipped WPX contest (599 both ways, serial numbers), as contest mode starts it.
      folder.write("Contest/CONTEST.ID", folder.read("Contest/CONTEST.02"));
      contest::CONTESTINIT();
      shell::loop.contestMode = -1;
      shell::editor.ActionCode = 0;
      script_->key("Esc").keys("y");
      contest::CONTESTSETUP();
      name = "RIGTEST";
    }
    openOnScreen(name);
    contest::CONTESTSETUPLOG();
    logbook::screenQso().blank();
    logscreen::screen.keepScreenQso = 0;
    ASSERT_TRUE(tickUntil(cw20.frequency, cw20.mode));

    struct Logged {
      int field;
      Change change;
      Rig rig;
    };
    std::vector<Logged> expected;
    std::vector<int> fieldsSeen;
    std::vector<std::string> shownInField;
    Rig now = cw20;
    int station = 0;
    for (const Change change : {Change::Frequency, Change::Mode}) {
      for (std::size_t i = 0; i < cycle.fields.size(); ++i) {
        const int field = cycle.fields[i];
        // Tuned from 20 m to 40 m and back, or from CW to USB and back.
        const Rig to = change == Change::Frequency ? (now.hz == cw20.hz ? cw40 : cw20) : (now.code == cw20.code ? usb20 : cw20);
        expected.push_back({field, change, to});
        now = to;
        script_->keys("k" + std::to_string(1 + station / 26) + "a" + std::string(1, static_cast<char>('a' + station % 26)));
        ++station;
        // CALLSIGN is come back to round the cycle, past the call typed.
        const std::size_t enters = field == 1 ? cycle.fields.size() : i;
        for (std::size_t k = 0; k < enters; ++k) script_->key("Enter");
        script_->then([&, to] {
          fieldsSeen.push_back(shell::editor.returnField);
          rig.setFrequency(to.hz);
          rig.setMode(to.code);
          EXPECT_TRUE(tickUntil(to.frequency, to.mode)) << logbook::screenQso().get(qso::frequency) << " "
                                                        << logbook::screenQso().get(qso::mode);
        });
        // (A wait of the field's editor runs the steps scripted one after another while
        // its limit, the timer's next call, has not come; a pause ends it, and the editor
        // shows what the tick gave it before the field is read.)
        script_->pause(1);
        script_->then([&, field] {
          if (field == 8 || field == 9) {
            const logscreen::ScreenFieldPlace place = logscreen::fieldPlace(field);
            shownInField.push_back(TRIM(text(place.row, place.column, place.width)));
          }
        });
        script_->key("F1");
      }
    }
    script_->then([] { shell::loop.quitFlag = -1; });
    logscreen::LOGSCREEN();
    shell::loop.quitFlag = 0;

    std::vector<int> fieldsGone;
    for (const Logged& e : expected) fieldsGone.push_back(e.field);
    EXPECT_EQ(fieldsSeen, fieldsGone);
    ASSERT_EQ(logbook::book.QsoCount, static_cast<std::int32_t>(expected.size()));
    std::vector<std::string> shownExpected;
    for (std::size_t n = 0; n < expected.size(); ++n) {
      const Logged& e = expected[n];
      SCOPED_TRACE("cursor in field " + std::to_string(e.field) + (e.change == Change::Frequency ? ", rig tuned to " : ", rig switched to ") +
                   (e.change == Change::Frequency ? e.rig.frequency : e.rig.mode));
      logbook::READQSO(static_cast<std::int32_t>(n + 1));
      const QsoRecord& saved = logbook::book.QsoBuffer[logbook::fileSlot];
      EXPECT_EQ(saved.get(qso::frequency), e.rig.frequency);
      EXPECT_EQ(saved.get(qso::mode), e.rig.mode);
      const std::string report = cycle.contest ? "599" : std::string(e.rig.mode) == "CW" ? "599" : "59";
      EXPECT_EQ(saved.get(qso::reportSent), report);
      EXPECT_EQ(saved.get(qso::reportRcvd), report);
      if (e.field == 8) shownExpected.push_back(e.rig.frequency);
      if (e.field == 9) shownExpected.push_back(e.rig.mode);
    }
    EXPECT_EQ(shownInField, shownExpected);
    shell::loop.contestMode = 0;
  }
}

}  // namespace
}  // namespace zol::program
