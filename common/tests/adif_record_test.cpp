#include "common/adif_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/adif.h"
#include "common/radio.h"
#include "testsupport/temp_folder.h"

namespace zol::adif {
namespace {

class AdifRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(loadAdifEntities(std::string(ZOL_SOURCE_DIR) + "/data/DXCCNUM.LIB")); }
  void TearDown() override { resetAdifEntities(); }

  // A 20 m CW QSO with the fields a record needs.
  static QsoRecord qso() {
    QsoRecord q;
    q.set(qso::callsign, "K1ABC");
    q.set(qso::qsoDate, "20230105");
    q.set(qso::timeOn, "1230");
    q.set(qso::frequency, "14.025");
    q.setFullMode("CW");
    return q;
  }
  const AdifRecordRules rules = AdifRecordRules::converter("TRACK", "INFO");
};

TEST_F(AdifRecordTest, AFullQsoLineByLine) {
  QsoRecord q = qso();
  q.set(qso::frequency, "14.025.30");
  q.set(qso::power, "100");
  q.set(qso::reportSent, "599");
  q.set(qso::reportRcvd, "579");
  q.set(qso::qslSent, "P");
  q.set(qso::qslVia, "W1XYZ");
  q.set(qso::lotwSent, "Y");
  q.set(qso::name, "J\x81rgen");  // code page 850
  q.set(qso::qth, "Boston");
  q.set(qso::state, "MA");
  q.set(qso::dxccPrefix, "K");
  q.set(qso::infoField, "nice qso");
  q.set(qso::grid, "FN42");
  q.set(qso::county, "Middlesex");
  q.set(qso::cqZone, "05");
  q.set(qso::wpxPrefix, "K1");
  q.set(qso::operatorCall, "Q1ABC");
  std::string note = std::string("Line one") + std::string(72, ' ') + "Line \x82" + std::string(74, ' ');
  const AdifRecord r = buildRecord(q, note, rules);
  ASSERT_FALSE(r.refused) << r.reason;
  EXPECT_EQ(r.text,
            "<CALL:5>K1ABC <QSO_DATE:8:D>20230105 <TIME_ON:6>123000 <TIME_OFF:6>123000 \r\n"
            "<FREQ:8>14.02530 <BAND:3>20m <MODE:2>CW <TX_PWR:3>100 \r\n"
            "<RST_SENT:3>599 <RST_RCVD:3>579 <QSL_SENT:1>Q <QSL_RCVD:1>N <QSL_VIA:5>W1XYZ \r\n"
            "<LOTW_QSL_SENT:1>Y <LOTW_QSL_RCVD:1>N \r\n"
            "<NAME:6>J\xFCrgen <QTH:6>Boston <STATE:2>MA\r\n"
            "<COMMENT:8>nice qso \r\n"
            "<NOTES:18>Line one \r\nLine \xE9  \r\n"
            "<GRIDSQUARE:4>FN42 \r\n"
            "<CNTY:12>MA,Middlesex \r\n"
            "<CQZ:2>05 \r\n"
            "<PFX:2>K1 \r\n"
            "<DXCC:3>291\r\n"
            "<OPERATOR:5>Q1ABC \r\n"
            "<EOR>\r\n\r\n");
}

// Every QSL letter goes out as the ADIF pair that means the same, and comes back as the
// letter it was: a card still to print is queued, not sent.
TEST_F(AdifRecordTest, QslLettersAsThePairsThatMeanTheSame) {
  struct Case {
    const char* sent;
    const char* rcvd;
    const char* line;  // the QSL fields of line 4
  };
  const Case cases[] = {
      {"P", "", "<QSL_SENT:1>Q <QSL_RCVD:1>N "},
      {"B", "Y", "<QSL_SENT:1>Y <QSL_SENT_VIA:1>B <QSL_RCVD:1>Y "},
      {"D", "E", "<QSL_SENT:1>Y <QSL_SENT_VIA:1>D <QSL_RCVD:1>Y <QSL_RCVD_VIA:1>E "},
      {"E", "N", "<QSL_SENT:1>Y <QSL_SENT_VIA:1>E <QSL_RCVD:1>N "},
      {"Y", "R", "<QSL_SENT:1>Y <QSL_RCVD:1>R "},
      {"R", "I", "<QSL_SENT:1>R <QSL_RCVD:1>I "},
      {"N", "", "<QSL_SENT:1>N <QSL_RCVD:1>N "},
      {"I", "", "<QSL_SENT:1>I <QSL_RCVD:1>N "},
      // Letters the pair does not tell apart travel in the program's own fields too.
      {"M", "C", "<QSL_SENT:1>Y <QSL_RCVD:1>Y <APP_ZOL_QSL_SENT:1>M <APP_ZOL_QSL_RCVD:1>C "},
      {"S", "A", "<QSL_SENT:1>Y <QSL_RCVD:1>Y <APP_ZOL_QSL_SENT:1>S <APP_ZOL_QSL_RCVD:1>A "},
      {"O", "M", "<QSL_SENT:1>Y <QSL_RCVD:1>Y <APP_ZOL_QSL_SENT:1>O <APP_ZOL_QSL_RCVD:1>M "},
      {"-", "B", "<QSL_SENT:1>I <QSL_RCVD:1>Y <QSL_RCVD_VIA:1>B <APP_ZOL_QSL_SENT:1>- <APP_ZOL_QSL_RCVD:1>B "},
      // A letter the logbook gives no meaning is no card sent or received.
      {"X", "Q", "<QSL_SENT:1>N <QSL_RCVD:1>N <APP_ZOL_QSL_SENT:1>X <APP_ZOL_QSL_RCVD:1>Q "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sent) + "/" + c.rcvd);
    QsoRecord q = qso();
    q.set(qso::qslSent, c.sent);
    q.set(qso::qslRcvd, c.rcvd);
    const AdifRecord r = buildRecord(q, "", rules);
    ASSERT_FALSE(r.refused) << r.reason;
    const std::size_t from = r.text.find("<QSL_SENT");
    ASSERT_NE(from, std::string::npos) << r.text;
    EXPECT_EQ(r.text.substr(from, r.text.find("\r\n", from) - from), c.line);

    // Read back, each side comes home as the same letter (a blank as "N").
    std::map<std::string, std::string> fields;
    for (std::size_t at = from; (at = r.text.find('<', at)) < r.text.find("\r\n", from);) {
      const std::size_t colon = r.text.find(':', at), close = r.text.find('>', at);
      fields[r.text.substr(at + 1, colon - at - 1)] = r.text.substr(close + 1, 1);
      at = close;
    }
    EXPECT_EQ(qslFromAdif(QslSide::Sent, fields["QSL_SENT"], fields["QSL_SENT_VIA"], fields["APP_ZOL_QSL_SENT"]),
              *c.sent ? *c.sent : 'N');
    EXPECT_EQ(qslFromAdif(QslSide::Received, fields["QSL_RCVD"], fields["QSL_RCVD_VIA"], fields["APP_ZOL_QSL_RCVD"]),
              *c.rcvd ? *c.rcvd : 'N');
  }
}

// The lines after line 2 that a field gives, for the converter's rules.
std::string laterLines(const AdifRecord& r) {
  const std::size_t second = r.text.find("\r\n", r.text.find("\r\n") + 2);
  std::string rest = r.text.substr(second + 2);
  rest.erase(rest.find("<LOTW_QSL_SENT"), rest.find("\r\n", rest.find("<LOTW_QSL_SENT")) + 2 - rest.find("<LOTW_QSL_SENT"));
  rest.erase(rest.find("<QSL_SENT"), rest.find("\r\n", rest.find("<QSL_SENT")) + 2 - rest.find("<QSL_SENT"));
  return rest.substr(0, rest.find("<EOR>"));
}

TEST_F(AdifRecordTest, StateByEntityEmeFistsAndSatellites) {
  struct Case {
    const char* what;
    const char* state;
    const char* entity;
    const char* mode;
    const char* track;
    const char* trackLabel;
    const char* lines;   // after line 2, the QSL lines left out
    const char* line2;   // "" when not looked at
  };
  const Case cases[] = {
      {"a province of Canada", "ON", "VE", "CW", "", "TRACK", "<VE_PROV:2>ON\r\n<DXCC:1>1\r\n", ""},
      {"a state of the United States", "MA", "K", "CW", "", "TRACK", "<STATE:2>MA\r\n<DXCC:3>291\r\n", ""},
      {"a state of Alaska", "AK", "KL", "CW", "", "TRACK", "<STATE:2>AK\r\n<DXCC:1>6\r\n", ""},
      // Any other entity's state goes out as STATE, whatever its length, so that it comes
      // back: Germany's, Australia's NSW, Argentina's C; also one of a QSO without an entity.
      {"a two-letter state elsewhere", "ON", "DL", "CW", "", "TRACK", "<STATE:2>ON\r\n<DXCC:3>230\r\n", ""},
      {"a state of three letters", "NSW", "VK", "CW", "", "TRACK", "<STATE:3>NSW\r\n<DXCC:3>150\r\n", ""},
      {"a state of one letter", "C", "LU", "CW", "", "TRACK", "<STATE:1>C\r\n<DXCC:3>100\r\n", ""},
      {"a state without an entity", "MA", "", "CW", "", "TRACK", "<STATE:2>MA\r\n", ""},
      {"EME in the track", "", "", "CW", "eme", "TRACK", "<PROP_MODE:3>EME\r\n", ""},
      {"FISTS by the track label", "", "", "CW", "1234", "FISTS", "<APP_ZOL_TRACK:4>1234 \r\n<FISTS:4>1234 \r\n", ""},
      // A FISTS field holds a member number: EME under that label is no number.
      {"EME under the FISTS label", "", "", "CW", "EME", "FISTS", "<PROP_MODE:3>EME\r\n", ""},
      {"a satellite under the FISTS label", "", "", "CW", "AO-51 FM", "FISTS", "<APP_ZOL_TRACK:8>AO-51 FM \r\n", ""},
      {"a satellite name and mode in the track", "", "", "SAT", "AO-51 FM", "TRACK",
       "<PROP_MODE:3>SAT <SAT_NAME:5>AO-51\r\n<APP_ZOL_TRACK:8>AO-51 FM \r\n",
       "<FREQ:7>145.920 <BAND:2>2m <MODE:2>FM <APP_ZOL_MODE:3>SAT \r\n"},
      {"the same with a stroke", "", "", "SAT", "AO-51/FM", "TRACK",
       "<PROP_MODE:3>SAT <SAT_NAME:5>AO-51\r\n<APP_ZOL_TRACK:8>AO-51/FM \r\n",
       "<FREQ:7>145.920 <BAND:2>2m <MODE:2>FM <APP_ZOL_MODE:3>SAT \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QsoRecord q = qso();
    q.set(qso::state, c.state);
    q.set(qso::dxccPrefix, c.entity);
    q.setFullMode(c.mode);
    q.set(qso::trackField, c.track);
    if (std::string(c.mode) == "SAT") q.set(qso::frequency, "145.920");
    const AdifRecord r = buildRecord(q, "", AdifRecordRules::converter(c.trackLabel, "INFO"));
    ASSERT_FALSE(r.refused) << r.reason;
    EXPECT_EQ(laterLines(r), c.lines);
    if (*c.line2) {
      EXPECT_NE(r.text.find(c.line2), std::string::npos) << r.text;
    }
  }
}

// Line 2 in ADIF 3.1's form: MODE, and SUBMODE where ADIF names the mode as one of a
// family. A QSO without a mode, or with one ADIF has no name for, is refused (the
// converter gives its own reason).
TEST_F(AdifRecordTest, ModeAndSubmode) {
  const struct {
    const char* mode;
    const char* frequency;
    const char* line2;
  } cases[] = {
      {"FT8", "14.074", "<FREQ:6>14.074 <BAND:3>20m <MODE:3>FT8 \r\n"},
      {"FT4", "14.080", "<FREQ:6>14.080 <BAND:3>20m <MODE:4>MFSK <SUBMODE:3>FT4 \r\n"},
      {"C4FM", "145.5", "<FREQ:5>145.5 <BAND:2>2m <MODE:12>DIGITALVOICE <SUBMODE:4>C4FM \r\n"},
      {"PSK31", "14.070", "<FREQ:6>14.070 <BAND:3>20m <MODE:3>PSK <SUBMODE:5>PSK31 \r\n"},
      {"PSK63", "14.070", "<FREQ:6>14.070 <BAND:3>20m <MODE:3>PSK <SUBMODE:5>PSK63 \r\n"},
      {"USB", "14.2", "<FREQ:4>14.2 <BAND:3>20m <MODE:3>SSB <SUBMODE:3>USB \r\n"},
      // A mode that MODE and SUBMODE would not give back as it stands goes with them.
      {"SSB", "14.2", "<FREQ:4>14.2 <BAND:3>20m <MODE:3>SSB <APP_ZOL_MODE:3>SSB \r\n"},
      {"FSK", "14.08", "<FREQ:5>14.08 <BAND:3>20m <MODE:4>RTTY <APP_ZOL_MODE:3>FSK \r\n"},
      {"", "14.025", nullptr},
      {"PHONE", "3.7", nullptr},
      {"XYZ", "14.025", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    QsoRecord q = qso();
    q.setFullMode(c.mode);
    q.set(qso::frequency, c.frequency);
    for (const AdifRecordRules& r : {rules, AdifRecordRules{}}) {
      const AdifRecord record = buildRecord(q, "", r);
      if (!c.line2) {
        EXPECT_TRUE(record.refused);
        EXPECT_EQ(record.reason, r.refuseDeleted ? "Mode (unrecognized mode designator)" : "Mode (empty)");
        EXPECT_TRUE(record.text.empty());
        continue;
      }
      ASSERT_FALSE(record.refused) << record.reason;
      const std::size_t line = record.text.find("\r\n") + 2;
      EXPECT_EQ(record.text.substr(line, record.text.find("\r\n", line) + 2 - line), c.line2);
    }
  }
  // The propagation alone tells enough: PROP_MODE and no MODE.
  QsoRecord eme = qso();
  eme.setFullMode("EME");
  const AdifRecord record = buildRecord(eme, "", AdifRecordRules{});
  ASSERT_FALSE(record.refused) << record.reason;
  EXPECT_NE(record.text.find("<PROP_MODE:3>EME"), std::string::npos) << record.text;
  EXPECT_EQ(record.text.find("<MODE:"), std::string::npos) << record.text;
}

// A propagation taken from TRACK keeps the logged mode with the QSO; a mode a satellite's
// TRACK names that ADIF does not know is no MODE.
TEST_F(AdifRecordTest, PropagationLeavesTheModeWithTheQso) {
  QsoRecord q = qso();
  q.setFullMode("PHONE");
  q.set(qso::frequency, "144.2");
  q.set(qso::trackField, "EME");
  AdifRecord record = buildRecord(q, "", rules);
  ASSERT_FALSE(record.refused) << record.reason;
  EXPECT_NE(record.text.find("<APP_ZOL_MODE:5>PHONE"), std::string::npos) << record.text;
  EXPECT_NE(record.text.find("<PROP_MODE:3>EME"), std::string::npos) << record.text;

  q.setFullMode("SAT");
  q.set(qso::trackField, "AO-7 XYZ");
  record = buildRecord(q, "", rules);
  ASSERT_FALSE(record.refused) << record.reason;
  EXPECT_NE(record.text.find("<MODE:2>FM"), std::string::npos) << record.text;
  EXPECT_EQ(record.text.find("<MODE:3>XYZ"), std::string::npos) << record.text;
}

TEST_F(AdifRecordTest, Reports) {
  struct Case {
    const char* sent;
    const char* received;
    const char* track;
    const char* fields;
    const char* own = "";  // the program's own fields, behind the QSL letters
  };
  const Case cases[] = {
      {"59", "59", "", "<RST_SENT:2>59 <RST_RCVD:2>59 "},
      {"5-9", "5NN", "", "<RST_SENT:2>59 <SRX_STRING:3>5NN ", "<APP_ZOL_RST_SENT:3>5-9 "},
      {"001", "001", "MA", "<STX_STRING:3>001 <SRX_STRING:6>001-MA "},
      {"599 001", "579", "", "<STX_STRING:7>599 001 <RST_RCVD:3>579 "},
      {"5", "", "", "", "<APP_ZOL_RST_SENT:1>5 "},
      {"-05", "+02", "MA", "<RST_SENT:3>-05 <RST_RCVD:3>+02 "},
      {"+12", "-21", "", "<RST_SENT:3>+12 <RST_RCVD:3>-21 "},
      // An exchange received of two parts, which the TRACK text would be split from at its
      // blank or dash.
      {"599", "59 771", "", "<RST_SENT:3>599 <SRX_STRING:6>59 771 ", "<APP_ZOL_RST_RCVD:6>59 771 "},
      {"599", "59 771", "MA", "<RST_SENT:3>599 <SRX_STRING:9>59 771-MA ", "<APP_ZOL_RST_RCVD:6>59 771 "},
      {"599", "001-MA", "", "<RST_SENT:3>599 <SRX_STRING:5>001MA ", "<APP_ZOL_RST_RCVD:6>001-MA "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sent) + " / " + c.received);
    QsoRecord q = qso();
    q.set(qso::reportSent, c.sent);
    q.set(qso::reportRcvd, c.received);
    q.set(qso::trackField, c.track);
    const AdifRecord r = buildRecord(q, "", rules);
    const std::size_t line = r.text.find("\r\n", r.text.find("\r\n") + 2) + 2;
    EXPECT_EQ(r.text.substr(line, r.text.find("<QSL_SENT", line) - line), c.fields);
    const std::size_t letters = r.text.find("<QSL_RCVD:1>N ", line) + 14;
    EXPECT_EQ(r.text.substr(letters, r.text.find("\r\n", letters) - letters), c.own);
  }
}

TEST_F(AdifRecordTest, RefusalsGiveTheLastFailingReason) {
  struct Case {
    const char* what;
    void (*change)(QsoRecord&);
    const char* reason;
  };
  const Case cases[] = {
      {"a two-character call", [](QsoRecord& q) { q.set(qso::callsign, "K1"); }, "Callsign"},
      {"a bad call and a bad date", [](QsoRecord& q) { q.set(qso::callsign, "K1"); q.set(qso::qsoDate, "2023"); }, "Date"},
      {"no frequency", [](QsoRecord& q) { q.set(qso::frequency, ""); }, "Frequency"},
      // A frequency that is no number (an NA contest log's band it did not know) is no
      // FREQ, and gives no band.
      {"a frequency of ??", [](QsoRecord& q) { q.set(qso::frequency, "??"); }, "Frequency"},
      {"a deleted QSO", [](QsoRecord& q) { q.setDeleted(true); }, "QSO MARKED FOR DELETION IN LOG"},
      // Only a time of day and a day of the calendar go out: ADIF readers refuse others.
      {"a time on of 2500", [](QsoRecord& q) { q.set(qso::timeOn, "2500"); }, "Start Time"},
      {"a time on of 240000", [](QsoRecord& q) { q.set(qso::timeOn, "240000"); }, "Start Time"},
      {"a time on of 126000", [](QsoRecord& q) { q.set(qso::timeOn, "126000"); }, "Start Time"},
      {"a time on of 12:30", [](QsoRecord& q) { q.set(qso::timeOn, "12:30"); }, "Start Time"},
      {"a date of zeros", [](QsoRecord& q) { q.set(qso::qsoDate, "00000000"); }, "Date"},
      {"a date of 30 February", [](QsoRecord& q) { q.set(qso::qsoDate, "20230230"); }, "Date"},
      {"a date before 1930", [](QsoRecord& q) { q.set(qso::qsoDate, "18991230"); }, "Date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QsoRecord q = qso();
    c.change(q);
    const AdifRecord r = buildRecord(q, "", rules);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_TRUE(r.text.empty());
  }
  // FREQ is a number of megahertz, "," read as the decimal point; a text that is none
  // goes out by its band alone, where it names one.
  for (const auto& [frequency, line2] : std::vector<std::pair<const char*, const char*>>{
           {"14,025", "<FREQ:6>14.025 <BAND:3>20m <MODE:2>CW <TX_PWR:3>100 \r\n"},
           {"14.025MHZ", "<BAND:3>20m <MODE:2>CW <TX_PWR:3>100 \r\n"}}) {
    QsoRecord q = qso();
    q.set(qso::frequency, frequency);
    q.set(qso::power, "100W");  // and TX_PWR a number of watts
    for (const AdifRecordRules& r : {rules, AdifRecordRules{}}) {
      const AdifRecord record = buildRecord(q, "", r);
      ASSERT_FALSE(record.refused) << frequency << ": " << record.reason;
      const std::size_t line = record.text.find("\r\n") + 2;
      EXPECT_EQ(record.text.substr(line, record.text.find("\r\n", line) + 2 - line), line2) << frequency;
    }
  }

  // The converter writes an unusable time off with the time on; WIN-ZOL's rules refuse it
  // only when the time on is bad too.
  QsoRecord q = qso();
  q.set(qso::timeOff, "12");
  EXPECT_NE(buildRecord(q, "", rules).text.find("<TIME_OFF:6>123000"), std::string::npos);
  q.set(qso::timeOff, "2500");  // no time of day either
  for (const AdifRecordRules& r : {rules, AdifRecordRules{}})
    EXPECT_NE(buildRecord(q, "", r).text.find("<TIME_OFF:6>123000"), std::string::npos);
  q.set(qso::timeOn, "1");
  EXPECT_EQ(buildRecord(q, "", AdifRecordRules{}).reason, "End Time");

  // The closing box names each reason once, with its count.
  Refusals refused;
  EXPECT_EQ(refused.text(), "");
  for (const char* reason : {"Callsign", "QSO MARKED FOR DELETION IN LOG", "Callsign"}) refused.add(reason, 1, qso());
  EXPECT_EQ(refused.total(), 3);
  EXPECT_EQ(refused.text(), "2 without a callsign of 3 or more characters, 1 marked for deletion");
  // A list that cannot be written is told in the box, which still names the first QSOs.
  const std::string box = refused.writeList("/nonexistent-folder/OUT.ADI");
  EXPECT_EQ(box.substr(0, box.find("\\nThe list")),
            "\\nQSO #1: K1ABC on 20230105, freq. 14.025, mode CW: Callsign."
            "\\nQSO #1: K1ABC on 20230105, freq. 14.025, mode CW: QSO MARKED FOR DELETION IN LOG."
            "\\nQSO #1: K1ABC on 20230105, freq. 14.025, mode CW: Callsign.");
  EXPECT_NE(box.find("\\nThe list of them could not be written to /nonexistent-folder/OUT_NOT_EXPORTED.TXT:"),
            std::string::npos) << box;
  EXPECT_EQ(Refusals().writeList("/nonexistent-folder/OUT.ADI"), "");
}

// An export that leaves nothing out takes away the list an earlier export to the same file
// left beside it (it named QSOs the new file holds), but not a file of that name that is
// not such a list.
TEST_F(AdifRecordTest, AnExportThatLeavesNothingOutTakesAnOlderListAway) {
  const zol::testing::TempFolder folder("notexported");
  const std::string adif = folder.path() + "OUT.ADI";
  const std::string list = folder.path() + "OUT_NOT_EXPORTED.TXT";
  Refusals refused;
  refused.add("Callsign", 4, qso());
  EXPECT_NE(refused.writeList(adif).find("The QSOs not exported are listed in " + list), std::string::npos);
  ASSERT_NE(zol::testing::fileBytes(list), "");
  EXPECT_EQ(Refusals().writeList(adif), "");
  EXPECT_EQ(zol::testing::fileBytes(list), "");
  EXPECT_FALSE(std::ifstream(list).good());
  zol::testing::writeBytes(list, "my own notes\r\n");
  EXPECT_EQ(Refusals().writeList(adif), "");
  EXPECT_EQ(zol::testing::fileBytes(list), "my own notes\r\n");
}

}  // namespace
}  // namespace zol::adif
