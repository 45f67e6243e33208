// The Cabrillo results file: the layout of its QSO lines, the rules that split the reports,
// golden files of every layout and header, the file name, failed writes and the editor.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/files.h"
#include "common/shellsound.h"
#include "contest/tests/contest_fixture.h"
#include "platform/files/files.h"

namespace zol::contest::testing {
namespace {

namespace stdfs = std::filesystem;

// Adds two helpers to the contest fixture. One builds a single QSO line through the same layout
// lookup the writer uses. The other cuts fixed columns out of a line, so checks can go field by
// field.
class CabrilloTest : public ContestTest {
 protected:
  // The QSO line of one QSO for a set-up contest and a Cabrillo contest name.
  std::string line(const std::string& setupName, const std::string& cabrilloName, const Q& q,
                   const std::string& multiplierField = "") {
    // The in-memory definition is rebuilt on every call, so each line starts from the named setup
    // and the given multiplier field. Only then are the Cabrillo contest name and station call
    // set.
    define(setupName, multiplierField);
    cabrillo.set(cab::contestName, cabrilloName);
    cabrillo.set(cab::stationCall, "W1AW");
    // CABRILLOQSOLINE formats whatever QSO stands in the logbook's file slot, so the record is
    // placed there before the line is built.
    logbook::book.QsoBuffer[logbook::fileSlot] = q.record();
    // The layout is looked up afresh from the Cabrillo name just set, so a changed name changes
    // the columns.
    return CABRILLOQSOLINE(CABRILLOLAYOUT());
  }
  // Columns first..last (1-based) of a line, blanks at the end removed.
  static std::string cols(const std::string& line, std::size_t first, std::size_t last) {
    // MID counts from 1, so cols(l, 45, 48) takes the four characters MID(l, 45, 4).
    return RTRIM(MID(line, first, last - first + 1));
  }
};

// The Cabrillo contest name, not the setup name, picks the layout, the record length and the
// contest flags. For example, the setup "Ten-Ten Contest" with the name "W7-QSO-PARTY" still gets
// the Canada layout.
TEST_F(CabrilloTest, TheLayoutFollowsTheCabrilloName) {
  struct Case {
    std::string setup, cabrilloName;
    CabrilloLayout layout;
    int length;
    bool cqww, naqp, naSprint, vhf;
  };
  // Names with no special layout, such as "HELVETIA", fall into Party. Only "NAQP-CW" sets naqp,
  // only "NA-SPRINT-SSB" sets naSprint, only "CQ-WW-CW" sets cqww and only "ARRL-VHF-JUN" sets
  // vhf.
  const Case cases[] = {
      {"X", "CANADA DAY", CabrilloLayout::Canada, 82, false, false, false, false},
      {"Ten-Ten Contest", "W7-QSO-PARTY", CabrilloLayout::Canada, 82, false, false, false, false},
      {"Ten-Ten Contest", "10-10 WINTER PHONE", CabrilloLayout::TenTen, 95, false, false, false, false},
      {"X", "RSGB-IOTA", CabrilloLayout::Iota, 93, false, false, false, false},
      {"X", "NAQP-CW", CabrilloLayout::Party, 93, false, true, false, false},
      {"X", "NA-SPRINT-SSB", CabrilloLayout::Party, 93, false, false, true, false},
      {"X", "CA-QSO-PARTY", CabrilloLayout::Party, 93, false, false, false, false},
      {"X", "HELVETIA", CabrilloLayout::Party, 93, false, false, false, false},
      {"ARRL Sweepstakes - CW", "ARRL-SS-CW", CabrilloLayout::Sweepstakes, 81, false, false, false, false},
      {"X", "CQ-WW-CW", CabrilloLayout::Default, 83, true, false, false, false},
      {"X", "ARRL-VHF-JUN", CabrilloLayout::Default, 83, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cabrilloName);
    define(c.setup);
    cabrillo.set(cab::contestName, c.cabrilloName);
    const CabrilloFormat f = CABRILLOLAYOUT();
    EXPECT_EQ(f.layout, c.layout);
    EXPECT_EQ(f.recordLength, c.length);
    EXPECT_EQ(f.cqww, c.cqww);
    EXPECT_EQ(f.naqp, c.naqp);
    EXPECT_EQ(f.naSprint, c.naSprint);
    EXPECT_EQ(f.vhf, c.vhf);
    logbook::book.QsoBuffer[logbook::fileSlot] = Q("K1ABC").record();
    // recordLength counts the closing CR LF. A Canada line of length 82 is therefore 80 characters
    // as CABRILLOQSOLINE returns it.
    EXPECT_EQ(CABRILLOQSOLINE(f).size(), static_cast<std::size_t>(c.length - 2));
  }
}

// The first 30 columns are the same in every layout: the frequency, the mode code, the date and
// the time.
TEST_F(CabrilloTest, TheCommonColumnsOfEveryLine) {
  struct Case {
    std::string freq, mode, code, freqColumn;
  };
  // Below the VHF bands the frequency is written in kHz, right-aligned in five columns, so 7.025
  // gives " 7025". Higher up the band's name stands instead: 144.970 gives "  144" and 1296.1
  // gives " 1.2G". Digital modes map to DG, RTTY and FSK to RY, and every voice mode, digital
  // voice included, to PH.
  const Case cases[] = {
      {"14.025", "CW", "CW", "14025"},   {"7.025", "CW", "CW", " 7025"},     {"3.5", "PSK31", "DG", " 3500"},
      {"14.080", "MFSK", "DG", "14080"}, {"14.076", "JT65", "DG", "14076"},  {"14.074", "FT8", "DG", "14074"},
      {"7.040", "OLIVIA", "DG", " 7040"}, {"14.080", "RTTY", "RY", "14080"}, {"14.085", "FSK", "RY", "14085"},
      {"144.200", "SSB", "PH", "  144"}, {"1296.1", "FM", "PH", " 1.2G"},    {"3.885", "AM", "PH", " 3885"},
      {"144.970", "C4FM", "PH", "  144"}, {"145.375", "DSTAR", "PH", "  144"},  // digital voice is phone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq + " " + c.mode);
    const std::string l = line("X", "ARRL-DX-CW", Q("K1ABC", c.freq, c.mode).at("20240217", "123456"));
    // Worked for 14.025 CW at 123456: "QSO: " (5) + "14025" (10) + blank (11) + "CW " (14) +
    // "2024-02-17" (24) + blank (25) + "1234" (29) + blank (30). The seconds are dropped from the
    // time.
    EXPECT_EQ(MID(l, 1, 30), "QSO: " + c.freqColumn + " " + PADRIGHT(c.code, 3) + "2024-02-17 1234 ");
  }
}

// Default layout columns: station call 31-44, sent RST 45-48, sent exchange 49-55, worked call
// 56-69, received RST 70-73, received exchange 74-80.
TEST_F(CabrilloTest, TheDefaultLayoutSplitsTheReports) {
  struct Case {
    std::string cabrilloName;
    Q q;
    std::string sentRst, sentExchange, rcvdRst, rcvdExchange;
  };
  // A report is split into an RST and an exchange whether a blank or hyphen separates them or
  // nothing does: "5914" gives 59 and 14. A sent serial of "12" is written as "0012". Punctuation
  // is dropped from the exchange, so "1-2/3" gives "123". On CQ-WW SSB a logged 599 is cut to 59.
  // For ARRL-VHF-JUN the RST columns stay blank and grids are cut to four characters ("FN31PR"
  // gives "FN31"), while a three-character "FN4" yields nothing.
  const Case cases[] = {
      {"ARRL-DX-CW", Q("K1ABC", "14.200", "SSB").reports("59 14", "59"), "59", "14", "59", ""},
      {"ARRL-DX-CW", Q("K1ABC", "14.200", "SSB").reports("5914", "59"), "59", "14", "59", ""},
      {"ARRL-DX-CW", Q("K1ABC", "14.025", "CW").reports("599-05", "599 ON"), "599", "05", "599", "ON"},
      {"ARRL-DX-CW", Q("K1ABC").reports("5NN100", "5NN KW"), "5NN", "100", "5NN", "KW"},
      {"ARRL-DX-CW", Q("K1ABC").reports("CT", "599").withSerial("12"), "CT", "0012", "599", ""},
      {"ARRL-DX-CW", Q("K1ABC").reports("599", "599 1-2/3"), "599", "", "599", "123"},
      // A received report without a signal report is the exchange behind the usual one.
      {"ARRL-DX-CW", Q("K1ABC").reports("599", "ENY"), "599", "", "599", "ENY"},
      {"ARRL-DX-CW", Q("K1ABC").reports("599 CT", "KW").withEntity("DL"), "599", "CT", "599", "KW"},
      {"ARRL-DX-CW", Q("K1ABC", "14.200", "SSB").reports("59", "MA"), "59", "", "59", "MA"},
      // A phone report logged with three digits: the sent one split at its blank is written
      // as logged; a received one gives its first two as the RST, and the third is no part of
      // the exchange.
      {"ARRL-DX-SSB", Q("K1ABC", "14.200", "SSB").reports("599 CT", "599 100"), "599", "CT", "59", "100"},
      {"ARRL-DX-SSB", Q("K1ABC", "14.200", "SSB").reports("599 05", "59 100"), "599", "05", "59", "100"},
      {"ARRL-DX-SSB", Q("K1ABC", "14.200", "SSB").reports("599", "599"), "59", "", "59", ""},
      {"CQ-WW-CW", Q("K1ABC").reports("599 05", "599 14"), "599", "05", "599", "14"},
      {"CQ-WW-CW", Q("K1ABC", "14.200", "SSB").reports("5905", "59 14"), "59", "05", "59", "14"},
      {"CQ-WW-CW", Q("K1ABC", "14.200", "SSB").reports("59 05", "5914"), "59", "05", "59", "14"},
      {"CQ-WW-CW", Q("K1ABC", "14.200", "SSB").reports("599 05", "599 14"), "59", "05", "59", "14"},
      {"ARRL-VHF-JUN", Q("K1ABC", "144.200", "SSB").reports("FN42", "59").withGrid("FN31PR"), "", "FN42", "",
       "FN31"},
      {"ARRL-VHF-JUN", Q("K1ABC", "144.200", "SSB").reports("59 FN42", "59").withGrid("FN31"), "", "FN42", "",
       "FN31"},
      {"ARRL-VHF-JUN", Q("K1ABC", "144.200", "SSB").reports("FN4", "59"), "", "", "", ""},
      {"ARRL-VHF-JUN", Q("K1ABC", "144.200", "SSB").reports("FN31", "FN20").withGrid("FN20"), "", "FN31", "",
       "FN20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cabrilloName + " " + c.q.sent + " / " + c.q.rcvd);
    const std::string l = line("X", c.cabrilloName, c.q);
    // Each field is checked in its own column range, so a value that shifts by one column fails.
    EXPECT_EQ(cols(l, 31, 44), "W1AW");
    EXPECT_EQ(cols(l, 45, 48), c.sentRst);
    EXPECT_EQ(cols(l, 49, 55), c.sentExchange);
    EXPECT_EQ(cols(l, 56, 69), "K1ABC");
    EXPECT_EQ(cols(l, 70, 73), c.rcvdRst);
    EXPECT_EQ(cols(l, 74, 80), c.rcvdExchange);
  }
  // Without an exchange in the report the multiplier key stands in, else the QTH.
  EXPECT_EQ(cols(line("X", "ARRL-DX-CW", Q("K1ABC").reports("599", "599").withState("CT"), "STATE"), 74, 80), "CT");
  // With no exchange in the received report, the STATE multiplier key "CT" fills columns 74-80.
  // When the QSO has no state either, its QTH "Boston" fills them.
  EXPECT_EQ(cols(line("X", "ARRL-DX-CW", Q("K1ABC").reports("599", "599").withQth("Boston"), "STATE"), 74, 80),
            "Boston");
}

// The Party, NAQP, Sweepstakes, IOTA, Ten-Ten and Canada layouts are checked by exact columns or
// exact substrings.
TEST_F(CabrilloTest, TheOtherLayoutsFillTheirColumns) {
  // Party: serial numbers of four digits, even for a QSO without one.
  std::string l = line("X", "CA-QSO-PARTY", Q("K6AAA").reports("CT", "SCLA 12").withTrack("SCLA"), "COUNTY");
  // Party columns: sent number 42-46, sent QTH 47-57, worked call 62-72, received number 73-77,
  // received QTH 78-88. Here the sent report "CT" has no number, so "0000" is written.
  EXPECT_EQ(cols(l, 42, 46), "0000");
  EXPECT_EQ(cols(l, 47, 57), "CT");
  EXPECT_EQ(cols(l, 62, 72), "K6AAA");
  // The received "SCLA 12" gives its number as "0012". The TRACK field "SCLA" is the received QTH.
  EXPECT_EQ(cols(l, 73, 77), "0012");
  EXPECT_EQ(cols(l, 78, 88), "SCLA");
  EXPECT_EQ(cols(l, 89, 91), "");  // the serial number after the separator is not written twice
  // NAQP has no serial numbers. The name goes in 47-57 and 78-88, the state or province in 58-61
  // and 89-91, and the number columns stay blank.
  l = line("X", "NAQP-CW", Q("K6AAA").reports("HIRAM CT", "BOB CA").withTrack("CA"), "STATE/PROVINCE");
  EXPECT_EQ(cols(l, 42, 46), "");
  EXPECT_EQ(cols(l, 47, 57), "HIRAM");
  EXPECT_EQ(cols(l, 58, 61), "CT");
  EXPECT_EQ(cols(l, 73, 77), "");
  EXPECT_EQ(cols(l, 78, 88), "BOB");
  EXPECT_EQ(cols(l, 89, 91), "CA");

  // Sweepstakes: fixed positions of the two exchange editors' reports.
  l = line("ARRL Sweepstakes - CW", "ARRL-SS-CW", Q("K1ABC").reports("A-72-CT", "  12-B-85").withSerial("7").withTrack("ENY"),
           "SECTION");
  // The sent "A-72-CT" splits at its hyphens into precedence, check and section, after the serial
  // 7 written as 0007. The received "  12-B-85" gives 12, B and 85, and the TRACK field "ENY" is
  // the received section.
  EXPECT_EQ(MID(l, 31, 49), "W1AW       0007 A 72 CT  K1ABC        12 B 85 ENY");

  // Iota.
  define("X", "IOTA");
  cabrillo.set(cab::contestName, "RSGB-IOTA");
  // The sent IOTA reference comes from the report ("EU005"), the received one from the QSO's iota
  // field ("NA-046"). Serials 3 and "012" are both written with four digits.
  QsoRecord iota = Q("K1ABC").reports("59 EU005", "59-012").withSerial("3").record();
  iota.set(qso::iota, "NA-046");
  logbook::book.QsoBuffer[logbook::fileSlot] = iota;
  l = CABRILLOQSOLINE(CABRILLOLAYOUT());
  // No transmitter id is set on this record, and the line ends in "0".
  EXPECT_EQ(MID(l, 31, 61), "W1AW          59  0003 EU005  K1ABC         59  0012 NA-046 0");

  // Ten-Ten: the own number from the Cabrillo location.
  define("Ten-Ten Contest", "TEN");
  // The Ten-Ten own number is the Cabrillo location "4711", written with five digits as "04711".
  // The worked station's tenTen "123" becomes "00123".
  cabrillo.set(cab::location, "4711");
  cabrillo.set(cab::contestName, "10-10 WINTER PHONE");
  cabrillo.set(cab::stationCall, "W1AW");
  QsoRecord r = Q("K1ABC", "28.400", "SSB").reports("HIRAM CT", "BOB MA").record();
  r.set(qso::tenTen, "123");
  logbook::book.QsoBuffer[logbook::fileSlot] = r;
  l = CABRILLOQSOLINE(CABRILLOLAYOUT());
  EXPECT_EQ(MID(l, 31, 63), "W1AW       04711 HIRAM      CT  K1ABC      00123 BOB       MA  ");

  // Canada: a multiplier key, else the TRACK field, else the rest of the report.
  l = line("X", "CANADA DAY", Q("VE3ABC").reports("599 CT", "599ON").withTrack("ONE"));
  // The TRACK field "ONE" wins over "ON", the rest of the received report "599ON".
  EXPECT_EQ(MID(l, 31, 50), "W1AW          599 CT     VE3ABC        599 ONE    ");
  l = line("X", "CANADA DAY", Q("VE3ABC", "14.200", "SSB").reports("59ON", "59 ONS"));
  // With neither a multiplier key nor TRACK, the rest of each report is used. "59ON" splits into
  // 59 and ON without a separator.
  EXPECT_EQ(cols(l, 45, 55), "59  ON");
  EXPECT_EQ(cols(l, 70, 80), "59  ONS");
}

TEST_F(CabrilloTest, AValueThatFillsItsColumnLeavesABlankBeforeTheNext) {
  // Log robots split QSO lines at blanks: a value is cut to its width less one.
  struct Case {
    std::string setup, cabrilloName, field;
    Q q;
    std::vector<std::string> fields;  // the line split at blanks, from the station call on
  };
  // The 14-character station call is cut to 13 in the default layout and to 10 in Sweepstakes.
  // "CONNECT" in a seven-column field becomes "CONNEC", the serial 12345 becomes "1234", and
  // NAQP's "ONNN" in four columns becomes "ONN". "BARTHOLOME" (10) fits its 11 columns whole.
  const Case cases[] = {
      {"X", "ARRL-DX-CW", "", Q("KH7Z/W1ABCDEF").reports("599 CONNECT", "599 100WATTS"),
       {"W1ABCDEFGHIJK", "599", "CONNEC", "KH7Z/W1ABCDE", "599", "100WAT"}},
      {"ARRL Sweepstakes - CW", "ARRL-SS-CW", "SECTION",
       Q("KA5WSS/ARRL").reports("A-72-CT", "1234-U-99").withSerial("12345").withTrack("STX"),
       {"W1ABCDEFGH", "1234", "A", "72", "CT", "KA5WSS/ARR", "1234", "U", "99", "STX"}},
      {"X", "NAQP-CW", "STATE/PROVINCE", Q("KA5WSS/ARRL").reports("HIRAM ONNN", "BARTHOLOME").withTrack("QC"),
       {"W1ABCDEFGH", "HIRAM", "ONN", "KA5WSS/ARR", "BARTHOLOME", "QC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cabrilloName);
    define(c.setup, c.field);
    cabrillo.set(cab::contestName, c.cabrilloName);
    cabrillo.set(cab::stationCall, "W1ABCDEFGHIJKL");
    logbook::book.QsoBuffer[logbook::fileSlot] = c.q.record();
    // From column 31 on, the line is split at runs of blanks, as a log robot would. The count and
    // content of fields show whether any value ran into its neighbour.
    std::istringstream split(MID(CABRILLOQSOLINE(CABRILLOLAYOUT()), 31));
    std::vector<std::string> fields;
    for (std::string f; split >> f;) fields.push_back(f);
    EXPECT_EQ(fields, c.fields);
  }
}

TEST_F(CabrilloTest, AQsoWithoutFrequencyGetsABandDesignator) {
  // Shipped definition 1 supplies the band list that the designators come from.
  useShipped(1);
  cabrillo.set(cab::contestName, "ARRL-DX-CW");
  const auto frequencyColumn = [](const CabrilloFormat& f, const std::string& freq) {
    logbook::book.QsoBuffer[logbook::fileSlot] = Q("DL1ABC", freq).record();
    return MID(CABRILLOQSOLINE(f), 6, 5);
  };
  // A single-band entry: its band.
  cabrillo.set(cab::category, "SINGLE-OP           ;40M                 ;LOW ;CW                  ;ONE       ");
  // For a single-band 40M entry, a QSO without frequency gets that band's lower edge, " 7000".
  EXPECT_EQ(frequencyColumn(CABRILLOLAYOUT(), ""), " 7000");
  // All bands: the band of the QSO written before it, else the contest's first band.
  cabrillo.set(cab::category, "SINGLE-OP           ;ALL                 ;LOW ;CW                  ;ONE       ");
  const CabrilloFormat all = CABRILLOLAYOUT();
  // A lone blank counts as no frequency. With no earlier QSO written, the contest's first band,
  // 1800, is used.
  EXPECT_EQ(frequencyColumn(all, " "), " 1800");
  EXPECT_EQ(frequencyColumn(all, "21.025"), "21025");
  // The QSO written just before was on 21.025, so a QSO without frequency now gets "21000".
  EXPECT_EQ(frequencyColumn(all, ""), "21000");
  // Above 30 MHz the designator is the band's name.
  useShipped(4);
  cabrillo.set(cab::category, "SINGLE-OP           ;2M                  ;LOW ;MIXED               ;ONE       ");
  // Shipped definition 4 with a 2M category writes "  144", as the VHF frequency column does.
  EXPECT_EQ(frequencyColumn(CABRILLOLAYOUT(), ""), "  144");
}

// ---- Golden files ----------------------------------------------------------------------

class CabrilloGoldenTest : public CabrilloTest {
 protected:
  // Fills every header field, including a soapbox with blanks at both ends, so the golden files
  // show how each header line is written.
  void entry(const std::string& name, const std::string& location, const std::string& category,
             const std::string& stationCall = "W1AW") {
    cabrillo.set(cab::contestName, name);
    cabrillo.set(cab::location, location);
    cabrillo.set(cab::category, category);
    cabrillo.set(cab::stationCall, stationCall);
    cabrillo.set(cab::operators, "W1AW K1ABC");
    cabrillo.set(cab::club, "Yankee Clipper Contest Club");
    cabrillo.set(cab::mailName, "Hiram Maxim");
    cabrillo.set(cab::address1, "225 Main Street");
    cabrillo.set(cab::address2, "Newington CT 06111");
    cabrillo.set(cab::soapbox1, "  Good conditions  ");
    cabrillo.set(cab::operatingQth, "W1");
    cabrillo.set(cab::claimedScore, "12345");
    // Zero makes the score box use the entered claimed score rather than an estimate.
    results.scoreEstimated = 0;
  }
  // Writes the Cabrillo file and compares it with the golden file of that name; every QSO
  // line splits at blanks into the `fields` fields of the contest's QSO template.
  void compare(const std::string& golden, std::size_t fields) {
    // CABRILLOWRITE writes to cabrilloFilePath(), which is read back just after.
    CABRILLOWRITE();
    std::string written;
    ASSERT_TRUE(fs::readAll(cabrilloFilePath(), written));
    const std::string path = std::string(ZOL_SOURCE_DIR) + "/contest/tests/golden/" + golden;
    // With ZOL_UPDATE_GOLDEN set, the golden file is first overwritten with the fresh output, so
    // the comparison that follows passes and only the structural checks can fail.
    if (std::getenv("ZOL_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << written;
    std::string expected;
    ASSERT_TRUE(fs::readAll(path, expected)) << path;
    EXPECT_EQ(written, expected) << golden;
    // Every line but the last has the layout's length.
    const std::size_t length = static_cast<std::size_t>(CABRILLOLAYOUT().recordLength);
    std::size_t at = 0, lines = 0;
    while (true) {
      const std::size_t end = written.find("\r\n", at);
      // A line without CR LF, or a file lacking END-OF-LOG:, stops here instead of looping past
      // the end.
      ASSERT_NE(end, std::string::npos);
      // The loop ends at the END-OF-LOG: line, which is excluded from the length check.
      if (written.compare(at, end - at, "END-OF-LOG:") == 0) break;
      // end + 2 - at is the line's length with its CR LF, which must equal recordLength. For
      // example, the Canada layout has lines of 82 bytes.
      EXPECT_EQ(end + 2 - at, length) << "line " << lines + 1;
      const std::string line = written.substr(at, end - at);
      if (line.rfind("QSO:", 0) == 0) {
        std::istringstream split(line);
        std::size_t n = 0;
        for (std::string field; split >> field;) ++n;
        // Splitting at blanks must give exactly the template's field count. A missing blank
        // between values or a blank inside one changes n.
        EXPECT_EQ(n, fields) << line;
      }
      at = end + 2;
      ++lines;
    }
    // "END-OF-LOG:" is 11 bytes plus CR LF makes 13, so nothing may follow it.
    EXPECT_EQ(at + 13, written.size());
  }
  // The category field is semicolon-separated, each part padded to its width. This prefix fixes
  // the operator and band parts, and each entry appends power, mode and transmitter.
  static constexpr const char* SINGLE_OP = "SINGLE-OP           ;ALL                 ;";
};

// Each shipped contest in its layout: QSOs out of date order, values that fill their
// columns, digital QSOs, a deleted QSO and one logged without a frequency.

TEST_F(CabrilloGoldenTest, ArrlDxFromWve) {
  useShipped(1);
  entry("ARRL-DX-CW", "CT", std::string(SINGLE_OP) + "HIGH;CW                  ;ONE       ", "KH6/W1ABCDEFG");
  // The log holds QSOs out of date order, a call that fills its column, a "5NNKW" report, a
  // deleted QSO, a PSK31 QSO and one with an empty frequency.
  openLog({Q("VK2AAA", "28.010").reports("599 CT", "599 1").at("20240218", "235959").withEntity("VK"),
           Q("DL1ABC", "14.025").reports("599 CT", "599 100").at("20240217", "000112").withEntity("DL"),
           Q("KH7Z/W1ABCDEF", "21.025").reports("599 CT", "599 100WATT").at("20240217", "040000"),
           Q("JA1XYZ", "7.005").reports("599 CT", "5NNKW").at("20240217", "003000").withEntity("JA"),
           Q("G4ABC", "3.510").reports("599 CT", "599 400").at("20240217", "010000").withEntity("G").asDeleted(),
           Q("G4DIG", "14.080", "PSK31").reports("599 CT", "599 50").at("20240217", "020000"),
           Q("F5XYZ", "").reports("599 CT", "599 KW").at("20240217", "020100")});
  compare("default.TXT", 11);  // QSO: freq mo date time call rst exch call rst exch
}

TEST_F(CabrilloGoldenTest, ArrlDxFromOutsideWve) {
  // Shipped definition 6 writes the ARRL DX log from outside W/VE, with the worked stations'
  // states taken from TRACK.
  useShipped(6);
  entry("ARRL-DX-CW", "DX", std::string(SINGLE_OP) + "LOW ;CW                  ;ONE       ", "DL1ABC");
  openLog({Q("W1AW", "14.025").reports("599 100", "599 CT").at("20240217", "120000").withTrack("CT"),
           Q("VO1ABC", "7.010").reports("599 100", "599").at("20240217", "110000").withTrack("NL"),
           Q("KP4/W1ABCDEF", "21.030").reports("599 100", "599 MA").at("20240218", "000000").withTrack("MA"),
           Q("VE3XYZ", "14.070", "FT8").reports("599 100", "599 ON").at("20240217", "130000").withTrack("ON")});
  compare("dxside.TXT", 11);
}

TEST_F(CabrilloGoldenTest, CqWpx) {
  useShipped(2);
  entry("CQ-WPX-CW", "CT", "SINGLE-OP           ;20M                 ;LOW ;CW                  ;ONE       ");
  // JA1XYZ's received serial "1234567" is longer than its column, and the VK3ABC QSO has no
  // frequency.
  openLog({Q("DL1ABC", "14.025").reports("599", "599 1234").withSerial("3").at("20240526", "003000"),
           Q("JA1XYZ", "14.030").reports("599", "599 1234567").withSerial("1").at("20240525", "000100"),
           Q("OH2BH", "14.080", "RTTY").reports("599", "599 7").withSerial("2").at("20240525", "120000"),
           Q("VK3ABC", "").reports("599", "599 42").withSerial("4").at("20240526", "010000"),
           Q("UA9XYZ", "14.074", "FT4").reports("599", "599 888").withSerial("5").at("20240526", "020000")});
  compare("wpx.TXT", 11);
}

TEST_F(CabrilloGoldenTest, CaliforniaQsoPartyInThePartyLayout) {
  useShipped(3);
  entry("CA-QSO-PARTY", "CT", std::string(SINGLE_OP) + "LOW ;MIXED               ;ONE       ");
  // The LSB QSO is logged under 7 MHz, the portable call KH6/K6ABCDEF fills its column, and
  // received numbers run from 7 to 1234.
  openLog({Q("W6BB", "7.240", "LSB").reports("CT", "LANG 7").withSerial("2").withTrack("LANG").at("20241005", "170000"),
           Q("K6AAA", "14.035").reports("CT", "SCLA 12").withSerial("1").withTrack("SCLA").at("20241005", "160500"),
           Q("KH6/K6ABCDEF", "21.040").reports("CT", "SDIE 1234").withSerial("3").withTrack("SDIE")
               .at("20241006", "000000"),
           Q("N6DIG", "14.080", "PSK31").reports("CT", "ALAM 99").withSerial("4").withTrack("ALAM")
               .at("20241006", "010000")});
  compare("party.TXT", 11);  // QSO: freq mo date time call nr qth call nr qth
}

TEST_F(CabrilloGoldenTest, ArrlJuneVhfInTheDefaultLayout) {
  useShipped(4);
  entry("ARRL-VHF-JUN", "CT", "SINGLE-OP           ;LIMITED             ;LOW ;MIXED               ;ONE       ",
        "K1ABC/R");
  // The grids include a six-character one ("FN42HN"), reports of 59 and -10 instead of grids, and
  // a rover call.
  openLog({Q("W2XYZ", "144.200", "USB").reports("FN31", "FN20").withGrid("FN20").at("20240608", "190000"),
           Q("K1ABC", "50.125", "USB").reports("FN31", "59").withGrid("FN42HN").at("20240608", "180000"),
           Q("K1TEN/R", "432.100", "CW").reports("599 FN31", "559").withGrid("FN32").at("20240609", "020000"),
           Q("W1FT", "50.313", "FT8").reports("FN31", "-10").withGrid("FN43").at("20240608", "183000"),
           Q("N1FM", "146.550", "FM").reports("FN31", "59").withGrid("FN41").at("20240608", "200000")});
  compare("vhf.TXT", 9);  // QSO: freq mo date time call grid call grid
}

TEST_F(CabrilloGoldenTest, SweepstakesLayoutWithTheStationCategory) {
  useShipped(5);
  entry("ARRL-SS-CW", "CT", std::string(SINGLE_OP) + "LOW ;CW                  ;ONE       ", "KA1ABC/W1AW");
  // Received reports carry their serials right-aligned with leading blanks. KA5WSS/ARRL and serial
  // 1234 fill their columns.
  openLog({Q("N6XX", "7.030").reports("A-72-CT", " 123-Q-60").withSerial("2").withTrack("SCV").at("20241102", "220000"),
           Q("K1ABC", "14.030").reports("A-72-CT", "  12-B-85").withSerial("1").withTrack("EMA").at("20241102", "210000"),
           Q("KA5WSS/ARRL", "21.030").reports("A-72-CT", "1234-U-99").withSerial("1234").withTrack("STX")
               .at("20241103", "010000"),
           Q("W7DIG", "14.070", "PSK31").reports("A-72-CT", "   7-A-01").withSerial("3").withTrack("WWA")
               .at("20241102", "230000")});
  compare("sweepstakes.TXT", 15);  // QSO: freq mo date time call nr p ck sec call nr p ck sec
}

TEST_F(CabrilloGoldenTest, IotaLayout) {
  // IOTA becomes the multiplier field, and the iota and transmitter id fields are set on the
  // records directly, since Q has no setter for them.
  define("IOTA", "IOTA");
  entry("RSGB-IOTA", "DX", std::string(SINGLE_OP) + "LOW ;MIXED               ;TWO       ");
  QsoRecord a = Q("GM3ABC", "14.030").reports("599 NA-046", "599-012").withSerial("1").record();
  a.set(qso::iota, "EU-005");
  // The two QSOs carry transmitter ids 1 and 0, matching the TWO transmitter category.
  a.set(qso::transmitterId, "1");
  QsoRecord b = Q("F5XYZ", "14.260", "USB").reports("59 NA-046", "59 7").withSerial("2").record();
  b.set(qso::iota, "EU-064");
  b.set(qso::transmitterId, "0");
  openRecords({a, b});
  compare("iota.TXT", 14);  // QSO: freq mo date time call rst nr exch call rst nr exch t
}

TEST_F(CabrilloGoldenTest, TenTenLayoutAndHeader) {
  define("Ten-Ten Contest", "TEN");
  // Only the first category part, "INDIVIDUAL", is given, padded to 20 and closed by a semicolon.
  entry("10-10 WINTER PHONE", "4711", PADRIGHT("INDIVIDUAL", 20) + ";");
  QsoRecord a = Q("K1ABC", "28.400", "SSB").reports("HIRAM CT", "BOB MA").record();
  a.set(qso::tenTen, "65432");
  QsoRecord b = Q("N5XX", "28.450", "USB").reports("HIRAM CT", "JO TX").record();
  b.set(qso::tenTen, "7");
  openRecords({a, b});
  compare("tenten.TXT", 13);
}

TEST_F(CabrilloGoldenTest, CanadaLayoutHasNoLocationLine) {
  // The two QSOs cover a received report glued to its province ("599ON") with a TRACK value, and a
  // phone one split at a blank.
  define("RAC CANADA DAY");
  entry("CANADA DAY", "CT", std::string(SINGLE_OP) + "LOW ;MIXED               ;ONE       ");
  openLog({Q("VE3ABC", "14.030").reports("599 CT", "599ON").withTrack("ON"),
           Q("VE7XYZ", "14.250", "USB").reports("59 CT", "59 BC")});
  compare("canada.TXT", 11);
}

// ---- The file as a whole ----------------------------------------------------------------

TEST_F(CabrilloTest, TheHeaderHasItsLinesForEveryVariant) {
  struct Case {
    std::string setup, cabrilloName;
    int lines;
    bool station;
  };
  // Header lines are counted up to the first QSO line. CATEGORY-STATION: FIXED appears for the
  // Sweepstakes setup and for "My VHF Contest" but not "My vhf Contest", so the setup name is
  // matched case-sensitively.
  const Case cases[] = {
      {"X", "ARRL-DX-CW", 23, false},           {"X", "CANADA WINTER", 22, false},
      {"Ten-Ten Contest", "10-10 SPRINT", 23, false}, {"Ten-Ten Contest", "CANADA DAY", 23, false},
      {"ARRL Sweepstakes - CW", "ARRL-SS-CW", 24, true}, {"My VHF Contest", "ARRL-VHF-SEP", 24, true},
      {"My vhf Contest", "ARRL-VHF-SEP", 23, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cabrilloName);
    define(c.setup);
    openLog({Q("K1ABC")});
    cabrillo.set(cab::contestName, c.cabrilloName);
    cabrillo.set(cab::stationCall, "W1AW");
    // The previous variant's file names another contest. Left in place it would raise the
    // overwrite question.
    stdfs::remove(folder / "Output/W1AW.TXT");  // each variant written afresh
    CABRILLOWRITE();
    const std::string file = read("Output/W1AW.TXT");
    const std::size_t header = file.find("QSO: ");
    ASSERT_NE(header, std::string::npos);
    // Counting '\n' before "QSO: " gives the number of header lines.
    EXPECT_EQ(std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(header), '\n'), c.lines);
    EXPECT_EQ(file.find("CATEGORY-STATION: FIXED") != std::string::npos, c.station);
  }
}

TEST_F(CabrilloTest, TheFileIsNamedAfterTheStationCallOnly) {
  // Calls are trimmed and upper-cased. Every character other than letters, digits, '-' and '_'
  // becomes '_', and an empty call gives NOCALL. "../../etc/x" turns its six leading characters
  // into six underscores, so the name stays inside the output folder.
  const std::pair<std::string, std::string> cases[] = {
      {"DL/N0CALL/P", "DL_N0CALL_P.TXT"}, {"../../etc/x", "______ETC_X.TXT"}, {" w1aw ", "W1AW.TXT"},
      {"", "NOCALL.TXT"},                  {"A B", "A_B.TXT"},                {"K1-X_Y", "K1-X_Y.TXT"}};
  for (const auto& [call, name] : cases) {
    cabrillo.set(cab::stationCall, call);
    EXPECT_EQ(cabrilloFilePath(), outputFolder() + name);
  }
}

// Three rows of the score box are checked for each case.
TEST_F(CabrilloTest, TheScoreBoxSaysHowTheScoreCameAbout) {
  define("X");
  openLog({Q("K1ABC")});
  cabrillo.set(cab::stationCall, "W1AW");
  struct Case {
    std::string score;
    bool estimated;
    int row;
    std::string text;
  };
  const Case cases[] = {
      {"600", true, 29, "Your score for this contest has been ESTIMATED based on a count"},
      {"600", false, 31, "Your ACTUAL SCORE as you entered it on the Cabrillo"},
      {"6", false, 29, "NO CONTEST SCORE WAS ENTERED IN YOUR CABRILLO FILE!"},
  };
  for (const Case& c : cases) {
    cabrillo.set(cab::claimedScore, c.score);
    // -1 marks an estimated score, 0 one the operator entered. 3 multipliers times 200 QSO points
    // gives the estimate of 600.
    results.scoreEstimated = c.estimated ? -1 : 0;
    results.scoreMultipliers = 3;
    results.scoreQsoPoints = 200;
    CABRILLOWRITE();
    // text(row, column, width) reads the screen. Each case expects its own opening sentence at row
    // 29 or 31, column 8.
    EXPECT_EQ(text(c.row, 8, static_cast<int>(c.text.size())), c.text);
    if (c.estimated) {
      EXPECT_EQ(TRIM(text(30, 8, 50)), "of 3 multipliers and 200 QSO points.");
      EXPECT_EQ(TRIM(text(32, 8, 50)), "The ESTIMATED SCORE is 600.");  // the score, not its field
    } else if (c.score.size() > 1) {
      EXPECT_EQ(TRIM(text(32, 8, 50)), "information menu is 600.");
    }
  }
  // messages is not cleared between cases, so the three writes leave three. The first begins with
  // the path message, whose "\\n" is a backslash and n, not a newline.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].rfind("Cabrillo results are written to file:\\n" + fs::resolve(outputFolder()) + "W1AW.TXT", 0),
            0u);
}

// The file of the station call written for another contest, or holding no Cabrillo log, is
// replaced only when the operator says so; No leaves it as it was and writes nothing. The
// log of the same contest is written again without a question.
TEST_F(CabrilloTest, AFileOfAnotherContestIsReplacedOnlyWhenTheOperatorSaysSo) {
  define("X");
  openLog({Q("K1ABC")});
  cabrillo.set(cab::stationCall, "W1AW");
  cabrillo.set(cab::contestName, "ARRL-DX-CW");
  // The first write creates the file. The second, for the same contest, must not ask anything.
  CABRILLOWRITE();
  CABRILLOWRITE();  // the same contest again
  EXPECT_TRUE(questions.empty());
  const std::string arrl = read("Output/W1AW.TXT");
  EXPECT_NE(arrl.find("CONTEST: ARRL-DX-CW"), std::string::npos);
  struct Case {
    std::string before, contest;
    Answer answer;
    std::string heldAs;
    bool replaced;
  } cases[] = {
      {arrl, "CQ-WPX-CW", Answer::No, "holds the Cabrillo log of ARRL-DX-CW.", false},
      {arrl, "CQ-WPX-CW", Answer::Yes, "holds the Cabrillo log of ARRL-DX-CW.", true},
      {"My notes of the weekend\r\n", "CQ-WPX-CW", Answer::No, "holds a file that is no Cabrillo log.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldAs);
    // Each case starts from a given file: an ARRL-DX-CW log, or plain notes.
    folder.write("Output/W1AW.TXT", c.before);
    cabrillo.set(cab::contestName, c.contest);
    questions.clear();
    messages.clear();
    // The prompt stub answers the single question with the queued answer.
    prompts.answers = {c.answer};
    CABRILLOWRITE();
    ASSERT_EQ(questions.size(), 1u);
    // The question names the resolved path, says whether the file holds another contest's log or
    // no Cabrillo log at all, and names the new contest.
    EXPECT_EQ(questions[0], "The file " + fs::resolve(outputFolder()) + "W1AW.TXT " + c.heldAs +
                                "\\n\\nYou will OVERWRITE it with the log of CQ-WPX-CW - proceed");
    if (c.replaced) {
      EXPECT_NE(read("Output/W1AW.TXT").find("CONTEST: CQ-WPX-CW"), std::string::npos);
      EXPECT_EQ(messages.size(), 1u);  // where it was written
    } else {
      // On No the bytes stay exactly as they were and no message is shown.
      EXPECT_EQ(read("Output/W1AW.TXT"), c.before);
      EXPECT_TRUE(messages.empty());
    }
  }
}

TEST_F(CabrilloTest, AFailedWriteIsToldAndNothingElseHappens) {
  define("X");
  openLog({Q("K1ABC")});
  cabrillo.set(cab::stationCall, "W1AW");
  // A directory at the file's path makes the write fail.
  stdfs::create_directories(folder / "Output/W1AW.TXT");
  const std::string marker = folder / "editor-ran";
  // The editor script leaves a marker file when it runs, so the marker's absence shows the editor
  // was never started.
  folder.write("editor.sh", "#!/bin/sh\ntouch '" + marker + "'\n");
  ::chmod((folder / "editor.sh").c_str(), 0755);
  ::setenv("VISUAL", (folder / "editor.sh").c_str(), 1);
  CABRILLOWRITE();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("W1AW.TXT"), std::string::npos);
  EXPECT_TRUE(messages.empty());
  // After the failure only the error is shown: no path message and no editor.
  EXPECT_FALSE(stdfs::exists(marker));
}

TEST_F(CabrilloTest, TheEditorGetsThePathAsOneArgument) {
  define("X");
  openLog({Q("K1ABC")});
  cabrillo.set(cab::stationCall, "W1AW");
  const std::string record = folder / "args.txt";
  // The script writes each argument it gets on its own line in brackets, showing how the path
  // arrived.
  folder.write("editor.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + record + "'\n");
  ::chmod((folder / "editor.sh").c_str(), 0755);

  // $VISUAL with an argument of its own; the path is never given to a shell.
  ::setenv("VISUAL", ((folder / "editor.sh") + " -n").c_str(), 1);
  // "$VISUAL -n" is split into program and argument, and the path follows as a separate argument.
  CABRILLOWRITE();
  EXPECT_EQ(read("args.txt"), "[-n]\n[" + fs::resolve(outputFolder()) + "W1AW.TXT]\n");

  // No $VISUAL: $EDITOR.
  ::setenv("VISUAL", "", 1);
  ::setenv("EDITOR", (folder / "editor.sh").c_str(), 1);
  // The station call holds a semicolon and a blank. It becomes W1AW_TOUCH_X, and the editor still
  // sees one argument.
  cabrillo.set(cab::stationCall, "W1AW;touch X");
  CABRILLOWRITE();
  ::unsetenv("EDITOR");
  EXPECT_EQ(read("args.txt"), "[" + fs::resolve(outputFolder()) + "W1AW_TOUCH_X.TXT]\n");

  // An editor that cannot be started is told.
  ::setenv("VISUAL", "no-such-editor-anywhere", 1);
  // An editor that cannot be started yields exactly one error naming it. The earlier writes raised
  // none.
  CABRILLOWRITE();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no-such-editor-anywhere"), std::string::npos);

  // No editor at all: the desktop's viewer; where it shows nothing, the file is named.
  ::unsetenv("VISUAL");
  // A fake xdg-open placed first on PATH ends with status 4, standing for a desktop that shows
  // nothing.
  folder.write("bin/xdg-open", "#!/bin/sh\nexit 4\n");
  ::chmod((folder / "bin/xdg-open").c_str(), 0755);
  {
    // ScopedEnv puts PATH back when the block ends.
    const zol::testing::ScopedEnv path("PATH", folder / "bin");
    messages.clear();
    CABRILLOWRITE();
    // The opener's answer is told from the tick: nothing waited for it.
    for (int i = 0; i < 250 && messages.size() < 2; ++i) {
      tellWhatOpened();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ASSERT_EQ(messages.size(), 2u);
  // The first message is the write itself, the second names xdg-open's exit status and the path
  // where the file is kept.
  EXPECT_EQ(messages[1], "No viewer of the desktop could show the Cabrillo results file (xdg-open ended with 4).\\n"
                         "It is kept as " + fs::resolve(outputFolder()) + "W1AW_TOUCH_X.TXT");
}

}  // namespace
}  // namespace zol::contest::testing
