// The grid record's slots, the best-slot choices and the slot the screens show.
#include <gtest/gtest.h>

#include "awards/grid.h"
#include "awards/records.h"
#include "testsupport/program_test.h"

namespace zol::awards {
namespace {

AwardSlot slotOf(const std::string& call, const std::string& date, char letter, char check = ' ') {
  AwardSlot s;
  s.set(slot::callsign, call);
  s.set(slot::qsoDate, date);
  s.set(slot::report, "599");
  s.set(slot::qslLetter, std::string(1, letter));
  s.set(slot::checkMark, std::string(1, check));
  return s;
}

TEST(GridRecord, SlotsStandWhereTheFileFormatPutsThem) {
  AwardRecord r = AwardRecord::make("DL");
  r.setSlot(2, 5, slotOf("DL1ABC", "20240115", 'X'));
  const std::string image(r.image().data(), AwardRecord::SIZE);
  EXPECT_EQ(image.substr(0, 8), "DL      ");
  EXPECT_EQ(image.substr(8 + 275 + 25 * 4, 25), "DL1ABC      20240115599X ");
  EXPECT_EQ(AwardRecord::slotPosition(3, 2, 5), 2 * 833 + 275 + 25 * 4 + 9);
  EXPECT_EQ(r.slot(2, 5).get(slot::callsign), "DL1ABC");
  EXPECT_FALSE(r.slot(1, 1).hasCall());
}

TEST(GridBest, TiesKeepTheFirstAndTheRecordWalkStopsAtConfirmation) {
  AwardRecord r = AwardRecord::make("K");
  r.setSlot(1, 3, slotOf("K1C", "20200101", 'C'));
  r.setSlot(2, 1, slotOf("K1A", "20200101", 'A'));
  r.setSlot(2, 2, slotOf("K1R", "20200101", 'R'));
  r.setSlot(3, 3, slotOf("K1X", "20200101", 'X'));
  // "C" and "A" both grade 6: the band walk keeps the first met (PHONE before CW).
  EXPECT_EQ(bestSlotOfBand(r, 3, GridKind::Dxcc).get(slot::callsign), "K1C");
  // The record walk takes the first "A" or checked slot over an earlier "C".
  EXPECT_EQ(bestSlotOfRecord(r, GridKind::Dxcc).get(slot::callsign), "K1A");
  // For WAZ a "C" ranks with the received letters, below "X".
  EXPECT_EQ(bestSlotOfBand(r, 3, GridKind::Waz).get(slot::callsign), "K1X");
  // Band 1 before band 2 within a mode.
  r.setSlot(2, 1, slotOf("K1R1", "20200101", 'R'));
  EXPECT_EQ(bestSlotOfMode(r, 2, GridKind::Was).get(slot::callsign), "K1R1");
  // No filled slot: blank.
  EXPECT_FALSE(bestSlotOfMode(AwardRecord::make("K"), 1, GridKind::Dxcc).hasCall());
}

TEST(GridShown, DxccDateFloorsAndOldDateForms) {
  AwardRecord r = AwardRecord::make("F");
  r.setSlot(2, 5, slotOf("F8AA", "19741231", 'S'));
  // The CW view blanks a CW QSO before 1975; the MIXED view of the band shows it.
  EXPECT_FALSE(shownSlot(r, DisplayChoice::of("20", "CW"), GridKind::Dxcc).hasCall());
  EXPECT_FALSE(shownSlot(r, DisplayChoice::of("ALL", "CW"), GridKind::Dxcc).hasCall());
  EXPECT_TRUE(shownSlot(r, DisplayChoice::of("20", "MIXED"), GridKind::Dxcc).hasCall());
  r.setSlot(1, 5, slotOf("F8BB", "19451114", 'S'));
  EXPECT_FALSE(shownSlot(r, DisplayChoice::of("20", "PHONE"), GridKind::Dxcc).hasCall());
  EXPECT_TRUE(shownSlot(r, DisplayChoice::of("20", "PHONE"), GridKind::Was).hasCall());
  // A QSO before the floor takes no part in the choice of the best slot: a lesser QSO
  // that counts is shown in its place, and the entity is not taken for needed.
  AwardRecord k = AwardRecord::make("K");
  k.setSlot(2, 3, slotOf("W1OLD", "19451101", 'A', CHECK_CHAR));
  k.setSlot(1, 3, slotOf("K1NEW", "20200101", 'S'));
  k.setSlot(2, 5, slotOf("W1CW", "19741231", 'C'));
  k.setSlot(1, 5, slotOf("K1PH", "20200102", 'S'));
  struct Case { const char* band; const char* mode; const char* shown; };
  // (The 1974 CW QSO counts for DXCC, not for DXCC-CW.)
  for (const Case& c : {Case{"ALL", "MIXED", "W1CW"}, Case{"40", "MIXED", "K1NEW"}, Case{"20", "MIXED", "W1CW"},
                        Case{"ALL", "CW", ""}, Case{"40", "CW", ""}}) {
    EXPECT_EQ(shownSlot(k, DisplayChoice::of(c.band, c.mode), GridKind::Dxcc).get(slot::callsign), c.shown)
        << c.band << " " << c.mode;
  }
  // Old display-form dates: characters 4-5 above 12 give month-day-year.
  r.setSlot(1, 6, slotOf("F8CC", "03-25-86", 'S'));
  EXPECT_EQ(shownSlot(r, DisplayChoice::of("17", "PHONE"), GridKind::Was).get(slot::qsoDate), "19860325");
  r.setSlot(1, 6, slotOf("F8CC", "25-11-86", 'S'));
  EXPECT_EQ(shownSlot(r, DisplayChoice::of("17", "PHONE"), GridKind::Was).get(slot::qsoDate), "19861125");
}

TEST(GridLetters, CellAndSummaryLetters) {
  EXPECT_EQ(cellLetter(slotOf("A1", "20200101", ' ')), 'W');
  EXPECT_EQ(cellLetter(slotOf("A1", "20200101", 'C', CHECK_CHAR)), 'A');
  EXPECT_EQ(cellLetter(AwardSlot()), ' ');
  EXPECT_EQ(summaryLetter(AwardSlot(), GridKind::Was), '.');
  EXPECT_EQ(summaryLetter(slotOf("A1", "20200101", 'C', CHECK_CHAR), GridKind::Dxcc), 'A');
  EXPECT_EQ(summaryLetter(slotOf("A1", "20200101", 'C', CHECK_CHAR), GridKind::Waz), 'C');
}

class GridCells : public zol::testing::ProgramTest {};

TEST_F(GridCells, QsosAbove144MhzGoTo2m) {
  QsoRecord q;
  q.set(qso::frequency, "432.100");
  q.setFullMode("CW");
  EXPECT_EQ(gridCellOf(q, true).band, 11);
  EXPECT_EQ(gridCellOf(q, true).mode, 3);
  EXPECT_EQ(gridCellOf(q, false).mode, 2);
  q.set(qso::frequency, "5.300");
  EXPECT_EQ(gridCellOf(q, true).band, 0);
}

}  // namespace
}  // namespace zol::awards
