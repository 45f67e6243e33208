// The contest score: points by band and mode, bonus rules, dupes, distinct multipliers and
// the final multiplier.
#include <functional>

#include "contest/tests/contest_fixture.h"

namespace zol::contest::testing {
namespace {

struct ScoreCase {
  std::string what;
  std::function<void()> setUp;  // the definition
  std::vector<Q> qsos;
  std::vector<bool> answers;    // to the questions asked
  std::string finalMultiplier;  // typed into the final-multiplier box; "" cancels it
  double points;
  int multipliers;
  std::string score;
};

class ScoreTest : public ContestTest {
 protected:
  void run(const ScoreCase& c) {
    SCOPED_TRACE(c.what);
    define("TEST CONTEST");
    c.setUp();
    openLog(c.qsos);
    for (bool a : c.answers) prompts.answer(a);
    if (!c.finalMultiplier.empty()) prompts.type(c.finalMultiplier);
    cabrillo.set(cab::claimedScore, "");
    CONTESTSCORE();
    EXPECT_EQ(results.scoreEstimated, -1);
    EXPECT_EQ(results.scoreQsoPoints, c.points);
    EXPECT_EQ(results.scoreMultipliers, c.multipliers);
    EXPECT_EQ(cabrillo.get(cab::claimedScore), c.score);
    prompts.answers.clear();
    prompts.inputs.clear();
  }
};

TEST_F(ScoreTest, PointsDupesAndMultipliers) {
  const auto none = [] {};
  const auto perBandDupes = [] { definition.separateBandModeDupes = -1; };
  const auto states = [] {
    definition.multiplierField = "STATE";
    deriveDefinitionFlags();
  };
  const auto statesPerBand = [&] {
    states();
    multipliers.MultPerBandMode = -1;
  };
  const auto grids = [] {
    definition.multiplierField = "GRID";
    deriveDefinitionFlags();
    multipliers.MultPerBandMode = -1;
  };
  const auto noPointsOn20 = [&] {
    states();
    definition.cwPoints[5] = 0;
  };
  const auto vhfDupes = [] {
    definition.ContestName = "MY VHF CONTEST";
    definition.separateBandModeDupes = -1;
  };
  const auto sectionTable = [] {
    definition.multiplierField = "SECTION";
    deriveDefinitionFlags();
    multipliers.MultiplierNames = {"", "CT", "MA", "NY"};
    multipliers.MultiplierCount = 3;
  };
  const auto entities = [] {
    definition.multiplierField = "COUNTRY";
    deriveDefinitionFlags();
    definition.separateBandModeDupes = -1;
    multipliers.MultiplierNames = {"", "DL", "F"};
    multipliers.MultiplierCount = 2;
  };
  const auto counties = [] {
    definition.multiplierField = "COUNTY";
    deriveDefinitionFlags();
  };
  const Q w1 = Q("W1AW", "14.025", "CW").withState("CT");
  const ScoreCase cases[] = {
      {"an empty log", none, {}, {}, "", 0, 1, "0"},
      {"one band apart, dupes once a contest", none, {w1, Q("W1AW", "7.025")}, {}, "", 1, 1, "1"},
      {"one band apart, dupes per band", perBandDupes, {w1, Q("W1AW", "7.025")}, {}, "", 2, 1, "2"},
      {"a deleted QSO counts nothing", none, {Q("K1ABC").asDeleted(), Q("K1ABC", "7.025")}, {}, "", 1, 1, "1"},
      {"a rover in two grid squares", grids,
       {Q("W1AW/R", "144.200", "SSB").withGrid("FN31"), Q("W1AW/R", "144.200", "SSB").withGrid("FN42")}, {}, "", 2,
       2, "4"},
      {"a grid multiplier counts once a band, whatever the mode", grids,
       {Q("K1A", "144.200", "SSB").withGrid("FN31"), Q("K1B", "144.050", "CW").withGrid("FN31"),
        Q("K1C", "432.100", "SSB").withGrid("FN31")},
       {}, "", 3, 2, "6"},
      {"states once a contest", states,
       {w1, Q("K1ABC", "7.025").withState("CT"), Q("N1XX", "14.200", "SSB").withState("MA")}, {}, "", 3, 2, "6"},
      {"states per band and mode class", statesPerBand,
       {w1, Q("K1ABC", "7.025").withState("CT"), Q("N1XX", "14.200", "SSB").withState("CT"),
        Q("N1YY", "14.030").withState("CT")},
       {}, "", 4, 3, "12"},
      {"a final multiplier", none, {w1, Q("K1ABC")}, {}, "3", 2, 1, "6"},
      {"a final multiplier of 0 is 1", none, {w1}, {}, "0", 1, 1, "1"},
      {"a final multiplier of text is 1", none, {w1}, {}, "three", 1, 1, "1"},
      {"an absurd final multiplier is 1", none, {w1}, {}, "1e300", 1, 1, "1"},
      {"2.6 rounds to 3", none, {w1}, {}, "2.6", 1, 1, "3"},
      {"a QSO outside the contest bands counts nothing, not even its multiplier", states,
       {Q("K1ABC", "3.300").withState("CT"), Q("N1XX").withState("MA")}, {}, "", 1, 1, "1"},
      {"a band the definition gives no points is no contest band", noPointsOn20,
       {Q("K1ABC", "14.025").withState("CT"), Q("K1ABC", "7.025").withState("MA")}, {}, "", 1, 1, "1"},
      {"in a VHF contest a station is a dupe on its band whatever the mode", vhfDupes,
       {Q("W1AW", "144.200", "SSB"), Q("W1AW", "144.050", "CW"), Q("W1AW", "432.100", "CW")}, {}, "", 2, 1, "2"},
      {"outside a VHF contest another mode is no dupe", perBandDupes,
       {Q("W1AW", "144.200", "SSB"), Q("W1AW", "144.050", "CW")}, {}, "", 2, 1, "2"},
      {"a multiplier counts only when the tables hold it", sectionTable,
       {Q("K1A").withTrack("CT"), Q("K1B").withTrack("XX"), Q("K1C").withTrack("ma"), Q("K1D").withTrack("CT/NY")},
       {}, "", 4, 3, "12"},
      {"a station logged again on its band with another entity is a dupe: no points, no multiplier", entities,
       {Q("DL1ABC").withEntity("DL").withTrack("DL"), Q("DL1ABC").withEntity("KW").withTrack("KW"),
        Q("DL1ABC").withEntity("F").withTrack("F")},
       {}, "", 1, 1, "1"},
      {"a station logged again with another section is a dupe", sectionTable,
       {Q("K1A").withTrack("CT"), Q("K1A").withTrack("MA")}, {}, "", 1, 1, "1"},
      {"a mobile in another county is a new QSO", counties,
       {Q("N6M").withTrack("ALAM"), Q("N6M").withTrack("SCLA"), Q("N6M").withTrack("SCLA")}, {}, "", 2, 2, "4"},
      {"a TRACK field of one character changes nothing", none, {Q("W1AW").withTrack("A"), Q("W1AW").withTrack("B")}, {},
       "", 1, 1, "1"},
      {"a TRACK field of two characters or more goes ahead of the call", none,
       {Q("W1AW").withTrack("ABCD"), Q("W1AW").withTrack("ABX")}, {}, "", 2, 1, "2"},
  };
  for (const ScoreCase& c : cases) run(c);
}

TEST_F(ScoreTest, PointsFollowTheTableOfTheModeGroupAndTheBonusRules) {
  const auto tables = [] {
    definition.cwPoints[5] = 3;    // 20 m
    definition.phonePoints[5] = 2;
    definition.digiPoints[5] = 1.5f;
    definition.bonusPoints1 = 10;
    definition.bonusPrefix1 = " DL ";
    definition.bonusPoints2 = 5;
    definition.bonusPrefix2 = "DL";
  };
  run({"CW, phone and digital", tables,
       {Q("K1A", "14.025", "CW"), Q("K1B", "14.200", "SSB"), Q("K1C", "14.080", "RTTY")}, {}, "", 6.5, 1, "6.5"});
  run({"both bonus rules", tables, {Q("DL1ABC", "14.025", "CW").withEntity("DL"), Q("F5XYZ").withEntity("F")}, {},
       "", 21, 1, "21"});

  // A QSO with the entity of a negative bonus earns nothing, never less.
  const auto takenOff = [] {
    definition.bonusPoints1 = -3;
    definition.bonusPrefix1 = "K";
    definition.bonusPoints2 = -3;
    definition.bonusPrefix2 = "K";
  };
  run({"no points below nothing", takenOff, {Q("W1AW").withEntity("K"), Q("DL1ABC").withEntity("DL")}, {}, "", 1, 1,
       "1"});
  // Points from the bonus rules alone: a QSO with their entities counts, any other not.
  const auto bonusOnly = [] {
    definition.cwPoints = BandPoints{};
    definition.bonusPoints1 = 3;
    definition.bonusPrefix1 = "K";
    definition.multiplierField = "ST/PROV";
    deriveDefinitionFlags();
  };
  run({"bonus points alone", bonusOnly,
       {Q("W1AW").withEntity("K").withTrack("CT"), Q("DL1ABC").withEntity("DL").withTrack("XX")}, {}, "", 3, 1, "3"});
}

TEST_F(ScoreTest, QsoPartiesMayKeepDupesPerSentReport) {
  const auto party = [] { definition.ContestName = "STATE QSO PARTY"; };
  const std::vector<Q> log = {Q("W1AW").reports("NLI", "CT"), Q("W1AW").reports("QNS", "CT")};
  run({"kept apart", party, log, {true}, "", 2, 1, "2"});
  EXPECT_EQ(questions.back(), "Keep dupes separate for each SENT REPORT (Y/N)");
  run({"not kept apart", party, log, {false}, "", 1, 1, "1"});
  const std::size_t asked = questions.size();
  run({"no party, no question", [] {}, log, {}, "", 1, 1, "1"});
  EXPECT_EQ(questions.size(), asked);
}

TEST_F(ScoreTest, TheTenTenContestAddsPointsAndMultipliers) {
  std::vector<Q> log;
  for (int i = 0; i < 40; ++i) {
    Q q("K" + std::to_string(i) + "AA", "28.400", "SSB");
    q.state = "CT";
    log.push_back(q.withTrack(std::to_string(1000 + i % 12)));
  }
  const auto tenTen = [] {
    definition.ContestName = "Ten-Ten Contest";
    definition.multiplierField = "NUMBER";
    deriveDefinitionFlags();
  };
  run({"ten-ten", tenTen, log, {}, "", 40, 12, "52"});
  EXPECT_TRUE(prompts.inputTitles.empty());  // no final multiplier asked
  run({"empty ten-ten log", tenTen, {}, {}, "", 0, 0, "0"});
}

TEST_F(ScoreTest, AnEnteredScoreStands) {
  define("TEST CONTEST");
  openLog({Q("W1AW")});
  results.scoreEstimated = -1;
  cabrillo.set(cab::claimedScore, "12;345 extra");
  CONTESTSCORE();
  EXPECT_EQ(results.scoreEstimated, 0);
  EXPECT_EQ(cabrillo.get(cab::claimedScore), "12:345 extra");
  EXPECT_TRUE(prompts.inputTitles.empty());
}

TEST_F(ScoreTest, MultipliersOnceAModeClassInTheColoradoAndFloridaParties) {
  define("COLORADO QSO PARTY", "COUNTY");
  multipliers.MultPerBandMode = -1;
  cabrillo.set(cab::contestName, "CO-QSO-PARTY");
  openLog({Q("K0A", "14.030").withTrack("DEN"), Q("K0B", "7.030").withTrack("DEN"),
           Q("K0C", "14.250", "SSB").withTrack("DEN")});
  CONTESTSCORE();
  EXPECT_EQ(results.scoreMultipliers, 2);  // DEN on CW, DEN on phone
}

}  // namespace
}  // namespace zol::contest::testing
