#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/dates.h"
#include "common/ini.h"
#include "common/timing.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "converter/tabular.h"
#include "converter_fixture.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

// A set-up of the fields given as (field, column, length); every other field unused.
TabularSetup setupOf(const std::vector<std::tuple<int, int, int>>& fields) {
  TabularSetup s;
  for (const auto& [n, column, length] : fields) {
    s.column[static_cast<std::size_t>(n)] = column;
    s.length[static_cast<std::size_t>(n)] = length;
  }
  return s;
}

// A line of a tabular file: each text at its column.
std::string lineOf(const std::vector<std::pair<int, std::string>>& texts) {
  std::string line;
  for (const auto& [column, text] : texts) {
    const auto at = static_cast<std::size_t>(column - 1);
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
  }
  return line;
}

class Tabular : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    clock::setFixed(DATETOSERIAL("20261214") + 0.5);
    pipeline.secondsReset = true;
  }
  // The set-up screen: the .TAB file chosen in the dialog, then `keys` on the screen.
  void setupScreen(const std::string& tabPath, const std::function<void()>& onScreen = {}) {
    script->pause(10);  // the dialog drops keys typed ahead of it
    script->keys(tabPath);
    script->key("Enter");
    if (onScreen) script->then(onScreen);
  }
  std::string tabPath(const std::string& name) { return folder / ("Import Export/" + name); }
};

TEST_F(Tabular, TheSetupScreenWritesTheTabFileOnF4AndOnEsc) {
  setupScreen(tabPath("NEW"), [&] {
    EXPECT_NE(row(2).find("Format: NEW.TAB"), std::string::npos) << shown();
    EXPECT_EQ(text(1, 4, 10), " CALLSIGN ");
    EXPECT_EQ(text(1, 20, 12), "COLUMN: 1   ");
    EXPECT_EQ(text(1, 34, 11), "LENGTH: 12 ");
    EXPECT_EQ(text(25, 4, 13), " DXCC PREFIX ");
    EXPECT_EQ(text(25, 20, 9), "COLUMN: 0");
    EXPECT_NE(row(5).find("TABULAR FORMAT SETUP"), std::string::npos) << shown();
    EXPECT_NE(row(20).find("<F4> key STARTS CONVERSION"), std::string::npos) << shown();
    EXPECT_NE(row(11).find("<F1> DATE FORMAT: mmddyy"), std::string::npos) << shown();
  });
  // The date format steps on with F1, the column of NAME is typed, F4 starts.
  script->key("F1").key("F1").key("Down");
  script->then([&] { EXPECT_NE(row(11).find("<F1> DATE FORMAT: ddmmyyyy"), std::string::npos) << shown(); });
  script->keys("20").key("F2").keys("3").key("Enter").key("F3").keys("qst").key("Enter");
  script->then([&] {
    EXPECT_NE(row(13).find("<F2> Lines to SKIP: 3"), std::string::npos) << shown();
    EXPECT_EQ(text(16, 57, 3), "QST");
  });
  script->key("F4");
  TABULARSETUP();
  EXPECT_FALSE(tabular.cancelled);
  const std::string file = folder.read("Import Export/NEW.TAB");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(file.substr(at, end - at));
  ASSERT_EQ(lines.size(), 28u) << file;
  EXPECT_EQ(lines[0], "1,12");
  EXPECT_EQ(lines[1], "20,10");
  EXPECT_EQ(lines[17], "0,0");
  EXPECT_EQ(lines[25], "QST");
  EXPECT_EQ(lines[26], "ddmmyyyy");
  EXPECT_EQ(lines[27], "3");
  EXPECT_EQ(GETINI(folder / "WIN-ZOL.INI", "Import Export Files", "Tabular", ""), tabPath("NEW.TAB"));

  // The file is read again next time; Esc cancels and still keeps what was typed.
  setupScreen(tabPath("NEW.TAB"), [&] { EXPECT_EQ(text(2, 20, 10), "COLUMN: 20"); });
  script->key("Down").keys("1").key("Esc");
  TABULARSETUP();
  EXPECT_TRUE(tabular.cancelled);
  EXPECT_EQ(folder.read("Import Export/NEW.TAB").substr(0, 11), "1,12\r\n10,10");

  // No file chosen: cancelled, nothing written.
  script->pause(10).key("Esc");
  TABULARSETUP();
  EXPECT_TRUE(tabular.cancelled);
}

TEST(TabularPresets, ByTheNameOfTheTabFile) {
  struct Case {
    const char* path;
    bool dxbase;
    std::size_t block;
    bool totalHam;
  };
  for (const Case& c : std::vector<Case>{{"/x/MY.TAB", false, 0, false},
                                         {"/x/rec128.tab", false, 128, false},
                                         {"/x/REC1289.TAB", false, 0, false},
                                         {"/x/REC178.TAB", false, 178, false},
                                         {"/x/KWIK.TAB", false, 397, false},
                                         {"/x/DXBASE.TAB", true, 0, false},
                                         {"/x/TotalHam.TAB", false, 0, true},
                                         // A folder's name is not the file's.
                                         {"/kwik/MY.TAB", false, 0, false},
                                         {"/x/DXBASE sets/MY.TAB", false, 0, false}}) {
    const TabularPreset p = presetOf(c.path);
    EXPECT_EQ(p.dxbase, c.dxbase) << c.path;
    EXPECT_EQ(p.block, c.block) << c.path;
    EXPECT_EQ(p.totalHam, c.totalHam) << c.path;
  }
}

TEST_F(Tabular, Dates) {
  struct Case {
    const char* text;
    const char* format;
    const char* stored;
  };
  for (const Case& c : std::vector<Case>{{"05-JAN-03", "dd-mmm-yy", "20030105"},
                                         {"05-JAN-85", "dd-mmm-yy", "19850105"},
                                         {"05-jan-1985", "dd-mmm-yyyy", "19850105"},
                                         {"05XYZ03", "ddmmmyy", "20031205"},
                                         {"010585", "mmddyy", "19850105"},
                                         {"850105", "mmddyy", "19850105"},
                                         {"250185", "mmddyy", "19850125"},
                                         {"250185", "ddmmyy", "19850125"},
                                         {"850125", "yymmdd", "19850125"},
                                         {"1/5/85", "dd/mm/yy", "19850501"},
                                         {"01\\05\\85", "dd/mm/yy", "19850501"},
                                         {"01 05 85", "mm dd yy", "19850105"},
                                         {"2003-01-05", "yyyy-mm-dd", "20030105"},
                                         {"2045-01-05", "yyyy-mm-dd", "20450105"},
                                         {"5-1-2003", "dd-mm-yyyy", "20030105"},
                                         {"0105", "mmddyy", "20260105"},
                                         {"", "mmddyy", "20261214"},
                                         {"00-90-00", "mmddyy", "20261214"},
                                         {"01--85", "mmddyy", "20261214"}})
    EXPECT_EQ(tabularDate(c.text, c.format), c.stored) << c.text << " " << c.format;
}

// Fields of the line are read at the set-up's columns; the table shows what is stored.
TEST_F(Tabular, LinesReadAtTheirColumns) {
  TabularImport r;
  r.setup = setupOf({{TF_CALLSIGN, 1, 10}, {TF_DATE, 11, 9}, {TF_TIME_ON, 21, 5}, {TF_FREQUENCY, 27, 7},
                     {TF_MODE, 35, 4}, {TF_QSL_SENT, 40, 1}, {TF_QSL_RCVD, 42, 1}, {TF_STATE, 44, 2}});
  r.setup.dateFormat = "dd-mmm-yy";
  struct Case {
    const char* time;
    const char* frequency;
    const char* qsl;
    const char* timeOn;
    const char* storedFrequency;
    const char* storedRcvd;
  };
  for (const Case& c : std::vector<Case>{{"0930", "14025.0", "t", "093000", "14.025.", "Y"},
                                         {"9:30", "7025.0", "f", "093001", "7.025.0", "N"},
                                         // No time of the day: 00:00, no seconds made up.
                                         {"2500", "14.025", "x", "000000", "14.025", "X"},
                                         {"930", "20M", "", "093002", "14.0", ""},
                                         {"O945", "144.300", "T", "094503", "144.300", "Y"},
                                         {"0965", "", "", "000000", "", ""}}) {
    const std::string line = lineOf({{1, "W1AW"}, {11, "05-JAN-85"}, {21, c.time}, {27, c.frequency}, {35, "cw"},
                                     {40, "t"}, {42, c.qsl}, {44, "ma"}});
    ASSERT_EQ(readTabularLine(line, r), LineVerdict::Take) << line;
    const QsoRecord& q = pipeline.importRecord;
    EXPECT_EQ(q.get(qso::callsign), "W1AW");
    EXPECT_EQ(q.get(qso::qsoDate), "19850105");
    EXPECT_EQ(q.get(qso::timeOn), c.timeOn) << c.time;
    EXPECT_EQ(q.get(qso::timeOff), c.timeOn) << c.time;
    EXPECT_EQ(q.get(qso::frequency), c.storedFrequency) << c.frequency;
    EXPECT_EQ(q.get(qso::mode), "CW");
    EXPECT_EQ(q.get(qso::qslSent), "Y");
    EXPECT_EQ(q.get(qso::qslRcvd), c.storedRcvd) << c.qsl;
    EXPECT_EQ(q.get(qso::state), "MA");
  }
  EXPECT_DOUBLE_EQ(VAL("14.025."), 14.025);

  // Lines that are no QSO: a lower-case callsign, the ignore text, a form feed, a
  // callsign of one character, comma-separated text; a date that is no date.
  r.setup.ignoreText = "QST";
  for (const char* call : {"w1aw", "QST1", "\fW1AW", "W", "QST", "-W1AW", "DL1ABC,Ha"})
    EXPECT_EQ(readTabularLine(lineOf({{1, call}, {11, "05-JAN-85"}}), r), LineVerdict::NotQso) << call;
  EXPECT_EQ(readTabularLine(lineOf({{1, "W1AW"}, {11, "45-JAN-85"}}), r), LineVerdict::BadDate);
  // A callsign with a station's SSID, a mark or a typing slip, or without a digit.
  for (const char* call : {"W1AW-7", "RSGB", "[W1AW", "DL1ABC.", "DL1ABC_7", "VK2#ABC"}) {
    EXPECT_EQ(readTabularLine(lineOf({{1, call}, {11, "05-JAN-85"}}), r), LineVerdict::Take) << call;
    EXPECT_EQ(pipeline.importRecord.get(qso::callsign), call);
  }
  // A line far shorter than the set-up's columns reads blanks there.
  ASSERT_EQ(readTabularLine("K1ABC", r), LineVerdict::Take);
  EXPECT_EQ(pipeline.importRecord.get(qso::qsoDate), "20261214");
}

TEST_F(Tabular, BandAndModeCodes) {
  TabularImport r;
  r.setup = setupOf({{TF_CALLSIGN, 1, 8}, {TF_FREQUENCY, 10, 1}, {TF_MODE, 12, 1}, {TF_DATE, 14, 6}});
  struct Case {
    bool vhf;
    bool dxbase;
    const char* code;
    const char* mode;
    const char* frequency;
    const char* storedMode;
  };
  for (const Case& c : std::vector<Case>{{false, false, "3", "1", "14.0", "SSB"},
                                         {true, false, "3", "C", "144.", "C"},
                                         {true, false, "5", "2", "1300.", "CW"},
                                         {false, false, "6", "P", "1.8", "P"},
                                         {false, false, "9", "X", "9", "CW"},
                                         {false, true, "1", "2", "28.0", "RTTY"},
                                         {false, true, "3", "1", "14.0", "CW"},
                                         {false, true, "4", "9", "7.0", "SSB"}}) {
    r.vhf = c.vhf;
    r.preset.dxbase = c.dxbase;
    ASSERT_EQ(readTabularLine(lineOf({{1, "K1ABC"}, {10, c.code}, {12, c.mode}, {14, "010585"}}), r), LineVerdict::Take);
    EXPECT_EQ(pipeline.importRecord.get(qso::frequency), c.frequency) << c.code << c.vhf << c.dxbase;
    EXPECT_EQ(pipeline.importRecord.get(qso::mode), c.storedMode) << c.mode << c.dxbase;
  }
  // Digits without a point in a column of five are kilohertz, except in the DXBASE preset;
  // a band's name there is a band.
  r.setup = setupOf({{TF_CALLSIGN, 1, 8}, {TF_FREQUENCY, 10, 5}});
  r.preset.dxbase = false;
  for (const auto& [text, frequency] : std::vector<std::pair<const char*, const char*>>{
           {"14025", "14.025"}, {"7025", "7.025"}, {" 3525", "3.525"}, {"20M", "14.0"}, {"144", "144"}}) {
    ASSERT_EQ(readTabularLine(lineOf({{1, "K1ABC"}, {10, text}}), r), LineVerdict::Take);
    EXPECT_EQ(pipeline.importRecord.get(qso::frequency), frequency) << text;
  }
  // Kilohertz with decimals are megahertz, but for a frequency of a band of megahertz that
  // as kilohertz would lie in no band; where both readings name a band, kilohertz.
  r.setup = setupOf({{TF_CALLSIGN, 1, 8}, {TF_FREQUENCY, 10, 9}});
  for (const auto& [text, frequency] : std::vector<std::pair<const char*, const char*>>{
           {"14025.0", "14.025."}, {"7025.0", "7.025.0"}, {"1296.100", "1296.100"}, {"10368.100", "10368.100"},
           {"2304.1", "2304.1"}, {"5760.1", "5760.1"}, {"3456.100", "3456.100"}, {"3500.0", "3.500.0"}}) {
    ASSERT_EQ(readTabularLine(lineOf({{1, "K1ABC"}, {10, text}}), r), LineVerdict::Take);
    EXPECT_EQ(pipeline.importRecord.get(qso::frequency), frequency) << text;
  }
}

TEST_F(Tabular, AFileImportedWithItsSetupCountsTheDroppedLines) {
  // The set-up: the default columns with two lines to skip and dates as dd-mmm-yy.
  TabularSetup s;
  defaultColumns(s);
  s.dateFormat = "dd-mmm-yy";
  s.skipLines = 2;
  s.ignoreText = "QST";
  s.length[TF_DATE] = 9;
  folder.write("Import Export/LOG.TAB", tabFileText(s));
  const auto qsoLine = [](const std::string& call, const std::string& date, const std::string& time) {
    return lineOf({{1, call}, {15, "Bob"}, {27, "Boston"}, {45, "MA"}, {75, "599"}, {87, "579"}, {100, date},
                   {110, time}, {125, "14.025"}, {136, "CW"}, {142, "100"}, {148, "T"}, {150, "f"},
                   {165, "INFO TEXT"}, {201, "TRK"}}) + "\r\n";
  };
  folder.write("Import Export/LOG.TXT", "MY LOG\r\nCALL      NAME\r\n" + qsoLine("W1AW", "05-JAN-85", "0930") +
                                            qsoLine("w1xyz", "05-JAN-85", "0931") + qsoLine("QST", "05-JAN-85", "1000") +
                                            qsoLine("DL1ABC", "06-feb-03", "9:30") + "\r\n" + "Page 2\r\n");
  setupScreen(tabPath("LOG.TAB"));
  script->key("F4");
  IMPORTTABULAR(tabPath("LOG.TXT"), folder / "Logs/NEW.LOG", 0);
  const auto log = readLogbook("NEW");
  ASSERT_EQ(log.size(), 2u);
  const QsoRecord& q = log[0];
  EXPECT_EQ(q.get(qso::callsign), "W1AW");
  EXPECT_EQ(q.get(qso::name), "Bob");
  EXPECT_EQ(q.get(qso::qth), "Boston");
  EXPECT_EQ(q.get(qso::state), "MA");
  EXPECT_EQ(q.get(qso::reportSent), "599");
  EXPECT_EQ(q.get(qso::reportRcvd), "579");
  EXPECT_EQ(q.get(qso::qsoDate), "19850105");
  EXPECT_EQ(q.get(qso::timeOn), "093000");
  EXPECT_EQ(q.get(qso::frequency), "14.025");
  EXPECT_EQ(q.get(qso::mode), "CW");
  EXPECT_EQ(q.get(qso::power), "100");
  EXPECT_EQ(q.get(qso::qslSent), "Y");
  EXPECT_EQ(q.get(qso::qslRcvd), "N");
  EXPECT_EQ(q.get(qso::infoField), "INFO TEXT");
  EXPECT_EQ(q.get(qso::trackField), "TRK");
  EXPECT_EQ(q.get(qso::noteNumber), "0");
  EXPECT_EQ(q.get(qso::dxccPrefix), "K");  // the entity, from PREFIX.LIB
  EXPECT_FALSE(q.get(qso::wpxPrefix).empty());
  EXPECT_EQ(log[1].get(qso::qsoDate), "20030206");
  EXPECT_EQ(log[1].get(qso::timeOn), "093001");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find(" Lines read: 5, QSOs written: 2\\n Lines dropped: 3 (3 not a QSO)"),
            std::string::npos)
      << prompts.messages[0];
}

// Fields without a column are asked for, one question at a time on a screen of its own,
// and the answers stand in every QSO.
TEST_F(Tabular, FieldsWithoutAColumnAreAskedFor) {
  folder.write("Import Export/ASK.TAB", tabFileText(setupOf({{TF_CALLSIGN, 1, 8}, {TF_TIME_ON, 9, 4}})));
  folder.write("Import Export/ASK.TXT", "K1ABC   1230\r\nDL1XX   1315\r\n");
  setupScreen(tabPath("ASK.TAB"));
  script->key("F4");
  const auto asked = [&](const char* question, const char* answer) {
    script->then([&, question] {
      for (int r = 1; r <= 25; ++r)
        if (r != 14) EXPECT_EQ(TRIM(row(r)), "") << question << ": the set-up is still shown\n" << shown();
      EXPECT_NE(row(14).find(question), std::string::npos) << shown();
    });
    script->keys(answer).key("Enter");
  };
  asked("What is the DATE?", "010503");
  asked("What is the MODE?", "cw");
  asked("What is the FREQUENCY?", "14.025");
  asked("What is the SENT report?", "599");
  script->then([&] { EXPECT_EQ(text(14, 59, 3), "599"); });  // the sent report, offered
  asked("What is the RCVD report?", "");
  asked("Enter (optional) INFO text:", "CQ WW");
  IMPORTTABULAR(tabPath("ASK.TXT"), folder / "Logs/NEW.LOG", 0);
  const auto log = readLogbook("NEW");
  ASSERT_EQ(log.size(), 2u);
  for (const QsoRecord& q : log) {
    EXPECT_EQ(q.get(qso::qsoDate), "20030105");
    EXPECT_EQ(q.get(qso::mode), "CW");
    EXPECT_EQ(q.get(qso::frequency), "14.025");
    EXPECT_EQ(q.get(qso::reportSent) + " " + q.get(qso::reportRcvd), "599 599");
    EXPECT_EQ(q.get(qso::infoField), "CQ WW");
  }
  EXPECT_EQ(log[1].get(qso::timeOn), "131501");
}

TEST_F(Tabular, BlocksTabsAndTheExtraLinesOfQsls) {
  // REC128.: blocks of 128 bytes, no line ends.
  TabularSetup s = setupOf({{TF_CALLSIGN, 1, 10}, {TF_DATE, 11, 6}, {TF_MODE, 20, 4}, {TF_FREQUENCY, 30, 6},
                            {TF_SENT, 40, 3}, {TF_RCVD, 44, 3}, {TF_INFO, 50, 10}});
  folder.write("Import Export/REC128.TAB", tabFileText(s));
  std::string blocks;
  // Bytes that could read as UTF-8 stand where they are: a block is bytes at their places.
  for (const char* call : {"K1ABC", "K2DEF", "K3GHI"})
    blocks += PADRIGHT(lineOf({{1, call}, {11, "010585"}, {20, "SSB"}, {26, "\xC3\xBC\xC3\xBC"}, {30, "14.200"},
                               {40, "59"}, {44, "57"}}),
                       128);
  blocks.pop_back();  // the last block is short
  folder.write("Import Export/LOG.DAT", blocks);
  setupScreen(tabPath("REC128.TAB"));
  script->key("F4");
  IMPORTTABULAR(tabPath("LOG.DAT"), folder / "Logs/BLOCKS.LOG", 0);
  const auto log = readLogbook("BLOCKS");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].get(qso::callsign), "K3GHI");
  EXPECT_EQ(log[2].get(qso::frequency), "14.200");
  EXPECT_EQ(log[2].get(qso::reportRcvd), "57");

  // Tabs expand to the width asked for; TOTALHAM reads the QSL letters and the state
  // from the lines after a QSO.
  TabularImport r;
  r.setup = setupOf({{TF_CALLSIGN, 1, 8}, {TF_DATE, 9, 6}, {TF_STATE, 20, 2}, {TF_QSL_RCVD, 30, 1}});
  r.preset.totalHam = true;
  int asked = 0;
  r.askTabWidth = [&] {
    ++asked;
    return 8;
  };
  ASSERT_EQ(readTabularLine("K1ABC\t010585\t\t\tY", r), LineVerdict::Take);
  ASSERT_EQ(readTabularLine("K1ABC\t010585", r), LineVerdict::Take);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(pipeline.importRecord.get(qso::qslRcvd), "");
  EXPECT_EQ(readTotalHamLine("  RQSL: y", r), TotalHamLine::Extra);
  EXPECT_EQ(readTotalHamLine("STATE: ct", r), TotalHamLine::Extra);
  EXPECT_EQ(readTotalHamLine("SQSL: N", r), TotalHamLine::Last);
  EXPECT_EQ(readTotalHamLine("K2DEF   010585", r), TotalHamLine::NotExtra);
  EXPECT_EQ(pipeline.importRecord.get(qso::qslRcvd), "Y");
  EXPECT_EQ(pipeline.importRecord.get(qso::qslSent), "N");
  EXPECT_EQ(pipeline.importRecord.get(qso::state), "CT");
}

TEST_F(Tabular, TotalHamReadsTheQslLinesOnlyWhileTheyAreThere) {
  // Each QSO is followed by as many of its QSL and state lines as it has: all three, none,
  // one or two; the line of the next QSO where one was expected is that QSO.
  folder.write("Import Export/TOTALHAM.TAB",
               tabFileText(setupOf({{TF_CALLSIGN, 1, 8}, {TF_DATE, 9, 6}, {TF_STATE, 20, 2}, {TF_QSL_SENT, 24, 1}})));
  const auto qsoLine = [](const char* call) { return lineOf({{1, call}, {9, "010585"}, {24, "N"}}) + "\r\n"; };
  folder.write("Import Export/TH.TXT", qsoLine("K1ABC") + "RQSL: Y\r\nSTATE: CT\r\nSQSL: Y\r\n" + qsoLine("K2DEF") +
                                           qsoLine("K3GHI") + "RQSL: Y\r\n" + qsoLine("K4JKL") + "SQSL: B\r\n" +
                                           qsoLine("K5MNO") + "STATE: TX\r\n");
  setupScreen(tabPath("TOTALHAM.TAB"));
  script->key("F4");
  script->keys("SSB").key("Enter").keys("14.2").key("Enter").keys("59").key("Enter").key("Enter").key("Enter");
  IMPORTTABULAR(tabPath("TH.TXT"), folder / "Logs/TH.LOG", 0);
  const auto log = readLogbook("TH");
  ASSERT_EQ(log.size(), 5u);
  struct Expected {
    const char* call;
    const char* sent;
    const char* rcvd;
    const char* state;
  };
  const std::vector<Expected> expected = {
      {"K1ABC", "Y", "Y", "CT"}, {"K2DEF", "N", "", ""}, {"K3GHI", "N", "Y", ""}, {"K4JKL", "B", "", ""}, {"K5MNO", "N", "", "TX"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log[i].get(qso::callsign), expected[i].call) << i;
    EXPECT_EQ(log[i].get(qso::qslSent), expected[i].sent) << i;
    EXPECT_EQ(log[i].get(qso::qslRcvd), expected[i].rcvd) << i;
    EXPECT_EQ(log[i].get(qso::state), expected[i].state) << i;
  }
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find(" Lines read: 11, QSOs written: 5\\n Lines of QSL letters and states: 6"),
            std::string::npos)
      << prompts.messages[0];
}


// ---- the export ----------------------------------------------------------------------

TEST_F(Tabular, ExportedLines) {
  TabularSetup s = setupOf({{TF_CALLSIGN, 1, 10}, {TF_DATE, 12, 9}, {TF_TIME_ON, 22, 5}, {TF_TIME_OFF, 28, 4},
                            {TF_FREQUENCY, 33, 8}, {TF_MODE, 42, 5}, {TF_QSL_RCVD, 48, 1}, {TF_NAME, 50, 4}});
  s.dateFormat = "dd-mmm-yy";
  QsoRecord q = qso("K1ABC", "20030105", "123045");
  q.set(qso::timeOff, "1240");
  q.setFullMode("PSK31");
  q.set(qso::qslRcvd, "X");
  q.set(qso::name, "Robert");
  EXPECT_EQ(RTRIM(tabularLine(q, s, false)),
            lineOf({{1, "K1ABC"}, {12, "05-Jan-03"}, {22, "12:30"}, {28, "1240"}, {33, "14.025"}, {42, "PSK31"},
                    {48, "X"}, {50, "Robe"}}));
  s.dateFormat = "yyyymmdd";
  s.length[TF_TIME_ON] = 6;
  EXPECT_EQ(tabularLine(q, s, false).substr(11, 16), "20030105  123045");

  // DXBASE: band codes for frequencies, Y for a confirmed QSO.
  s.length[TF_FREQUENCY] = 2;
  for (const auto& [frequency, qsl, band, letter] :
       std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
           {"14.025", "X", "20", "Y"}, {"1.8", "Y", "16", "N"}, {"144.300", "", " 2", "N"}}) {
    q.set(qso::frequency, frequency);
    q.set(qso::qslRcvd, qsl);
    const std::string line = tabularLine(q, s, true);
    EXPECT_EQ(line.substr(32, 2), band) << frequency;
    EXPECT_EQ(line.substr(47, 1), letter) << frequency;
  }
  // A line break kept in a field stays in the line.
  q.set(qso::name, "Ro\r\nb");
  EXPECT_EQ(tabularLine(q, s, false).substr(49, 4), "Ro  ");
  // Callsigns that are no callsign are left out: no digit, a bad first character, the ignore text.
  s.ignoreText = "QST";
  for (const char* call : {"ARRL", "-K1AB", "QST1", "K"}) EXPECT_EQ(tabularLine(qso(call), s, false), "") << call;
}

// The columns of a new set-up do not overlap: a logbook exported with them is read back
// with every field as it was (INFO's last column is not TRACK's first).
TEST_F(Tabular, TheDefaultColumnsCarryEveryFieldBothWays) {
  TabularSetup s;
  defaultColumns(s);
  QsoRecord q = qso("K1ABC", "20030105", "1230");
  q.set(qso::timeOff, "1245");
  q.set(qso::name, "Bob");
  q.set(qso::qth, "Boston");
  q.set(qso::state, "MA");
  q.set(qso::country, "United States");
  q.set(qso::reportSent, "599");
  q.set(qso::reportRcvd, "579");
  q.set(qso::power, "100");
  q.set(qso::qslSent, "Y");
  q.set(qso::qslRcvd, "N");
  q.set(qso::infoField, std::string(36, 'I'));
  q.set(qso::trackField, "TRACKTEXT");
  TabularImport r;
  r.setup = s;
  ASSERT_EQ(readTabularLine(tabularLine(q, s, false), r), LineVerdict::Take);
  for (const qso::Field f : {qso::callsign, qso::name, qso::qth, qso::state, qso::country, qso::reportSent,
                             qso::reportRcvd, qso::qsoDate, qso::frequency, qso::mode, qso::power, qso::qslSent,
                             qso::qslRcvd, qso::infoField, qso::trackField})
    EXPECT_EQ(pipeline.importRecord.get(f), q.get(f)) << static_cast<int>(f);
  // A QSO logged without a time off leaves its column blank, and is read back with its
  // time on there, not with a time off at midnight.
  q.set(qso::timeOff, "");
  const std::string line = tabularLine(q, s, false);
  EXPECT_EQ(line.substr(117, 5), "     ");
  ASSERT_EQ(readTabularLine(line, r), LineVerdict::Take);
  EXPECT_EQ(pipeline.importRecord.get(qso::timeOff), pipeline.importRecord.get(qso::timeOn));
}

TEST_F(Tabular, ExportedFileWithSkipLinesAndDxbaseLines) {
  TabularSetup s;
  defaultColumns(s);
  s.skipLines = 3;
  s.length[TF_FREQUENCY] = 2;
  s.column[TF_INFO] = 0;
  s.column[TF_TRACK] = 0;
  folder.write("Import Export/DXBASE.TAB", tabFileText(s));
  QsoRecord name = qso("DL1ABC");
  name.set(qso::name, "J\x81rgen");
  writeLogbook("LOG", {name, qso("ARRL"), qso("K1ABC", "20030105")});
  setupScreen(tabPath("DXBASE.TAB"));
  script->key("F4");
  EXPORTTABULAR(folder / "Logs/LOG.LOG", tabPath("OUT.TXT"));
  const std::string file = folder.read("Import Export/OUT.TXT");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(file.substr(at, end - at));
  ASSERT_EQ(lines.size(), 5u) << file;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k)], " ");
  EXPECT_EQ(lines[3].size(), 127u);
  EXPECT_EQ(lines[3].substr(0, 6), "DL1ABC");
  EXPECT_EQ(lines[3].substr(14, 6), "J\xFCrgen");  // in the ANSI code page
  EXPECT_EQ(lines[3].substr(124, 2), "20");
  EXPECT_EQ(lines[4].substr(0, 5), "K1ABC");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find(" QSOs exported: 2, left out: 1"), std::string::npos) << prompts.messages[0];

  // The same set-up reads the file back (the INFO text, which has no column, asked for).
  setupScreen(tabPath("DXBASE.TAB"));
  script->key("F4");
  script->then([&] { EXPECT_NE(row(14).find("Enter (optional) INFO text:"), std::string::npos) << shown(); });
  script->keys("from DXBASE").key("Enter");
  IMPORTTABULAR(tabPath("OUT.TXT"), folder / "Logs/BACK.LOG", 0);
  const auto back = readLogbook("BACK");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].get(qso::name), "J\x81rgen");  // in the logbook's code page again
  EXPECT_EQ(back[1].get(qso::callsign), "K1ABC");
  EXPECT_EQ(back[1].get(qso::qsoDate), "20030105");
  EXPECT_EQ(back[1].get(qso::frequency), "14.0");
  EXPECT_EQ(back[1].get(qso::mode), "");  // its column lies past the 127 characters
  EXPECT_EQ(back[1].get(qso::infoField), "from DXBASE");
}

}  // namespace
}  // namespace zol::converter
