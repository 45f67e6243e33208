// The award update after a save: which award files a QSO's fields call for, and that a
// deleted QSO enters none of them.
#include "awards/awards.h"
#include "awards/tests/award_fixture.h"
#include "awards/was.h"

namespace zol::awards::testing {
namespace {

class UpdateAwards : public AwardTest {};

// Each case sets one field on a fresh QSO and expects awardsWanted to return true with only the
// named step set. A field that qualifies for nothing leaves the steps at their defaults: a blank
// prefix, a state not of two letters ("ONT", "M"), zone "0" or a zone range, or a three-character
// IOTA "EU-".
TEST_F(UpdateAwards, TheFieldsOfAQsoChooseTheAwards) {
  struct Case {
    const char* what;
    qso::Field field;
    const char* value;
    AwardSteps steps;
  };
  const Case cases[] = {
      {"DXCC prefix", qso::dxccPrefix, "K", {.dxcc = true}},
      {"blank prefix", qso::dxccPrefix, " ", {}},
      {"2-letter state", qso::state, "MA", {.was = true}},
      {"3-letter province", qso::state, "ONT", {}},
      {"1-letter state", qso::state, "M", {}},
      {"zone 5", qso::cqZone, "5", {.waz = true}},
      {"zone 0", qso::cqZone, "0", {}},
      {"zone 3/4", qso::cqZone, "3/4", {}},
      {"zone 3-4", qso::cqZone, "3-4", {}},
      {"zone letters", qso::cqZone, "X", {}},
      {"Ten-Ten", qso::tenTen, "1234", {.tenTen = true}},
      {"IOTA EU-005", qso::iota, "EU-005", {.iota = true}},
      {"IOTA of 3", qso::iota, "EU-", {}},
  };
  for (const Case& c : cases) {
    // A new record for each case keeps one case's field out of the next case's result.
    QsoRecord q = makeQso("Q1ABC");
    q.set(c.field, c.value);
    AwardSteps steps;
    EXPECT_TRUE(awardsWanted(q, steps)) << c.what;
    EXPECT_EQ(steps, c.steps) << c.what;
  }
}

TEST_F(UpdateAwards, VuccFromSixMetresWithAGridAndWpxWithAQslLetter) {
  struct Case { const char* freq; const char* grid; const char* wpx; const char* rcvd; bool vucc; bool wpx_; };
  // A grid of four or six characters qualifies for VUCC but "FN3" does not. WPX needs both the
  // prefix and a received letter, so "Q1" with a blank received letter sets no WPX step.
  const Case cases[] = {
      {"50.000", "FN31", "", "N", true, false},
      {"49.9", "FN31", "", "N", false, false},
      {"49.91", "FN31", "", "N", true, false},
      {"144.200", "FN3", "", "N", false, false},
      {"144.200", "FN31PR", "", "N", true, false},
      {"14.025", "FN31", "Q1", "N", false, true},
      {"14.025", "FN31", "Q1", " ", false, false},
  };
  for (const Case& c : cases) {
    QsoRecord q = makeQso("Q1ABC", "20240101", "120000", c.freq);
    q.set(qso::grid, c.grid);
    q.set(qso::wpxPrefix, c.wpx);
    q.set(qso::qslRcvd, c.rcvd);
    AwardSteps steps;
    ASSERT_TRUE(awardsWanted(q, steps));
    EXPECT_EQ(steps.vucc, c.vucc) << c.freq << " " << c.grid;
    EXPECT_EQ(steps.wpx, c.wpx_) << c.wpx << " '" << c.rcvd << "'";
  }
}

TEST_F(UpdateAwards, ADeletedQsoEntersNoAward) {
  writeLog("LIVE", std::vector<Q>{});
  open("LIVE");
  QsoRecord q = Q{"W1AA", "20240101", "14.025", "CW", "K"}.with(qso::state, "MA").with(qso::cqZone, "05").record();
  q.setDeleted(true);
  AwardSteps steps;
  // A deleted QSO makes awardsWanted return false and leaves every step unset.
  EXPECT_FALSE(awardsWanted(q, steps));
  EXPECT_EQ(steps, AwardSteps{});

  screen() = q;
  ASSERT_TRUE(logbook::SAVEQSO(logbook::screenQso(), 1));
  // These files are read after SAVEQSO, so the comparison sees only what UPDATEAWARDS writes.
  const std::string was = readFile(awardPath(".WAS")), dxcc = readFile(awardPath(".DXC"));
  UPDATEAWARDS(logbook::screenQso());
  EXPECT_EQ(readFile(awardPath(".WAS")), was);
  EXPECT_EQ(readFile(awardPath(".DXC")), dxcc);

  // The same QSO not deleted is entered.
  screen().setDeleted(false);
  // This clears the deleted flag on the screen copy itself, because UPDATEAWARDS reads
  // screenQso().
  UPDATEAWARDS(logbook::screenQso());
  // The .WAS file holds fixed-size AwardRecords, one per state at index wasStateOf minus one. The
  // state is looked up blank-padded to three characters, as "MA ".
  const AwardRecord ma = AwardRecord::read(readFile(awardPath(".WAS")).substr(
      static_cast<std::size_t>(wasStateOf("MA ") - 1) * AwardRecord::SIZE, AwardRecord::SIZE));
  EXPECT_EQ(ma.slot(2, 5).get(slot::callsign), "W1AA");
}

}  // namespace
}  // namespace zol::awards::testing
