// The award prints write each record line at the width of its fields: a field that ends a
// line blank (no check, no comment, no QSL letter) keeps its blanks in PRINT.TXT.
#include <functional>

#include "awards/awards.h"
#include "awards/county.h"
#include "awards/iota.h"
#include "awards/tenten.h"
#include "awards/tests/award_fixture.h"
#include "awards/vucc.h"
#include "awards/was.h"
#include "awards/waz.h"
#include "awards/wpx.h"
#include "common/basic.h"
#include "common/librecords.h"

namespace zol::awards::testing {
namespace {

class AwardPrints : public AwardTest {
 protected:
  // The line of PRINT.TXT that holds `text` (without its CR LF), or "?" when none does.
  std::string printedLineWith(const std::string& text) const {
    const std::string printed = readFile(home() + "Output/PRINT.TXT");
    const std::size_t at = printed.find(text);
    if (at == std::string::npos) return "?";
    const std::size_t start = printed.rfind('\n', at) + 1;
    return printed.substr(start, printed.find("\r\n", at) - start);
  }
};

TEST_F(AwardPrints, RecordLinesKeepTheBlanksOfTheirLastFields) {
  shell::settings.MyCall = "W1AW";
  shell::settings.WasBand = shell::settings.WazBand = "ALL";
  shell::settings.WasMode = shell::settings.WazMode = "MIXED";
  shell::settings.VuccBand = "144";
  IotaLibRecord island;
  island.set(iotalib::iotaKey, IotaLibRecord::keyOf("NA-046"));
  island.set(iotalib::callPrefix, "W1");
  island.set(iotalib::islandName, "Nantucket");
  folder.write("IOTA.LIB", island.write());
  folder.write("COUNTIES.LIB", PADRIGHT("MA Essex", 23) + "\r\n" + PADRIGHT("MA Nantucket", 23) + "\r\n");
  // Worked, not checked, no comment: every record line ends in blanks.
  writeLog("WIDE", std::vector<Q>{});
  open("WIDE");
  for (const Q& q : {Q{"W1HF", "20240101", "28.400", "SSB", "", "Y", "Y"}, Q{"W1VHF", "20240102", "144.200", "SSB", "", "Y", "Y"}}) {
    QsoRecord r = q.with(qso::tenTen, "500")
                      .with(qso::iota, "NA-046")
                      .with(qso::state, "MA")
                      .with(qso::cqZone, "05")
                      .with(qso::grid, "FN42")
                      .with(qso::wpxPrefix, "W1")
                      .record();
    UPDATEAWARDS(r);
  }
  WASCREATE();
  WAZCREATE();
  struct Case {
    const char* award;
    std::function<void()> print;
    std::string lineWith;
    std::size_t width;
  };
  const std::string band = "144";
  const Case cases[] = {
      {"Ten-Ten", TENTENPRINT, "W1HF", 81},
      {"IOTA", IOTAPRINT, "NA-046", 82},
      {"WAS", WASRECORDPRINT, "Massachusetts", 81},
      {"WAZ", WAZRECORDPRINT, "W1HF", 76},
      {"county", [] {
         LOADCOUNTYLIB();
         COUNTYRECORDPRINT();
       },
       "Essex", 79},
      // twice the indent, the grid, 7, callsign 15, 2, date 15, the band, 1, mode 4, 7,
      // letter, 9, check
      {"VUCC", VUCCRECORDPRINT, "W1VHF", 10 + 4 + 7 + 15 + 2 + 15 + band.size() + 1 + 4 + 7 + 1 + 9 + 1},
      // 11 blanks, the grid, 9 blanks, 11 letters each with 4 blanks, one more after 4 of them
      {"VUCC QSL summary", VUCCQSLSUMMARYPRINT, "FN42", 11 + 4 + 9 + 11 * 5 + 4},
      {"WPX", [this] {
         prompts.answer(false);
         WPXRECORDPRINT();
       },
       "W1HF", 6 + 7 * 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.award);
    if (std::string(c.award) == "WPX") script->key("Enter");  // the key after the print
    c.print();
    EXPECT_EQ(printedLineWith(c.lineWith).size(), c.width) << "[" << printedLineWith(c.lineWith) << "]";
  }
}

}  // namespace
}  // namespace zol::awards::testing
