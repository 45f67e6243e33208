/*
 * Golden tests of the one-line and four-line QSO forms. The fixture builds a QSO with every shown
 * field filled, stores it in the logbook's file slot, and calls FORMATQSOLINE or FORMATQSODETAIL
 * through helpers that also hand back the headers. Between calls the tests change shell settings,
 * the contest definition or the search field, and compare the next output, so the forms must read
 * those values at each call.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "common/basic.h"
#include "common/qso_record.h"
#include "contest/state.h"
#include "logbook/state.h"
#include "logtools/qsoformat.h"
#include "logtools/state.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::logtools {
namespace {

class QsoFormat : public zol::testing::ProgramTest {
 protected:
  QsoFormat() : ProgramTest(true) {}
  void SetUp() override {
    ProgramTest::SetUp();
    // Date format 7 is what makes 20240312 appear as 12-03-24 and 12-03-2024 in the goldens below.
    shell::settings.DateFormatCode = 7;
  }

  // Every field a form can show gets text, so each golden column holds something; a note number of
  // "0" is kept.
  static QsoRecord qso() {
    QsoRecord q;
    q.set(qso::callsign, "W1AW");
    q.set(qso::qsoDate, "20240312");
    q.set(qso::timeOn, "123400");
    q.set(qso::timeOff, "124000");
    q.set(qso::frequency, "14.195");
    q.setFullMode("USB");
    q.set(qso::reportSent, "59");
    q.set(qso::reportRcvd, "57");
    q.set(qso::name, "Hiram Percy");
    q.set(qso::qth, "BOSTON");
    q.set(qso::state, "MA");
    q.set(qso::country, "United States");
    q.set(qso::qslSent, "Y");
    q.set(qso::qslRcvd, "Y");
    q.set(qso::lotwSent, "Y");
    q.set(qso::lotwRcvd, "N");
    q.set(qso::grid, "FN31");
    q.set(qso::county, "Suffolk");
    q.set(qso::power, "100");
    q.set(qso::cqZone, "05");
    q.set(qso::qslVia, "DIRECT");
    q.set(qso::trackField, "FIELD DAY");
    q.set(qso::infoField, "First QSO with the new antenna");
    q.set(qso::operatorCall, "K1ABC");
    q.set(qso::dxccPrefix, "K");
    q.set(qso::noteNumber, "0");
    return q;
  }
  // The call is expected to set wanted to 0; starting it at -1 makes a call that leaves it
  // untouched fail the check.
  std::string line(std::string* header = nullptr) {
    std::int16_t wanted = -1;
    std::string h, l;
    FORMATQSOLINE(wanted, h, l);
    EXPECT_EQ(wanted, 0);
    if (header) *header = h;
    return l;
  }
  // The 123 passed here is the QSO number that opens the fourth detail line ("123   FIELD DAY
  // ...").
  std::array<std::string, 4> detail(std::array<std::string, 3>* header = nullptr) {
    std::int16_t wanted = -1;
    std::array<std::string, 3> h;
    std::array<std::string, 4> d;
    FORMATQSODETAIL(wanted, h, d, 123);
    if (header) *header = h;
    return d;
  }
  // Both forms read the QSO from this buffer slot, so each test assigns to it before calling a
  // helper.
  QsoRecord& fileQso() { return logbook::book.QsoBuffer[logbook::fileSlot]; }
};

// Pads a golden line to the 80 columns every form has.
std::string cols(const std::string& text) { return PADRIGHT(text, 80); }

TEST_F(QsoFormat, GoldenFormsOfANormalQso) {
  fileQso() = qso();
  std::string header;
  EXPECT_EQ(line(&header), cols("12-03-24 12:34 W1AW       14.195 USB   59   57    BOSTON, MA United S Hiram   X"));
  EXPECT_EQ(header, "DATE     TIME  STATION    FREQ   MODE  SENT RCVD       QTH            NAME   QSL");
  std::array<std::string, 3> h;
  EXPECT_EQ(detail(&h), (std::array<std::string, 4>{
                            cols("     W1AW        BOSTON          12-03-2024   14.195     59         Y/Y"),
                            cols("Hiram Percy      MA              12:34:00     USB        57         Y/N"),
                            cols("     FN31        Suffolk         12:40:00     100 W.                DIRECT    05"),
                            cols("123   FIELD DAY  United States             First QSO with the new antenna")}));
  EXPECT_EQ(h[0], std::string(80, '='));
  EXPECT_EQ(h[1], "QSO  CALL/NAME   QTH             DATE/TIME    FREQ/MODE  SENT/RCVD  QSL/LoTW  CQ");
  EXPECT_EQ(h[2], std::string(80, '='));

  // A short name from column 6; no QTH leaves the state alone; LoTW hidden.
  fileQso().set(qso::name, "Hiram");
  fileQso().set(qso::qth, "");
  // With LoTW hidden, the header loses "/LoTW" and detail line two ends after the received report,
  // without the Y/N pair.
  shell::settings.HideLotw = -1;
  // Columns 51 to 69 hold the place text; with no QTH the state leads it with no comma before it.
  EXPECT_EQ(line().substr(50, 19), cols("MA United States").substr(0, 19));
  EXPECT_EQ(detail(&h)[1], cols("     Hiram       MA              12:34:00     USB        57"));
  EXPECT_EQ(h[1], "QSO  CALL/NAME   QTH             DATE/TIME    FREQ/MODE  SENT/RCVD  QSL       CQ");

  // Without a name no letter of the place text stands where the name would.
  fileQso() = qso();
  fileQso().set(qso::name, "");
  EXPECT_EQ(line(), cols("12-03-24 12:34 W1AW       14.195 USB   59   57    BOSTON, MA United S         X"));
}

// A polled or picked frequency ("7.047.50") is listed by its value, not cut at a point.
TEST_F(QsoFormat, TheProgramsOwnFrequencyFormIsListedByItsValue) {
  // Only the first point counts: "7.047.50" is read as 7.04750 and shown in the six-column field
  // as "7.0475", while "3.5" is padded with blanks to six.
  const std::pair<const char*, const char*> cases[] = {
      {"7.047.50", "7.0475"}, {"14.025.30", "14.025"}, {"144.500.0", "144.50"}, {"3.5", "3.5   "}, {"14.195", "14.195"}};
  for (const auto& [stored, listed] : cases) {
    fileQso() = qso();
    fileQso().set(qso::frequency, stored);
    EXPECT_EQ(line().substr(26, 6), listed) << stored;
  }
}

TEST_F(QsoFormat, GoldenFormsOfAContestQso) {
  // Contest mode switches to the contest layout, with wide SENT and RCVD fields and the [Mult.]
  // and [Ser.] columns.
  shell::loop.contestMode = -1;
  contest::definition.multiplierField = "STATE";
  contest::definition.multState = -1;
  contest::definition.multAny = -1;
  contest::definition.MultiplierKinds = 1;
  contest::definition.SerialNumbersSent = -1;
  // The multiplier key is set beforehand so the test can show the formatting leaves it unchanged.
  contest::multipliers.MultKey = "KEPT";
  QsoRecord q = qso();
  q.set(qso::reportSent, "59 001");
  q.set(qso::reportRcvd, "59 123 MA");
  q.set(qso::serialSent, "001");
  fileQso() = q;
  std::string header;
  EXPECT_EQ(line(&header), cols("12-03-24 12:34 W1AW       14.195 USB   59 001      59 123 MA   MA United  001"));
  EXPECT_EQ(header, cols("DATE     TIME  STATION    FREQ   MODE  SENT        RCVD        [Mult.]    [Ser.]"));
  const auto d = detail();
  EXPECT_EQ(d[1], cols("     001         MA              12:34:00     USB        59 123 MA  Y/N"));
  EXPECT_EQ(d[3], cols("123   MA         United States             First QSO with the new antenna"));
  // The logging screen's key stays as it was.
  EXPECT_EQ(contest::multipliers.MultKey, "KEPT");

  // With no serial numbers sent the [Ser.] column goes, and the place text runs on from column 64
  // instead.
  contest::definition.SerialNumbersSent = 0;
  EXPECT_EQ(line(&header).substr(63), "MA United States ");
  EXPECT_EQ(header, cols("DATE     TIME  STATION    FREQ   MODE  SENT        RCVD        [Mult.]"));
}

TEST_F(QsoFormat, GoldenFormsOfANotedSixMetreQso) {
  QsoRecord q = qso();
  q.set(qso::frequency, "50.125");
  q.set(qso::grid, "JO59");
  q.set(qso::country, "Norway");
  q.set(qso::qth, "OSLO");
  q.set(qso::state, "");
  q.set(qso::name, "Olav");
  q.set(qso::qslSent, "");
  q.set(qso::qslRcvd, "");
  q.set(qso::infoField, "Es opening, worked on backscatter");
  fileQso() = q;
  // In this golden at 50.125 the grid JO59 stands before the QTH, which it does not at 14.195 in
  // the first golden.
  EXPECT_EQ(line(), cols("12-03-24 12:34 W1AW       50.125 USB   59   57    JO59 OSLO Norway    Olav"));
  EXPECT_EQ(detail()[3], cols("123   FIELD DAY  Norway                    Es opening, worked on backscatter"));
}

// A grid with neither QTH nor state is followed by the country after one blank.
TEST_F(QsoFormat, AGridWithoutQthOrStateStandsOneBlankBeforeTheCountry) {
  QsoRecord q = qso();
  q.set(qso::qth, "");
  q.set(qso::state, "");
  q.set(qso::frequency, "146.52");
  fileQso() = q;
  EXPECT_EQ(line().substr(50, 20), "FN31 United States  ");
}

TEST_F(QsoFormat, ColumnsFollowTheSearchField) {
  fileQso() = qso();
  logbook::book.TrackLabel = "CLUB";
  logbook::book.InfoLabel = "REMARKS";
  struct Case {
    int field;
    const char* tail;  // the header from column 44
    const char* place;  // the line from column 51
  };
  // Each case sets a search field number and gives the header tail from column 44 and the line
  // from column 51: 15 shows the track label, 16 the info label, and 19 and 24 a SEARCH column
  // with the county or operator.
  const Case cases[] = {
      {15, " RCVD  QTH              CLUB     QSL", "BOSTON, MA United  FIELD DA X"},
      {16, " RCVD      REMARKS               QSL", "First QSO with the new antenX"},
      {19, " RCVD      SEARCH          NAME   QSL", "Suffolk MA          Hiram   X"},
      {24, " RCVD      SEARCH          NAME   QSL", "K1ABC               Hiram   X"},
  };
  for (const Case& c : cases) {
    search.QsoFieldNumber = static_cast<std::int16_t>(c.field);
    std::string header;
    const std::string l = line(&header);
    // Padding the expected tail behind 43 blanks to 80 columns and cutting it again compares the
    // tail together with its trailing blanks.
    EXPECT_EQ(header.substr(43), cols(std::string(43, ' ') + c.tail).substr(43)) << c.field;
    EXPECT_EQ(l.substr(50), cols(std::string(50, ' ') + c.place).substr(50)) << c.field;
  }
  // The TRACK text keeps its column under a short or empty place, not under QTH.
  search.QsoFieldNumber = 15;
  QsoRecord nowhere = qso();
  for (qso::Field f : {qso::qth, qso::state, qso::country}) nowhere.set(f, "");
  fileQso() = nowhere;
  // Even with QTH, state and country all empty, 19 blanks keep the track text at column 70.
  EXPECT_EQ(line().substr(50), cols(std::string(50, ' ') + std::string(19, ' ') + "FIELD DA X").substr(50));
  nowhere.set(qso::state, "MA");
  fileQso() = nowhere;
  EXPECT_EQ(line().substr(50), cols(std::string(50, ' ') + "MA" + std::string(17, ' ') + "FIELD DA X").substr(50));
  fileQso() = qso();
  search.QsoFieldNumber = 24;
  EXPECT_EQ(detail()[3].substr(43), cols(std::string(43, ' ') + "K1ABC").substr(43));
  // Field 25 puts the DXCC prefix "K" into detail line four from column 44, where field 24 put the
  // operator.
  search.QsoFieldNumber = 25;
  EXPECT_EQ(detail()[3].substr(43), cols(std::string(43, ' ') + "K").substr(43));

  // A screen search over every logbook names the logbook instead of the operator.
  search.QsoFieldNumber = 1;
  // A screen search over every logbook turns the last column into LOGBOOK, and the name
  // "Portable2024" is cut to its first eight letters.
  shell::loop.ScreenState = shell::SCREEN_SEARCH;
  search.SearchOutput = 1;
  search.SearchAllLogbooks = -1;
  logbook::book.LogName = "Portable2024";
  std::string header;
  EXPECT_EQ(line(&header).substr(69), "Portable X ");
  EXPECT_EQ(header.substr(43), " RCVD       QTH           LOGBOOK QSL");
}

}  // namespace
}  // namespace zol::logtools
