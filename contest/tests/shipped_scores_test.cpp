// The score of every shipped contest definition on a small log made by hand: dupes, new
// multipliers on other bands and modes, a QSO outside the contest's bands or modes and a
// multiplier its table does not hold. The comments work each score out from the
// contest's public rules; where the definition can only estimate, they say what the
// rules give instead.
#include "contest/tests/contest_fixture.h"

namespace zol::contest::testing {
namespace {

struct ShippedCase {
  int definition;       // CONTEST.0n
  std::vector<Q> log;
  double points;
  int multipliers;
  std::string score;
};

class ShippedScoreTest : public ContestTest {
 protected:
  void run(const ShippedCase& c) {
    SCOPED_TRACE("CONTEST.0" + std::to_string(c.definition));
    useShipped(c.definition);
    CONTESTSETUPLOG();  // the definition's multiplier tables
    openLog(c.log);
    prompts.answer(false);  // a QSO party asks whether dupes count per sent report: no
    cabrillo.set(cab::claimedScore, "");
    CONTESTSCORE();
    EXPECT_EQ(results.scoreQsoPoints, c.points);
    EXPECT_EQ(results.scoreMultipliers, c.multipliers);
    EXPECT_EQ(cabrillo.get(cab::claimedScore), c.score);
    EXPECT_TRUE(errors.empty()) << errors.front();
    prompts.answers.clear();
  }
};

TEST_F(ShippedScoreTest, ArrlInternationalDxFromWve) {
  // 3 points a QSO with DX on 160, 80, 40, 20, 15 and 10 m CW; each DXCC entity but the
  // USA and Canada once per band; nothing for a QSO with another W/VE station.
  run({1,
       {Q("DL1ABC", "14.025").withEntity("DL"),          // 3, DL on 20 m
        Q("DL1ABC", "14.030").withEntity("DL"),          // dupe on 20 m: 0
        Q("DL1ABC", "7.025").withEntity("DL"),           // 3, DL on 40 m
        Q("F5XYZ", "14.040").withEntity("F"),            // 3, F on 20 m
        Q("K1ZZ", "14.035").withEntity("K"),             // W/VE: 0, K is no multiplier
        Q("VE3ZZ", "21.025").withEntity("VE"),           // W/VE: 0, VE is no multiplier
        Q("KH6ZZ", "21.030").withEntity("KH6"),          // Hawaii is DX: 3, KH6 on 15 m
        Q("JA1XYZ", "14.200", "SSB").withEntity("JA"),   // phone in the CW contest: nothing
        Q("G4ABC", "10.110").withEntity("G"),            // 30 m is no contest band: nothing
        Q("ZL1AA", "28.025").withEntity("ZL").asDeleted(),  // deleted: nothing
        Q("9A1AA", "28.025").withEntity("9A")},          // 3, 9A on 10 m
       15, 5, "75"});                                    // 15 points x 5 multipliers
}

TEST_F(ShippedScoreTest, ArrlInternationalDxFromOutsideWve) {
  // 3 points a QSO with a W/VE station (KH6 and KL7 are DX) on 160, 80, 40, 20, 15 and
  // 10 m CW; the 48 states, DC and the 13 provinces and territories once per band;
  // nothing for a QSO with another DX station.
  run({6,
       {Q("W1AW", "14.025").withEntity("K").withTrack("CT"),     // 3, CT on 20 m
        Q("K1ABC", "14.030").withEntity("K").withTrack("CT"),    // 3
        Q("W1AW", "14.026").withEntity("K").withTrack("CT"),     // dupe on 20 m: 0
        Q("W1AW", "7.025").withEntity("K").withTrack("CT"),      // 3, CT on 40 m
        Q("VE3XX", "21.025").withEntity("VE").withTrack("ON"),   // 3, ON on 15 m
        Q("DL1ABC", "14.040").withEntity("DL"),                  // DX to DX: nothing
        Q("KH6ZZ", "14.045").withEntity("KH6").withTrack("HI"),  // Hawaii is DX: nothing
        Q("N6XX", "14.050").withEntity("K").withTrack("XX"),     // 3, XX is no state
        Q("W2XYZ", "1.830").withEntity("K").withTrack("NY"),     // 3, NY on 160 m
        Q("W3ZZ", "5.357").withEntity("K").withTrack("PA")},     // 60 m: nothing
       18, 4, "72"});                                            // 18 points x 4 multipliers
}

TEST_F(ShippedScoreTest, CqWpxIsAnEstimateByContinent) {
  // The definition gives every QSO the points of a QSO with another continent: 6 on 160, 80
  // and 40 m, 3 on 20, 15 and 10 m; each prefix once; a station once per band. For a
  // station in North America the rules give W1AW, in the own country, 1 point instead of
  // 3: 25 x 5 = 125 instead of the estimate 135. (Every prefix counts: the contest has no
  // multiplier table.)
  run({2,
       {Q("DL1ABC", "14.025").withPrefix("DL1"),         // 3, DL1
        Q("DL1ABC", "14.026").withPrefix("DL1"),         // dupe on 20 m: 0
        Q("DL1ABC", "7.025").withPrefix("DL1"),          // 6 on 40 m, DL1 once
        Q("JA1XYZ", "3.525").withPrefix("JA1"),          // 6, JA1
        Q("OH2BH", "1.830").withPrefix("OH2"),           // 6 on 160 m, OH2
        Q("G4ABC", "10.115").withPrefix("G4"),           // 30 m is no WPX band: nothing
        Q("K1ABC", "14.200", "SSB").withPrefix("K1"),    // phone in the CW contest: nothing
        Q("F5XYZ", "21.025").withPrefix("F5"),           // 3, F5
        Q("W1AW", "28.025").withPrefix("W1")},           // 3, W1
       27, 5, "135"});
}

TEST_F(ShippedScoreTest, CaliforniaQsoPartyIsAnEstimateOfDupes) {
  // From outside California: 3 points a CW QSO, 2 a phone QSO on 160 to 10 m (no WARC
  // bands), 6 and 2 m; the 58 counties once each. The rules count a station once per
  // mode whatever the band, so K6AAA on 40 m CW after 20 m CW is a dupe by the rules
  // (12 x 3 = 36); the estimate counts it per band and mode (15 x 3 = 45).
  run({3,
       {Q("K6AAA", "14.035").withTrack("SCLA"),          // 3, SCLA
        Q("K6AAA", "14.036").withTrack("SCLA"),          // dupe: 0
        Q("K6AAA", "7.035").withTrack("SCLA"),           // 3 in the estimate (a dupe by the rules)
        Q("K6AAA", "14.250", "SSB").withTrack("SCLA"),   // phone: 2
        Q("W6BB", "50.125", "USB").withTrack("LANG"),    // 2 on 6 m, LANG
        Q("N6CC", "10.115").withTrack("ALAM"),           // 30 m: nothing
        Q("W6DD", "21.035").withTrack("SFO"),            // 3, SFO is no county
        Q("KI6EE", "144.200", "FM").withTrack("MARN"),   // 2 on 2 m, MARN
        Q("N6FF", "14.080", "RTTY").withTrack("SDIE")},  // RTTY is no CQP mode: nothing
       15, 3, "45"});
}

TEST_F(ShippedScoreTest, ArrlJuneVhf) {
  // 1 point a QSO on 50 and 144 MHz, 2 on 222 and 432, 3 on 902 and 1296, 4 from 2.3 GHz
  // up, any mode; each grid square once per band; a station once per band whatever the
  // mode, again from another grid square (a rover). Every grid square counts: the
  // contest has no multiplier table.
  run({4,
       {Q("K1ABC", "50.125", "USB").withGrid("FN31"),    // 1, FN31 on 6 m
        Q("K1ABC", "50.090", "CW").withGrid("FN31"),     // the same band in CW: a dupe
        Q("K1ABC", "144.200", "USB").withGrid("FN31"),   // 1, FN31 on 2 m
        Q("W2XYZ", "144.210", "FM").withGrid("FN20"),    // 1, FN20 on 2 m
        Q("N1TT", "222.100", "USB").withGrid("FN31"),    // 2, FN31 on 1.25 m
        Q("K1TEN", "432.100", "CW").withGrid("FN32"),    // 2, FN32 on 70 cm
        Q("W1NH", "903.100", "CW").withGrid("FN42"),     // 3, FN42 on 33 cm
        Q("W1MW", "1296.100", "CW").withGrid("FN42"),    // 3, FN42 on 23 cm
        Q("W1SW", "2304.100", "CW").withGrid("FN42"),    // 4, FN42 on 13 cm
        Q("W1UW", "10368.100", "CW").withGrid("FN42"),   // 4, FN42 on 3 cm
        Q("K1ROV/R", "144.200", "USB").withGrid("FN31"), // 1, FN31 on 2 m again
        Q("K1ROV/R", "144.205", "USB").withGrid("FN42"), // another grid: 1, FN42 on 2 m
        Q("N1HF", "14.025", "CW").withGrid("FN31"),      // 20 m: nothing
        Q("W1FT", "50.313", "FT8").withGrid("FN43")},    // 1, FN43 on 6 m
       24, 11, "264"});                                  // 24 points x 11 grid squares per band
}

TEST_F(ShippedScoreTest, ArrlSweepstakes) {
  // 2 points a CW QSO on 160, 80, 40, 20, 15 and 10 m; each station once, whatever it
  // sends; the 85 ARRL and RAC sections once each.
  run({5,
       {Q("K1ABC", "14.030").withTrack("EMA").reports("", "  12-A-72"),  // 2, EMA
        Q("K1ABC", "7.030").withTrack("EMA").reports("", "  12-A-72"),   // once a contest: a dupe
        Q("K1ABC", "3.530").withTrack("EMA").reports("", " 140-B-73"),   // another precedence and check: a dupe
        Q("N6XX", "7.035").withTrack("SCV"),             // 2, SCV
        Q("W9YY", "21.030").withTrack("ILL"),            // 2, ILL is no section
        Q("VE3AA", "28.030").withTrack("ONE"),           // 2, ONE
        Q("W7ZZ", "14.250", "SSB").withTrack("WWA"),     // phone in the CW contest: nothing
        Q("K0QQ", "10.120").withTrack("MN"),             // 30 m: nothing
        Q("N1DD", "3.530").withTrack("EMA")},            // 2
       10, 3, "30"});
}

TEST_F(ShippedScoreTest, AStationLoggedAgainWithAnotherMultiplierIsADupe) {
  // By the rules K1ABC logged again on 80 m as CT is a dupe and adds no CT: 2 x 1 = 2.
  run({5,
       {Q("K1ABC", "14.030").withTrack("EMA"),           // 2, EMA
        Q("K1ABC", "3.530").withTrack("CT")},            // a dupe by the rules
       2, 1, "2"});
  // DL1ABC again on 20 m, its power typed where the entity stands: a dupe all the same,
  // which neither adds 3 points nor KW or F.
  run({1,
       {Q("DL1ABC", "14.025").withEntity("DL").withTrack("DL"),   // 3, DL on 20 m
        Q("DL1ABC", "14.027").withEntity("KW").withTrack("KW"),   // dupe: 0
        Q("DL1ABC", "14.028").withEntity("F").withTrack("F"),     // dupe: 0, no F
        Q("F5XYZ", "7.025").withEntity("F").withTrack("F")},      // 3, F on 40 m
       6, 2, "12"});
  // A W/VE station logged twice on one band with two states: one QSO, one state.
  run({6,
       {Q("W1AW", "14.025").withEntity("K").withTrack("CT"),     // 3, CT on 20 m
        Q("W1AW", "14.030").withEntity("K").withTrack("MA")},    // dupe: 0, no MA
       3, 1, "3"});
}

}  // namespace
}  // namespace zol::contest::testing
