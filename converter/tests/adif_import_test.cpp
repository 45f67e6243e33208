#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/radio.h"
#include "converter/adif_batches.h"
#include "platform/console/console.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "logbook/logfiles.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

class AdifImport : public ConverterTest {
 protected:
  void TearDown() override {
    resetAdifEntities();
    ConverterTest::TearDown();
  }
  // Imports `adif` into the logbook `target` of Logs/, the dialogue answered: the INFO
  // text, the notepad key, the default QSL letters, all entries.
  void import(const std::string& adif, const std::string& target = "NEW", char notepads = 'Y',
              const std::string& info = "", bool defaults = false) {
    folder.write("Import Export/IN.ADI", adif);
    if (!info.empty()) script->keys(info);
    script->key("Enter");
    script->keys(std::string(1, notepads));
    prompts.answer(defaults);
    range("1", "99999999");
    pipeline.secondsReset = true;  // as the frame asks before every conversion
    IMPORTADIF(folder / "Import Export/IN.ADI", folder / ("Logs/" + target + ".LOG"), run.existingCount);
  }
  std::string summary() const { return prompts.messages.empty() ? std::string() : prompts.messages.back(); }
  // The QSOs (and notes) as the logbook LOG, exported by FILE-ZOL and imported again into
  // NEW: NEW's QSOs.
  std::vector<QsoRecord> throughTheExport(const std::vector<QsoRecord>& qsos, const std::vector<NoteRecord>& notes = {}) {
    writeLogbook("LOG", qsos, notes);
    prompts.answer(false);
    range("1", std::to_string(qsos.size()));
    EXPORTADIF(folder / "Logs/LOG.LOG", folder / "Import Export/OUT.ADI");
    import(folder.read("Import Export/OUT.ADI"));
    return readLogbook("NEW");
  }
};

TEST_F(AdifImport, FieldsOfTheRecord) {
  struct Case {
    std::string record;
    std::vector<std::pair<qso::Field, std::string>> fields;
  };
  const std::vector<Case> cases = {
      {"<call:5>k1abc<QSO_DATE:8:D>20230105<TIME_ON:4>1230<BAND:3>20M<MODE:3>SSB",
       {{qso::callsign, "K1ABC"}, {qso::qsoDate, "20230105"}, {qso::timeOn, "123000"}, {qso::timeOff, "123000"},
        {qso::frequency, "14.0"}, {qso::mode, "USB"}, {qso::lotwSent, "N"}, {qso::noteNumber, "0"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<TIME_ON:4>2460<TIME_OFF:6>123400<FREQ:5>3.750<MODE:3>SSB",
       {{qso::timeOn, "000000"}, {qso::timeOff, "123400"}, {qso::frequency, "3.75"}, {qso::mode, "LSB"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<FREQ:9>014.20000<MODE:6>MFSK16",
       {{qso::frequency, "14.2"}, {qso::mode, "MFSK"}, {qso::modeExt, ""}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<FREQ:7>14,0250<MODE:2>CW", {{qso::frequency, "14.025"}}},  // a decimal comma
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<BAND:4>70cm<MODE:2>FM", {{qso::frequency, "432."}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<BAND:3>6mm<MODE:2>FM", {{qso::frequency, "47000"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<QTH:10>Boston, MA",
       {{qso::qth, "Boston"}, {qso::state, "MA"}, {qso::dxccPrefix, "K"}, {qso::country, "United States"},
        {qso::cqZone, "05"}}},
      {"<CALL:4>VE3X<QSO_DATE:8>20230105<QTH:2>ON<DXCC:1>1", {{qso::qth, ""}, {qso::state, "ON"}, {qso::dxccPrefix, "VE"}}},
      // A text after the comma that is no state, or another state than the file's, stays
      // part of the place: nothing of it is lost.
      {"<CALL:6>JA1XYZ<QSO_DATE:8>20230105<QTH:25>Shinjuku-ku, Tokyo, Japan",
       {{qso::qth, "Shinjuku-ku, Tokyo, Japan"}, {qso::state, ""}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<STATE:2>CT<QTH:15>Paris, TX 75460",
       {{qso::qth, "Paris, TX 75460"}, {qso::state, "CT"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<STATE:2>MA<QTH:10>Boston, MA", {{qso::qth, "Boston"}, {qso::state, "MA"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<ARRL_SECT:3>EMA<STATE:0>", {{qso::state, "MA"}, {qso::trackField, "EMA"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<RST_RCVD:3>599<SRX_STRING:6>001-MA",
       {{qso::reportRcvd, "001"}, {qso::trackField, "MA"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<RST_SENT:3>599<STX:3>001<SRX:2>15",
       {{qso::reportSent, "599 001"}, {qso::reportRcvd, "15"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<APP_ZOL_TRACK:5>abcde<FISTS:4>1234<TEN_TEN:5>12345",
       {{qso::trackField, "1234"}, {qso::tenTen, "12345"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<TX_PWR:4>100W<NAME:7>J\xC3\xBCrgen<MY_NAME:3>Bob",
       {{qso::power, "100"}, {qso::name, "J\x81rgen"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<ADDRESS:39>Somebody Somewhere, 1 Long Road, Boston",
       {{qso::name, "Somebody Somewhere, 1 Lon"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<QSL_SENT:1>y<QSL_RCVD:0><APP_X_DXCCSUB:1>Y<CNTY:12>MA,Middlesex",
       {{qso::qslSent, "Y"}, {qso::qslRcvd, "A"}, {qso::county, "Middlesex"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<LOTW_QSL_SENT:1>Y<LOTW_QSL_RCVD:1>N<CQZ:2>05<IOTA:6>NA-046",
       {{qso::lotwSent, "Y"}, {qso::lotwRcvd, "N"}, {qso::cqZone, "05"}, {qso::iota, "NA-046"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<COMMENT:11>short\r\nnote<OPERATOR:5>q1abc",
       {{qso::infoField, "short  note"}, {qso::operatorCall, "Q1ABC"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<COMMENT:11>CQZ:5 ITU:8", {{qso::infoField, ""}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<PROP_MODE:3>SAT<SAT_NAME:5>ao-51<MODE:2>FM",
       {{qso::trackField, "SAT"}, {qso::infoField, "AO-51"}, {qso::mode, "FM"}}},
      // The satellite before the comment; not twice where the comment names it first.
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<COMMENT:9>tnx 73 om<SAT_NAME:5>ao-51", {{qso::infoField, "AO-51 tnx 73 om"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<COMMENT:9>AO-51 tnx<SAT_NAME:5>AO-51", {{qso::infoField, "AO-51 tnx"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<COMMENT:36>" + std::string(36, 'c') + "<SAT_NAME:4>AO-7",
       {{qso::infoField, "AO-7 " + std::string(31, 'c')}}},
      // A date declared with the length of its year.
      {"<CALL:4>W1AW<QSO_DATE:4>20230110<TIME_ON:6>123456", {{qso::qsoDate, "20230110"}, {qso::timeOn, "123456"}}},
      {"<CALL:4>W1AW<QSO_DATE:5>20230111", {{qso::qsoDate, "20230111"}}},
      // ADIF 3: the submode where the logbook knows it, the family where it cannot keep it.
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<MODE:12>DIGITALVOICE<SUBMODE:4>C4FM", {{qso::mode, "C4FM"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<mode:4>mfsk<submode:3>ft4", {{qso::mode, "FT4"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<MODE:3>PSK<SUBMODE:5>PSK63", {{qso::mode, "PSK6"}, {qso::modeExt, "3"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<MODE:4>MFSK<SUBMODE:6>MFSK16", {{qso::mode, "MFSK"}, {qso::modeExt, ""}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<FREQ:6>14.200<MODE:3>SSB<SUBMODE:3>LSB", {{qso::mode, "LSB"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<FREQ:6>5.3515<MODE:3>SSB", {{qso::mode, "USB"}}},  // 60 m
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<APP_ZOL_MODE:5>PHONE", {{qso::mode, "PHON"}, {qso::modeExt, "E"}}},
      // A band without its unit; zones in one form, and the entity's where the file has none.
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<BAND:2>40<MODE:2>CW", {{qso::frequency, "7.0"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<BAND:2>70<MODE:2>FM", {{qso::frequency, "432."}}},
      {"<CALL:6>DL1ABC<QSO_DATE:8>20230105<CQZ:1>5", {{qso::cqZone, "05"}}},
      {"<CALL:6>DL1ABC<QSO_DATE:8>20230105<DXCC:3>230", {{qso::dxccPrefix, "DL"}, {qso::cqZone, "14"}}},
      {"<CALL:5>Q9ZZZ<QSO_DATE:8>20230105<DXCC:3>230", {{qso::dxccPrefix, "DL"}, {qso::cqZone, "14"}}},
      {"<CALL:6>JA1ABC<QSO_DATE:8>20230105<DXCC:3>339", {{qso::dxccPrefix, "JA"}, {qso::cqZone, "25"}}},
      // A zone of the file stays, whatever its state's (Quebec's are 02 and 05); a state of
      // another country than the United States and Canada gives none.
      {"<CALL:6>VE2DEF<QSO_DATE:8>20230105<STATE:2>QC<CQZ:2>05", {{qso::state, "QC"}, {qso::cqZone, "05"}}},
      {"<CALL:6>VK2ABC<QSO_DATE:8>20230105<STATE:2>NS", {{qso::state, "NS"}, {qso::cqZone, "30"}}},
      // The program's own fields give back a report and a mode as logged while ADIF's
      // fields still say what they were written as; once another program changed those,
      // ADIF's fields are read. The TRACK text keeps its letters' case.
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<SRX_STRING:6>59 771<APP_ZOL_RST_RCVD:6>59 771",
       {{qso::reportRcvd, "59 771"}, {qso::trackField, ""}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<SRX_STRING:9>59 771-Ma<APP_ZOL_RST_RCVD:6>59 771<APP_ZOL_TRACK:2>Ma",
       {{qso::reportRcvd, "59 771"}, {qso::trackField, "Ma"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<SRX_STRING:6>59 772<APP_ZOL_RST_RCVD:6>59 771",
       {{qso::reportRcvd, "59"}, {qso::trackField, "772"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<RST_SENT:2>59<APP_ZOL_RST_SENT:3>5-9", {{qso::reportSent, "5-9"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<RST_SENT:2>57<APP_ZOL_RST_SENT:3>5-9", {{qso::reportSent, "57"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<MODE:4>RTTY<APP_ZOL_MODE:3>FSK", {{qso::mode, "FSK"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<MODE:2>CW<APP_ZOL_MODE:3>FSK", {{qso::mode, "CW"}}},
      {"<CALL:4>W1AW<QSO_DATE:8>20230105<FREQ:6>14.200<MODE:3>SSB<APP_ZOL_MODE:3>SSB", {{qso::mode, "SSB"}}},
  };
  std::string file = "Exported by a test <EOH>\r\n";
  for (const Case& c : cases) file += c.record + "<EOR>\r\n";
  import(file);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), cases.size()) << summary();
  for (std::size_t i = 0; i < cases.size(); ++i)
    for (const auto& [field, value] : cases[i].fields)
      EXPECT_EQ(qsos[i].get(field), value) << cases[i].record << " field " << int(field);
}

TEST_F(AdifImport, RecordsThatAreNotQsosAreSkippedAndCounted) {
  import("<EOH>"
         "<CALL:4>W1AW<QSO_DATE:8>20231305<EOR>"   // month 13: day and month swapped
         "<CALL:4>W1AW<QSO_DATE:8>20230230<EOR>"   // 30 February
         "<CALL:4>W1AW<QSO_DATE:8>20233205<EOR>"   // no month 32, no day 32
         "<CALL:0><QSO_DATE:8>20230105<EOR>"
         "<CALL:4>K1AB<QSO_DATE:8>20230105<EOR>"
         "<CALL:4>K1CD<QSO_DATE:2147483647>20230105<EOR>"
         "<CALL:4>K1EF<QSO_DATE:8>20230106");      // the last record, whole but for its <EOR>
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 4u);
  EXPECT_EQ(qsos[0].get(qso::qsoDate), "20230513");
  EXPECT_EQ(qsos[1].get(qso::callsign), "K1AB");
  EXPECT_EQ(qsos[2].get(qso::callsign), "K1CD");
  EXPECT_EQ(qsos[2].get(qso::qsoDate), "20230105");
  EXPECT_EQ(qsos[3].get(qso::callsign), "K1EF");
  const std::string s = summary();
  EXPECT_NE(s.find("ADIF records read: 7, imported: 4"), std::string::npos) << s;
  EXPECT_NE(s.find("Skipped: 3 (1 without a callsign, 2 with a QSO date that is not a date)"), std::string::npos) << s;
  EXPECT_NE(s.find("ran past their data: 1"), std::string::npos) << s;
}

// The last record of a file that lacks only its "<EOR>" is a QSO when every field of it
// is whole and it holds a callsign and a date; one whose last field the end of the file
// cuts, or that holds no date, is left out and counted as cut short.
TEST_F(AdifImport, TheLastRecordWithoutItsEorIsKeptWhenItIsWhole) {
  const std::pair<std::string, bool> cases[] = {
      {"<CALL:4>K1EF <QSO_DATE:8>20230106 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW\r\n", true},
      {"<CALL:4>K1EF<QSO_DATE:8>20230106", true},
      {"<CALL:4>K1EF<QSO_DATE:8>20230106 <EO", true},
      {"<CALL:4>K1EF<QSO_DATE:8>20230106 <TIME_ON:4>12", false},
      {"<CALL:4>K1EF<QSO_DATE:8>20230106 <TIME_O", false},
      {"<CALL:4>K1EF <TIME_ON:4>1200 <BAND:3>20m\r\n", false},
  };
  for (const auto& [last, kept] : cases) {
    SCOPED_TRACE(last);
    prompts = {};
    import("<EOH>\r\n<CALL:4>W1AW <QSO_DATE:8>20230105 <EOR>\r\n" + last);
    const auto qsos = readLogbook("NEW");
    ASSERT_EQ(qsos.size(), kept ? 2u : 1u) << summary();
    if (kept) {
      EXPECT_EQ(qsos[1].get(qso::callsign), "K1EF");
      EXPECT_EQ(qsos[1].get(qso::qsoDate), "20230106");
    }
    EXPECT_EQ(summary().find("(1 cut short by the end of the file)") != std::string::npos, !kept) << summary();
  }
}

// A value whose declared length falls short of it by the rest of a word is read whole:
// the reference of a comment keeps its last digit.
TEST_F(AdifImport, AValueCountedShortKeepsItsWholeWord) {
  import("<EOH>\r\n<CALL:4>W1AW <QSO_DATE:8>20230105 <COMMENT:11>IOTA: EU-113 <EOR>\r\n");
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 1u);
  EXPECT_EQ(qsos[0].get(qso::infoField), "IOTA: EU-113");
  EXPECT_NE(summary().find("Field lengths that ended inside a word: 1 (read to the word's end)"), std::string::npos)
      << summary();
}

// A record with a damaged byte in its callsign or times, or one that the end of the file
// cuts off, is left out and counted: appended to a logbook, it would make Win-ZOL* refuse
// the whole logbook. So is one whose frequency, band or mode has such a byte: the QSO's
// band and mode are not known. The QSOs after it follow on without a gap.
TEST_F(AdifImport, DamagedAndCutRecordsNeverReachTheLogbook) {
  std::vector<QsoRecord> old;
  for (int i = 1; i <= 40; ++i) old.push_back(qso("K" + std::to_string(i) + "OLD"));
  writeLogbook("MAIN", old);
  const std::string good = "<QSO_DATE:8>20230105<BAND:3>20M<MODE:2>CW<EOR>\r\n", dated = "<QSO_DATE:8>20230105<EOR>\r\n";
  const std::vector<std::pair<std::string, std::string>> cut = {
      {"the file ends inside a field's name", "<CALL:5>DL1AB <QSO_D"},
      {"the file ends inside the callsign", "<CALL:5>D"},
  };
  for (const auto& [what, end] : cut) {
    SCOPED_TRACE(what);
    prompts = {};
    writeLogbook("MAIN", old);
    run.appendToTarget = true;
    run.existingCount = 40;
    import("<EOH>\r\n"
           "<CALL:4>W1AW<TIME_ON:4>1\xA3" "03" + good +      // a pound sign in a time
               "<CALL:4>W1AX<TIME_ON:4>1\x88" "04" + good +  // a byte that is no character of the logbook
               "<CALL:4>W1AY<TIME_ON:4>1203<TIME_OFF:6>12\x01" "500" + good +
               "<CALL:5>W1\xA3Z<TIME_ON:4>1205" + good +
               // the same damage in the frequency, the band and the mode
               "<CALL:4>W1BA<TIME_ON:4>1207<FREQ:6>14.0\xA3" "5" + good +
               "<CALL:4>W1BB<TIME_ON:4>1208<BAND:3>2\xA3m<MODE:2>CW" + dated +
               "<CALL:4>W1BC<TIME_ON:4>1209<BAND:3>20M<MODE:3>C\xA3W" + dated +
               "<CALL:4>W1BD<TIME_ON:4>1210<BAND:3>20M<MODE:4>MFSK<SUBMODE:3>FT\x88" + dated +
               "<CALL:4>K1AB<TIME_ON:4>1206<TIME_OFF:8> 120800\r\n" + good + end,
           "MAIN");
    const auto qsos = readLogbook("MAIN");
    ASSERT_EQ(qsos.size(), 41u) << summary();
    EXPECT_EQ(qsos[40].get(qso::callsign), "K1AB");
    EXPECT_EQ(qsos[40].get(qso::timeOn), "120600");
    EXPECT_EQ(qsos[40].get(qso::timeOff), "120800");
    for (const QsoRecord& q : qsos) EXPECT_TRUE(logbook::readsAsQso(q.write())) << q.get(qso::callsign);
    const std::string s = summary();
    EXPECT_NE(s.find("ADIF records read: 10, imported: 1"), std::string::npos) << s;
    EXPECT_NE(s.find("Skipped: 9 (8 with a damaged callsign, time, frequency, band or mode, 1 cut short by the end of"
                      " the file)"),
              std::string::npos)
        << s;
  }
}

// Every tag the import reads, with a byte of its value damaged (a bit flipped, a control
// byte, a value of another kind: a zone out of range, a grid that is no locator, an IOTA
// reference with a blank, a byte beyond ASCII in a manager's call or a county, which ADIF
// writes in ASCII). A damaged callsign, date, time, frequency, band or mode leaves
// the record out; any other damaged value is left out of the QSO, which is then what the
// record gives without that field, and the closing box counts it by the field's name. The
// good value shows that the field is read.
TEST_F(AdifImport, ADamagedValueOfAnyTagIsLeftOutAndCounted) {
  struct Case {
    const char* tag;
    std::string good, damaged;
    std::string with = "";  // fields the value needs beside it, in all three records
  };
  const std::vector<Case> wholeRecord = {
      {"CALL", "DL1ABD", "DL\xB1" "ABC"},         {"QSO_DATE", "20230106", "2023\xB1" "06"},
      {"TIME_ON", "123000", "12\xB0" "00"},       {"TIME_OFF", "123000", "12\xB3" "00"},
      {"FREQ", "14.025", "14.0\xB2" "5"},        {"FREQ", "14.025", "14.0:5"},
      {"FREQ", "14.025", "1!.025"},             {"BAND", "40M", "4\xB0M"},
      {"MODE", "SSB", "C\xD7"},               {"SUBMODE", "FT4", "FT\xB4", "<MODE:4>MFSK"},
  };
  const std::vector<Case> fields = {
      {"RST_SENT", "579", "5\xB7" "9"},           {"STX", "001", "00\xB1"},
      {"STX_STRING", "001", "00\xB1"},         {"RST_RCVD", "579", "5\xB7" "9"},
      {"TX_COUNT", "12", "1\xB2"},             {"CATEGORY", "A", "\xC1", "<RST_RCVD:3>599"},
      {"EXCHANGE1", "MA", "M\xC1"},            {"RX_EXCH", "MA", "M\xC1"},
      {"SRX", "12", "1\xB2"},                  {"SRX_STRING", "001-MA", "0\xB0" "1-MA"},
      {"PROP_MODE", "SAT", "S\xC1T"},          {"STATE", "IL", "I\xCC"},
      {"ARRL_SECT", "EMA", "EM\xC1"},          {"SECTION", "EMA", "E\x0DMA"},
      {"VE_PROV", "ON", "O\xCE"},              {"QTH", "Boston", "Bos\x01ton"},
      {"DXCC", "291", "2\xB9" "1"},               {"DXCC", "291", "999"},
      {"TX_PWR", "100", "1\xB0" "0"},             {"TX_PWR", "100", "QRP"},
      {"NAME", "J\xFCrgen", "J\x81rgen"},      {"ADDRESS", "1 Main St", "1 Main\x02 St"},
      {"COMMENT", "nice qso", "nice\x01qso"},  {"QSLMSG", "tnx qso", "tnx\x01qso"},
      {"CONTEST_ID", "CQ-WW-CW", "CQ-WW\x01" "CW"}, {"NOTES", "a note", "a\x7Fnote"},
      {"APP_ZOL_TRACK", "ABC", "A\x1B" "BC"},   {"QSL_SENT", "Y", "\xD9"},
      {"QSL_RCVD", "Y", "\xD9"},               {"QSL_VIA", "B\xC3\x9CRO", "B\x90RO"},
      {"QSL_VIA", "DL1ABC", "DL1\xB1" "BC"},    {"QSL_VIA", "DL1ABC", "DL1\xC1" "BC"},
      {"CNTY", "MA,Middlesex", "MA,Mid\x01" "dlesex"}, {"CNTY", "MA,Middlesex", "MA,Middl\xE5sex"},
      {"CQZ", "15", "1\x88"},
      {"CQZ", "15", "41"},                      {"GRIDSQUARE", "JO62qm", "JO6\x9Cqm"},
      {"GRIDSQUARE", "JO62qm", "JO62q"},        {"PFX", "DA1", "D\xC1" "1"},
      {"OPERATOR", "DL1XYZ", "DL\xB1XYZ"},     {"APP_LOTW_OWNCALL", "DL1XYZ", "DL\xB1XYZ"},
      {"IOTA", "EU-042", "EU- 42"},            {"TEN_TEN", "1234", "12\xB3" "4"},
      {"SAT_NAME", "AO-51", "AO-\xB5" "1"},       {"LOTW_SENT", "Y", "\xD9"},
      {"LOTW_RCVD", "Y", "\xD9"},              {"LOTW_QSL_SENT", "Y", "\xD9"},
      {"LOTW_QSL_RCVD", "Y", "\xD9"},          {"APP_ZOL_MODE", "PHONE", "PH\x8FNE"},
      {"QSL_SENT_VIA", "B", "\xC2", "<QSL_SENT:1>Y"}, {"QSL_RCVD_VIA", "E", "\xC5", "<QSL_RCVD:1>Y"},
      {"APP_ZOL_QSL_SENT", "S", "\xD3", "<QSL_SENT:1>Y"}, {"APP_ZOL_QSL_RCVD", "C", "\xC3", "<QSL_RCVD:1>Y"},
      {"FISTS", "1234", "12\xB3" "4"},
      {"APP_ZOL_SERIAL_SENT", "0012", "00\xB1" "2"}, {"APP_ZOL_XMTR_ID", "1", "\xB1"},
      // A bit flipped within ASCII in a callsign or a code.
      {"OPERATOR", "DL1XYZ/P", "DL1X[Z/P"},     {"APP_LOTW_OWNCALL", "DL1XYZ", "DL1@YZ"},
      {"STATE", "IL", "I;"},                   {"VE_PROV", "ON", "O."},
      {"ARRL_SECT", "EMA", "E;A"},             {"SECTION", "EMA", "E[A"},
      {"PFX", "DA1", "D;1"},
  };
  const std::string base = "<CALL:6>DL1ABC <QSO_DATE:8>20230105 <TIME_ON:6>120000 <BAND:3>20M <EOR>\r\n";
  const auto field = [](const std::string& tag, const std::string& value) {
    return "<" + tag + ":" + std::to_string(value.size()) + ">" + value + " ";
  };
  // Each case gives the record with the good value, with the damaged one, and without it.
  std::string file = "<EOH>\r\n";
  for (const std::vector<Case>* table : {&wholeRecord, &fields})
    for (const Case& c : *table)
      file += field(c.tag, c.good) + c.with + base + field(c.tag, c.damaged) + c.with + base + c.with + base;
  import(file);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2 * wholeRecord.size() + 3 * fields.size()) << summary();
  const auto withoutNote = [](QsoRecord q) {
    q.set(qso::noteNumber, "0");
    return q;
  };
  std::size_t at = 0;
  for (const Case& c : wholeRecord) {
    SCOPED_TRACE(c.tag);
    EXPECT_NE(withoutNote(qsos[at]), withoutNote(qsos[at + 1]));  // the good value, then the record without it
    at += 2;
  }
  for (const Case& c : fields) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.damaged);
    EXPECT_NE(withoutNote(qsos[at]), withoutNote(qsos[at + 2])) << "the good value is not read";
    EXPECT_EQ(withoutNote(qsos[at + 1]), withoutNote(qsos[at + 2])) << "the damaged value is read";
    at += 3;
  }
  // The box counts the records left out and, by name, the values left out.
  const std::string s = summary();
  EXPECT_NE(s.find("Skipped: 10 (1 with a QSO date that is not a date, 9 with a damaged callsign, time, frequency, "
                   "band or mode)"),
            std::string::npos)
      << s;
  const std::string heading = "Values left out of the QSOs, not of their field's kind:";
  const std::size_t from = s.find(heading);
  ASSERT_NE(from, std::string::npos) << s;
  std::string list = s.substr(from + heading.size(), s.find("\\n\\n", from) - from - heading.size());
  for (const std::string separator : {"\\n   ", ","})
    for (std::size_t k = list.find(separator); k != std::string::npos; k = list.find(separator)) list.replace(k, separator.size(), " ");
  std::map<std::string, int> counted;
  std::istringstream words(list);
  int total = 0;
  words >> total;
  for (std::string name, n; words >> name >> n;) counted[name] = VALINT32(n);
  std::map<std::string, int> expected;
  for (const Case& c : fields) ++expected[c.tag];
  EXPECT_EQ(counted, expected) << s;
  EXPECT_EQ(total, static_cast<int>(fields.size())) << s;
}

// A state of the United States without an entity number makes no call of another country
// American: the call keeps its entity and zone. A call the prefix library cannot place
// takes the state's country, and its zone.
TEST_F(AdifImport, AStateNeverMakesACallAnotherCountry) {
  import("<EOH><CALL:6>DL1ABC<QSO_DATE:8>20230105<STATE:2>IL<EOR>"
         "<CALL:6>KL7ABC<QSO_DATE:8>20230105<STATE:2>AK<EOR>"
         "<CALL:5>W1ABC<QSO_DATE:8>20230105<STATE:2>IL<EOR>");
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 3u);
  EXPECT_EQ(qsos[0].get(qso::dxccPrefix), "DL");
  EXPECT_EQ(qsos[0].get(qso::cqZone), "14");
  EXPECT_EQ(qsos[0].get(qso::state), "IL");
  EXPECT_EQ(qsos[1].get(qso::dxccPrefix), "KL");
  EXPECT_EQ(qsos[2].get(qso::dxccPrefix), "K");
  EXPECT_EQ(qsos[2].get(qso::cqZone), "04");
}

// A file whose records are all skipped leaves the logbook and tells why: the same counts
// as a summary would.
TEST_F(AdifImport, NothingConvertedTellsTheCounts) {
  writeLogbook("OLD", {qso("K1OLD")});
  const std::string old = folder.read("Logs/OLD.LOG");
  import("<EOH><CALL:0><QSO_DATE:8>20230105<EOR><CALL:4>W1AW<QSO_DATE:8>20230230<EOR>", "OLD");
  EXPECT_EQ(folder.read("Logs/OLD.LOG"), old);
  ASSERT_FALSE(prompts.messageTitles.empty());
  EXPECT_EQ(prompts.messageTitles.back(), " Nothing converted");
  const std::string s = summary();
  EXPECT_NE(s.find("ADIF records read: 2, imported: 0"), std::string::npos) << s;
  EXPECT_NE(s.find("Skipped: 2 (1 without a callsign, 1 with a QSO date that is not a date)"), std::string::npos) << s;
}

TEST_F(AdifImport, CommentsAndNotes) {
  const std::string forty = "A comment of forty characters, all told";
  const std::string record = "<CALL:4>W1AW<QSO_DATE:8>20230105<COMMENT:39>" + forty + "<EOR>";
  const std::string both = "<CALL:4>K1AB<QSO_DATE:8>20230105<COMMENT:5>short<NOTES:18>first line\r\nsecond<EOR>";
  import("<EOH>" + record + both);
  auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[0].get(qso::infoField), "");
  EXPECT_EQ(qsos[0].get(qso::noteNumber), "1");
  EXPECT_EQ(TRIM(note("NEW", 1)), forty);
  // A short comment stays in the INFO field and the notes keep their lines.
  EXPECT_EQ(qsos[1].get(qso::infoField), "short");
  EXPECT_EQ(qsos[1].get(qso::noteNumber), "2");
  const NoteRecord n = NoteRecord::read(note("NEW", 2));
  EXPECT_EQ(RTRIM(n.line(1)), "first line");
  EXPECT_EQ(RTRIM(n.line(2)), "second");

  // Notes of more lines than a note has run on, a blank for each line break, up to the
  // note's 480 characters; a long comment goes before them.
  std::string eightLines, runOn;
  for (int k = 1; k <= 8; ++k) {
    const std::string line = "line " + std::to_string(k) + " of the notes";
    eightLines += (k > 1 ? "\r\n" : "") + line;
    runOn += (k > 1 ? " " : "") + line;
  }
  const std::string longNotes = std::string(300, 'a') + "\r\n" + std::string(300, 'b');
  import("<EOH><CALL:4>K2AB<QSO_DATE:8>20230105<NOTES:" + std::to_string(eightLines.size()) + ">" + eightLines +
             "<EOR><CALL:4>K3AB<QSO_DATE:8>20230105<COMMENT:39>" + forty + "<NOTES:" + std::to_string(eightLines.size()) +
             ">" + eightLines + "<EOR><CALL:4>K4AB<QSO_DATE:8>20230105<NOTES:602>" + longNotes + "<EOR>",
         "MANY");
  qsos = readLogbook("MANY");
  ASSERT_EQ(qsos.size(), 3u);
  EXPECT_EQ(RTRIM(note("MANY", 1)), runOn);
  EXPECT_EQ(RTRIM(note("MANY", 2)), forty + " " + runOn);
  EXPECT_EQ(note("MANY", 3), std::string(300, 'a') + " " + std::string(179, 'b'));

  // Without notepads the comment is cut to the INFO field; a typed INFO text replaces it.
  prompts = {};
  import("<EOH>" + record, "OFF", 'N');
  EXPECT_EQ(readLogbook("OFF")[0].get(qso::infoField), forty.substr(0, 36));
  import("<EOH>" + record, "TYPED", 'N', "CONTEST");
  EXPECT_EQ(readLogbook("TYPED")[0].get(qso::infoField), "CONTEST");
}

// A value longer than the logbook's field for it is cut to the field, and the closing box
// names each field so cut with its number of QSOs: one table over every tag whose text
// can run past its field.
TEST_F(AdifImport, EveryFieldCutToTheLogbooksRoomIsNamed) {
  struct Row {
    std::string tags;  // after the call and date
    qso::Number named;
    qso::Field field;
    std::string kept;  // what the field keeps: the beginning of the text
    std::string header = {};
  };
  using N = qso::Number;
  const std::string longNote = std::string(300, 'a') + "\r\n" + std::string(300, 'b');
  const std::vector<Row> rows = {
      {"<OPERATOR:13>W1AW/PORTABLE", N::operatorCall, qso::operatorCall, "W1AW/PORT"},
      {"<FREQ:11>14.02512345", N::frequency, qso::frequency, "14.025123"},
      {"<QTH:32>Shinjuku-ku Tokyo Japan Far East", N::qth, qso::qth, "Shinjuku-ku Tokyo Japan F"},
      {"<STATE:6>NSWACT", N::state, qso::state, "NSWAC"},
      {"<TX_PWR:5>10000", N::power, qso::power, "1000"},
      {"<NAME:29>Maximilian Alexander Longname", N::name, qso::name, "Maximilian Alexander Long"},
      {"<ADDRESS:39>Somebody Somewhere, 1 Long Road, Boston", N::name, qso::name, "Somebody Somewhere, 1 Lon"},
      {"<QSL_VIA:23>VIA THE BUREAU OF JAPAN", N::qslVia, qso::qslVia, "VIA THE BUREAU"},
      {"<STATE:2>MA<CNTY:32>MA,A county name of many letters", N::county, qso::county, "A county name of man"},
      {"<PFX:5>VP2EX", N::wpxPrefix, qso::wpxPrefix, "VP2E"},
      {"<TEN_TEN:7>1234567", N::tenTen, qso::tenTen, "123456"},
      {"<RST_SENT:11>599 0012345", N::reportSent, qso::reportSent, "599 001234"},
      {"<RST_RCVD:11>599 0054321", N::reportRcvd, qso::reportRcvd, "599 005432"},
      {"<APP_ZOL_TRACK:14>A TRACK OF 14", N::trackField, qso::trackField, "A TRACK OF 1"},
      {"<COMMENT:39>A comment of forty characters, all told", N::infoField, qso::infoField,
       "A comment of forty characters, all t"},
      {"<NOTES:602>" + longNote, N::noteText, qso::noteNumber, ""},
      // This program's own file: its QTH comes back as typed, and is named where it is cut.
      {"<QTH:32>Shinjuku-ku Tokyo Japan Far East", N::qth, qso::qth, "Shinjuku-ku Tokyo Japan F", "<PROGRAMID:8>Win-ZOL*"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tags.substr(0, 30));
    prompts = {};
    // Without notepads a comment goes into the INFO field; a note of any length into a note.
    import(row.header + "<EOH><CALL:4>W1AW<QSO_DATE:8>20230105<TIME_ON:4>1200<BAND:3>20M<MODE:2>CW" + row.tags + "<EOR>", "CUT",
           row.named == N::noteText ? 'Y' : 'N');
    const auto qsos = readLogbook("CUT");
    ASSERT_EQ(qsos.size(), 1u) << summary();
    if (!row.kept.empty()) {
      EXPECT_EQ(qsos[0].get(row.field), row.kept);
    }
    const std::size_t heading = summary().find("Cut to the room the logbook has for them:");
    ASSERT_NE(heading, std::string::npos) << summary();
    EXPECT_NE(summary().find(XFIELD(static_cast<int>(row.named)) + " (1 QSO)", heading), std::string::npos) << summary();
  }
  // A value that fits is not named.
  prompts = {};
  import("<EOH><CALL:4>W1AW<QSO_DATE:8>20230105<NAME:10>Alessandro<QTH:25>Shinjuku-ku, Tokyo, Japan<EOR>", "FITS");
  EXPECT_EQ(summary().find("Cut to the room"), std::string::npos) << summary();
}

// A text with a character the logbook's code page has not (another program's UTF-8 or
// Windows-1252) keeps "?" in its place, and the closing box names the field it went to:
// one table over every tag of text, in UTF-8 and in Windows-1252.
TEST_F(AdifImport, EveryTextWithCharactersTheLogbookCannotHoldIsNamed) {
  struct Row {
    std::string tags;  // after the call and date
    char notepads;
    qso::Number named;
    qso::Field field;
    std::string kept;  // what the field keeps
  };
  using N = qso::Number;
  const std::string polish = "\xC5\x81ukasz";  // UTF-8
  const std::string euro = "Fee \x80" "5";     // Windows-1252
  const std::string dash = "Hello \xE2\x80\x94 73 es good luck in the contest";  // UTF-8, 40 bytes
  const std::vector<Row> rows = {
      {"<NAME:7>" + polish, 'N', N::name, qso::name, "?ukasz"},
      {"<ADDRESS:7>" + polish, 'N', N::name, qso::name, "?ukasz"},
      {"<QTH:7>" + polish, 'N', N::qth, qso::qth, "?ukasz"},
      {"<COMMENT:6>" + euro, 'N', N::infoField, qso::infoField, "Fee ?5"},
      {"<QSLMSG:6>" + euro, 'N', N::infoField, qso::infoField, "Fee ?5"},
      {"<CONTEST_ID:6>" + euro, 'N', N::infoField, qso::infoField, "Fee ?5"},
      {"<COMMENT:40>" + dash, 'Y', N::noteText, qso::noteNumber, "1"},
      {"<NOTES:6>" + euro, 'N', N::infoField, qso::infoField, "Fee ?5"},
      {"<NOTES:40>" + dash, 'Y', N::noteText, qso::noteNumber, "1"},
      {"<QSL_VIA:7>" + polish, 'N', N::qslVia, qso::qslVia, "?UKASZ"},
      {"<STATE:2>MA<CNTY:10>MA," + polish, 'N', N::county, qso::county, "?ukasz"},
      {"<APP_ZOL_TRACK:6>" + euro, 'N', N::trackField, qso::trackField, "Fee ?5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tags.substr(0, 20));
    prompts = {};
    import("<EOH><CALL:4>W1AW<QSO_DATE:8>20230105<TIME_ON:4>1200<BAND:3>20M<MODE:2>CW" + row.tags + "<EOR>", "CP",
           row.notepads);
    const auto qsos = readLogbook("CP");
    ASSERT_EQ(qsos.size(), 1u) << summary();
    EXPECT_EQ(qsos[0].get(row.field), row.kept);
    const std::size_t heading = summary().find("With characters the logbook cannot hold, each kept as \"?\":");
    ASSERT_NE(heading, std::string::npos) << summary();
    EXPECT_NE(summary().find(XFIELD(static_cast<int>(row.named)) + " (1 QSO)", heading), std::string::npos) << summary();
  }
  // Letters the logbook has, a "?" of the text's own among them, are not named.
  prompts = {};
  import("<EOH><CALL:4>W1AW<QSO_DATE:8>20230105<NAME:7>Jos\xC3\xA9 ?<QTH:7>M\xFCnchen<EOR>", "HELD");
  EXPECT_EQ(readLogbook("HELD")[0].get(qso::name), "Jos\x82 ?");
  EXPECT_EQ(summary().find("cannot hold"), std::string::npos) << summary();
}

// Without notepads a NOTES text has no place where the comment fills INFO, and INFO
// takes only the first line of one it does get: the box names both.
TEST_F(AdifImport, ANoteWithoutAPlaceIsNamed) {
  import("<EOH><CALL:4>W1AW<QSO_DATE:8>20230105<COMMENT:5>short<NOTES:6>a note<EOR>"
         "<CALL:4>K1AB<QSO_DATE:8>20230105<NOTES:18>first line\r\nsecond<EOR>"
         "<CALL:4>K2AB<QSO_DATE:8>20230105<NOTES:12>one line\r\n  <EOR>",
         "OFF", 'N');
  const auto qsos = readLogbook("OFF");
  ASSERT_EQ(qsos.size(), 3u);
  EXPECT_EQ(qsos[0].get(qso::infoField), "short");
  EXPECT_EQ(qsos[1].get(qso::infoField), "first line");
  EXPECT_EQ(qsos[2].get(qso::infoField), "one line");
  const std::size_t notTaken = summary().find("Not taken, as this format is read:");
  ASSERT_NE(notTaken, std::string::npos) << summary();
  EXPECT_NE(summary().find(XFIELD(static_cast<int>(qso::Number::noteText)) + " (1 QSO)", notTaken), std::string::npos)
      << summary();
  const std::size_t cut = summary().find("Cut to the room the logbook has for them:");
  ASSERT_NE(cut, std::string::npos) << summary();
  EXPECT_NE(summary().find("INFO (1 QSO)", cut), std::string::npos) << summary();
  // With notepads each text has its place, and nothing is named.
  prompts = {};
  import("<EOH><CALL:4>W1AW<QSO_DATE:8>20230105<COMMENT:5>short<NOTES:6>a note<EOR>", "ON", 'Y');
  EXPECT_EQ(readLogbook("ON")[0].get(qso::noteNumber), "1");
  EXPECT_EQ(summary().find("Not taken"), std::string::npos) << summary();
}

// FILE-ZOL's export read back by its import: every QSL letter is what it was, so a card
// still to print is still in the label queue.
TEST_F(AdifImport, QslLettersComeBackFromTheExportAsTheyWent) {
  const std::string sent = "PYNBDEMOIRS-X", rcvd = "NYACMERIBDX";
  std::vector<QsoRecord> qsos;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    QsoRecord q = qso("K1A" + std::string(1, static_cast<char>('A' + i)));
    q.set(qso::qslSent, std::string(1, sent[i]));
    q.set(qso::qslRcvd, std::string(1, rcvd[i % rcvd.size()]));
    qsos.push_back(q);
  }
  const auto back = throughTheExport(qsos);
  ASSERT_EQ(back.size(), qsos.size());
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    SCOPED_TRACE(qsos[i].get(qso::callsign));
    EXPECT_EQ(back[i].get(qso::qslSent), qsos[i].get(qso::qslSent));
    EXPECT_EQ(back[i].get(qso::qslRcvd), qsos[i].get(qso::qslRcvd));
  }
}

// A note's lines come back from the export as they went, full ones too: the export ends
// each line with a blank, which is no character of the line.
// What the operator typed into an operator, state or prefix comes back from this
// program's export as typed, where another program's file with it would be damaged.
TEST_F(AdifImport, TypedCodesComeBackFromTheExportAsTheyWent) {
  QsoRecord q = qso("VK2ABC");
  q.set(qso::operatorCall, "DL1 AB.C");
  q.set(qso::state, "N.S.W");
  q.set(qso::wpxPrefix, "VK-2");
  const auto back = throughTheExport({q});
  ASSERT_EQ(back.size(), 1u);
  for (const qso::Field f : {qso::operatorCall, qso::state, qso::wpxPrefix}) EXPECT_EQ(back[0].get(f), q.get(f));
  EXPECT_EQ(summary().find("not of their field's kind"), std::string::npos) << summary();
}

TEST_F(AdifImport, NotesComeBackFromTheExportAsTheyWent) {
  const std::string full(80, 'x');
  const std::vector<std::vector<std::string>> notes = {
      {full, full, "third line"},
      {full, full, full, full, full, full},
      {"  an indented line, and the note longer than INFO", "last"},
  };
  std::vector<QsoRecord> qsos;
  std::vector<NoteRecord> records;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    QsoRecord q = qso("K1A" + std::string(1, static_cast<char>('A' + i)));
    q.set(qso::noteNumber, std::to_string(i + 1));
    qsos.push_back(q);
    NoteRecord n;
    for (std::size_t k = 0; k < notes[i].size(); ++k) n.setLine(k + 1, notes[i][k]);
    records.push_back(n);
  }
  const auto back = throughTheExport(qsos, records);
  ASSERT_EQ(back.size(), qsos.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(back[i].get(qso::noteNumber), std::to_string(i + 1));
    EXPECT_EQ(note("NEW", i + 1), note("LOG", i + 1));
  }
}

// The default letters are those WIN-ZOL puts into a new QSO: its own defaults (P and N)
// where the settings name none, as on a new program folder, else the settings' letters.
TEST_F(AdifImport, DefaultQslLettersAreWinZolsAndAreCounted) {
  struct Case {
    const char* ini;
    const char* offered;
    const char* sent;
    const char* rcvd;
  };
  const Case cases[] = {
      {"", "(P/N) ", "P", "N"},
      {"[Default Reports]\r\nQSL Sent=y\r\nQSL Rcvd=N\r\n", "(Y/N) ", "Y", "N"},
      {"[Default Reports]\r\nQSL Rcvd=y\r\n", "(P/Y) ", "P", "Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    prompts = {};
    writeIni(c.ini);
    import("<EOH><CALL:4>W1AW<QSO_DATE:8>20230105<EOR><CALL:4>K1AB<QSO_DATE:8>20230105<QSL_SENT:1>N<EOR>", "NEW", 'N',
           "", true);
    EXPECT_EQ(prompts.questions.at(0),
              std::string("If no values provided for the QSL SENT and QSL RECEIVED fields,\\nuse default values  ") + c.offered);
    const auto qsos = readLogbook("NEW");
    ASSERT_EQ(qsos.size(), 2u);
    EXPECT_EQ(qsos[0].get(qso::qslSent), c.sent);
    EXPECT_EQ(qsos[0].get(qso::qslRcvd), c.rcvd);
    EXPECT_EQ(qsos[1].get(qso::qslSent), "N");
    EXPECT_EQ(qsos[1].get(qso::qslRcvd), c.rcvd);
    EXPECT_NE(summary().find(" Inserted  1 default value(s) for QSL SENT\\nand  2 default value(s)"), std::string::npos)
        << summary();
  }
}

TEST_F(AdifImport, LotwReportWithTheOperatorFilterAppendedToALogbook) {
  // A logbook of 10 QSOs whose notes go up to 4: the report follows it.
  std::vector<QsoRecord> old;
  for (int i = 1; i <= 10; ++i) {
    old.push_back(qso("K" + std::to_string(i) + "OLD"));
    if (i == 7) old.back().set(qso::noteNumber, "4");
  }
  writeLogbook("MINE", old);
  run.appendToTarget = true;
  run.existingCount = 10;
  run.highestNote = 4;
  writeIni("[General]\r\nMycall=q1abc\r\n");
  const std::string report =
      "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<APP_LoTW_LASTQSL:19>2023-01-06 00:00:00\n<eoh>\n"
      "<APP_LoTW_OWNCALL:5>Q1ABC\n<CALL:4>W1AW\n<BAND:3>20M\n<MODE:2>CW\n<QSO_DATE:8>20230105\n<TIME_ON:6>120000\n"
      "<QSL_RCVD:1>Y\n<CQZ:2>99\n<COMMENT:62>A very long comment that would otherwise become a note, surely\n<eor>\n"
      "<APP_LoTW_OWNCALL:5>Q2XYZ\n<CALL:4>K1AB\n<BAND:3>40M\n<MODE:2>CW\n<QSO_DATE:8>20230105\n<TIME_ON:6>120500\n<eor>\n"
      "<APP_LoTW_OWNCALL:5>Q1ABC\n<CALL:4>DL1X\n<BAND:3>40M\n<MODE:3>SSB\n<QSO_DATE:8>20230105\n<TIME_ON:6>121000\n"
      "<QSL_RCVD:1>N\n<eor>\n<APP_LoTW_EOF>\n";
  folder.write("Import Export/REPORT.ADI", report);
  script->key("Enter");
  script->keys("y");
  prompts.answer(false);
  range("1", "99999999");
  prompts.type("q1abc");
  pipeline.secondsReset = true;
  IMPORTADIF(folder / "Import Export/REPORT.ADI", folder / "Logs/MINE.LOG", run.existingCount);
  EXPECT_EQ(prompts.inputTitles.at(1), std::string(" OPERATOR CALLSIGN for QSOs to import") + '\0' + "OK" + '\0' + "ANY CALL");
  const auto qsos = readLogbook("MINE");
  ASSERT_EQ(qsos.size(), 12u);
  EXPECT_EQ(qsos[9].get(qso::callsign), "K10OLD");
  EXPECT_EQ(qsos[10].get(qso::callsign), "W1AW");
  EXPECT_EQ(qsos[11].get(qso::callsign), "DL1X");  // takes the number of the operator's skipped QSO
  for (const QsoRecord& q : {qsos[10], qsos[11]}) {
    EXPECT_EQ(q.get(qso::lotwSent), "Y");
    EXPECT_EQ(q.get(qso::qslSent), "");
    EXPECT_EQ(q.get(qso::qslRcvd), "");
    EXPECT_EQ(q.get(qso::operatorCall), "Q1ABC");
  }
  EXPECT_EQ(qsos[10].get(qso::lotwRcvd), "Y");
  EXPECT_EQ(qsos[11].get(qso::lotwRcvd), "N");  // the report says it is not confirmed
  EXPECT_EQ(qsos[10].get(qso::cqZone), "05");   // the zone of the library, not of the file
  EXPECT_EQ(qsos[10].get(qso::noteNumber), "5");
  EXPECT_EQ(qsos[11].get(qso::mode), "LSB");
  EXPECT_NE(summary().find("Skipped: 1 (1 of another operator)"), std::string::npos) << summary();
  EXPECT_EQ(summary().find("CQZ"), std::string::npos) << summary();  // a zone the report's QSOs do not take
}

TEST_F(AdifImport, AReplacedLogbookStaysUntilTheImportIsComplete) {
  writeLogbook("OLD", {qso("K1OLD")});
  // Cancelled at the range question: nothing changes.
  folder.write("Import Export/IN.ADI", "<CALL:4>W1AW<QSO_DATE:8>20230105<EOR>");
  script->key("Enter");
  script->keys("n");
  prompts.answer(false);
  IMPORTADIF(folder / "Import Export/IN.ADI", folder / "Logs/OLD.LOG", 0);
  EXPECT_EQ(readLogbook("OLD")[0].get(qso::callsign), "K1OLD");
  // A complete import takes its place, notes file and all.
  import("<CALL:4>W1AW<QSO_DATE:8>20230105<EOR>", "OLD");
  ASSERT_EQ(readLogbook("OLD").size(), 1u);
  EXPECT_EQ(readLogbook("OLD")[0].get(qso::callsign), "W1AW");
  for (const auto& entry : std::filesystem::directory_iterator(folder / "Logs"))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();  // no work file left behind
}

// A QSO that the logbook appended to holds already keeps the seconds it is logged with
// where the file gives none: its made-up seconds would depend on the records before it in
// the file, and another copy of it, read from another file or joined into the one logged,
// would have other seconds, so that the logbook sort would take the new copy for the QSO
// and drop the one logged. A time with its own seconds stays as the file has it, and the
// other QSOs' seconds run on as ever.
TEST_F(AdifImport, AQsoImportedAgainKeepsTheSecondsItIsLoggedWith) {
  QsoRecord logged = qso("2E0TUE", "20171231", "120905");
  logged.set(qso::timeOff, "120907");
  logged.set(qso::frequency, "144.5");
  logged.setFullMode("FM");
  writeLogbook("MAIN", {qso("K1OLD"), logged});
  run.appendToTarget = true;
  run.existingCount = 2;
  const std::string vhf = "<QSO_DATE:8>20171231<BAND:2>2m<MODE:2>FM<EOR>\r\n";
  import("<EOH>\r\n<CALL:5>G4AAA<TIME_ON:4>1100" + vhf + "<CALL:6>2E0TUE<TIME_ON:4>1209<TIME_OFF:4>1209" + vhf +
             "<CALL:6>2E0TUE<TIME_ON:6>120930" + vhf + "<CALL:5>G4BBB<TIME_ON:4>1300" + vhf,
         "MAIN");
  const auto qsos = readLogbook("MAIN");
  ASSERT_EQ(qsos.size(), 6u) << summary();
  EXPECT_EQ(qsos[2].get(qso::timeOn), "110000");
  EXPECT_EQ(qsos[3].get(qso::timeOn), "120905");
  EXPECT_EQ(qsos[3].get(qso::timeOff), "120907");
  EXPECT_EQ(qsos[4].get(qso::timeOn), "120930");
  EXPECT_EQ(qsos[5].get(qso::timeOn), "130003");
  EXPECT_NE(summary().find("Appended, though in the logbook already: 2"), std::string::npos) << summary();
}

// A file of many records is read in pieces side by side; what must follow the file's order
// does: the made-up seconds of times without them, the note numbers, the counts, nothing
// after "<APP_LoTW_EOF>", and the chosen range.
TEST_F(AdifImport, ALargeFileKeepsItsOrder) {
  std::string file = "<ADIF_VER:5>3.1.4 <EOH>\r\n";
  // Records long enough that the file is read side by side.
  const std::string padding(AdifBatches::THREADS_FROM_BYTES / 5000, 'x');
  for (int i = 1; i <= 6000; ++i) {
    const std::string n = std::to_string(i);
    if (i == 5001) file += "<APP_LoTW_EOF>\r\n";
    if (i % 11 != 0) file += "<CALL:" + std::to_string(4 + n.size()) + ">K1AB" + n;
    file += "<QSO_DATE:8>20230105<TIME_ON:4>1234<APP_X_PAD:" + std::to_string(padding.size()) + ">" + padding;
    if (i % 7 == 0) {
      const std::string comment = "A comment longer than the INFO field, of record " + n;
      file += "<COMMENT:" + std::to_string(comment.size()) + ">" + comment;
    }
    if (i % 1000 == 0) file += "<NAME:500>Al";  // a length that runs into the next tag
    file += "<EOR>\r\n";
  }
  ASSERT_GE(file.size(), static_cast<std::size_t>(AdifBatches::THREADS_FROM_BYTES));
  import(file);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 5000u - 5000u / 11);
  std::size_t noted = 0;
  for (std::size_t k = 0; k < qsos.size(); ++k) {
    const int i = VALINT32(qsos[k].get(qso::callsign).substr(4));
    ASSERT_EQ(qsos[k].get(qso::callsign), "K1AB" + std::to_string(i));
    if (k > 0) {
      ASSERT_GT(i, VALINT32(qsos[k - 1].get(qso::callsign).substr(4)));
    }
    // The seconds count on from QSO to QSO, 00 to 59.
    const std::string seconds = (k % 60 < 10 ? "0" : "") + std::to_string(k % 60);
    ASSERT_EQ(qsos[k].get(qso::timeOn), "1234" + seconds) << k;
    if (i % 7 == 0) {
      ++noted;
      ASSERT_EQ(qsos[k].get(qso::noteNumber), std::to_string(noted));
      ASSERT_NE(note("NEW", static_cast<std::int32_t>(noted)).find("of record " + std::to_string(i) + " "), std::string::npos);
    }
  }
  std::string s = summary();
  EXPECT_NE(s.find("ADIF records read: 5000, imported: 4546"), std::string::npos) << s;
  EXPECT_NE(s.find("Skipped: 454 (454 without a callsign)"), std::string::npos) << s;
  EXPECT_NE(s.find("ran past their data: 5"), std::string::npos) << s;

  // Entries 1,001 to 2,000: one record past the range is read, no more.
  folder.write("Import Export/IN.ADI", file);
  script->key("Enter");
  script->keys("n");
  prompts.answer(false);
  range("1001", "2000");
  pipeline.secondsReset = true;
  IMPORTADIF(folder / "Import Export/IN.ADI", folder / "Logs/PART.LOG", 0);
  const auto part = readLogbook("PART");
  ASSERT_EQ(part.size(), 909u);
  EXPECT_EQ(part.front().get(qso::callsign), "K1AB1002");  // 1001 has no callsign
  EXPECT_EQ(part.front().get(qso::timeOn), "123400");
  EXPECT_EQ(part.back().get(qso::callsign), "K1AB2000");
  s = summary();
  EXPECT_NE(s.find("ADIF records read: 2000, imported: 909"), std::string::npos) << s;
  EXPECT_NE(s.find("Before the chosen range: 1000"), std::string::npos) << s;
  EXPECT_NE(s.find("ran past their data: 2"), std::string::npos) << s;
}

// A program told to end in the middle of an import (its terminal closed) does not go on
// through the rest of the file, which took minutes for a large one: the import stops at
// its next QSO, read side by side or not, and the logbook it appended to stays as it was.
class EndedImport : public AdifImport {
 protected:
  void importUntilTheEnd(std::size_t count) {
    const std::string record = "<CALL:6>DL1ABC <QSO_DATE:8>20230105 <TIME_ON:6>123456 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n";
    std::string file = "<EOH>\r\n";
    for (std::size_t i = 0; i < count; ++i) file += record;
    writeLogbook("MAIN", {qso("K1OLD"), qso("K2OLD")});
    const std::string before = folder.read("Logs/MAIN.LOG");
    run.appendToTarget = true;
    run.existingCount = 2;
    // The signal comes in while the first QSOs are shown being processed.
    console::current().setShutdownHandler([](console::ShutdownReason) {});
    script->onPresent([](const console::Page& page) {
      if (std::string(reinterpret_cast<const char*>(&page.at(7, 34).ch), 1) == "P")
        console::current().requestShutdown(console::ShutdownReason::Hangup);
    });
    const auto start = std::chrono::steady_clock::now();
    import(file, "MAIN");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    script->onPresent(nullptr);
    EXPECT_TRUE(console::current().shutdownRequested());  // the import got as far as its QSOs
    const std::string after = folder.read("Logs/MAIN.LOG");
    EXPECT_TRUE(after == before) << after.size() / QsoRecord::SIZE << " records in the logbook";
    EXPECT_EQ(summary().find("imported: " + std::to_string(count)), std::string::npos) << summary();
    EXPECT_LT(took.count(), 3000) << "ms to stop";
  }
};

TEST_F(EndedImport, AFileReadByTheImportingThreadAlone) { importUntilTheEnd(5000); }

TEST_F(EndedImport, AFileReadSideBySide) {
  importUntilTheEnd(AdifBatches::THREADS_FROM_BYTES / 90 + 1000);
}

// A file of less than a few megabytes is read by the importing thread alone: starting the
// builders and handing them the pieces takes longer than its records (a one-QSO import
// took up to 0.7 s). A large file is read side by side, with the same QSOs.
TEST_F(AdifImport, OnlyALargeFileIsReadBySeveralThreads) {
  loadLibraries();
  const std::string record = "<CALL:6>DL1ABC <QSO_DATE:8>20230105 <TIME_ON:6>123456 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n";
  const std::size_t large = AdifBatches::THREADS_FROM_BYTES / record.size() + 1000;
  for (const std::size_t count : {std::size_t{1}, std::size_t{3000}, large}) {
    SCOPED_TRACE(count);
    std::string file = "Exported by another logger <EOH>\r\n";
    for (std::size_t i = 0; i < count; ++i) file += record;
    std::size_t at = 0;
    const adif::Reader::Source source = [&file, &at](std::string& buffer, std::size_t wanted) {
      const std::size_t n = std::min(wanted, file.size() - at);
      buffer.append(file, at, n);
      at += n;
      return n;
    };
    adif::Reader reader(source);
    adif::Record first;
    const bool more = reader.next(first);
    const zol::converter::AdifImport settings;
    AdifBatches batches(reader, first, more, source, settings, static_cast<std::int64_t>(file.size()));
    EXPECT_EQ(batches.threaded(), file.size() >= static_cast<std::size_t>(AdifBatches::THREADS_FROM_BYTES));
    std::size_t built = 0;
    while (AdifBatches::Batch* batch = batches.next()) {
      for (const AdifBatches::Built& b : batch->built) {
        ASSERT_EQ(b.skip, AdifSkip::None);
        ASSERT_EQ(b.qso.get(qso::callsign), "DL1ABC");
        ++built;
      }
      batches.done(batch);
    }
    EXPECT_EQ(built, count);
  }
}

}  // namespace
}  // namespace zol::converter
