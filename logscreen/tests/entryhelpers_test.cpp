// What the QSO being entered takes from elsewhere: the prior QSO with the station, and
// the result of a callsign look-up as the next draw takes it over.
#include <gtest/gtest.h>

#include <string>

#include "common/basic.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/logscreen.h"
#include "logscreen/tests/logscreen_fixture.h"
#include "lookup/state.h"

namespace zol::logscreen {
namespace {

class EntryHelpers : public testing::LoggingScreenTest {
 protected:
  void SetUp() override {
    LoggingScreenTest::SetUp();
    writeLogbook("MYLOG", {});
    openOnScreen();
  }
};

// The station's data of the prior QSO replaces what the screen holds; country, TRACK and
// INFO only fill empty fields; nothing of this QSO's own (reports, QSL letters, frequency,
// mode, times) changes.
TEST_F(EntryHelpers, APriorQsoGivesItsStationsDataAndLeavesThisQsosOwn) {
  QsoRecord& prior = logbook::fileQso();
  prior.blank();
  struct Case { qso::Field field; const char* prior; const char* screen; const char* after; };
  const Case cases[] = {
      {qso::name, "HIRAM", "BOB", "HIRAM"},          {qso::qth, "NEWINGTON", "", "NEWINGTON"},
      {qso::state, "CT", "MA", "CT"},                {qso::tenTen, "1234", "", "1234"},
      {qso::iota, "NA-046", "", "NA-046"},           {qso::qslVia, "W1MGR", "", "W1MGR"},
      {qso::county, "Hartford", "", "Hartford"},     {qso::grid, "FN31PR", "FN42", "FN31PR"},
      {qso::cqZone, "05", "04", "05"},               {qso::wpxPrefix, "W1", "", "W1"},
      {qso::country, "United States", "Canada", "Canada"},
      {qso::trackField, "DIPOLE", "", "DIPOLE"},     {qso::infoField, "OLD INFO", "NEW INFO", "NEW INFO"},
      {qso::reportSent, "599", "57", "57"},          {qso::qslSent, "Y", "P", "P"},
      {qso::qslRcvd, "Y", "N", "N"},                 {qso::frequency, "7.025", "14.025", "14.025"},
      {qso::mode, "CW", "SSB", "SSB"},               {qso::qsoDate, "20200101", "20261214", "20261214"},
  };
  for (const Case& c : cases) {
    prior.set(c.field, c.prior);
    qso().set(c.field, c.screen);
  }
  prior.set(qso::dxccPrefix, std::string("K\0\0", 3));  // a prefix a damaged record filled with NULs
  lookup::result.addressLines[1] = "12 Elm St";
  PASTEPRIORQSO();
  for (const Case& c : cases) EXPECT_EQ(qso().get(c.field), c.after) << c.prior;
  EXPECT_EQ(std::string(qso().raw(qso::dxccPrefix)), PADRIGHT("K", 8));
  // The look-up's extras on row 2 were of the station it found, not of this one.
  EXPECT_EQ(TRIM(lookup::result.addressLines[1]), "");
}

// The look-up result is taken over at the next draw: the empty fields for a plain call
// (or one of a QRP station), the name alone for a portable call, nothing for a QSL
// manager's call; the IOTA reference whatever was typed, the grid only into one shorter
// than a square.
TEST_F(EntryHelpers, ALookUpResultFillsWhatItsCallAllows) {
  struct Case {
    const char* call;
    bool forManager;
    const char* grid;  // typed before
    const char *name, *qth, *state, *gridAfter, *iota;
  };
  const Case cases[] = {
      {"W1AW", false, "", "Hiram", "Newington", "CT", "FN31PR", "NA-046"},
      {"W1AW/QRP", false, "FN3", "Hiram", "Newington", "CT", "FN31PR", "NA-046"},
      {"W1AW", false, "FN42", "Hiram", "Newington", "CT", "FN42", "NA-046"},
      {"W1AW/4", false, "", "Hiram", "", "", "", "EU-005"},
      {"W1AW", true, "", "", "", "", "", "EU-005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + (c.forManager ? " manager" : ""));
    qso().blank();
    qso().set(qso::callsign, c.call);
    qso().set(qso::grid, c.grid);
    qso().set(qso::iota, "EU-005");
    lookup::CallbookResult& r = lookup::result;
    r = lookup::CallbookResult{};
    r.name = "Hiram", r.city = "Newington", r.state = "CT", r.grid = "fn31pr", r.iota = "NA-046";
    r.forQslManager = c.forManager;
    r.pending = true;
    DRAWQSOFIELDS();
    EXPECT_FALSE(r.pending);
    EXPECT_EQ(qso().get(qso::name), c.name);
    EXPECT_EQ(qso().get(qso::qth), c.qth);
    EXPECT_EQ(qso().get(qso::state), c.state);
    EXPECT_EQ(qso().get(qso::grid), c.gridAfter);
    EXPECT_EQ(qso().get(qso::iota), c.iota);
  }
}

TEST_F(EntryHelpers, AModeOfFiveCharactersKeepsItsFifthApart) {
  struct Case { const char* mode; const char* stored; const char* ext; };
  for (const Case& c : {Case{"PSK31", "PSK3", "1"}, Case{"CW", "CW", ""}, Case{"PSK125", "PSK1", "2"}}) {
    std::string mode = c.mode;
    PUTMODE(mode);
    EXPECT_EQ(qso().get(qso::mode), c.stored);
    EXPECT_EQ(qso().get(qso::modeExt), c.ext);
  }
}

}  // namespace
}  // namespace zol::logscreen
