// Contest multipliers: the tables of a contest, the key of a QSO, the worked marks, the
// new-multiplier notice and the needed-multipliers panel.
#include "common/screen.h"
#include "contest/tests/contest_fixture.h"
#include "platform/console/console.h"

namespace zol::contest::testing {
namespace {

class MultipliersTest : public ContestTest {
 protected:
  QsoRecord& screen() { return logbook::screenQso(); }
  std::string notice() const { return text(7, 27, 17); }
};

TEST_F(MultipliersTest, TablesAreLoadedFromTheContestFolderOnly) {
  struct Case {
    std::string tables;
    int count;
    std::string error;  // the start of the error shown, "" for none
  };
  const Case cases[] = {
      {"DXCC", 340, ""},
      {"DXCC,DXCC_AS", 395, ""},
      {"DXCC, ARRL_SEC", 425, ""},
      {"ARRL_SEC,MISSING", 85, folder / "Contest/MISSING.MLT file does not exist!"},
      {"MISSING,ARRL_SEC", 0, folder / "Contest/MISSING.MLT file does not exist!"},
      {"X,DXCC", 0, folder / "Contest/X,DXCC.MLT file does not exist!"},  // a comma in position 2: one name
      {"../Logs/CONTEST", 0, "\"../Logs/CONTEST\" is not a multiplier table name."},
      {"/etc/passwd", 0, "\"/etc/passwd\" is not a multiplier table name."},
      {"arrl_sec", 85, ""},
  };
  openLog({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tables);
    errors.clear();
    define("TEST", "STATE", c.tables);
    CONTESTSETUPLOG();
    EXPECT_EQ(multipliers.MultiplierCount, c.count);
    EXPECT_EQ(multipliers.WorkedMultipliers.size(), static_cast<std::size_t>(c.count) + 1);
    if (c.error.empty()) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
  }
  // Tables loaded: both panels show the needed multipliers.
  define("TEST", "STATE", "ARRL_SEC");
  CONTESTSETUPLOG();
  EXPECT_EQ(shell::settings.AwardView, 6);
  EXPECT_EQ(shell::settings.BottomWindowMode, 4);
  EXPECT_EQ(multipliers.MultiplierNames[1], "CT");
  // No tables named, or none found: the DXCC status comes back.
  for (const char* tables : {"", "NOSUCH"}) {
    SCOPED_TRACE(tables);
    define("TEST", "STATE", "ARRL_SEC");
    CONTESTSETUPLOG();
    ASSERT_EQ(shell::settings.AwardView, 6);
    define("TEST", "STATE", tables);
    CONTESTSETUPLOG();
    EXPECT_EQ(multipliers.MultiplierCount, 0);
    EXPECT_EQ(shell::settings.AwardView, 1);
    EXPECT_EQ(shell::settings.BottomWindowMode, 3);
  }
}

TEST_F(MultipliersTest, TableLinesCountByTheirFirstSevenCharacters) {
  folder.write("Contest/LONG.MLT", "  abcdefghij\r\nxy\nlast");
  define("TEST", "ZONE", "LONG");
  CONTESTSETUPLOG();
  ASSERT_EQ(multipliers.MultiplierCount, 3);
  EXPECT_EQ(multipliers.MultiplierNames[1], "ABCDE");
  EXPECT_EQ(multipliers.MultiplierNames[2], "XY");
  EXPECT_EQ(multipliers.MultiplierNames[3], "LAST");
}

TEST_F(MultipliersTest, TheKeyOfAQsoFollowsTheMultiplierKind) {
  struct Case {
    std::string field;
    Q qso;
    std::string key;
  };
  Q q;
  q.state = "CT";
  q.entity = "DL";
  q.grid = "FN31PR";
  q.track = "ENY";
  Q badState = q;
  badState.state = "XX";
  const Case cases[] = {
      {"STATE/COUNTRY", q, "CT"},       {"STATE/COUNTRY", badState, "DL"}, {"COUNTRY", q, "DL"},
      {"GRID", q, "FN31"},              {"SECTION", q, "ENY"},             {"STATE", badState, "ENY"},
      {"", q, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " " + c.qso.state);
    define("TEST", c.field);
    logbook::book.QsoBuffer[logbook::fileSlot] = c.qso.record();
    MULTKEY(logbook::fileSlot);
    EXPECT_EQ(multipliers.MultKey, PADRIGHT(c.key, 14));
  }
}

TEST_F(MultipliersTest, EachBandAndModeHasItsOwnSlot) {
  define("TEST", "STATE", "ARRL_SEC");
  struct Case {
    std::string freq, mode;
    int slot;
  };
  const Case cases[] = {
      {"7.025", "CW", 14},    // 40 m CW
      {"18.130", "SSB", 6},   // 17 m phone, once the same slot as 40 m CW
      {"1.830", "CW", 12},    // 160 m CW
      {"28.080", "RTTY", 31}, // 10 m other
      {"144.200", "SSB", 11}, // 2 m phone
      {"14.025", "", 33},     // no mode: the last slot
      {"", "CW", 33},         // no band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq + " " + c.mode);
    Q q;
    q.freq = c.freq;
    q.mode = c.mode;
    EXPECT_EQ(multiplierSlot(q.record()), c.slot);
  }
  // Grid multipliers count per band only.
  define("VHF", "GRID");
  Q q;
  q.freq = "144.200";
  EXPECT_EQ(multiplierSlot(q.record()), 11);
  q.freq = "432.100";
  EXPECT_EQ(multiplierSlot(q.record()), 13);
}

TEST_F(MultipliersTest, AMultiplierWorkedOn40MetresCwIsStillNeededOn17MetresPhone) {
  define("TEST", "SECTION", "ARRL_SEC");
  multipliers.MultPerBandMode = -1;
  Q cw = Q("W1AA", "7.025", "CW").withTrack("CT");
  openLog({cw});
  CONTESTSETUPLOG();
  openLog({cw});  // the load counts the log's multipliers
  Q phone = Q("W1BB", "18.130", "SSB").withTrack("CT");
  screen() = phone.record();
  std::string key = "CT";
  std::int16_t isNew = 0;
  CHECKNEWMULT(key, 0, isNew);
  EXPECT_EQ(isNew, -1);
  EXPECT_EQ(notice(), " NEW MULTIPLIER! ");

  screen() = cw.record();
  CHECKNEWMULT(key, 0, isNew);
  EXPECT_EQ(isNew, 0);
  EXPECT_EQ(notice(), std::string(17, ' '));
}

TEST_F(MultipliersTest, EveryPartOfAKeyIsLookedUp) {
  define("TEST", "STATE", "ARRL_SEC");
  CONTESTSETUPLOG();
  std::int16_t isNew = 0;
  std::string key = " ct/ny ";  // NY is no section: only CT counts
  CHECKNEWMULT(key, -1, isNew);
  EXPECT_EQ(key, "CT/NY");
  EXPECT_EQ(isNew, -1);
  key = "CT/ENY";
  CHECKNEWMULT(key, 0, isNew);
  EXPECT_EQ(isNew, -1);  // ENY is new
  CHECKNEWMULT(key, -1, isNew);
  CHECKNEWMULT(key, 0, isNew);
  EXPECT_EQ(isNew, 0);

  // An entity key with a slash inside is one multiplier.
  define("DX", "COUNTRY", "DXCC");
  CONTESTSETUPLOG();
  key = "3D2/C";
  CHECKNEWMULT(key, 0, isNew);
  EXPECT_EQ(isNew, -1);
  CHECKNEWMULT(key, -1, isNew);
  key = "3D2";
  CHECKNEWMULT(key, 0, isNew);
  EXPECT_EQ(isNew, -1);

  // A grid multiplier counts by its square.
  folder.write("Contest/GRIDS.MLT", "FN31\r\nFN42\r\n");
  define("VHF", "GRID", "GRIDS");
  CONTESTSETUPLOG();
  key = "fn31pr";
  CHECKNEWMULT(key, -1, isNew);
  EXPECT_EQ(key, "FN31");
  EXPECT_EQ(multipliers.WorkedMultipliers[1], "0");
  EXPECT_EQ(multipliers.WorkedMultipliers[2], "1");
}

TEST_F(MultipliersTest, TheLoadCountsTheLogAndTheScreenAnnouncesNewOnes) {
  useShipped(5);  // Sweepstakes: sections in the TRACK field, once each
  const Q a = Q("W1AW", "14.030").reports("A-72-CT", "  12-B-85").at("20241102", "120000").withSerial("1").withTrack("CT");
  // A deleted QSO counts nothing.
  const Q b = Q("K2XX", "7.030").reports("A-72-CT", "   3-A-99").at("20241102", "120500").withSerial("2").withTrack("ENY").asDeleted();
  openLog({a, b});
  CONTESTSETUPLOG();
  openLog({a, b});
  ASSERT_EQ(multipliers.MultiplierCount, 85);
  EXPECT_EQ(multipliers.WorkedMultipliers[1], "0");  // CT
  EXPECT_EQ(multipliers.WorkedMultipliers[8], "1");  // ENY

  // The logging screen: the operator enters the section, SETQSOMULT stores it.
  screen() = Q("N2YY", "14.040").record();
  multipliers.MultKey = PADRIGHT("ENY", 14);
  SETQSOMULT();
  EXPECT_EQ(screen().get(qso::trackField), "ENY");
  EXPECT_EQ(notice(), " NEW MULTIPLIER! ");
  multipliers.MultKey = PADRIGHT("CT", 14);
  SETQSOMULT();
  EXPECT_EQ(notice(), std::string(17, ' '));
}

TEST_F(MultipliersTest, SetQsoMultStoresTheKeyInTheFieldOfItsKind) {
  struct Case {
    std::string field, key;
    qso::Field target;
    std::string value;
  };
  const Case cases[] = {
      {"STATE/COUNTRY", "CT", qso::state, "CT"},  {"STATE/COUNTRY", "XX", qso::dxccPrefix, "XX"},
      {"STATE/COUNTRY", "VK9X", qso::dxccPrefix, "VK9X"}, {"COUNTRY", "DL", qso::dxccPrefix, "DL"},
      {"GRID", "FN31", qso::grid, "FN31"},        {"STATE", "TX", qso::state, "TX"},
      {"TEN-TEN", "12345", qso::tenTen, "12345"}, {"PREFIX", "W1", qso::wpxPrefix, "W1"},
      {"IOTA", "EU-005", qso::iota, "EU-005"},    {"SECTION", "ENY", qso::trackField, "ENY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " " + c.key);
    define("TEST", c.field);
    screen() = QsoRecord();
    multipliers.MultKey = c.key;
    SETQSOMULT();
    EXPECT_EQ(screen().get(c.target), c.value);
    EXPECT_EQ(screen().get(qso::trackField), c.key);  // a multiplier field always keeps its key there
  }
}

// An entity multiplier the operator types must be an entity of the library; with STATE and
// COUNTRY a state the state library knows passes too. Other kinds take what is typed.
TEST_F(MultipliersTest, ATypedEntityMustBeAnEntity) {
  struct Case {
    std::string field, key;
    bool accepted;
  };
  const Case cases[] = {
      {"COUNTRY", "DL", true},        {"COUNTRY", "3d2/c", true},     {"COUNTRY", "KW", false},
      {"COUNTRY", "", true},          {"STATE/COUNTRY", "CT", true},  {"STATE/COUNTRY", "KW", false},
      {"DXCC", "ZZZ", false},         {"SECTION", "KW", true},        {"GRID", "KW", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " " + c.key);
    define("TEST", c.field);
    CONTESTSETUPLOG();
    errors.clear();
    EXPECT_EQ(acceptTypedMultiplier(c.key), c.accepted);
    EXPECT_EQ(errors.size(), c.accepted ? 0u : 1u);
  }
  define("TEST", "DXCC");
  CONTESTSETUPLOG();
  EXPECT_FALSE(acceptTypedMultiplier(" zzz "));
  EXPECT_EQ(errors.back(), "ZZZ is not a DXCC entity!\\n\\nType the entity's prefix as the DXCC list has it\\n"
                           "(DL, F, KH6, 3D2/C ...).");
}

// A multiplier the operator erased leaves the QSO's field of its kind; with STATE and
// COUNTRY the QSO then counts its entity.
TEST_F(MultipliersTest, AnErasedMultiplierLeavesTheQso) {
  struct Case {
    std::string field;
    qso::Field erased;
    std::string keyLeft;
  };
  const Case cases[] = {
      {"SECTION", qso::trackField, ""},   {"STATE/COUNTRY", qso::state, "K"}, {"COUNTRY", qso::dxccPrefix, ""},
      {"GRID", qso::grid, ""},            {"IOTA", qso::iota, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    define("TEST", c.field);
    screen() = QsoRecord();
    for (qso::Field f : {qso::state, qso::dxccPrefix, qso::grid, qso::iota, qso::trackField}) screen().set(f, "X");
    screen().set(qso::state, "CT");
    screen().set(qso::dxccPrefix, "K");
    screen().set(qso::grid, "FN31PR");
    MULTKEY(logbook::screenSlot);
    ASSERT_NE(TRIM(multipliers.MultKey), "");
    clearQsoMultiplier();
    EXPECT_EQ(screen().get(c.erased), "");
    EXPECT_EQ(TRIM(multipliers.MultKey), c.keyLeft);
  }
  // A key the state library does not know went into the state of a state contest (it shows
  // no key then); erasing the line still takes it out of the QSO.
  define("TEST", "STATE");
  screen() = QsoRecord();
  multipliers.MultKey = "XX";
  SETQSOMULT();
  ASSERT_EQ(screen().get(qso::state), "XX");
  clearQsoMultiplier();
  EXPECT_EQ(screen().get(qso::state), "");
}

TEST_F(MultipliersTest, TheNeededPanelPagesThroughLongTables) {
  std::string table;
  for (int i = 1; i <= 171; ++i) table += "M" + std::to_string(i) + "\r\n";
  folder.write("Contest/LONGLIST.MLT", table);
  define("TEST", "ZONE", "LONGLIST");
  CONTESTSETUPLOG();
  std::string key = "M2";
  std::int16_t isNew = 0;
  CHECKNEWMULT(key, -1, isNew);

  SHOWNEEDEDMULTS();
  EXPECT_EQ(text(15, 26, 21), " NEEDED MULTIPLIERS: ");
  EXPECT_EQ(text(15, 56, 15), " <PgDn> <PgUp> ");
  EXPECT_EQ(TRIM(text(17, 2, 4)), "M1");
  EXPECT_EQ(TRIM(text(17, 10, 4)), "M2");
  EXPECT_NE(console::current().shownAttr(17, 2), console::current().shownAttr(17, 10));  // worked shows apart
  EXPECT_EQ(TRIM(text(33, 74, 4)), "M170");

  ++definition.NeededMultPage;  // PgDn
  SHOWNEEDEDMULTS();
  EXPECT_EQ(TRIM(text(17, 2, 5)), "M171");
  EXPECT_EQ(TRIM(text(17, 10, 5)), "");
  ++definition.NeededMultPage;  // PgDn again wraps
  SHOWNEEDEDMULTS();
  EXPECT_EQ(definition.NeededMultPage, 0);
  EXPECT_EQ(TRIM(text(17, 2, 4)), "M1");
  definition.NeededMultPage = -1;  // PgUp on the first page
  SHOWNEEDEDMULTS();
  EXPECT_EQ(definition.NeededMultPage, 0);

  // Another panel chosen, or a logged QSO being edited: nothing is drawn.
  shell::settings.AwardView = 1;
  MHPRNTNT("untouched", 17, 2, 0);
  SHOWNEEDEDMULTS();
  EXPECT_EQ(text(17, 2, 9), "untouched");
}

TEST_F(MultipliersTest, ContestModeForTheLogbookReadsTheCabrilloCategory) {
  folder.write("Contest/CABRILLO.XXX", "CQ-WW-CW\r\nCT\r\nMULTI-OP;ALL;HIGH;CW;TWO\r\n");
  define("TEST");
  CONTESTSETUPLOG();
  EXPECT_EQ(cabrillo.get(cab::location), "CT");
  EXPECT_EQ(cabrillo.get(cab::contestName), "");  // line 1 is not read here
  EXPECT_EQ(definition.TransmitterIdOption, -1);
  EXPECT_EQ(screen().get(qso::transmitterId), "1");
  EXPECT_EQ(definition.MultiplierKinds, 0);
  EXPECT_EQ(definition.RcvdExchangeFirst, 0);

  // Outside contest mode the tables are emptied and nothing else happens.
  define("TEST", "STATE", "ARRL_SEC");
  CONTESTSETUPLOG();
  shell::loop.contestMode = 0;
  CONTESTSETUPLOG();
  EXPECT_EQ(multipliers.MultiplierCount, 0);
}

TEST_F(MultipliersTest, TheTenTenContestAsksForTheOwnNumberUntilItHasOne) {
  define("Ten-Ten Contest", "TEN");
  prompts.type("4711");
  CONTESTSETUPLOG();
  ASSERT_EQ(prompts.inputTitles.size(), 1u);
  EXPECT_EQ(prompts.inputTitles[0], "Win-ZOL* Ten-Ten Contest Setup");
  EXPECT_EQ(cabrillo.get(cab::location), "4711");
  EXPECT_EQ(definition.TenTenSent, PADRIGHT("4711", 24));
  CONTESTSETUPLOG();  // a number of 10 or more: no question
  EXPECT_EQ(prompts.inputTitles.size(), 1u);
}

TEST_F(MultipliersTest, TheNextSerialNumberIsAskedAfterTheLoad) {
  useShipped(2);  // serial numbers sent
  const Q a = Q("DL1ABC").withSerial("41");
  const Q b = Q("F5XYZ").withSerial("1e30");  // garbage in the log: the next number starts again at 1
  prompts.type("99999999999");
  openLog({a, b});
  EXPECT_EQ(multipliers.NextSerial, 999999);
  openLog({b, a});
  EXPECT_EQ(multipliers.NextSerial, 42);
}

}  // namespace
}  // namespace zol::contest::testing
