#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/dates.h"
#include "converter/converter.h"
#include "converter/record_files.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "foreign_files.h"

namespace zol::converter {
namespace {

using testing::Bytes;
using testing::ConverterTest;

class RecordFiles : public ConverterTest {
 protected:
  std::string summary() const { return prompts.messages.empty() ? std::string() : prompts.messages.back(); }
  static std::string today() { return SERIALTODATE(NOW() + VAL(GETTIMEZONE()) / 24.0); }
};

// A HAMRAD record: callsign 0, name 12, frequency 24, mode 32, date 36, time 44, reports
// 48 and 51, track 54, city and state 78.
std::string hamrad(const std::string& call, const std::string& name, const std::string& date, const std::string& time,
                   const std::string& city) {
  Bytes r(' ');
  r.text(0, call).text(12, name).text(24, "14.025").text(32, "CW").text(36, date).text(44, time);
  r.text(48, "599").text(51, "579").text(54, "TRK").text(78, city).size(128);
  return r.str();
}

TEST_F(RecordFiles, Hamrad) {
  const std::string file = hamrad("K1ABC", "JOHN", "20230105", "1230", "BOSTON,MA") +
                           hamrad("K2DEL", "**DEL", "20230105", "1230", "") +
                           hamrad(std::string("K3\0\0", 4), "EMPTY", "20230105", "1230", "") +
                           hamrad("W1AW", "HIRAM", "2023'01'", "1260", "NEWINGTON, CT") +
                           hamrad("N1XYZ", "", std::string(8, '\0'), "    ", "SALEM,MASSACHUSETTS");
  run.appendToTarget = true;
  writeLogbook("NEW", {qso("Q1OLD"), qso("Q2OLD")});
  IMPORTHAMRAD(source("LOG.DAT", file), target(), 2);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 5u);
  EXPECT_EQ(qsos[1].get(qso::callsign), "Q2OLD");
  const QsoRecord& a = qsos[2];
  EXPECT_EQ(a.get(qso::callsign), "K1ABC");
  EXPECT_EQ(a.get(qso::name), "JOHN");
  EXPECT_EQ(a.get(qso::frequency), "14.025");
  EXPECT_EQ(a.get(qso::mode), "CW");
  EXPECT_EQ(a.get(qso::qsoDate), "20230105");
  EXPECT_EQ(a.get(qso::timeOn), "123000");
  EXPECT_EQ(a.get(qso::timeOff), "123000");
  EXPECT_EQ(a.get(qso::reportSent), "599");
  EXPECT_EQ(a.get(qso::reportRcvd), "579");
  EXPECT_EQ(a.get(qso::trackField), "TRK");
  EXPECT_EQ(a.get(qso::qth), "BOSTON");
  EXPECT_EQ(a.get(qso::state), "MA");
  EXPECT_EQ(a.get(qso::power), "100");
  EXPECT_EQ(a.get(qso::noteNumber), "0");
  EXPECT_EQ(a.get(qso::country), "");  // nothing is looked up
  // The deleted and the empty record take no number.
  const QsoRecord& b = qsos[3];
  EXPECT_EQ(b.get(qso::callsign), "W1AW");
  EXPECT_EQ(b.get(qso::timeOn), "000000");  // 12:60 is no time of the day
  EXPECT_EQ(b.get(qso::qth), "NEWINGTON");
  EXPECT_EQ(b.get(qso::state), "");  // a blank after the comma
  const QsoRecord& c = qsos[4];
  EXPECT_EQ(c.get(qso::timeOn), "000000");
  EXPECT_EQ(c.get(qso::qsoDate), today());
  EXPECT_EQ(c.get(qso::qth), "SALEM");
  EXPECT_EQ(c.get(qso::state), "");
  // What the import had to skip and make up is told.
  EXPECT_NE(summary().find("Deleted records skipped: 1"), std::string::npos) << summary();
  EXPECT_NE(summary().find("Empty records skipped: 1"), std::string::npos) << summary();
  EXPECT_NE(summary().find("QSOs without a time on of the day, logged at 00:00:00: 2 (the first, W1AW: \"1260\")"),
            std::string::npos)
      << summary();
}

// A record whose time holds bytes that are no text (a damaged file) is a QSO without a
// time of the day: logged at 00:00:00, never with those bytes (for which Win-ZOL* would
// refuse the whole logbook), and named in the box.
TEST_F(RecordFiles, ADamagedTimeIsNoTimeOfTheDay) {
  const std::string file = hamrad("K1ABC", "JOHN", "20230105", "12\xFE\x01", "BOSTON,MA") +
                           hamrad("K2ABC", "JANE", "20230105", "1231", "BOSTON,MA");
  IMPORTHAMRAD(source("LOG.DAT", file), target(), 0);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[0].get(qso::callsign), "K1ABC");
  EXPECT_EQ(qsos[0].get(qso::timeOn), "000000");
  EXPECT_EQ(qsos[1].get(qso::timeOn), "123100");
  EXPECT_NE(summary().find("HAMRAD records read: 2, imported: 2"), std::string::npos) << summary();
  EXPECT_NE(summary().find("QSOs without a time on of the day, logged at 00:00:00: 1 (the first, K1ABC: \"12?\")"),
            std::string::npos)
      << summary();
}

TEST_F(RecordFiles, HamradEndsWithoutABoxUnlessItHasSomethingToTell) {
  const std::string one = hamrad("K1ABC", "JOHN", "20230105", "1230", "BOSTON,MA");
  IMPORTHAMRAD(source("LOG.DAT", one), target(), 0);
  EXPECT_EQ(readLogbook("NEW").size(), 1u);
  EXPECT_TRUE(prompts.messages.empty());
  IMPORTHAMRAD(source("LOG.DAT", one + one.substr(0, 50)), target(), 0);
  EXPECT_EQ(readLogbook("NEW").size(), 1u);
  EXPECT_NE(summary().find("ends inside a record: its last 50 bytes were not read"), std::string::npos) << summary();
}

// A HyperLog record: in-use marker 0, date 5, time 12, callsign 17, reports 29 and 33,
// frequency 41, mode 48, power 52, name 57, address A 78, comment 109, address B 141,
// QSL letters 202 and 204.
std::string hyperlog(const std::string& inUse, const std::string& date, const std::string& time, const std::string& call,
                     const std::string& lineA, const std::string& lineB) {
  Bytes r(' ');
  r.text(0, inUse).text(5, date).text(12, time).text(17, call).text(29, "599").text(33, "559").text(41, "14.025");
  r.text(48, "cw").text(52, "100").text(57, "JOHN").text(78, lineA).text(109, "NICE QSO").text(141, lineB);
  r.text(202, "Y").text(204, "N").size(256);
  return r.str();
}

TEST_F(RecordFiles, Hyperlog) {
  const std::string zero(4, '\0');
  const std::string file = hyperlog(zero, "230105", "1260", "k1abc", "", "\x1e" "BOSTON, MA 02134") +
                           hyperlog(std::string("\x01\0\0\0", 4), "230105", "1200", "K2USE", "", "") +
                           hyperlog(zero, "00x000", "1200", "K3NOD", "", "") +
                           hyperlog(zero, "991231", "2530", "W1AW", "NEWINGTON, CT 06111", "") +
                           hyperlog(zero, "230105", "12", "N1XYZ", "", "SPRINGFIELD, ILLINOIS");
  IMPORTHYPERLOG(source("LOG.DAT", file), target(), 0);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 3u) << summary();
  const QsoRecord& a = qsos[0];
  EXPECT_EQ(a.get(qso::callsign), "K1ABC");
  EXPECT_EQ(a.get(qso::qsoDate), "20230105");
  EXPECT_EQ(a.get(qso::timeOn), "000000");  // 12:60 is no time of the day
  EXPECT_EQ(a.get(qso::timeOff), "000000");
  EXPECT_EQ(a.get(qso::reportSent), "599");
  EXPECT_EQ(a.get(qso::reportRcvd), "559");
  EXPECT_EQ(a.get(qso::frequency), "14.025");
  EXPECT_EQ(a.get(qso::mode), "CW");
  EXPECT_EQ(a.get(qso::power), "100");
  EXPECT_EQ(a.get(qso::name), "JOHN");
  EXPECT_EQ(a.get(qso::infoField), "NICE QSO");
  EXPECT_EQ(a.get(qso::qth), "BOSTON");
  EXPECT_EQ(a.get(qso::state), "MA");
  EXPECT_EQ(a.get(qso::qslSent), "Y");
  EXPECT_EQ(a.get(qso::qslRcvd), "N");
  EXPECT_EQ(a.get(qso::noteNumber), "0");
  EXPECT_EQ(qsos[1].get(qso::qsoDate), "19991231");
  EXPECT_EQ(qsos[1].get(qso::timeOn), "000000");
  EXPECT_EQ(qsos[1].get(qso::qth), "NEWINGTON");
  EXPECT_EQ(qsos[1].get(qso::state), "CT");
  EXPECT_EQ(qsos[2].get(qso::timeOn), "001200");  // a number without its leading zeros
  EXPECT_EQ(qsos[2].get(qso::qth), "SPRINGFIELD");
  EXPECT_EQ(qsos[2].get(qso::state), "");
  EXPECT_NE(summary().find("HyperLog records read: 5, imported: 3"), std::string::npos) << summary();
  EXPECT_NE(summary().find("Records not in use skipped: 1"), std::string::npos) << summary();
  EXPECT_NE(summary().find("Records without a date skipped: 1"), std::string::npos) << summary();
}

// A LOGIC table: the dBASE header (records at 4, header length at 8, record length at 10)
// and records of callsign 1, date 13, time 21, reports 33 and 36, name 39, city 55, mode
// 71, frequency 75, band 82, state 87, country code 89, QSL letters 94 and 95, comment
// 96, power 205, track 209.
struct LogicQso {
  std::string call{}, date{}, time{}, frequency{}, band{}, country{};
  char flag = ' ';
};
std::string logicTable(const std::vector<LogicQso>& qsos, std::uint32_t declared, std::uint16_t recordLength = 230,
                       std::uint16_t headerLength = 97) {
  Bytes t(' ');
  t.number(0, 3, 1).u32(4, declared).u16(8, headerLength).u16(10, recordLength);
  // Its first two columns: the callsign and the date.
  t.text(32, "CALL").text(43, "C").number(48, 12, 1).text(64, "DATE").text(75, "D").number(80, 8, 1);
  t.size(headerLength).text(headerLength - 1, "\r");
  for (const LogicQso& q : qsos) {
    Bytes r(' ');
    r.text(0, std::string(1, q.flag)).text(1, q.call).text(13, q.date).text(21, q.time).text(33, "59").text(36, "57");
    r.text(39, "JOHN").text(55, "BOSTON").text(71, "SSB").text(75, q.frequency).text(82, q.band).text(87, "MA");
    r.text(89, q.country).text(94, "Y").text(95, "N").text(96, "A COMMENT THAT RUNS ON PAST THIRTY-SIX CHARACTERS");
    r.text(205, "100").text(209, "TRACK").size(230);
    t.append(r.str().substr(0, recordLength));
  }
  return t.append("\x1a").str();
}

TEST_F(RecordFiles, Logic) {
  const std::string table = logicTable({{"K1ABC", "20230105", "123075", "14.250", "20", "K"},
                                        {std::string(1, '\0') + "K2EMPTY", "20230105", "123000", "14.250", "", ""},
                                        {"VE3ABC", "20230106", "250000", "0", "20", "VE3"},
                                        {"K4DEL", "20230105", "123000", "14.250", "", "K", '*'},
                                        {"DL1ABC", "2023  05", "  0000", "", "40M", "DL"}},
                                       5);
  IMPORTLOGIC(source("LOGIC.DBF", table), target(), 0);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 3u) << summary();
  const QsoRecord& a = qsos[0];
  EXPECT_EQ(a.get(qso::callsign), "K1ABC");
  EXPECT_EQ(a.get(qso::qsoDate), "20230105");
  EXPECT_EQ(a.get(qso::timeOn), "000000");  // seconds 75: no time of the day
  EXPECT_EQ(a.get(qso::reportSent), "59");
  EXPECT_EQ(a.get(qso::reportRcvd), "57");
  EXPECT_EQ(a.get(qso::name), "JOHN");
  EXPECT_EQ(a.get(qso::qth), "BOSTON");
  EXPECT_EQ(a.get(qso::mode), "SSB");
  EXPECT_EQ(a.get(qso::frequency), "14.250");
  EXPECT_EQ(a.get(qso::state), "MA");
  EXPECT_EQ(a.get(qso::country), "USA");
  EXPECT_EQ(a.get(qso::qslSent), "Y");
  EXPECT_EQ(a.get(qso::qslRcvd), "N");
  EXPECT_EQ(a.get(qso::infoField), "A COMMENT THAT RUNS ON PAST THIRTY-S");
  EXPECT_EQ(a.get(qso::power), "100");
  EXPECT_EQ(a.get(qso::trackField), "TRACK");
  EXPECT_EQ(a.get(qso::noteNumber), "0");
  // The empty record takes no number: the next QSO is number 2.
  const QsoRecord& b = qsos[1];
  EXPECT_EQ(b.get(qso::callsign), "VE3ABC");
  EXPECT_EQ(b.get(qso::frequency), "14.0");  // frequency 0: the band's
  EXPECT_EQ(b.get(qso::timeOn), "000000");
  EXPECT_EQ(b.get(qso::country), "Canada");
  const QsoRecord& c = qsos[2];
  EXPECT_EQ(c.get(qso::qsoDate), today());  // no month
  EXPECT_EQ(c.get(qso::frequency), "7.0");
  EXPECT_EQ(c.get(qso::country), "");
  EXPECT_NE(summary().find("LOGIC records read: 5, imported: 3"), std::string::npos) << summary();
  EXPECT_NE(summary().find("without a callsign skipped: 1"), std::string::npos) << summary();
  EXPECT_NE(summary().find("marked deleted in the table skipped: 1"), std::string::npos) << summary();

  // The year stands in four digits, whichever century it is of.
  IMPORTLOGIC(source("LOGIC.DBF", logicTable({{"K1ABC", "20350704", "120000", "14.250", "", "K"},
                                             {"K2ABC", "19851231", "120000", "14.250", "", "K"},
                                             {"K3ABC", "  300105", "120000", "14.250", "", "K"}},
                                            3)),
              target(), 0);
  const auto years = readLogbook("NEW");
  ASSERT_EQ(years.size(), 3u);
  EXPECT_EQ(years[0].get(qso::qsoDate), "20350704");
  EXPECT_EQ(years[1].get(qso::qsoDate), "19851231");
  EXPECT_EQ(years[2].get(qso::qsoDate), "20300105");  // two digits only: the date step's century
}

TEST_F(RecordFiles, LogicHeaderBoundByTheFile) {
  const std::vector<LogicQso> two = {{"K1ABC", "20230105", "123000", "14.250", "", "K"},
                                     {"K2ABC", "20230105", "123000", "14.250", "", "K"}};
  // More records declared than the file holds: the whole ones are read, and it is told.
  IMPORTLOGIC(source("LOGIC.DBF", logicTable(two, 1000)), target(), 0);
  EXPECT_EQ(readLogbook("NEW").size(), 2u);
  EXPECT_NE(summary().find("declares 1000 records; the file holds 2 whole records"), std::string::npos) << summary();

  // Records shorter than the fields read: what lies past a record is not taken from the next.
  IMPORTLOGIC(source("LOGIC.DBF", logicTable(two, 2, 100)), target(), 0);
  auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[0].get(qso::infoField), "A CO");
  EXPECT_EQ(qsos[0].get(qso::power), "");
  EXPECT_EQ(qsos[1].get(qso::callsign), "K2ABC");

  // A header longer than the file, or without a record length, is refused; the target
  // logbook stays as it was.
  const auto header = [](std::uint16_t headerLength, std::uint16_t recordLength) {
    return Bytes().number(0, 3, 1).u32(4, 2).u16(8, headerLength).u16(10, recordLength).size(600).str();
  };
  std::string adif = "<ADIF_VER:5>3.1.0 <EOH>\r\n<CALL:4>W1AW <QSO_DATE:8>20230105 <EOR>\r\n";
  adif += std::string(600, ' ');
  for (const std::string& bad : {header(60000, 230), header(97, 0), std::string("\x03\x01", 2), adif}) {
    prompts.errors.clear();
    IMPORTLOGIC(source("LOGIC.DBF", bad), target(), 0);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].find("dBASE"), std::string::npos) << prompts.errors[0];
    EXPECT_EQ(readLogbook("NEW").size(), 2u);
  }
}

// Each field a record file's import cuts to the room the logbook has for it, and each value
// its format's reading does not take, is named in the closing box with its number of QSOs.
TEST_F(RecordFiles, EveryFieldCutOrNotTakenIsNamed) {
  const std::string zero(4, '\0');
  struct Row {
    const char* what;
    std::function<void()> import;
    std::string heading, named;
  };
  const std::string notTaken = "Not taken, as this format is read:", cut = "Cut to the room the logbook has for them:";
  const std::vector<Row> rows = {
      {"a HAMRAD state of more than two letters",
       [&] { IMPORTHAMRAD(source("LOG.DAT", hamrad("N1XYZ", "", "20230105", "1200", "SALEM,MASSACHUSETTS")), target(), 0); },
       notTaken, "STATE (1 QSO)"},
      {"a HyperLog state of more than two letters",
       [&] {
         IMPORTHYPERLOG(source("LOG.DAT", hyperlog(zero, "230105", "1200", "N1XYZ", "", "SPRINGFIELD, ILLINOIS")),
                        target(), 0);
       },
       notTaken, "STATE (1 QSO)"},
      {"a HyperLog city longer than the logbook's",
       [&] {
         IMPORTHYPERLOG(source("LOG.DAT", hyperlog(zero, "230105", "1200", "N1XYZ", "",
                                                   "\x1e" "LLANFAIRPWLLGWYNGYLLGOGERYCHWYRNDROBWLL, MA 02134")),
                        target(), 0);
       },
       cut, "CITY (1 QSO)"},
      {"LOGIC comments past the INFO field",
       [&] {
         IMPORTLOGIC(source("LOGIC.DBF", logicTable({{"K1ABC", "20230105", "120000", "14.250", "20", "K"},
                                                     {"K2ABC", "20230105", "120100", "14.250", "20", "K"}},
                                                    2)),
                     target(), 0);
       },
       cut, "INFO (2 QSOs)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    prompts = {};
    row.import();
    const std::size_t heading = summary().find(row.heading);
    EXPECT_NE(heading, std::string::npos) << summary();
    if (heading != std::string::npos) EXPECT_NE(summary().find(row.named, heading), std::string::npos) << summary();
  }
}

TEST_F(RecordFiles, TargetThatCannotBeWrittenIsReported) {
  prompts.messages.clear();
  IMPORTHYPERLOG(source("LOG.DAT", hyperlog(std::string(4, '\0'), "230105", "1200", "K1ABC", "", "")),
                 folder / "Logs/NOT THERE/NEW.LOG", 0);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("Problem writing to file"), std::string::npos) << prompts.errors[0];
  EXPECT_TRUE(prompts.messages.empty());  // no summary as if it had worked
}

}  // namespace
}  // namespace zol::converter
