// ADIF files as other loggers write them, through FILE-ZOL's import and export: what the
// logbook keeps of each QSO, what goes back out (read back by adif-parser-ts), a file
// imported twice, and a file read in blocks whose ends fall inside its tags.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/adif.h"
#include "common/basic.h"
#include "common/radio.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "testsupport/adif_parser.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

class AdifFiles : public ConverterTest {
 protected:
  void TearDown() override {
    resetAdifEntities();
    ConverterTest::TearDown();
  }
  // Imports `adif` into the logbook `target` of Logs/: no INFO text, no notepads, no
  // default QSL letters, all entries; a LoTW report's operator filter answered with ANY
  // CALL. `existing` QSOs of the target are appended to.
  void import(const std::string& adif, const std::string& target, std::int32_t existing = 0) {
    folder.write("Import Export/IN.ADI", adif);
    script->key("Enter");
    script->keys("n");
    prompts.answer(false);
    range("1", "99999999");
    prompts.inputs.push_back(std::nullopt);  // ANY CALL, where the file is a LoTW report
    run.appendToTarget = existing > 0;
    run.existingCount = existing;
    pipeline.secondsReset = true;
    IMPORTADIF(folder / "Import Export/IN.ADI", folder / ("Logs/" + target + ".LOG"), run.existingCount);
  }
  // Exports the logbook `name` of Logs/ into Import Export/OUT.ADI, all QSOs, LoTW SENT
  // left as it is; the file.
  std::string exportAll(const std::string& name, std::size_t count) {
    prompts.answer(false);
    range("1", std::to_string(count));
    EXPORTADIF(folder / ("Logs/" + name + ".LOG"), folder / "Import Export/OUT.ADI");
    return folder.read("Import Export/OUT.ADI");
  }
  std::string summary() const { return prompts.messages.empty() ? std::string() : prompts.messages.back(); }
};

// One QSO of a file: what it says, what the logbook keeps, and the SUBMODE the export
// adds where the logbook holds more than the file said (the sideband of an SSB QSO).
struct Expected {
  const char* call;
  const char* date;
  const char* time;  // HHMM
  const char* band;
  const char* mode;     // as the logbook keeps it
  const char* adifMode;
  const char* submode;  // as exported
};

struct OtherLogger {
  const char* style;
  std::string file;
  std::vector<Expected> qsos;
};

// Files of our own in the ways other programs write theirs: ADIF 3 headers, lower-case
// tags, MODE and SUBMODE, UTF-8 texts, their own APP_ fields, "eor" in any case, LoTW's
// end mark.
std::vector<OtherLogger> otherLoggers() {
  return {
      {"an online logbook's download: lower-case tags, UTF-8, APP_ fields",
       "ADIF export from an online logbook\n<adif_ver:5>3.1.4\n<programid:9>WebLogger\n"
       "<created_timestamp:15>20240105 101010\n<eoh>\n"
       "<call:6>DL1ABC<qso_date:8>20240102<time_on:6>101500<time_off:6>101600<band:3>20m<freq:9>14.074000"
       "<mode:3>FT8<rst_sent:3>-10<rst_rcvd:3>-15<dxcc:3>230<name:15>J\xC3\xBCrgen M\xC3\xBCller"
       "<app_weblogger_logid:9>123456789<eor>\n"
       "<call:5>JA1XY<qso_date:8>20240102<time_on:4>1130<band:3>15m<freq:6>21.074<mode:4>MFSK<submode:3>FT4<rst_sent:3>+05<rst_rcvd:2>-7<eor>\n"
       "<call:5>W1JS8<qso_date:8>20240102<time_on:6>120000<band:3>40m<freq:5>7.078<mode:4>mfsk<submode:3>js8"
       "<comment:13>caf\xC3\xA9 au lait<eor>\n",
       {{"DL1ABC", "20240102", "1015", "20m", "FT8", "FT8", ""},
        {"JA1XY", "20240102", "1130", "15m", "FT4", "MFSK", "FT4"},
        {"W1JS8", "20240102", "1200", "40m", "JS8", "MFSK", "JS8"}}},
      {"a confirmation report of an online QSL service",
       "Confirmation report\n<PROGRAMID:4>LoTW\n<APP_LoTW_LASTQSL:19>2024-01-05 10:10:10\n<eoh>\n"
       "<APP_LoTW_OWNCALL:5>Q1ABC\n<STATION_CALLSIGN:5>Q1ABC\n<CALL:5>VK2AB\n<BAND:3>40M\n<FREQ:8>7.07400\n"
       "<MODE:4>MFSK\n<APP_LoTW_MODEGROUP:4>DATA\n<SUBMODE:3>FT4\n<QSO_DATE:8>20240103\n<TIME_ON:6>093000\n"
       "<QSL_RCVD:1>Y\n<eor>\n"
       "<APP_LoTW_OWNCALL:5>Q1ABC\n<CALL:5>ZL1AB\n<BAND:3>20M\n<MODE:3>SSB\n<SUBMODE:3>USB\n"
       "<QSO_DATE:8>20240103\n<TIME_ON:6>094500\n<QSL_RCVD:1>Y\n<eor>\n<APP_LoTW_EOF>\n",
       {{"VK2AB", "20240103", "0930", "40m", "FT4", "MFSK", "FT4"},
        {"ZL1AB", "20240103", "0945", "20m", "USB", "SSB", "USB"}}},
      {"a desktop logger: ADIF 3.1.4, MODE and SUBMODE, UTF-8 names, MY_ fields",
       "<ADIF_VER:5>3.1.4\r\n<PROGRAMID:7>DeskLog\r\n<PROGRAMVERSION:5>0.9.1\r\n<EOH>\r\n\r\n"
       "<CALL:5>G4ABC <QSO_DATE:8>20240104 <TIME_ON:6>180000 <TIME_OFF:6>181500 <FREQ:8>14.25000 <BAND:3>20m "
       "<MODE:3>SSB <SUBMODE:3>USB <RST_SENT:2>59 <RST_RCVD:2>57 <QTH:6>London <MY_GRIDSQUARE:6>FN42aa\r\n<EOR>\r\n"
       "<CALL:7>W1ABC/P <QSO_DATE:8>20240104 <TIME_ON:6>183000 <FREQ:7>145.500 <BAND:2>2m "
       "<MODE:12>DIGITALVOICE <SUBMODE:4>C4FM\r\n<EOR>\r\n"
       "<CALL:5>F5ABC <QSO_DATE:8>20240104 <TIME_ON:6>190000 <FREQ:5>3.650 <BAND:3>80m <MODE:3>SSB "
       "<SUBMODE:3>LSB <NAME:8>J\xC3\xA9r\xC3\xB4me\r\n<EOR>\r\n"
       "<CALL:5>OH2XX <QSO_DATE:8>20240104 <TIME_ON:6>191500 <FREQ:6>14.070 <BAND:3>20m <MODE:3>PSK "
       "<SUBMODE:5>PSK63\r\n<EOR>\r\n",
       {{"G4ABC", "20240104", "1800", "20m", "USB", "SSB", "USB"},
        {"W1ABC/P", "20240104", "1830", "2m", "C4FM", "DIGITALVOICE", "C4FM"},
        {"F5ABC", "20240104", "1900", "80m", "LSB", "SSB", "LSB"},
        {"OH2XX", "20240104", "1915", "20m", "PSK63", "PSK", "PSK63"}}},
      {"a satellite program: PROP_MODE SAT, SAT_NAME, BAND_RX",
       "<adif_ver:5>3.1.1<eoh>\n"
       "<CALL:5>K1SAT<QSO_DATE:8>20240105<TIME_ON:6>012345<BAND:4>70cm<BAND_RX:2>2m<FREQ:7>435.300"
       "<FREQ_RX:7>145.900<MODE:2>FM<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<GRIDSQUARE:4>FN31<EOR>\n"
       "<CALL:5>EA4XX<QSO_DATE:8>20240105<TIME_ON:6>020000<BAND:4>13cm<BAND_RX:3>3cm<FREQ:8>2400.250"
       "<MODE:3>SSB<SUBMODE:3>USB<PROP_MODE:3>SAT<SAT_NAME:6>QO-100<EOR>\n",
       {{"K1SAT", "20240105", "0123", "70cm", "FM", "FM", ""},
        {"EA4XX", "20240105", "0200", "13cm", "USB", "SSB", "USB"}}},
      {"a field-operation logger: bands without frequencies, SIG fields, Eor",
       "Field log\n<ADIF_VER:5>3.1.0 <PROGRAMID:8>FieldLog <EOH>\n"
       "<CALL:4>N0XX <QSO_DATE:8>20240106 <TIME_ON:4>1405 <BAND:3>40m <MODE:3>SSB <MY_SIG:4>POTA "
       "<MY_SIG_INFO:6>K-1234 <SIG:4>POTA <SIG_INFO:6>K-5678 <STATION_CALLSIGN:5>Q1ABC <OPERATOR:5>Q1ABC <Eor>\n"
       "<CALL:5>K2ABC <QSO_DATE:8>20240106 <TIME_ON:4>1410 <BAND:3>60m <FREQ:6>5.3320 <MODE:3>SSB <EOR>\n"
       "<CALL:5>W3ABC <QSO_DATE:8>20240106 <TIME_ON:4>1415 <BAND:3>20m <MODE:2>CW <RST_SENT:3>599 <eor>\n",
       {{"N0XX", "20240106", "1405", "40m", "LSB", "SSB", "LSB"},
        {"K2ABC", "20240106", "1410", "60m", "USB", "SSB", "USB"},
        {"W3ABC", "20240106", "1415", "20m", "CW", "CW", ""}}},
  };
}

// Every QSO of the files comes in with its call, date, time, band and mode, and goes back
// out with the same call, date, time, band and MODE (with the SUBMODE the logbook holds):
// none refused, and adif-parser-ts reads the exported file as our reader does.
TEST_F(AdifFiles, OtherLoggersFilesComeInAndGoBackOut) {
  std::string why;
  const std::string module = zol::testing::adifParser(why);
  int n = 0;
  for (const OtherLogger& logger : otherLoggers()) {
    SCOPED_TRACE(logger.style);
    const std::string name = "FILE" + std::to_string(++n);
    prompts = {};
    import(logger.file, name);
    const auto qsos = readLogbook(name);
    ASSERT_EQ(qsos.size(), logger.qsos.size()) << summary();
    for (std::size_t i = 0; i < qsos.size(); ++i) {
      const Expected& e = logger.qsos[i];
      SCOPED_TRACE(e.call);
      EXPECT_EQ(qsos[i].get(qso::callsign), e.call);
      EXPECT_EQ(qsos[i].get(qso::qsoDate), e.date);
      EXPECT_EQ(qsos[i].get(qso::timeOn).substr(0, 4), e.time);
      EXPECT_EQ(ADIFBAND(qsos[i].get(qso::frequency)), e.band) << qsos[i].get(qso::frequency);
      EXPECT_EQ(qsos[i].fullMode(), e.mode);
    }

    prompts = {};
    const std::string file = exportAll(name, qsos.size());
    EXPECT_EQ(summary().find("Not exported"), std::string::npos) << summary();
    const auto ours = zol::testing::parsedByOurReader(file);
    ASSERT_EQ(ours.size(), logger.qsos.size());
    const auto field = [](const std::map<std::string, std::string>& r, const char* tag) {
      const auto it = r.find(tag);
      return it == r.end() ? std::string() : it->second;
    };
    const auto given = zol::testing::parsedByOurReader(logger.file);
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const Expected& e = logger.qsos[i];
      SCOPED_TRACE(e.call);
      // The signal reports as the file gave them, a digital mode's "-10" with its sign.
      for (const char* report : {"RST_SENT", "RST_RCVD"}) {
        if (!field(given[i], report).empty()) {
          EXPECT_EQ(field(ours[i], report), field(given[i], report)) << report;
        }
      }
      EXPECT_EQ(field(ours[i], "CALL"), e.call);
      EXPECT_EQ(field(ours[i], "QSO_DATE"), e.date);
      EXPECT_EQ(field(ours[i], "TIME_ON").substr(0, 4), e.time);
      EXPECT_EQ(field(ours[i], "BAND"), e.band);
      EXPECT_EQ(field(ours[i], "MODE"), e.adifMode);
      EXPECT_EQ(field(ours[i], "SUBMODE"), e.submode);
    }
    if (module.empty()) continue;
    EXPECT_EQ(zol::testing::parsedByAdifParser(module, folder / "Import Export/OUT.ADI"), ours);
  }
  if (module.empty()) GTEST_SKIP() << why;
}

// A file imported again into the logbook that holds it: every QSO is appended, and the
// summary tells how many of them the logbook had already, for the logbook sort to merge.
TEST_F(AdifFiles, AFileImportedTwiceSaysHowManyQsosTheLogbookHad) {
  const std::string cw = "<CALL:5>K1ABC<QSO_DATE:8>20240102<TIME_ON:4>1230<BAND:3>20m<MODE:2>CW<EOR>";
  const std::string ft8 = "<CALL:5>DL1AB<QSO_DATE:8>20240102<TIME_ON:6>124500<FREQ:6>14.074<MODE:3>FT8<EOR>";
  import("<EOH>" + cw + ft8, "TWICE");
  ASSERT_EQ(readLogbook("TWICE").size(), 2u);
  EXPECT_EQ(summary().find("Already in the logbook"), std::string::npos) << summary();

  // The same two QSOs (the time without seconds would get other seconds this time, as
  // another such time comes first, but keeps those it is logged with) and three that
  // differ from them in the band, the mode class (as the logbook sort compares modes) and
  // the minute.
  prompts = {};
  import("<EOH><CALL:5>K1ABC<QSO_DATE:8>20240102<TIME_ON:4>1230<BAND:3>40m<MODE:2>CW<EOR>" + cw + ft8 +
             "<CALL:5>DL1AB<QSO_DATE:8>20240102<TIME_ON:6>124500<FREQ:6>14.074<MODE:4>RTTY<EOR>"
             "<CALL:5>DL1AB<QSO_DATE:8>20240102<TIME_ON:6>124600<FREQ:6>14.074<MODE:3>FT8<EOR>",
         "TWICE", 2);
  const auto qsos = readLogbook("TWICE");
  ASSERT_EQ(qsos.size(), 7u);
  EXPECT_EQ(qsos[2].get(qso::timeOn), "123000");  // the 40 m QSO, not logged before, first
  EXPECT_EQ(qsos[3].get(qso::timeOn), qsos[0].get(qso::timeOn));
  // They are appended (the logbook sort joins them), and the summary says so: a count of
  // QSOs "already in the logbook" alone reads as QSOs left out.
  EXPECT_NE(summary().find("imported: 5\\n Appended, though in the logbook already: 2 (same call, date,\\n time on to "
                           "the minute, band and mode); WIN-ZOL's logbook sort\\n joins each with the QSO logged."),
            std::string::npos)
      << summary();
}

// The import reads its file in blocks of 1 MiB. Where a block ends just after a "<" that
// begins no tag, inside a value whose declared length is too long, the tags that follow
// in that length are still found: every QSO keeps its date and time.
TEST_F(AdifFiles, TagsAcrossTheImportsBlockEndsAreRead) {
  constexpr std::size_t BLOCK = 1 << 20;
  std::string file = "<EOH>\n";
  std::size_t count = 0;
  const auto add = [&](const std::string& record) {
    file += record;
    ++count;
  };
  const std::string plain = "<CALL:5>K1ABC <QSO_DATE:8>20240102 <TIME_ON:6>123000 <BAND:3>20m <MODE:2>CW <EOR>\n";
  for (std::size_t end = BLOCK; end <= 2 * BLOCK; end += BLOCK) {
    // A comment that says it is 40 bytes long, whose "<" is the block's last byte.
    const std::string damaged = "<CALL:5>W1AW <COMMENT:40>5<6 dB<QSO_DATE:8>20240102<TIME_ON:6>123000<BAND:3>20m <EOR>\n";
    const std::size_t bracket = damaged.find("5<6") + 1;
    while (file.size() + plain.size() + bracket < end) add(plain);
    file += std::string(end - 1 - bracket - file.size(), ' ');
    add(damaged);
    ASSERT_EQ(file[end - 1], '<');
  }
  for (int i = 0; i < 100; ++i) add(plain);
  import(file, "BLOCKS");
  const auto qsos = readLogbook("BLOCKS");
  ASSERT_EQ(qsos.size(), count) << summary();
  std::size_t damaged = 0;
  for (const QsoRecord& q : qsos) {
    EXPECT_EQ(q.get(qso::qsoDate), "20240102") << q.get(qso::callsign);
    EXPECT_EQ(q.get(qso::timeOn), "123000") << q.get(qso::callsign);
    if (q.get(qso::callsign) != "W1AW") continue;
    ++damaged;
    EXPECT_EQ(q.get(qso::infoField), "5<6 dB");
  }
  EXPECT_EQ(damaged, 2u);
}

}  // namespace
}  // namespace zol::converter
