#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/radio.h"
#include "converter/ct_import.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "foreign_files.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;
using testing::CtQso;
using testing::ctFile;
using testing::secondsOf;

class CtImport : public ConverterTest {
 protected:
  // Imports `file` into Logs/NEW.LOG as the frame's F1 does; `answers` are the keys of
  // the questions (contest name, single band, frequency or WARC, Field Day).
  void import(const std::string& file, const std::vector<std::string>& answers = {}) {
    folder.write("Import Export/CONTEST.BIN", file);
    for (const std::string& a : answers) {
      if (a == "\n") script->key("Enter");
      else script->keys(a);
    }
    pipeline.secondsReset = true;
    importCtLog(folder / "Import Export/CONTEST.BIN", folder / "Logs/NEW.LOG", run.existingCount);
  }
  std::string summary() const { return prompts.messages.empty() ? std::string() : prompts.messages.back(); }
  // Contest "CQ WW", not single band, WARC bands allowed, not Field Day.
  const std::vector<std::string> warcContest = {"CQ WW", "\n", "n", "y", "n"};
};

const std::uint32_t NOON_30 = secondsOf(2023, 1, 5, 12, 30, 0);
const std::uint32_t SEVEN_PM = secondsOf(2023, 1, 5, 19, 0, 0);

TEST_F(CtImport, OldLayoutBelowVersion8) {
  import(ctFile("7.12", {{"K1ABC", "MA", 4, 14025300, NOON_30, 5},
                         {"W1AW/4", "", 3, 7025300, NOON_30, 6, 1, 1, true},
                         {"N0CALL", "", 4, 0, NOON_30},
                         {"N1XYZ", "", 99, 0, NOON_30}})
             .str());
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 4u) << summary();
  EXPECT_EQ(qsos[0].get(qso::callsign), "K1ABC");
  EXPECT_EQ(qsos[0].get(qso::frequency), "14.025.3");
  EXPECT_EQ(qsos[0].get(qso::qsoDate), "20230105");
  EXPECT_EQ(qsos[0].get(qso::timeOn), "123000");  // to the second as stored
  EXPECT_EQ(qsos[0].get(qso::timeOff), "123000");
  EXPECT_EQ(qsos[0].get(qso::reportSent), "599");
  EXPECT_EQ(qsos[0].get(qso::reportRcvd), "5MA");
  EXPECT_EQ(qsos[0].get(qso::mode), "CW");
  EXPECT_EQ(qsos[0].get(qso::infoField), "2023 CQWW Contest");
  EXPECT_EQ(qsos[0].get(qso::operatorCall), "Q1OP");
  EXPECT_EQ(qsos[0].get(qso::noteNumber), "0");
  EXPECT_EQ(qsos[0].get(qso::country), "");  // the old layout looks nothing up
  EXPECT_EQ(qsos[1].get(qso::callsign), "W1AW/4");
  EXPECT_EQ(qsos[1].get(qso::frequency), "7.025.3");  // from the flagged place
  EXPECT_EQ(qsos[2].get(qso::frequency), "14.0");     // no frequency: the band's
  EXPECT_EQ(qsos[3].get(qso::frequency), "??");

  // A VHF contest: its band codes name VHF bands, and frequencies of 100 MHz and more
  // keep every digit of their MHz.
  import(ctFile("6.0", {{"K1ABC", "", 2, 144200000, NOON_30}, {"K2ABC", "", 3, 0, NOON_30}}, "VHF", "SSB").str());
  const auto vhf = readLogbook("NEW");
  ASSERT_EQ(vhf.size(), 2u);
  EXPECT_EQ(vhf[0].get(qso::frequency), "144.200");
  EXPECT_EQ(vhf[0].get(qso::reportSent), "59");
  EXPECT_EQ(vhf[1].get(qso::frequency), "222");
}

TEST_F(CtImport, VersionsChooseLayoutAndTime) {
  struct Case {
    const char* version;
    const char* time;  // of a QSO stored at 19:00:00
  };
  // 8.51: 50-byte records from byte 1025, times read seven hours earlier; 9.19: from
  // 4097 and the time as stored;
  // 9.30: from 4097 without it; 10.0: 64-byte records, later as well.
  for (const Case& c : std::vector<Case>{{"8.51", "120000"}, {"9.19", "190000"}, {"9.30", "120000"}, {"10.0", "190000"}}) {
    SCOPED_TRACE(c.version);
    import(ctFile(c.version, {{"K1ABC", "MA", 4, 14025300, SEVEN_PM, 5, 7, 1},
                              {"W1AW", "EMA", 4, 0, SEVEN_PM, 6, 8, 2},
                              {"DL1ABC", "599", 5, 21025000, SEVEN_PM, 14, 9, 0, true},
                              {"JA1XYZ", "25", 5, 21025000, SEVEN_PM, 15, 10, 1}})
               .str(),
           warcContest);
    const auto qsos = readLogbook("NEW");
    ASSERT_EQ(qsos.size(), 4u) << summary();
    const QsoRecord& a = qsos[0];
    EXPECT_EQ(a.get(qso::callsign), "K1ABC");
    EXPECT_EQ(a.get(qso::qsoDate), "20230105");
    EXPECT_EQ(a.get(qso::timeOn), c.time);
    EXPECT_EQ(a.get(qso::frequency), "14.025.30");
    EXPECT_EQ(a.get(qso::mode), "CW");
    EXPECT_EQ(a.get(qso::reportSent), "599");
    EXPECT_EQ(a.get(qso::serialSent), "7");
    EXPECT_EQ(a.get(qso::reportRcvd), "5 MA");
    EXPECT_EQ(a.get(qso::state), "MA");
    EXPECT_EQ(a.get(qso::cqZone), "05");
    EXPECT_EQ(a.get(qso::dxccPrefix), "K");
    EXPECT_EQ(a.get(qso::country), "United States");
    EXPECT_EQ(a.get(qso::wpxPrefix), "K1");
    EXPECT_EQ(a.get(qso::infoField), "CQ WW");
    EXPECT_EQ(a.get(qso::operatorCall), "Q1OP");
    const QsoRecord& b = qsos[1];
    EXPECT_EQ(b.get(qso::frequency), "10.1");  // band code 4 with the WARC bands
    EXPECT_EQ(b.get(qso::mode), "SSB");
    EXPECT_EQ(b.get(qso::reportSent), "59");
    EXPECT_EQ(b.get(qso::reportRcvd), "6 EMA");
    EXPECT_EQ(b.get(qso::state), "MA");
    const QsoRecord& d = qsos[2];
    EXPECT_EQ(d.get(qso::frequency), "21.025.00");  // chosen by the selector byte
    EXPECT_EQ(d.get(qso::mode), "RTTY");
    EXPECT_EQ(d.get(qso::reportRcvd), "14 599");
    EXPECT_EQ(d.get(qso::country), "Fed. Rep. of Germany");
    // A zone number is no state.
    EXPECT_EQ(qsos[3].get(qso::reportRcvd), "15 25");
    EXPECT_EQ(qsos[3].get(qso::state), "");
    EXPECT_NE(summary().find("CT records read: 4, imported: 4"), std::string::npos) << summary();
  }
}

// A time is taken to the second: the first seconds of a day stay on that day, the last
// ones of a minute in that minute, in both layouts.
TEST_F(CtImport, TimesKeepTheirSecondMinuteAndDay) {
  const std::uint32_t justAfterMidnight = secondsOf(2023, 1, 5, 0, 0, 1);
  const std::uint32_t lateInMinute = secondsOf(2023, 1, 5, 12, 30, 55);
  import(ctFile("9.19", {{"K1ABC", "MA", 4, 14025300, justAfterMidnight}, {"W1AW", "MA", 4, 14025300, lateInMinute}}).str(),
         warcContest);
  auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u) << summary();
  EXPECT_EQ(qsos[0].get(qso::qsoDate), "20230105");
  EXPECT_EQ(qsos[0].get(qso::timeOn), "000001");
  EXPECT_EQ(qsos[1].get(qso::timeOn), "123055");
  import(ctFile("7.12", {{"K1ABC", "MA", 4, 14025300, lateInMinute}}).str());
  qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 1u) << summary();
  EXPECT_EQ(qsos[0].get(qso::timeOn), "123055");
}

// A state received gives its zone to a station of the United States or Canada (K6ABC in
// Massachusetts is in zone 05, not in the 03 of its call area); a two-letter exchange of
// another country's station (New South Wales) leaves the zone of its call.
TEST_F(CtImport, AStateGivesItsZoneOnlyInTheUnitedStatesAndCanada) {
  import(ctFile("10.0", {{"K6ABC", "MA", 4, 14025300, SEVEN_PM}, {"VK2ABC", "NS", 4, 14025300, SEVEN_PM}}).str(),
         warcContest);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u) << summary();
  EXPECT_EQ(qsos[0].get(qso::cqZone), "05");
  EXPECT_EQ(qsos[1].get(qso::state), "NS");
  EXPECT_EQ(qsos[1].get(qso::cqZone), "30");
}

// A callsign, serial or exchange longer than the logbook's field for it is cut to the
// field, and the closing box names it: the callsign of the later layouts' 16 characters, a
// serial sent from 10000 on, and the older layout's serial number with its exchange of 7.
TEST_F(CtImport, ACallsignOrExchangeCutIsNamed) {
  CtQso longer{"VP2E/W1ABC/QRP", "MA", 4, 14025300, SEVEN_PM};
  longer.sent = 12345;
  import(ctFile("9.19", {longer}).str(), warcContest);
  auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 1u) << summary();
  EXPECT_EQ(qsos[0].get(qso::callsign), "VP2E/W1ABC/Q");
  EXPECT_EQ(qsos[0].get(qso::serialSent), "1234");
  EXPECT_NE(summary().find("Cut to the room the logbook has for them:\\n   CALLSIGN (1 QSO)"), std::string::npos)
      << summary();
  EXPECT_NE(summary().find("SERIAL SENT (1 QSO)"), std::string::npos) << summary();
  prompts = {};
  CtQso old{"K1ABC", "ABCDEFG", 4, 14025300, NOON_30};
  old.rcvd = 65535;
  import(ctFile("7.12", {old}).str(), warcContest);
  qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 1u) << summary();
  EXPECT_EQ(qsos[0].get(qso::reportRcvd), "65535ABCDE");
  EXPECT_NE(summary().find("RST RCVD (1 QSO)"), std::string::npos) << summary();
}

TEST_F(CtImport, LaterVersionsAreRefused) {
  for (const char* version : {"11.0", "12.3"}) {
    prompts.messages.clear();
    import(ctFile(version, {{"K1ABC", "MA", 4, 14025300, SEVEN_PM}}).str());
    EXPECT_FALSE(folder.exists("Logs/NEW.LOG")) << version;
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], " Sorry, this function is not \\n available");
    EXPECT_TRUE(run.converterMissing);
  }
}

TEST_F(CtImport, AnswersOfTheQuestions) {
  // Without the WARC bands band code 4 is 14 MHz; a single-band effort gives every QSO
  // the frequency typed.
  const std::string file = ctFile("9.19", {{"K1ABC", "MA", 4, 0, SEVEN_PM}, {"W1AW", "MA", 4, 14025300, SEVEN_PM}}).str();
  import(file, {"SS", "\n", "n", "n", "n"});
  auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[0].get(qso::frequency), "14.0");
  import(file, {"SS", "\n", "y", "7.025", "\n", "n"});
  qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[0].get(qso::frequency), "7.025");
  EXPECT_EQ(qsos[1].get(qso::frequency), "7.025");
}

TEST_F(CtImport, VhfLogCarriesTheGrids) {
  import(ctFile("9.19", {{"K1ABC", "FN31", 2, 144200000, SEVEN_PM, 5, 7, 1}}, "CQWW", "CW", "FN42").str(),
         warcContest);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 1u);
  EXPECT_EQ(qsos[0].get(qso::reportSent), "599 FN42");
  EXPECT_EQ(qsos[0].get(qso::grid), "FN31");
  EXPECT_EQ(qsos[0].get(qso::reportRcvd), "5 FN31");
  EXPECT_EQ(qsos[0].get(qso::frequency), "144.200");
}

// Frequencies of 100 MHz and more keep every digit of their MHz, wherever in the band.
TEST_F(CtImport, VhfFrequenciesKeepTheirMegahertz) {
  struct Case {
    std::uint32_t hz;
    const char* frequency;
  };
  const std::vector<Case> cases = {{146520000, "146.520"}, {223500000, "223.500"}, {446000000, "446.000"},
                                   {903100000, "903.100"}, {1296100000, "1296.100"}, {50125000, "50.125.00"}};
  std::vector<CtQso> records;
  for (const Case& c : cases) records.push_back({"K1ABC", "FN31", 2, c.hz, SEVEN_PM, 5, 7, 1});
  import(ctFile("9.19", records, "CQWW", "CW", "FN42").str(), warcContest);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(qsos[i].get(qso::frequency), cases[i].frequency) << cases[i].hz;
}

TEST_F(CtImport, FileEndingInsideARecord) {
  testing::Bytes file = ctFile("9.19", {{"K1ABC", "MA", 4, 14025300, SEVEN_PM}, {"W1AW", "MA", 4, 14025300, SEVEN_PM}});
  file.size(file.length() - 20);  // the second record loses its frequencies and time
  import(file.str(), warcContest);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[1].get(qso::callsign), "W1AW");
  EXPECT_EQ(qsos[1].get(qso::frequency), "10.1");  // nothing of it is read from beyond the file
  EXPECT_NE(summary().find("ends inside its last record (30 of 50 bytes)"), std::string::npos) << summary();

  // A file that ends in its header holds no QSOs: the logbook it was to replace stays,
  // and the box says why.
  import(ctFile("8.51", {}).str().substr(0, 600), warcContest);
  EXPECT_EQ(readLogbook("NEW").size(), 2u);
  EXPECT_NE(summary().find("No QSO was found in"), std::string::npos) << summary();
  EXPECT_NE(summary().find("was left as it was"), std::string::npos) << summary();
  EXPECT_NE(summary().find("ends before its first QSO record"), std::string::npos) << summary();
}

TEST_F(CtImport, FilesThatAreNoCtLogAreRefused) {
  writeLogbook("NEW", {qso("K1OLD")});
  const std::string old = folder.read("Logs/NEW.LOG");
  // Random bytes, and a later CT layout whose version is blank, zero bytes or no number:
  // read in the old layout, they give no QSO, or records that hold none.
  std::string random(1 << 16, '\0');
  std::uint32_t seed = 12345;
  for (char& c : random) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  const std::string layout = ctFile("9.19", {{"K1ABC", "MA", 4, 14025300, SEVEN_PM}}).str();
  std::vector<std::string> files = {random};
  for (const std::string& version : {std::string("    "), std::string(4, '\0'), std::string("V9.1")})
    files.push_back(layout.substr(0, 35) + version + layout.substr(39));
  for (const std::string& file : files) {
    prompts.errors.clear();
    prompts.messages.clear();
    import(file);
    const std::string told = prompts.errors.empty() ? summary() : prompts.errors[0];
    EXPECT_TRUE(told.find("is not a CT contest log") != std::string::npos || told.find("No QSO was found") != std::string::npos)
        << told;
    EXPECT_EQ(folder.read("Logs/NEW.LOG"), old);
  }
  // A log of the first versions, which kept no version there, is read in the old layout.
  const std::string first = ctFile("7.12", {{"K1ABC", "MA", 4, 14025300, NOON_30, 5}}).str();
  import(first.substr(0, 35) + std::string(4, '\0') + first.substr(39));
  ASSERT_EQ(readLogbook("NEW").size(), 1u) << summary();
  EXPECT_EQ(readLogbook("NEW")[0].get(qso::reportRcvd), "5MA");
  // Records whose callsign is empty or no callsign hold no QSO.
  import(ctFile("7.12", {{"K1ABC", "", 4, 14025300, NOON_30}, {"", "", 4, 14025300, NOON_30},
                         {"\xC7\xFC" "1AB#", "", 4, 14025300, NOON_30}, {"W1AW", "", 4, 14025300, NOON_30}})
             .str());
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[1].get(qso::callsign), "W1AW");
  EXPECT_NE(summary().find("CT records read: 4, imported: 2"), std::string::npos) << summary();
  EXPECT_NE(summary().find("without a callsign skipped: 1"), std::string::npos) << summary();
  EXPECT_NE(summary().find("no callsign that can be one) skipped: 1"), std::string::npos) << summary();
}

// Every frequency the band codes stand for lies in an amateur band, the microwave bands
// included, so that a QSO without a stored frequency still has its band.
TEST(CtBandFrequency, EveryBandTextIsAFrequencyInItsBand) {
  for (const bool fieldDay : {false, true})
    for (const float version : {7.0F, 8.0F, 9.0F})
      for (const bool vhf : {false, true})
        for (const bool allBands : {false, true})
          for (int code = 0; code <= 50; ++code) {
            ct.fieldDay = fieldDay;
            ct.version = version;
            std::string result;
            CTBANDFREQ(code, result, vhf, allBands);
            if (result == "??" || result == "SAT") continue;
            EXPECT_NE(ADIFBAND(result), "") << "code " << code << " gives " << result;
          }
  ct = CtState{};
  std::string microwave;
  CTBANDFREQ(6, microwave, true, false);
  EXPECT_EQ(microwave, "1296");
}

TEST(CtBandFrequency, Table) {
  struct Case {
    int code;
    bool fieldDay;
    float version;
    bool vhf, allBands;
    const char* frequency;
  };
  const std::vector<Case> cases = {
      {1, false, 9, false, false, "1.8"},  {4, false, 9, false, false, "14.0"}, {4, false, 9, false, true, "10.1"},
      {4, false, 9, true, true, "432"},    {11, false, 9, true, false, "24192"},  {6, false, 9, false, false, "28.0"},
      {20, false, 9, false, false, "14.0"}, {36, false, 9, false, true, "10.1"}, {12, false, 9, true, true, "144"},
      {16, true, 8, false, false, "SAT"},  {28, false, 9, false, false, "??"},  {0, false, 9, false, false, "??"},
      {44, false, 9, false, false, "??"},  {2, true, 8, true, false, "144"},    {5, true, 8, true, false, "18.1"},
      {5, true, 8.5F, true, false, "7.0"}, {11, true, 9, false, false, "50.0"}, {10, true, 7, false, true, "144.0"},
  };
  for (const Case& c : cases) {
    ct.fieldDay = c.fieldDay;
    ct.version = c.version;
    std::string result;
    CTBANDFREQ(c.code, result, c.vhf, c.allBands);
    EXPECT_EQ(result, c.frequency) << "code " << c.code << " FD " << c.fieldDay << " version " << c.version;
  }
  // 1.25 m, from every column that has it, is the frequency the logbook files under that band.
  for (const Case& c : std::vector<Case>{{9, false, 9, false, false, "222"}, {13, false, 9, false, true, "222"},
                                         {3, false, 9, true, false, "222"}, {11, true, 7, false, false, "222"}}) {
    ct.fieldDay = c.fieldDay;
    ct.version = c.version;
    std::string result;
    CTBANDFREQ(c.code, result, c.vhf, c.allBands);
    EXPECT_EQ(result, c.frequency) << "code " << c.code;
    EXPECT_EQ(GETBAND(result, "CW").bandName, "220") << "code " << c.code;
  }
  ct = CtState{};
}

}  // namespace
}  // namespace zol::converter
