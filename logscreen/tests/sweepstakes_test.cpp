// The logging screen in the Sweepstakes: the received and the sent exchange typed part by
// part where each part stands, the section on the multiplier line, the keys that leave a
// part, and the saved QSO's Cabrillo line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/basic.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/state.h"
#include "logscreen/tests/logscreen_fixture.h"
#include "shell/state.h"

namespace zol::logscreen {
namespace {

using Place = std::pair<int, int>;

class Sweepstakes : public testing::LoggingScreenTest {
 protected:
  // The shipped Sweepstakes set-up in use, as contest mode starts it: the set-up editor
  // left with Esc and Yes, then the logbook opened for the contest. `rcvdFirst` puts the
  // received exchange on row 4, above the section.
  void useSweepstakes(bool rcvdFirst, const std::string& logbookName) {
    // The set-up gives the precedence and leaves check and section to be typed in each QSO.
    std::string shipped = folder.read("Contest/CONTEST.05");
    if (const std::size_t marks = shipped.find("?-\?\?-\?\?\?"); marks != std::string::npos)
      shipped.replace(marks, 8, "A-  -   ");
    folder.write("Contest/CONTEST.05", shipped);
    folder.write("Contest/CONTEST.ID", shipped);
    contest::CONTESTINIT();
    shell::loop.contestMode = -1;
    shell::settings.autoLogging = -1;
    shell::editor.ActionCode = 0;
    script_->key("Esc").keys("y");
    contest::CONTESTSETUP();
    ASSERT_TRUE(contest::definition.sweepstakes);
    contest::definition.RcvdExchangeFirst = rcvdFirst ? -1 : 0;
    openOnScreen(logbookName);
    contest::CONTESTSETUPLOG();
    // A new QSO on 20 m CW.
    qso().blank();
    qso().set(qso::frequency, "14.030");
    qso().setFullMode("CW");
    logscreen::screen.keepScreenQso = 0;
  }
  Place cursor() const { return {console::current().cursor().row, console::current().cursor().col}; }
  // Presses `keys` (key names, or text to type) one after the other and notes where the
  // cursor stands after each key.
  void pressNoting(const std::vector<std::string>& keys, std::vector<Place>& places) {
    for (const std::string& k : keys) {
      if (k == "Enter" || k == "Up" || k == "Esc" || k == "F1" || k == "PgDn") {
        script_->key(k);
        script_->then([this, &places] { places.push_back(cursor()); });
      } else {
        script_->keys(k);
      }
    }
  }
  void runUntilDone() {
    script_->then([] { shell::loop.quitFlag = -1; });
    LOGSCREEN();
    shell::loop.quitFlag = 0;
  }
};

// The exchange typed part by part lands in the report fields in their fixed layout, the
// section on the multiplier line stays in sight, and the saved QSO carries both to its
// Cabrillo line, whichever of the two comes first on the screen.
TEST_F(Sweepstakes, TheExchangeIsTypedPartByPartIntoItsReportAndTheCabrilloLine) {
  for (const bool rcvdFirst : {false, true}) {
    SCOPED_TRACE(rcvdFirst ? "received exchange first" : "section first");
    useSweepstakes(rcvdFirst, rcvdFirst ? "SSRCVD" : "SSSECT");
    const int rcvdRow = rcvdFirst ? 4 : 5, sectionRow = rcvdFirst ? 5 : 4;
    const Place section{sectionRow, 11}, num{rcvdRow, 15}, pre{rcvdRow, 20}, chk{rcvdRow, 22};
    const Place sentPre{7, 15}, sentChk{7, 17}, sentSec{7, 20}, serial{8, 17};
    std::vector<Place> places;
    script_->keys("w1aw");
    std::vector<Place> expected;
    if (rcvdFirst) {
      pressNoting({"Enter", "12", "Enter", "b", "Enter", "85", "Enter", "ema"}, places);
      expected = {num, pre, chk, section};
    } else {
      pressNoting({"Enter", "ema", "Enter", "12", "Enter", "b", "Enter", "85"}, places);
      expected = {section, num, pre, chk};
    }
    // The sent exchange: the precedence as the set-up gives it, check and section typed.
    pressNoting({"Enter", "Enter", "72", "Enter", "ct", "Enter"}, places);
    expected.insert(expected.end(), {sentPre, sentChk, sentSec, serial});
    std::string rcvdLine, sectionLine, sentLine;
    script_->then([&] {
      rcvdLine = text(rcvdRow, 2, 23), sectionLine = text(sectionRow, 2, 23), sentLine = text(7, 2, 23);
    });
    script_->key("F1");
    runUntilDone();

    EXPECT_EQ(places, expected);
    EXPECT_EQ(rcvdLine, "REPORT RCVD \x10" "12  -B-85 ");
    EXPECT_EQ(sectionLine, "SECTION \x10" "EMA           ");  // nothing of the parts' labels left
    EXPECT_EQ(sentLine, "REPORT SENT \x10" "A-72-CT   ");
    ASSERT_EQ(logbook::book.QsoCount, 1);
    logbook::READQSO(1);
    const QsoRecord& saved = logbook::book.QsoBuffer[logbook::fileSlot];
    EXPECT_EQ(std::string(saved.raw(qso::reportRcvd)), "12  -B-85 ");
    EXPECT_EQ(std::string(saved.raw(qso::reportSent)), "A-72-CT   ");
    EXPECT_EQ(saved.get(qso::trackField), "EMA");
    contest::cabrillo.set(contest::cab::stationCall, "Q1ABC");
    contest::cabrillo.set(contest::cab::contestName, "ARRL-SS-CW");
    const std::string line = contest::CABRILLOQSOLINE(contest::CABRILLOLAYOUT());
    EXPECT_EQ(RTRIM(line), "QSO: 14030 CW 2026-12-14 1345 Q1ABC      0001 A 72 CT  W1AW       12   B 85 EMA");
  }
}

// While a part of one character is typed, the "-" after it stays in sight.
TEST_F(Sweepstakes, TheSeparatorAfterAOneCharacterPartStaysWhileItIsTyped) {
  useSweepstakes(false, "SSDASH");
  std::string received, sent;
  script_->keys("w1aw").key("Enter").keys("ema").key("Enter").keys("12").key("Enter").keys("b");
  script_->then([&] { received = text(5, 15, 9); });
  script_->key("Enter").keys("85").key("Enter").keys("q");
  script_->then([&] { sent = text(7, 15, 6); });
  script_->key("Esc");
  runUntilDone();
  EXPECT_EQ(received, "12  -B-  ");
  EXPECT_EQ(sent, "Q-  - ");
}

// A section typed and then erased again is gone from the line and from the saved QSO.
TEST_F(Sweepstakes, ASectionErasedIsNotSaved) {
  useSweepstakes(false, "SSERASE");
  std::string sectionLine;
  script_->keys("w1aw").key("Enter").keys("ema").key("Enter").key("Up");
  script_->key("Del").key("Del").key("Del").key("Enter");
  script_->then([&] { sectionLine = text(4, 2, 12); });  // up to the label of the part edited
  script_->keys("12").key("F1");
  runUntilDone();

  EXPECT_EQ(sectionLine, "SECTION \x10   ");
  ASSERT_EQ(logbook::book.QsoCount, 1);
  logbook::READQSO(1);
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::fileSlot].get(qso::trackField), "");
}

// A part left with Enter or Up moves within the exchange and past its ends to the fields
// around it; any other key acts as it does on the field the exchange stands in.
TEST_F(Sweepstakes, KeysThatLeaveAPart) {
  const Place call{2, 12}, section{4, 11}, num{5, 15}, sentPre{7, 15};
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // from the section, after the callsign
    Place landed;
    int saved;                      // QSOs in the logbook afterwards
    const char* rcvd;               // the received report afterwards
  } cases[] = {
      {"Up from the first received part", {"Enter", "7", "Up"}, section, 0, "7   - -   "},
      {"Up from the first sent part", {"Enter", "Enter", "Enter", "Enter", "Up"}, num, 0, "    - -   "},
      {"Enter from the second part, then Up", {"Enter", "Enter", "a", "Enter", "Up"}, {5, 20}, 0, "    -A-   "},
      {"Up from the third sent part", {"Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Up"}, {7, 17}, 0,
       "    - -   "},
      {"Esc", {"Enter", "9", "Esc"}, call, 0, "9   - -   "},
      {"F1 saves with the parts typed", {"Enter", "5", "Enter", "a", "F1"}, call, 1, "5   -A-   "},
      {"PgDn, a key of the logging screen, comes back to the exchange", {"Enter", "Enter", "Enter", "Enter", "Enter", "PgDn"}, sentPre, 0,
       "    - -   "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useSweepstakes(false, "SS" + std::to_string(++n));
    std::vector<Place> places;
    script_->keys("k1zz").key("Enter");
    pressNoting(c.keys, places);
    runUntilDone();
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.back(), c.landed);
    ASSERT_EQ(logbook::book.QsoCount, c.saved);
    if (c.saved) logbook::READQSO(1);
    const QsoRecord& q = c.saved ? logbook::book.QsoBuffer[logbook::fileSlot] : qso();
    EXPECT_EQ(std::string(q.raw(qso::reportRcvd)), c.rcvd);
  }
}

}  // namespace
}  // namespace zol::logscreen
