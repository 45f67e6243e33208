#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dates.h"
#include "common/timing.h"
#include "converter/comma_loggers.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "converter_fixture.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

class CommaLoggers : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    clock::setFixed(DATETOSERIAL("20261214") + 0.5);
  }
};

// A GEMRADIO line: call, name, city, state, date, frequency, time, mode, QSL, sent,
// received, comment.
std::string gemradio(const std::string& call, const std::string& date, const std::string& time,
                     const std::string& mode = "C", const std::string& qsl = "0", const std::string& comment = "") {
  return call + ",Bob,Boston,MA," + date + ",14.0250," + time + "," + mode + "," + qsl + ",599,579," + comment;
}

TEST_F(CommaLoggers, GemradioLines) {
  struct Case {
    std::string line;
    const char* date;
    const char* time;
    const char* mode;
    const char* qsl;
  };
  for (const Case& c : std::vector<Case>{
           {gemradio("w1aw", "25/12/03", "1230"), "20031225", "123000", "CW", ""},
           {gemradio("W1AW", "12/25/03", "12:30:45", "F", "6"), "20031225", "123045", "FM", "D"},
           {gemradio("W1AW", "05\\01\\85", "O930", "S", "1"), "19850105", "093000", "SSB", "R"},
           {gemradio("W1AW", "05/01/85", "1200", "R", "3"), "19850105", "120000", "RTTY", "B"},
           {gemradio("W1AW", "05/01/85", "99", "P", "7"), "19850105", "000000", "PKT", "X"},
           {gemradio("W1AW", "05/01/85", "123", "Q", "9"), "19850105", "012300", "", ""},
           // An hour of one digit is that hour, not a time after 24:00.
           {gemradio("W1AW", "05/01/85", "9:30", "C", "0"), "19850105", "093000", "CW", ""},
           {gemradio("W1AW", "05/01/85", "9/30", "C", "0"), "19850105", "093000", "CW", ""}}) {
    ASSERT_EQ(readGemradioLine(c.line), LineVerdict::Take) << c.line;
    const QsoRecord& q = pipeline.importRecord;
    EXPECT_EQ(q.get(qso::callsign), "W1AW");
    EXPECT_EQ(q.get(qso::qsoDate), c.date) << c.line;
    EXPECT_EQ(q.get(qso::timeOn), c.time) << c.line;
    EXPECT_EQ(q.get(qso::timeOff), c.time) << c.line;
    EXPECT_EQ(q.get(qso::mode), c.mode) << c.line;
    EXPECT_EQ(q.get(qso::qslRcvd), c.qsl) << c.line;
    EXPECT_EQ(q.get(qso::frequency), "14.025");
    EXPECT_EQ(q.get(qso::state), "MA");
    EXPECT_EQ(q.get(qso::reportSent), "599");
    EXPECT_EQ(q.get(qso::reportRcvd), "579");
  }
  ASSERT_EQ(readGemradioLine(gemradio("W1AW", "25/12/03", "1230", "C", "0", " nice QSO")), LineVerdict::Take);
  EXPECT_EQ(pipeline.importRecord.get(qso::infoField), "nice QSO");
  // The second layout: no date in field 5, the fields from the date on one further.
  ASSERT_EQ(readGemradioLine("K1ABC,Al,Erie,PENN,,25/12/03,7.01,0800,x,C,559,"), LineVerdict::Take);
  const QsoRecord& q = pipeline.importRecord;
  EXPECT_EQ(q.get(qso::qsoDate), "20031225");
  EXPECT_EQ(q.get(qso::frequency), "7.01");
  EXPECT_EQ(q.get(qso::timeOn), "080000");
  EXPECT_EQ(q.get(qso::mode), "CW");
  EXPECT_EQ(q.get(qso::reportSent), "559");
  EXPECT_EQ(q.get(qso::state), "");  // not two letters
  // A call with its SSID.
  KagoldCarry carry;
  ASSERT_EQ(readGemradioLine(gemradio("W1AW-7", "25/12/03", "1230")), LineVerdict::Take);
  EXPECT_EQ(q.get(qso::callsign), "W1AW-7");
  ASSERT_EQ(readKagoldLine("\"12/25/03\",\"1230\",\"W1AW-7\"", carry), LineVerdict::Take);
  EXPECT_EQ(q.get(qso::callsign), "W1AW-7");
  // Calls with an SSID, a mark, a typing slip, or of a club without a digit.
  for (const char* call : {"DL1ABC.", "DL1ABC_7", "VK2#ABC", "RSGB"}) {
    ASSERT_EQ(readGemradioLine(gemradio(call, "25/12/03", "1230")), LineVerdict::Take) << call;
    EXPECT_EQ(q.get(qso::callsign), call);
    ASSERT_EQ(readKagoldLine("\"12/25/03\",\"1230\",\"" + std::string(call) + "\"", carry), LineVerdict::Take) << call;
    EXPECT_EQ(q.get(qso::callsign), call);
  }
  // A frequency with its unit.
  ASSERT_EQ(readGemradioLine("K1ABC,Al,Erie,PA,25/12/03,14.025 MHz,0800,C,0,559,"), LineVerdict::Take);
  EXPECT_EQ(q.get(qso::frequency), "14.025");
  EXPECT_EQ(readGemradioLine("K1ABC,Al,Erie,PA,25/12/03,08:00,C,0,559,"), LineVerdict::NotQso);  // a time there
  // There an empty date is today's; 24:00 is no time of the day.
  ASSERT_EQ(readGemradioLine("W1AW,,,,,,14.025,2400,x,R,599,"), LineVerdict::Take);
  EXPECT_EQ(q.get(qso::qsoDate), "20261214");
  EXPECT_EQ(q.get(qso::timeOn), "000000");
  EXPECT_EQ(pipeline.recordNotes.timeOnText, "2400");
  EXPECT_EQ(q.get(qso::mode), "RTTY");
  // A header line and lines that are too short to hold a QSO.
  EXPECT_EQ(readGemradioLine("CALL,NAME,CITY,STATE,DATE,FREQ,TIME,MODE"), LineVerdict::NotQso);
  EXPECT_EQ(readGemradioLine("W1AW,Bob"), LineVerdict::TooFewFields);
  EXPECT_EQ(readGemradioLine(",,,,25/12/03,14.0,1230"), LineVerdict::NotQso);
  EXPECT_EQ(readGemradioLine("W1AW,,,,45/13/03,14.0,1230"), LineVerdict::BadDate);
}

TEST_F(CommaLoggers, KagoldLines) {
  KagoldCarry carry;
  const auto line = [&](const std::string& date, const std::string& frequency, const std::string& qsl,
                        const std::string& mode = "PACTOR", const std::string& off = "") {
    return "\"" + date + "\",\"1230\",\"w1aw\",\"" + mode + "\",\"" + frequency + "\",\"" + off +
           "\",\"Bob\",\"Boston\",\"MA\",\"" + qsl + "\"";
  };
  ASSERT_EQ(readKagoldLine(line("12/25/03", "14.025", "N"), carry), LineVerdict::Take);
  const QsoRecord& q = pipeline.importRecord;
  EXPECT_EQ(q.get(qso::callsign), "W1AW");
  EXPECT_EQ(q.get(qso::qsoDate), "20031225");
  EXPECT_EQ(q.get(qso::timeOn), "123000");
  EXPECT_EQ(q.get(qso::timeOff), "123000");
  EXPECT_EQ(q.get(qso::mode), "PTOR");
  EXPECT_EQ(q.get(qso::frequency), "14.025");
  EXPECT_EQ(q.get(qso::name), "Bob");
  EXPECT_EQ(q.get(qso::qth), "Boston");
  EXPECT_EQ(q.get(qso::state), "MA");
  EXPECT_EQ(q.get(qso::qslRcvd), "");
  EXPECT_EQ(q.get(qso::reportSent), "599");
  EXPECT_EQ(q.get(qso::reportRcvd), "599");
  // An empty date and frequency are those of the line before; any QSL but N is X.
  ASSERT_EQ(readKagoldLine(line("", "", "Y", "packet", "1305"), carry), LineVerdict::Take);
  EXPECT_EQ(q.get(qso::qsoDate), "20031225");
  EXPECT_EQ(q.get(qso::frequency), "14.025");
  EXPECT_EQ(q.get(qso::qslRcvd), "X");
  EXPECT_EQ(q.get(qso::mode), "PAKT");
  EXPECT_EQ(q.get(qso::timeOff), "130500");
  ASSERT_EQ(readKagoldLine(line("01/05/85", "7.0", ""), carry), LineVerdict::Take);
  EXPECT_EQ(q.get(qso::qslRcvd), "X");
  EXPECT_EQ(q.get(qso::qsoDate), "19850105");

  // An hour of one digit is stored in two.
  ASSERT_EQ(readKagoldLine("\"01/05/85\",\"9:30\",\"w1aw\",\"CW\",\"7.0\",\"9:45\",\"Bob\",\"\",\"\",\"\"", carry),
            LineVerdict::Take);
  EXPECT_EQ(q.get(qso::timeOn), "093000");
  EXPECT_EQ(q.get(qso::timeOff), "094500");

  // A line that ends early is a QSO of the fields it has: one of nine fields has no QSL
  // field, which reads as received.
  ASSERT_EQ(readKagoldLine("\"02/03/04\",\"1230\",\"W1AW\",\"CW\",\"7.0\",\"\",\"Bob\",\"Erie\",\"PA\"", carry),
            LineVerdict::Take);
  EXPECT_EQ(q.get(qso::qsoDate), "20040203");
  EXPECT_EQ(q.get(qso::state), "PA");
  EXPECT_EQ(q.get(qso::qslRcvd), "X");
  ASSERT_EQ(readKagoldLine("\"12/25/03\",\"1230\",\"K1ABC\"", carry), LineVerdict::Take);
  EXPECT_EQ(q.get(qso::callsign), "K1ABC");
  EXPECT_EQ(q.get(qso::name), "");
  EXPECT_EQ(readKagoldLine("", carry), LineVerdict::Empty);
}

// A line whose time holds a byte that is no text (a damaged file) is a QSO without a
// time of the day: logged at 00:00:00, its time named for the closing box; one whose
// callsign does, Win-ZOL* would refuse the whole logbook for: it is counted as damaged.
TEST_F(CommaLoggers, ADamagedTimeIsNoTimeADamagedCallNoQso) {
  KagoldCarry carry;
  for (const auto& [line, text] : std::vector<std::pair<std::string, std::string>>{
           {"\"12/25/03\",\"12\xFF\xFF\",\"w1aw\",\"CW\",\"14.025\"", "12\xFF\xFF"},
           {"\"12/25/03\",\"1\x01" "30\",\"w1aw\",\"CW\",\"14.025\"", "1\x01" "30"}}) {
    ASSERT_EQ(readKagoldLine(line, carry), LineVerdict::Take);
    EXPECT_EQ(pipeline.importRecord.get(qso::timeOn), "000000");
    EXPECT_EQ(pipeline.recordNotes.timeOnText, text);
  }
  ASSERT_EQ(readGemradioLine(gemradio("W1AW", "25/12/03", "1\xA3" "30")), LineVerdict::Take);
  EXPECT_EQ(pipeline.importRecord.get(qso::timeOn), "000000");
  EXPECT_EQ(readGemradioLine(gemradio("W1\xA3W", "25/12/03", "1230")), LineVerdict::NotQso);
  EXPECT_EQ(readKagoldLine("\"12/25/03\",\"1230\",\"w1\x01w\",\"CW\",\"14.025\"", carry), LineVerdict::NotQso);
  LineCounts counts;
  countVerdict(LineVerdict::Take, counts);
  counts.written = 1;
  countVerdict(LineVerdict::Damaged, counts);
  EXPECT_EQ(counts.report("Lines"),
            " Lines read: 2, QSOs written: 1\\n Lines dropped: 1 (1 damaged (a date, time or callsign that is not text))");
}

TEST_F(CommaLoggers, FilesImportedAfterTheExistingQsos) {
  writeLogbook("MINE", {qso("K0OLD")});
  run.appendToTarget = true;
  folder.write("Import Export/GEM.TXT", "CALL,NAME,CITY,STATE,DATE,FREQ,TIME,MODE\r\n" + gemradio("W1AW", "25/12/03", "1230") +
                                            "\r\n" + gemradio("K1ABC", "26/12/03", "1300") + "\r\n");
  IMPORTGEMRADIO(folder / "Import Export/GEM.TXT", folder / "Logs/MINE.LOG", 1);
  folder.write("Import Export/KAG.TXT", "\"12/27/03\",\"1230\",\"N0CALL\",\"CW\",\"7.0\",\"\",\"\",\"\",\"\",\"N\"\r\n\r\n");
  IMPORTKAGOLD(folder / "Import Export/KAG.TXT", folder / "Logs/MINE.LOG", 3);
  const auto log = readLogbook("MINE");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].get(qso::callsign), "W1AW");
  EXPECT_EQ(log[2].get(qso::callsign), "K1ABC");
  EXPECT_EQ(log[3].get(qso::callsign), "N0CALL");
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_NE(prompts.messages[0].find(" Lines read: 3, QSOs written: 2\\n Lines dropped: 1 (1 not a QSO)"),
            std::string::npos)
      << prompts.messages[0];
}

}  // namespace
}  // namespace zol::converter
