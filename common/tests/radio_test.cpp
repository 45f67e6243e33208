#include "common/radio.h"

#include "common/basic.h"

#include <gtest/gtest.h>

#include <set>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/headless_test.h"
#include "testsupport/scripted_prompts.h"

namespace zol {
namespace {

struct BandEdge {
  const char* frequency;
  int awardBand;      // GETBANDNUM
  int bandNumber;     // GETBAND
  const char* name;   // GETBAND band name
  const char* letter; // GETBAND band letter
  const char* adif;   // ADIFBAND
};

// Every award band edge and the frequencies just outside it, plus the other bands.
const BandEdge BAND_EDGES[] = {
    {"1.799", 0, 0, "??", " ", ""},        {"1.8", 1, 1, "160", "A", "160m"},
    {"2.0", 1, 1, "160", "A", "160m"},     {"2.001", 0, 0, "??", " ", ""},
    {"3.499", 0, 0, "??", " ", ""},        {"3.5", 2, 2, "80", "B", "80m"},
    {"4.0", 2, 2, "80", "B", "80m"},       {"4.001", 0, 0, "??", " ", ""},
    {"5.357", 0, 0, "60", "3", "60m"},     {"6.999", 0, 0, "??", " ", ""},
    {"7.0", 3, 3, "40", "C", "40m"},       {"7.3", 3, 3, "40", "C", "40m"},
    {"7.301", 0, 0, "??", " ", ""},        {"10.099", 0, 0, "??", " ", ""},
    {"10.1", 4, 4, "30", "D", "30m"},      {"10.15", 4, 4, "30", "D", "30m"},
    {"10.151", 0, 0, "??", " ", ""},       {"13.999", 0, 0, "??", " ", ""},
    {"14.0", 5, 5, "20", "E", "20m"},      {"14.35", 5, 5, "20", "E", "20m"},
    {"14.351", 0, 0, "??", " ", ""},       {"18.067", 0, 0, "??", " ", ""},
    {"18.068", 6, 6, "17", "F", "17m"},    {"18.168", 6, 6, "17", "F", "17m"},
    {"18.169", 0, 0, "??", " ", ""},       {"20.999", 0, 0, "??", " ", ""},
    {"21.0", 7, 7, "15", "G", "15m"},      {"21.45", 7, 7, "15", "G", "15m"},
    {"21.451", 0, 0, "??", " ", ""},       {"24.889", 0, 0, "??", " ", ""},
    {"24.89", 8, 8, "12", "H", "12m"},     {"24.99", 8, 8, "12", "H", "12m"},
    {"24.991", 0, 0, "??", " ", ""},       {"27.999", 0, 0, "??", " ", ""},
    {"28.0", 9, 9, "10", "I", "10m"},      {"29.7", 9, 9, "10", "I", "10m"},
    {"29.701", 0, 0, "??", " ", ""},       {"49.999", 0, 0, "??", " ", ""},
    {"50.0", 10, 10, "6", "J", "6m"},      {"54.0", 10, 10, "6", "J", "6m"},
    {"54.001", 0, 0, "??", " ", ""},       {"70.2", 0, 0, "4", "4", "4m"},
    {"143.999", 0, 0, "??", " ", ""},      {"144.0", 11, 11, "2", "K", "2m"},
    {"148.0", 11, 11, "2", "K", "2m"},     {"148.001", 0, 0, "??", " ", ""},
    {"223.5", 0, 12, "220", "L", "1.25m"}, {"432.1", 0, 13, "432", "M", "70cm"},
    {"1296.2", 0, 15, "1296", "O", "23cm"}, {"10368.1", 0, 19, "10000", "S", "3cm"},
    {"0.1365", 0, 0, "2190", "0", "2190m"}, {"0.475", 0, 0, "630", "1", "630m"},
    // Stored field forms: padded, decimal comma, empty, nonsense.
    {"  14.025 ", 5, 5, "20", "E", "20m"}, {"7,025", 3, 3, "40", "C", "40m"},
    {"", 0, 0, "??", " ", ""},             {"SAT", 0, 0, "??", " ", ""},
};

TEST(Radio, BandsOfFrequencies) {
  for (const auto& c : BAND_EDGES) {
    SCOPED_TRACE(c.frequency);
    EXPECT_EQ(GETBANDNUM(c.frequency), c.awardBand);
    BandInfo b = GETBAND(c.frequency, "CW");
    EXPECT_EQ(b.bandNumber, c.bandNumber);
    EXPECT_EQ(b.bandName, c.name);
    EXPECT_EQ(b.bandLetter, c.letter);
    EXPECT_EQ(ADIFBAND(c.frequency), c.adif);
  }
}

TEST(Radio, AdifBandsGiveTheirLowerEdge) {
  for (const auto& [band, mhz] : std::vector<std::pair<const char*, const char*>>{
           {"20m", "14"}, {"70CM", "420"}, {"1.25m", "222"}, {"6mm", "47000"}, {"60M", "5.06"}, {"11m", ""}, {"", ""}}) {
    EXPECT_EQ(ADIFBANDFREQ(band), mhz) << band;
    if (*mhz) {
      EXPECT_EQ(ADIFBAND(mhz), LCASE(band)) << band;
    }
  }
}

TEST(Radio, BandLettersSortFromLowToHigh) {
  const char* freqs[] = {"1.9", "3.7", "7.1", "10.12", "14.2", "18.1", "21.2", "24.9", "28.5",
                         "50.1", "144.2", "222.1", "432.2", "903", "1296", "2304", "3456", "5760"};
  std::string previous;
  for (const char* f : freqs) {
    std::string letter = GETBAND(f, "").bandLetter;
    EXPECT_GT(letter, previous) << f;
    previous = letter;
  }
  EXPECT_EQ(previous, "R");
}

// Every band has a code of its own, so that the contest's dupe check and the sort's
// duplicate merge never take a QSO on one band for one on another.
TEST(Radio, EveryBandHasItsOwnCode) {
  const char* freqs[] = {"0.137", "0.475", "0.502", "1.9",  "3.7",   "5.36",  "7.1",    "10.12",  "14.2",
                         "18.1",  "21.2",  "24.9",  "28.5", "50.1",  "70.2",  "144.2",  "222.1",  "432.2",
                         "903",   "1296",  "2304",  "3456", "5760",  "10368", "24048",  "47088",  "77500",
                         "120000", "142500", "241500"};
  std::set<std::string> codes;
  for (const char* f : freqs) {
    const std::string code = GETBAND(f, "").bandLetter;
    EXPECT_NE(code, " ") << f;
    EXPECT_TRUE(codes.insert(code).second) << f << " shares " << code;
  }
}

// The band order sorts every band by frequency, 60 m and 4 m among the others (their
// codes are digits, which sort before 160 m).
TEST(Radio, BandOrderSortsEveryBandFromLowToHigh) {
  const char* freqs[] = {"0.137", "0.475", "0.502", "1.9",  "3.7",   "5.36",  "7.1",    "10.12",  "14.2",
                         "18.1",  "21.2",  "24.9",  "28.5", "50.1",  "70.2",  "144.2",  "222.1",  "432.2",
                         "903",   "1296",  "2304",  "3456", "5760",  "10368", "24048",  "47088",  "77500",
                         "120000", "142500", "241500"};
  std::string previous;
  for (const char* f : freqs) {
    const std::string order = GETBAND(f, "").bandOrder;
    EXPECT_EQ(order.size(), 2u) << f;
    EXPECT_GT(order, previous) << f;
    previous = order;
  }
  EXPECT_EQ(GETBAND("13.0", "").bandOrder, "99");
  EXPECT_EQ(GETBAND("", "").bandOrder, "99");
}

struct ModeCase {
  const char* mode;
  int modeClass;
  const char* code;
  const char* adif;
  const char* submode;
};

const ModeCase MODE_CASES[] = {
    {"CW", MODE_CW, "CW", "CW", ""},           {"cw  ", MODE_CW, "CW", "CW", ""},
    {"CWR", MODE_CW, "CW", "CW", ""},          {"SSB", MODE_PHONE, "PH", "SSB", ""},
    {"USB", MODE_PHONE, "PH", "SSB", "USB"},   {"LSB", MODE_PHONE, "PH", "SSB", "LSB"},
    {"AM", MODE_PHONE, "AM", "AM", ""},        {"FM", MODE_PHONE, "FM", "FM", ""},
    {"RTTY", MODE_OTHER, "RY", "RTTY", ""},    {"FSK", MODE_OTHER, "RY", "RTTY", ""},
    {"PSK31", MODE_OTHER, "DG", "PSK", "PSK31"}, {"PSK63", MODE_OTHER, "DG", "PSK", "PSK63"},
    {"JT65A", MODE_OTHER, "DG", "JT65", "JT65A"}, {"SSTV", MODE_OTHER, "DG", "SSTV", ""},
    {"FT8", MODE_OTHER, "DG", "FT8", ""},      {"FT4", MODE_OTHER, "DG", "MFSK", "FT4"},
    {"JS8", MODE_OTHER, "DG", "MFSK", "JS8"},  {"C4FM", MODE_PHONE, "DV", "DIGITALVOICE", "C4FM"},
    {"DSTAR", MODE_PHONE, "DV", "DIGITALVOICE", "DSTAR"}, {"Q65", MODE_OTHER, "DG", "MFSK", "Q65"},
    // Five characters of a longer name, as the logbook keeps it.
    {"PSK12", MODE_OTHER, "DG", "PSK", "PSK125"}, {"OLIVI", MODE_OTHER, "DG", "OLIVIA", ""},
    {"MFSK1", MODE_OTHER, "DG", "MFSK", ""},   {"DIGIT", MODE_PHONE, "DV", "DIGITALVOICE", ""},
    {"MSK14", MODE_OTHER, "DG", "MSK144", ""}, {"PACKE", MODE_OTHER, "DG", "PKT", ""},
    {"FREED", MODE_PHONE, "DV", "DIGITALVOICE", "FREEDV"}, {"DSTA", MODE_PHONE, "DV", "", ""},
    // No name in ADIF.
    {"SAT", MODE_OTHER, "SA", "", ""},         {"DATA", MODE_OTHER, "DG", "", ""},
    {"XYZ", MODE_OTHER, "??", "", ""},         {"ABCDE", MODE_OTHER, "??", "", ""},
    {"", MODE_NONE, "??", "", ""},             {"    ", MODE_NONE, "??", "", ""},
    {"PHONE", MODE_PHONE, "PH", "", ""},       {"OTHER", MODE_OTHER, "DG", "", ""},
};

TEST(Radio, ModesWithAndWithoutSubMode) {
  for (const auto& c : MODE_CASES) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(GETMODENUM(c.mode), c.modeClass);
    BandInfo b = GETBAND("14.070", c.mode);
    EXPECT_EQ(b.modeClass, c.modeClass);
    EXPECT_EQ(b.modeCode, c.code);
    const AdifModeForm form = adifModeForm(c.mode);
    EXPECT_EQ(form.mode, c.adif);
    EXPECT_EQ(form.submode, c.submode);
    EXPECT_EQ(ADIFMODE(c.mode), c.adif);
    EXPECT_EQ(isKnownMode(c.mode), *c.adif != 0 || std::string_view(c.code) != "??");
  }
  // The logbook passes the four-character mode alone: PSK3 is still a digital mode.
  EXPECT_EQ(GETMODENUM("PSK3"), MODE_OTHER);
  EXPECT_EQ(GETBAND("14.070", "PSK31").modeText, "PSK31");
}

// What the logbook keeps of an ADIF MODE and SUBMODE, and that it is written back alike
// where five characters can say it.
TEST(Radio, ModesReadFromAdif) {
  const struct {
    const char* mode;
    const char* submode;
    const char* logged;
    bool sameBack;
  } cases[] = {
      {"FT8", "", "FT8", true},           {"MFSK", "FT4", "FT4", true},        {"mfsk", "js8", "JS8", true},
      {"DIGITALVOICE", "C4FM", "C4FM", true}, {"DIGITALVOICE", "", "DIGIT", true}, {"PSK", "PSK31", "PSK31", true},
      {"PSK", "PSK125", "PSK12", true},   {"SSB", "USB", "USB", true},         {"SSB", "", "SSB", true},
      {"CW", "PCW", "PCW", true},         {"OLIVIA", "OLIVIA 8/250", "OLIVI", false},
      {"MFSK", "MFSK16", "MFSK", false},  {"PSK", "PSK1000", "PSK", false},    {"JT65", "JT65B2", "JT65", false},
      {"MFSK16", "", "MFSK", false},      {"PSK63", "", "PSK63", false},       {"USB", "", "USB", false},
      {"C4FM", "", "C4FM", false},        {"MFSK", "NOSUCH", "MFSK", false},   {"NOSUCHMODE", "", "NOSUC", false},
      {"", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + "/" + c.submode);
    const std::string logged = loggedModeOf(c.mode, c.submode);
    EXPECT_EQ(logged, c.logged);
    if (c.sameBack) {
      const AdifModeForm back = adifModeForm(logged);
      EXPECT_EQ(back.mode, UCASE(c.mode));
      EXPECT_EQ(back.submode, UCASE(c.submode));
    }
  }
}

TEST(Radio, BandDisplayLabels) {
  // Award band b has the label code 12 - b.
  const char* award[] = {"160", "80", "40", "30", "20", "17", "15", "12", "10", "6", "2"};
  for (int b = 1; b <= AWARD_BAND_COUNT; ++b) EXPECT_EQ(BANDDISPLAY(12 - b), award[b - 1]) << b;
  const char* vhf[] = {"50", "144", "220", "432", "902", "1296", "2300", "3400", "5700", "10G", "SAT"};
  for (int v = 1; v <= 11; ++v) EXPECT_EQ(BANDDISPLAY(v + 11), vhf[v - 1]) << v;
  EXPECT_EQ(BANDDISPLAY(0), "");
  EXPECT_EQ(BANDDISPLAY(23), "");
}

TEST(Radio, CheckFreqGivesTheWindowWhoseLowEdgeFindsTheBand) {
  for (int b = 1; b <= AWARD_BAND_COUNT; ++b) {
    double low = -1, high = -1;
    ASSERT_TRUE(CHECKFREQ(BANDDISPLAY(12 - b), low, high)) << b;
    EXPECT_EQ(GETBANDNUM(std::to_string(low + 0.01)), b);
    EXPECT_GT(high, low);
  }
  double low = -1, high = -1;
  EXPECT_FALSE(CHECKFREQ("ALL", low, high));
  EXPECT_EQ(low, 0.0);
  EXPECT_EQ(high, 10000.0);
  EXPECT_TRUE(CHECKFREQ("432", low, high));
  EXPECT_EQ(low, 420.0);
  EXPECT_TRUE(CHECKFREQ("20M", low, high));
  EXPECT_EQ(high, 14.35);
}

TEST(Radio, ContestBands) {
  struct {
    const char* frequency;
    const char* letter;
    const char* text;
  } cases[] = {{"1.830", "A", "160"}, {"28.5", "I", "10"},   {"50.1", "J", "50"},
               {"144.3", "K", "144"}, {"5760.1", "R", "5700"}, {"24048", "R", "5700"},
               {"5.357", "", ""},     {"14.5", "", ""},       {"", "", ""}};
  for (const auto& c : cases) {
    std::string text, letter, group;
    GETCONTESTBAND(c.frequency, text, letter, "CW", group);
    EXPECT_EQ(letter, c.letter) << c.frequency;
    EXPECT_EQ(text, c.text) << c.frequency;
  }
  std::string text, letter, group;
  GETCONTESTBAND("14.2", text, letter, "USB", group);
  EXPECT_EQ(group, "Phone");
  GETCONTESTBAND("14.2", text, letter, "CW", group);
  EXPECT_EQ(group, "CW");
  GETCONTESTBAND("14.2", text, letter, "RTTY", group);
  EXPECT_EQ(group, "Digital");
}

// Every reader of a frequency text takes the program's own form (MHz, kHz and tens of
// hertz, as the rig poll and a picked spot write it) as it takes a plain number.
TEST(Radio, FrequencyTexts) {
  const struct {
    const char* text;
    double mhz;
    bool frequency;
  } cases[] = {
      {"14.025", 14.025, true},      {" 7.0305  ", 7.0305, true}, {"14,025", 14.025, true},
      {"14.025.30", 14.0253, true},  {"14.025.00", 14.025, true}, {"  7.074.00 ", 7.074, true},
      {"144.300.50", 144.3005, true}, {"14025", 14025, true},     {".5", 0.5, true},
      {"14.025.", 14.025, false},    {"14..025", 14, false},      {"14.025,30", 14.025, false},
      {"14.0.25", 14.0, false},      {"14.0253.1", 14.0253, false},
      {"14.025.30.1", 14.0253, false}, {"..", 0, false},          {"", 0, false},
      {"SAT", 0, false},             {"14 025", 14, false},       {"20m", 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(frequencyValue(c.text), c.mhz);
    EXPECT_EQ(isFrequencyText(c.text), c.frequency);
  }
  // The band, the band plan's contest band and Cabrillo's kHz of the program's own form.
  EXPECT_EQ(GETBAND("14.025.30", "CW").bandName, "20");
  EXPECT_EQ(ADIFBAND("7.074.00"), "40m");
  EXPECT_EQ(CABRILLOFREQ("14.025.60"), "14026");
  std::string text, letter, group;
  GETCONTESTBAND("21.074.00", text, letter, "FT8", group);
  EXPECT_EQ(letter, "G");
  // The save check stores it as the rig gave it.
  std::string f = "14.025.00";
  EXPECT_EQ(CHECKBAND(f), FrequencyCheck::Stored);
  EXPECT_EQ(f, "14.025.00");
}

TEST(Radio, CabrilloFrequency) {
  EXPECT_EQ(CABRILLOFREQ("14.0255"), "14026");
  EXPECT_EQ(CABRILLOFREQ(" 1.830 "), "1830");
  EXPECT_EQ(CABRILLOFREQ("50.125"), "50");
  EXPECT_EQ(CABRILLOFREQ("144.3"), "144");
  EXPECT_EQ(CABRILLOFREQ("1296.1"), "1.2G");
  EXPECT_EQ(CABRILLOFREQ(""), "");
  EXPECT_EQ(CABRILLOFREQ("0"), "");
}

TEST(Radio, CheckBandAndCheckMode) {
  testing::ScriptedPrompts prompts;
  setPrompts(&prompts);
  prompts.answer(true);
  std::string f = "14025";
  CHECKBAND(f);
  EXPECT_EQ(f, "14.025");
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_NE(prompts.questions[0].find("14025"), std::string::npos);

  prompts.answer(false);
  f = "7030";
  EXPECT_EQ(CHECKBAND(f), FrequencyCheck::Refused);  // the QSO waits on the screen
  EXPECT_EQ(f, "7030");  // with what the operator typed
  EXPECT_TRUE(prompts.yesFocused[1]);

  prompts.questions.clear();
  f = "14,025   ";  // a stored 9-character field keeps its width
  CHECKBAND(f);
  EXPECT_EQ(f, "14.025   ");
  EXPECT_TRUE(prompts.questions.empty());

  f = "2304";  // 13 cm: in band as it stands
  CHECKBAND(f);
  EXPECT_EQ(f, "2304");
  EXPECT_TRUE(prompts.questions.empty());
  setPrompts(nullptr);

  std::string m = "usb ";
  CHECKMODE(m);
  EXPECT_EQ(m, "USB ");
  m = " cw";
  CHECKMODE(m);
  EXPECT_EQ(m, "CW ");
  // Nothing to store: the save is refused.
  m = "    ";
  EXPECT_FALSE(CHECKMODE(m));
  f = "         ";
  EXPECT_EQ(CHECKBAND(f), FrequencyCheck::Blank);
  f = "sat";  // satellite QSOs carry no frequency value but a band word
  EXPECT_EQ(CHECKBAND(f), FrequencyCheck::Stored);
  EXPECT_EQ(f, "SAT");
}

struct QslCase {
  const char* sent;
  const char* rcvd;
  const char* status;
};

// Every letter of the QSL SENT cycle against the letters of the QSL RCVD cycle that
// decide the status.
const QslCase QSL_CASES[] = {
    {"Y", "N", "S"}, {"N", "N", "W"}, {"P", "N", "P"}, {"B", "N", "B"}, {"D", "N", "D"},
    {"M", "N", "S"}, {"E", "N", "E"}, {"O", "N", "O"}, {"I", "N", "I"}, {"-", "N", "-"},
    {" ", "N", "W"}, {" ", " ", "W"}, {"Y", "Y", "X"}, {"B", "Y", "X"}, {"P", "Y", "p"},
    {"N", "Y", "R"}, {" ", "Y", "R"}, {"Y", "A", "A"}, {"N", "C", "C"}, {"Y", "M", "M"},
    {"D", "E", "X"}, {"-", "A", "-"}, {"y", "a", "A"}, {"", "", "W"},
};

TEST(Radio, QslStatusOfEveryLetter) {
  for (const auto& c : QSL_CASES) {
    SCOPED_TRACE(std::string(c.sent) + "/" + c.rcvd);
    EXPECT_EQ(GETQSLSTATUS(c.sent, c.rcvd), c.status);
    // The reverse split gives a pair with the same status.
    std::string s, r;
    PUTQSLSTATUS(c.status, s, r);
    EXPECT_EQ(GETQSLSTATUS(s, r), c.status);
  }
}

TEST(Radio, PutQslStatusOfUnknownLetters) {
  std::string s = "?", r = "?";
  PUTQSLSTATUS("Q", s, r);
  EXPECT_EQ(s, "N");
  EXPECT_EQ(r, "N");
  PUTQSLSTATUS("", s, r);
  EXPECT_EQ(s, "N");
  EXPECT_EQ(r, "N");
  PUTQSLSTATUS("X", s, r);
  EXPECT_EQ(GETQSLSTATUS(s, r), "X");
}

TEST(Radio, QslRankBestFirst) {
  struct {
    const char* letter;
    int rank;
  } cases[] = {{"A", 5}, {"C", 5}, {"M", 5}, {"a", 5}, {"X", 4}, {"R", 3}, {"Y", 3}, {"p", 1},
               {"S", 2}, {"D", 2}, {"B", 2}, {"O", 2}, {"E", 2}, {"W", 1}, {"P", 1}, {"N", 1},
               {"-", 1}, {" ", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(QSLRANK(c.letter), c.rank) << "'" << c.letter << "'";
}

class RadioFiles : public zol::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    home_ = folder.path();
    std::filesystem::create_directories(home_ / "Bandplans");
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(home_ / name, std::ios::binary) << text;
  }
  std::filesystem::path home_;
};

TEST_F(RadioFiles, BandPlanSegmentsAndGaps) {
  write("Bandplans/Test.BPL",
        "; test plan\r\n"
        "14000 14070 CW    CW\r\n"
        "14070 14099 RTTY  Digimodes ; narrow band\r\n"
        "14099 14101 -     Beacons\r\n"
        "14101 14350 USB   SSB phone\r\n");
  std::string text, mode;
  GETPLAN("Test", "14.025", text, mode);
  EXPECT_EQ(text, "CW");
  EXPECT_EQ(mode, "CW");
  GETPLAN("Test", "14.0701", text, mode);
  EXPECT_EQ(text, "Digimodes");
  EXPECT_EQ(mode, "RTTY");
  GETPLAN("Test", "14.100", text, mode);
  EXPECT_EQ(text, "Beacons");
  EXPECT_EQ(mode, "");
  GETPLAN("Test.BPL", "14.350", text, mode);
  EXPECT_EQ(text, "SSB phone");
  GETPLAN("test", "14.3501", text, mode);
  EXPECT_EQ(text, "OUT OF BAND");
  EXPECT_EQ(mode, "");
  GETPLAN("NONE", "14.025", text, mode);
  EXPECT_EQ(text, "");
  GETPLAN("Missing", "14.025", text, mode);
  EXPECT_EQ(text, "");
}

TEST_F(RadioFiles, NorthAmericaFallsBackToRegionTwo) {
  write("Bandplans/IARU Region 2.BPL", "7000 7040 CW CW\n");
  std::string text, mode;
  GETPLAN("North America", "7.010", text, mode);
  EXPECT_EQ(mode, "CW");
}

TEST_F(RadioFiles, ShippedBandPlansCoverTheAwardBands) {
  const std::filesystem::path shipped = std::filesystem::path(ZOL_SOURCE_DIR) / "data" / "Bandplans";
  for (int region = 1; region <= 3; ++region) {
    std::string name = "IARU Region " + std::to_string(region) + ".BPL";
    std::filesystem::copy_file(shipped / name, home_ / "Bandplans" / name);
    for (const char* f : {"1.835", "3.55", "7.01", "10.12", "14.2", "18.1", "21.3", "24.95", "28.5",
                          "50.1", "144.3"}) {
      std::string text, mode;
      GETPLAN(name, f, text, mode);
      EXPECT_FALSE(text.empty()) << name << " " << f;
      EXPECT_NE(text, "OUT OF BAND") << name << " " << f;
    }
    std::string text, mode;
    GETPLAN(name, "14.025", text, mode);
    EXPECT_EQ(mode, "CW") << name;
    GETPLAN(name, "14.250", text, mode);
    EXPECT_EQ(mode, "USB") << name;
    GETPLAN(name, "3.7", text, mode);
    EXPECT_EQ(mode, "LSB") << name;
    GETPLAN(name, "14.5", text, mode);
    EXPECT_EQ(text, "OUT OF BAND") << name;
  }
}

TEST_F(RadioFiles, AdifEntityNumbersBothWays) {
  write("DXCCNUM.LIB", "; number;key;name\n291;K;UNITED STATES OF AMERICA\n230;DL;FED. REP. OF GERMANY\n");
  std::int32_t number = 0;
  std::string key = "*DL", name;
  ADIFCOUNTRY(number, key, name);
  EXPECT_EQ(number, 230);
  EXPECT_EQ(name, "FED. REP. OF GERMANY");
  number = 291;
  key.clear();
  ADIFCOUNTRY(number, key, name);
  EXPECT_EQ(key, "K");
  number = 999;
  ADIFCOUNTRY(number, key, name);
  EXPECT_EQ(key, "");
  number = 0;
  key = "ZZ";
  ADIFCOUNTRY(number, key, name);
  EXPECT_EQ(number, 0);
}

}  // namespace
}  // namespace zol
