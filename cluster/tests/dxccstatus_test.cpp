// The DXCC grid of a spot's entity drawn from the award file: confirmed, worked and empty
// slots, the spot's own cell, an entity key with "*", and a logbook without the file.
#include <gtest/gtest.h>

#include <string>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "cluster/tests/spot_fixture.h"
#include "common/basic.h"
#include "cluster/spots_internal.h"
#include "platform/console/console.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::cluster {
namespace {

using testing::dxLine;

class DxccStatus : public testing::SpotTest {
 protected:
  // The mark in the grid cell of a mode group (1 phone, 2 CW, 3 other) and band (1-11).
  std::string cell(int base, int group, int band) const { return text(base + 1 + group, 4 * band + 4, 1); }
};

TEST_F(DxccStatus, TheGridShowsConfirmedWorkedAndEmptySlotsOfTheLastSpot) {
  const std::string ja = entityOf("JA1XYZ");
  writeAwards({ja}, {{ja, MODE_CW, 5, ' ', 'Y'},   // 20 m CW confirmed for the award
                     {ja, MODE_PHONE, 3, ' ', ' '},  // 40 m phone worked
                     {ja, MODE_OTHER, 9, 'C', ' '},  // 10 m other: card in
                     {ja, MODE_CW, 1, ' ', '\xFB'}});
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  SHOWDXCCNEEDED(spots.LastSpotEntity);
  EXPECT_EQ(row(28).substr(0, 50), "     \xB3" "160\xB3 80\xB3 40\xB3 30\xB3 20\xB3 17\xB3 15\xB3 12\xB3 10\xB3 6 \xB3 2+\xB3");
  EXPECT_EQ(cell(28, 2, 5), "A");
  EXPECT_EQ(cell(28, 2, 1), "A");
  EXPECT_EQ(cell(28, 1, 3), "W");
  EXPECT_EQ(cell(28, 3, 9), "C");
  EXPECT_EQ(cell(28, 1, 5), " ");
  EXPECT_EQ(text(29, 52, 25), PADRIGHT("LAST DX SPOT: JA1XYZ", 25));
  EXPECT_EQ(text(30, 52, 25), PADRIGHT("DXCC PREFIX : " + ja, 25));
  EXPECT_EQ(text(31, 77, 3), "   ");
  EXPECT_EQ(row(33).substr(0, 19), "DX de: W3LPL  \x10  14");
  // The spot's own cell (20 m CW) stands in the highlight colour, its neighbours not.
  auto& con = console::current();
  EXPECT_EQ(con.cell(31, 4 * 5 + 3).attr, shell::colours.highlightColor);
  EXPECT_EQ(con.cell(31, 4 * 5 + 5).attr, shell::colours.highlightColor);
  EXPECT_NE(con.cell(31, 4 * 4 + 4).attr, shell::colours.highlightColor);
  // The next spot's line, from a shorter spotter's name, leaves nothing of this one.
  PARSESPOTS(dxLine("K3LR", "7003.5", "JA2XYZ", "CW"));
  SHOWDXCCNEEDED(spots.LastSpotEntity);
  const std::string line = RTRIM(row(33));
  EXPECT_EQ(line.substr(line.size() - 6), " 1344Z") << line;
}

TEST_F(DxccStatus, AStarredKeyIsSearchedWithoutItsStarAndMarked) {
  const std::string ja = entityOf("JA1XYZ");
  writeAwards({ja}, {{ja, MODE_CW, 5, ' ', 'Y'}});
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  SHOWDXCCNEEDED("*" + ja);
  EXPECT_EQ(cell(28, 2, 5), "A");
  EXPECT_EQ(text(31, 77, 3), "(?)");
}

TEST_F(DxccStatus, TheClusterWindowDrawsTheHighlightedSpotLower) {
  const std::string dl = entityOf("DL1ABC");
  writeAwards({dl}, {{dl, MODE_PHONE, 5, ' ', ' '}});
  shell::loop.ScreenState = shell::SCREEN_SPOT_WINDOW;
  spots.highlightedCall = "DL1ABC";
  SHOWDXCCNEEDED(dl);
  EXPECT_EQ(text(31, 52, 25), PADRIGHT("THIS DX SPOT: DL1ABC", 25));
  EXPECT_EQ(cell(30, 1, 5), "W");
}

TEST_F(DxccStatus, WithoutTheAwardFileTheOperatorIsToldHowToBuildIt) {
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  SHOWDXCCNEEDED(spots.LastSpotEntity);
  // The spot's own lines stand over the first two lines of the hint.
  EXPECT_EQ(text(30, 52, 25), PADRIGHT("DXCC PREFIX : " + entityOf("JA1XYZ"), 25));
  EXPECT_EQ(text(32, 52, 25), PADRIGHT("DXCC records to build it.", 25));
  spots.LastSpotRecord.clear();
  SHOWDXCCNEEDED("");
  EXPECT_EQ(text(30, 52, 25), PADRIGHT("NO FILE for TEST.DXC", 25));
  EXPECT_EQ(text(31, 52, 25), PADRIGHT("Go to DXCC award and view", 25));
  EXPECT_EQ(cell(28, 2, 5), " ");
}

TEST_F(DxccStatus, TheSlotOfTheSpotComesFromTheRecordOfItsEntity) {
  const std::string ja = entityOf("JA1XYZ"), dl = entityOf("DL1ABC");
  writeAwards({ja, dl}, {{dl, MODE_CW, 11, 'R', ' ', "DL0XX"}});
  logbook::found.SpotEntityKey = dl;
  int band = 14, group = MODE_CW;
  SPOTAWARDSTATUS(band, group);
  EXPECT_EQ(band, 11);
  EXPECT_GT(spots.awardRecordNumber, 0);
  EXPECT_EQ(spots.awardSlot.get(awards::slot::callsign), "DL0XX");
  EXPECT_EQ(spots.awardSlot.letter(), 'R');
  // An empty award file: no record, an empty slot.
  folder.write("Awards/TEST.DXC", "");
  checkAwardFileAgain();
  SPOTAWARDSTATUS(band, group);
  EXPECT_EQ(spots.awardRecordNumber, 0);
  EXPECT_FALSE(spots.awardSlot.hasCall());
}

}  // namespace
}  // namespace zol::cluster
