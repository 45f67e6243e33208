// The award status panel of the logging screen: the band grid and its cell letters for
// DXCC, WAS and WAZ, the lines of the right part, the highlight of the current band, the
// four lines of the awards view, and award files that are only read, never made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "awards/award_file.h"
#include "awards/county.h"
#include "awards/iota.h"
#include "cluster/state.h"
#include "awards/records.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/files.h"
#include "common/librecords.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "logscreen/panels.h"
#include "logscreen/state.h"
#include "logscreen/statuslines.h"
#include "logscreen/tests/logscreen_fixture.h"
#include "lookup/state.h"
#include "platform/console/console.h"
#include "shell/state.h"

namespace zol::logscreen {
namespace {

namespace fsys = std::filesystem;
using awards::AwardRecord;
using awards::AwardSlot;

class StatusPanel : public testing::LoggingScreenTest {
 protected:
  void SetUp() override {
    LoggingScreenTest::SetUp();
    writeLogbook("MYLOG", {});
    openOnScreen();
    shell::settings.BottomWindowMode = 3;
    shell::settings.UsaEntityName = "United States";
  }

  static std::string awardPath(logbook::AwardFile f) { return awards::files.AwardFileNames[f]; }
  static void writeRecords(const std::string& path, const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static AwardSlot slot(const std::string& call, const std::string& letter, const std::string& check) {
    AwardSlot s;
    s.set(awards::slot::callsign, call);
    s.set(awards::slot::qslLetter, letter);
    s.set(awards::slot::checkMark, check);
    return s;
  }
  // A grid record whose every slot holds a different call, so that a cell shows which
  // record it came from.
  static std::string markedRecord(const std::string& key, const std::string& letter) {
    AwardRecord r = AwardRecord::make(key);
    for (int m = 1; m <= 3; ++m)
      for (int b = 1; b <= 11; ++b) r.setSlot(m, b, slot("X" + key, letter, " "));
    return r.write();
  }
  void onScreen(const std::string& call, const std::string& dxcc, const std::string& country = "") {
    qso().blank();
    qso().set(qso::callsign, call);
    qso().set(qso::dxccPrefix, dxcc);
    qso().set(qso::frequency, "14.025");
    qso().set(qso::mode, "CW");
    logbook::found.CurrentCountry = country;
  }
  static char cell(int mode, int band) { return console::current().cell(22 + mode, 4 * band + 4).ch; }
  static int colourAt(int row, int col) { return console::current().cell(row, col).attr; }
};

TEST_F(StatusPanel, DxccGridShowsEachSlotsStatus) {
  struct Case { int mode, band; const char* call; const char* letter; const char* check; char shown; };
  const Case cases[] = {
      {1, 1, "K1AA", "N", "A", 'A'},  {1, 2, "K1AB", "Q", "Y", 'A'},   {1, 3, "K1AC", " ", "\xFB", 'A'},
      {2, 4, "K1AD", "N", " ", 'W'},  {2, 5, "K1AE", " ", " ", 'W'},   {3, 6, "K1AF", "Q", " ", 'Q'},
      {3, 7, "", " ", " ", ' '},      {3, 11, "K1AG", "L", " ", 'L'},
  };
  AwardRecord k = AwardRecord::make("K");
  for (const Case& c : cases) k.setSlot(c.mode, c.band, slot(c.call, c.letter, c.check));
  writeRecords(awards::files.DxccFileName,
               {markedRecord("DL", "D"), markedRecord("JA", "J"), k.write(), markedRecord("VE", "V"),
                markedRecord("ZS", "Z")});
  onScreen("W1AW", "K", "United States");
  DRAWSTATUSPANEL();

  EXPECT_EQ(text(20, 1, 21), "\xC4 DXCC - QSL STATUS \xC4");
  EXPECT_EQ(row(21).substr(0, 50),
            "     \xB3" "160\xB3 80\xB3 40\xB3 30\xB3 20\xB3 17\xB3 15\xB3 12\xB3 10\xB3 6 \xB3 2+\xB3");
  EXPECT_EQ(row(22).substr(0, 10), "\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC5");
  EXPECT_EQ(row(22)[49], '\xB4');
  EXPECT_EQ(row(24).substr(0, 10), " CW  \xB3   \xB3");
  EXPECT_EQ(text(25, 52, 26), "DXCC Prefix  = K          ");
  EXPECT_EQ(text(21, 52, 28), PADRIGHT("W1AW - United States", 28));
  for (const Case& c : cases) EXPECT_EQ(cell(c.mode, c.band), c.shown) << c.mode << "/" << c.band;

  // The keys at both ends of the file and between its records.
  struct Key { const char* key; const char* line; char cell; };
  const Key keys[] = {{"DL", "DXCC Prefix  = DL", 'D'}, {"ZS", "DXCC Prefix  = ZS", 'Z'},
                      {"VE", "DXCC Prefix  = VE", 'V'}, {"G", "DXCC PREFIX (BAD?) = G", ' '},
                      {"ZZ", "DXCC PREFIX (BAD?) = ZZ", ' '}, {"A", "DXCC PREFIX (BAD?) = A", ' '}};
  for (const Key& key : keys) {
    onScreen("Q1XYZ", key.key, "Somewhere");
    DRAWSTATUSPANEL();
    EXPECT_EQ(RTRIM(text(25, 52, 28)), key.line);
    EXPECT_EQ(cell(2, 5), key.cell) << key.key;
  }
}

// The right part: the callsign with its country, a state's name for the U.S. and Canada
// only, and the grid square with its subsquare in lower case.
TEST_F(StatusPanel, CountryStateAndGridLines) {
  struct Case { const char* call; const char* state; const char* country; const char* grid; const char* line; const char* gridLine; };
  const Case cases[] = {
      {"W1AW", "CT", "United States", "", "W1AW - Connecticut, United States", ""},
      {"VE3ABC", "ON", "Canada", "", "VE3ABC - Ontario, Canada", ""},
      {"DL1ABC", "BY", "Germany", "JO62QM", "DL1ABC - Germany", "Grid Square  = JO62qm"},
      {"K", "", "United States", "FN31", "United States", "Grid Square  = FN31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    onScreen(c.call, "K", c.country);
    qso().set(qso::state, c.state);
    qso().set(qso::grid, c.grid);
    logbook::found.LastGrid.clear();
    DRAWSTATUSPANEL();
    EXPECT_EQ(text(21, 52, 28), LEFT(PADRIGHT(c.line, 28), 28));
    EXPECT_EQ(RTRIM(text(26, 52, 28)), c.gridLine);
  }
  // Without an entity the right part stays empty.
  onScreen("W1AW", "", "United States");
  DRAWSTATUSPANEL();
  EXPECT_EQ(TRIM(text(21, 51, 30)), "");
}

TEST_F(StatusPanel, ADeletedEntityHasNoDistance) {
  // A deleted entity's record holds its dates where a position would be.
  PrefixLibRecord deleted;
  deleted.set(prefixlib::callPrefix, "Y2");
  deleted.set(prefixlib::entityKey, "DM");
  deleted.set(prefixlib::countryName, "German Democratic Rep.");
  deleted.set(prefixlib::deletedCqZone, "14");
  deleted.markDeleted();
  deleted.set(prefixlib::dateOn, "19730917");
  deleted.set(prefixlib::dateOff, "19901002");
  logbook::found.PrefixRecordBuffer = deleted;
  onScreen("Y21ABC", "DM", "German Democratic Rep.");
  DRAWSTATUSPANEL();
  EXPECT_EQ(logbook::found.DistanceKm, 0);
  EXPECT_EQ(TRIM(text(23, 52, 28)), "Distance = (?)");
}

TEST_F(StatusPanel, WasAndWazGridsTakeTheRecordOfTheStateOrZone) {
  std::vector<std::string> records;
  for (int n = 1; n <= 40; ++n) records.push_back(markedRecord(std::to_string(n), std::string(1, static_cast<char>('a' + n % 26))));
  writeRecords(awardPath(logbook::WAS_FILE), records);
  writeRecords(awardPath(logbook::WAZ_FILE), records);
  struct Case { int view; const char* state; const char* zone; const char* title; char cell; };
  const Case cases[] = {
      {2, "CT", "", "State = CT", 'h'},   // the 7th entry of STATES.LIB
      {2, "AK", "", "State = AK", 'b'},   {2, "ZZ", "", "", ' '},
      {3, "", "5", "CQ Zone = 5", 'f'},   {3, "", "40", "CQ Zone = 40", 'o'},
      {3, "", "41", "", ' '},             {3, "", "0", "", ' '},
      {3, "", "99999999999999999999", "", ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + c.zone);
    onScreen("W1AW", "", "");
    qso().set(qso::state, c.state);
    qso().set(qso::cqZone, c.zone);
    shell::settings.AwardView = static_cast<std::int16_t>(c.view);
    DRAWSTATUSPANEL();
    EXPECT_EQ(text(20, 2, 18), c.view == 2 ? " WAS - QSL STATUS " : " WAZ - QSL STATUS ");
    EXPECT_EQ(RTRIM(text(25, 52, 28)), c.title);
    EXPECT_EQ(cell(1, 1), c.cell);
    EXPECT_EQ(cell(3, 11), c.cell);
  }
}

TEST_F(StatusPanel, CurrentBandCellIsHighlighted) {
  const int main = shell::colours.mainColor, high = shell::colours.highlightColor;
  struct Case { int view; const char* freq; const char* mode; int row, col; };
  const Case cases[] = {
      {1, "14.025", "CW", 24, 24},   {1, "3.795", "SSB", 23, 12},  {1, "28.074", "FT8", 25, 40},
      {1, "144.300", "SSB", 23, 48}, {1, "432.100", "CW", 24, 48}, {1, "5.357", "CW", 0, 0},
      {4, "50.125", "SSB", 24, 8},   {4, "432.100", "CW", 24, 20}, {4, "14.025", "CW", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.freq) + " view " + std::to_string(c.view));
    shell::settings.AwardView = static_cast<std::int16_t>(c.view);
    onScreen("W1AW", "K", "United States");
    qso().set(qso::grid, "FN31");
    DRAWSTATUSPANEL();
    // The grid as drawn has no highlight; the band's cell gets it.
    qso().set(qso::frequency, c.freq);
    qso().set(qso::mode, c.mode);
    BANDSTATUSCOLOR();
    int highlighted = 0;
    for (int r = 23; r <= 26; ++r)
      for (int b = 1; b <= 11; ++b) {
        if (colourAt(r, 4 * b + 4) != high) continue;
        ++highlighted;
        EXPECT_EQ(r, c.row);
        EXPECT_EQ(4 * b + 4, c.col);
      }
    EXPECT_EQ(highlighted, c.row == 0 ? 0 : 1);
  }
  // The MASTER.LOG look-up switched on takes nothing from the highlight.
  lookup::callbook.MasterLogOn = -1;
  shell::settings.AwardView = 1;
  DRAWSTATUSPANEL();
  EXPECT_EQ(colourAt(24, 24), high);
  // A change of band gives the old cell back its colour.
  shell::settings.AwardView = 1;
  DRAWSTATUSPANEL();
  qso().set(qso::frequency, "7.025");
  BANDSTATUSCOLOR();
  qso().set(qso::frequency, "21.025");
  BANDSTATUSCOLOR();
  EXPECT_EQ(colourAt(24, 16), main);
  EXPECT_EQ(colourAt(24, 32), high);
}

// The awards view: county, Ten-Ten, IOTA and WPX lines from their files.
TEST_F(StatusPanel, AwardsViewLines) {
  shell::settings.AwardView = 5;
  awards::LOADCOUNTYLIB();  // the county file in the library's order
  {
    awards::AwardFile counties(awardPath(logbook::COUNTY_FILE), awards::CountyAwardRecord::SIZE);
    const std::int32_t n = awards::COUNTYFIND("MA Middlesex");
    ASSERT_GT(n, 0);
    std::string image;
    ASSERT_TRUE(counties.read(n, image));
    awards::CountyAwardRecord r = awards::CountyAwardRecord::read(image);
    r.set(awards::county::callsign, "W1XYZ");
    r.set(awards::county::qslLetter, "N");
    ASSERT_TRUE(counties.write(n, r.write()));
  }
  std::vector<std::string> tens;
  for (const char* number : {"7", "20", "100", "1500"}) {
    awards::TenTenRecord r;
    r.set(awards::tenten::tenTenNumber, number);
    r.set(awards::tenten::callsign, std::string("K") + number + "AB");
    r.set(awards::tenten::qsoDate, "20240115");
    r.set(awards::tenten::qslLetter, "Y");
    tens.push_back(r.write());
  }
  writeRecords(awardPath(logbook::TENTEN_FILE), tens);
  std::vector<std::string> islands;
  for (const char* key : {"3 EU-005", "3 EU-115", "4 NA-001"}) {
    awards::IotaAwardRecord r;
    r.set(awards::iota::iotaKey, key);
    if (std::string(key) != "3 EU-115") r.set(awards::iota::callsign, "G3ABC");
    r.set(awards::iota::qsoDate, "20230301");
    r.set(awards::iota::qslLetter, "Y");
    islands.push_back(r.write());
  }
  writeRecords(awardPath(logbook::IOTA_FILE), islands);
  std::vector<std::string> prefixes;
  for (const char* p : {"DL1", "JA1", "W1"}) {
    awards::WpxRecord r;
    r.set(awards::wpx::prefix, p);
    r.set(awards::wpx::callsign, std::string(p) + "ABC");
    prefixes.push_back(r.write());
  }
  writeRecords(awardPath(logbook::WPX_FILE), prefixes);

  struct Case { const char *state, *county, *tenTen, *iota, *wpx; const char *countyLine, *tenLine, *iotaLine, *wpxLine; };
  const Case cases[] = {
      {"MA", "Middlesex", "100", "EU-005", "W1", "Middlesex: W1XYZ QSL STATUS: W", "100 WORKED   K100AB on 20240115 QSL=Y",
       "EU-005: G3ABC, 20230301 QSL=Y", "W1 PREFIX WORKED:    W1ABC"},
      {"ma", "barnstable", "55", "EU-115", "DL9", "barnstable county NEEDED!", "55 This 10-10 is NEW!",
       "EU-115 ISLAND NEEDED!", "DL9 PREFIX is NEW!"},
      {"MA", "Nowhere", "7", "EU-1", "JA1", "Nowhere Not in Library", "7 WORKED     K7AB on 20240115 QSL=Y", "N/A",
       "JA1 PREFIX WORKED:   JA1ABC"},
      {"", "", "", "", "", "N/A", "N/A", "N/A", "N/A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.county);
    onScreen("W1AW", "K", "United States");
    qso().set(qso::state, c.state);
    qso().set(qso::county, c.county);
    qso().set(qso::tenTen, c.tenTen);
    qso().set(qso::iota, c.iota);
    qso().set(qso::wpxPrefix, c.wpx);
    DRAWSTATUSPANEL();
    EXPECT_EQ(text(20, 2, 21), " AWARDS - QSL STATUS ");
    EXPECT_EQ(text(22, 3, 10), "COUNTY..: ");
    EXPECT_EQ(text(25, 3, 10), "WPX.....: ");
    EXPECT_EQ(RTRIM(text(22, 13, 38)), c.countyLine);
    EXPECT_EQ(RTRIM(text(23, 13, 38)), c.tenLine);
    EXPECT_EQ(RTRIM(text(24, 13, 38)), c.iotaLine);
    EXPECT_EQ(RTRIM(text(25, 13, 38)), c.wpxLine);
  }
  // Without a callsign the view shows its labels only.
  onScreen("", "", "");
  qso().set(qso::tenTen, "100");
  DRAWSTATUSPANEL();
  EXPECT_EQ(RTRIM(text(23, 1, 50)), "  10-10...:");
}

// As the fields are typed the lines are written again without the panel being cleared:
// a shorter text leaves nothing of the one before, and the right part of the panel
// keeps what it shows.
TEST_F(StatusPanel, AwardLinesWrittenAgainLeaveNothingOfTheTextBefore) {
  shell::settings.AwardView = 5;
  awards::TenTenRecord ten;
  ten.set(awards::tenten::tenTenNumber, "128");
  ten.set(awards::tenten::callsign, "K2YYU");
  ten.set(awards::tenten::qsoDate, "20170722");
  ten.set(awards::tenten::qslLetter, "X");
  writeRecords(awardPath(logbook::TENTEN_FILE), {ten.write()});
  awards::IotaAwardRecord island;
  island.set(awards::iota::iotaKey, "3 EU-004");
  island.set(awards::iota::callsign, "EA6BD");
  island.set(awards::iota::qsoDate, "20150420");
  island.set(awards::iota::qslLetter, "R");
  writeRecords(awardPath(logbook::IOTA_FILE), {island.write()});
  awards::WpxRecord prefix;
  prefix.set(awards::wpx::prefix, "W1");
  prefix.set(awards::wpx::callsign, "W1RTP");
  writeRecords(awardPath(logbook::WPX_FILE), {prefix.write()});
  MHPRNTNT("Beam Heading", 24, 52, shell::colours.boxColor);
  const auto line = [&](int row) { return RTRIM(text(row, 13, 38)); };
  std::string s;
  for (const char* t : {"128", "99999", "128", ""}) TENTENSTATUSLINE(s = t);
  EXPECT_EQ(line(23), "N/A");
  s = "99999";
  TENTENSTATUSLINE(s);
  TENTENSTATUSLINE(s = "128");
  EXPECT_EQ(line(23), "128 WORKED   K2YYU on 20170722 QSL=X");
  for (const char* t : {"ZZ9", "W1"}) WPXSTATUSLINE(s = t);
  EXPECT_EQ(line(25), "W1 PREFIX WORKED:    W1RTP");
  for (const char* t : {"EU-004", "EU-0"}) SHOWIOTASTATUS(s = t);
  EXPECT_EQ(line(24), "N/A");
  SHOWIOTASTATUS(s = "EU-004");
  EXPECT_EQ(line(24), "EU-004: EA6BD, 20150420 QSL=R");
  EXPECT_EQ(text(24, 52, 12), "Beam Heading");
}

// A new library that drops counties or islands holding QSOs leaves their records after
// those of the library; the county and IOTA lines still find every key of the library,
// the last ones too, whether the library is loaded or not (as after a logbook is opened).
TEST_F(StatusPanel, AwardLinesFindEveryLibraryKeyPastRecordsKeptForDroppedOnes) {
  const auto three = [](int n) { return std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n); };
  std::vector<std::string> counties, islands;
  for (int i = 0; i < 500; ++i) counties.push_back("MA Town" + three(i));
  for (int i = 1; i <= 12; ++i) islands.push_back("EU-" + three(i));
  const auto writeLibraries = [&](std::size_t from) {
    std::string countyLib, iotaLib;
    for (std::size_t i = from; i < counties.size(); ++i) countyLib += PADRIGHT(counties[i], 23) + "\r\n";
    for (std::size_t i = from; i < islands.size(); ++i) {
      IotaLibRecord r;
      r.set(iotalib::iotaKey, IotaLibRecord::keyOf(islands[i]));
      r.set(iotalib::islandName, "Isle " + islands[i]);
      r.set(iotalib::recordEnd, "\r\n");
      iotaLib += r.write();
    }
    folder.write("COUNTIES.LIB", countyLib);
    folder.write("IOTA.LIB", iotaLib);
    awards::countyCount() = 0;
    awards::iotaCount() = 0;
    awards::LOADCOUNTYLIB();
    awards::IOTALOAD();
  };
  // Every county and island worked.
  writeLibraries(0);
  for (const auto& [path, size] : {std::pair{awardPath(logbook::COUNTY_FILE), awards::CountyAwardRecord::SIZE},
                                   std::pair{awardPath(logbook::IOTA_FILE), awards::IotaAwardRecord::SIZE}}) {
    const awards::AwardFile f(path, size);
    std::vector<std::string> records = f.readAll();
    ASSERT_FALSE(records.empty());
    for (std::string& r : records) r.replace(size == awards::CountyAwardRecord::SIZE ? 23 : 8, 6, "W1ABC ");
    ASSERT_TRUE(f.replace(records));
  }
  // The new libraries lack the first two of each: their records go to the end (told,
  // and Enter closes each box).
  script->keys("\r\r");
  writeLibraries(2);
  const std::vector<std::string> kept =
      awards::AwardFile(awardPath(logbook::COUNTY_FILE), awards::CountyAwardRecord::SIZE).readAll();
  ASSERT_EQ(kept.size(), 500u);
  ASSERT_EQ(TRIM(kept.back().substr(0, 23)), "MA Town001");
  for (const bool loaded : {true, false}) {
    SCOPED_TRACE(loaded ? "library loaded" : "library not loaded");
    if (!loaded) {
      awards::countyCount() = 0;
      awards::iotaCount() = 0;
    }
    for (std::size_t i = 2; i < counties.size(); ++i) {
      std::string state = "MA", county = counties[i].substr(3);
      COUNTYSTATUSLINE(state, county);
      ASSERT_EQ(RTRIM(text(22, 13, 38)), county + ": W1ABC QSL STATUS: W");
    }
    std::string state = "MA", county = "Town000";
    COUNTYSTATUSLINE(state, county);
    EXPECT_EQ(RTRIM(text(22, 13, 38)), "Town000 Not in Library");
    for (std::size_t i = 2; i < islands.size(); ++i) {
      std::string reference = islands[i];
      SHOWIOTASTATUS(reference);
      ASSERT_EQ(RTRIM(text(24, 13, 13)), islands[i] + ": W1ABC");
    }
  }
}

TEST_F(StatusPanel, MissingAwardFilesAreNotFoundAndNotCreated) {
  fsys::remove(home() + "COUNTIES.LIB");
  const fsys::path awardsFolder = fsys::path(awards::files.DxccFileName).parent_path();
  for (const auto& entry : fsys::directory_iterator(awardsFolder)) fsys::remove(entry.path());
  for (int view = 1; view <= 5; ++view) {
    SCOPED_TRACE(view);
    shell::settings.AwardView = static_cast<std::int16_t>(view);
    onScreen("W1AW", "K", "United States");
    qso().set(qso::state, "CT");
    qso().set(qso::cqZone, "05");
    qso().set(qso::grid, "FN31PR");
    qso().set(qso::county, "Hartford");
    qso().set(qso::tenTen, "100");
    qso().set(qso::iota, "NA-001");
    qso().set(qso::wpxPrefix, "W1");
    DRAWSTATUSPANEL();
    if (view == 1) {
      EXPECT_EQ(RTRIM(text(25, 52, 28)), "DXCC PREFIX (BAD?) = K");
    }
    if (view <= 3) {
      EXPECT_EQ(cell(2, 5), ' ');
    }
    if (view == 5) {
      EXPECT_EQ(RTRIM(text(22, 13, 38)), "Hartford Not in Library");
      EXPECT_EQ(RTRIM(text(24, 13, 38)), "NA-001 ISLAND NEEDED!");
    }
  }
  EXPECT_TRUE(fsys::is_empty(awardsFolder));
}

TEST_F(StatusPanel, LastQsosTakeThePanelsPlace) {
  writeLogbook("MYLOG", {"W1AW", "K2AB"});
  openOnScreen();
  shell::settings.BottomWindowMode = 7;
  cluster::spots.SpotGridAllowed = cluster::spots.SpotGridDrawn = -1;
  DRAWSTATUSPANEL();
  EXPECT_EQ(text(20, 2, 13), " LAST 6 QSOs ");
  EXPECT_NE(row(21).find("W1AW"), std::string::npos);
  EXPECT_NE(row(22).find("K2AB"), std::string::npos);
  EXPECT_EQ(cluster::spots.SpotGridAllowed, 0);
  EXPECT_EQ(cluster::spots.SpotGridDrawn, 0);
}

// The bottom window under the panel: the last spot's title follows the spot filter, and
// the spot's grid may be drawn only while the window shows the spot.
TEST_F(StatusPanel, BottomWindowTitlesAndTheSpotGridFlags) {
  cluster::settings.TelnetOn = -1;
  cluster::spots.LastSpotText = "DX de K1TTT:     14025.0  JA1XYZ       CW";
  struct Case { int mode; bool filtered; const char* title; bool gridKept; };
  const Case cases[] = {{2, false, " LAST DX SPOT ", true}, {2, true, " NEEDED SPOT ", true},
                        {3, false, " LAST 6 QSOs ", false}, {1, false, " DIGI ACTIVITY ", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    shell::settings.BottomWindowMode = static_cast<std::int16_t>(c.mode);
    cluster::settings.NewDxOnly = c.filtered ? -1 : 0;
    cluster::spots.SpotGridAllowed = -1;
    cluster::spots.SpotGridDrawn = 0;
    DRAWSPOTPANEL();
    EXPECT_EQ(text(27, 2, static_cast<int>(std::string(c.title).size())), c.title);
    EXPECT_EQ(cluster::spots.SpotGridAllowed != 0, c.gridKept);
    EXPECT_EQ(cluster::spots.SpotGridDrawn != 0, c.gridKept);
  }
}

// Before the first spot the last-spot window says that none has come in.
TEST_F(StatusPanel, TheLastSpotWindowSaysWhenNoSpotHasComeInYet) {
  cluster::settings.TelnetOn = -1;
  shell::settings.BottomWindowMode = 2;
  cluster::spots.LastSpotText.clear();
  DRAWSPOTPANEL();
  EXPECT_EQ(TRIM(row(29)), "No DX spot has come in yet.");
  cluster::spots.LastSpotText = "DX de K1TTT:     14025.0  JA1XYZ       CW";
  DRAWSPOTPANEL();
  EXPECT_EQ(row(29).find("No DX spot"), std::string::npos) << row(29);
}

}  // namespace
}  // namespace zol::logscreen
