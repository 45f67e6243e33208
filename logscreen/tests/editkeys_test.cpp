// The new-callsign check and the edit keys on the logging screen: the prior QSOs of a
// callsign and the paste of the newest, the contest dupe rule, and a logged QSO deleted,
// restored, given QSL letters and paged through, each written in place.
#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "awards/awards.h"
#include "cluster/spotrecord.h"
#include "cluster/state.h"
#include "station/state.h"
#include "common/basic.h"
#include "common/files.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "logscreen/fkeys.h"
#include "logscreen/identifystation.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/saveqso.h"
#include "logscreen/state.h"
#include "logscreen/viewer.h"
#include "logscreen/workedbefore.h"
#include "logtools/state.h"
#include "platform/print/tests/private_cups.h"
#include "logscreen/tests/logscreen_fixture.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"
#include "shell/state.h"

namespace zol::logscreen {
namespace {

QsoRecord logged(const std::string& call, const std::string& date, const std::string& freq, const std::string& mode,
                 const std::string& name) {
  QsoRecord r;
  r.set(qso::qsoDate, date);
  r.set(qso::timeOn, "120000");
  r.set(qso::callsign, call);
  r.set(qso::frequency, freq);
  r.setFullMode(mode);
  r.set(qso::name, name);
  r.set(qso::qth, name + " TOWN");
  r.set(qso::state, "MA");
  r.set(qso::dxccPrefix, "K");
  r.set(qso::country, "United States");
  r.set(qso::cqZone, "05");
  r.set(qso::qslSent, "N");
  r.set(qso::qslRcvd, "N");
  r.set(qso::lotwSent, "N");
  r.set(qso::lotwRcvd, "N");
  r.set(qso::noteNumber, "0");
  return r;
}

class EditKeys : public testing::LoggingScreenTest {
 protected:
  // A logbook open and one new spot, VP8XYZ on 14.195, to be pounced on with "Prompt
  // for QSY" on and the DXCC grid in the status panel.
  void openWithOneSpotToPounce() {
    open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
    cluster::SpotRecord r;
    r.set(cluster::spot::frequency, PADLEFT("14195.0", 9));
    r.set(cluster::spot::callsign, "VP8XYZ");
    r.set(cluster::spot::time, "1344Z");
    std::ofstream(home() + "WIN-ZOL.SPT", std::ios::binary) << std::string(r.image().data(), cluster::SpotRecord::SIZE);
    cluster::settings.SpotCount = 1;
    cluster::spots.NewSpot = -1;
    shell::settings.AwardView = 1;
    shell::settings.PromptQsy = -1;
  }
  void open(const std::vector<QsoRecord>& qsos) {
    std::string bytes;
    for (const QsoRecord& q : qsos) bytes += q.write();
    std::ofstream(home() + "Logs/MYLOG.LOG", std::ios::binary) << bytes;
    openOnScreen();
  }
  QsoRecord record(std::int32_t n) {
    std::ifstream in(home() + "Logs/MYLOG.LOG", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return QsoRecord::read(bytes.substr(static_cast<std::size_t>(n - 1) * QsoRecord::SIZE, QsoRecord::SIZE));
  }
  std::string dxcc() {
    std::ifstream in(home() + "Awards/MYLOG.DXC", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  void runUntilDone() {
    script_->then([] { shell::loop.quitFlag = -1; });
    LOGSCREEN();
    shell::loop.quitFlag = 0;
  }
  // A logged QSO opened for editing by number.
  void edit(std::int32_t n) {
    ASSERT_TRUE(readLoggedQso(n));
    shell::qsoEdit.editByNumber = shell::qsoEdit.editInProgress = -1;
    shell::qsoEdit.editQsoNumber = matchList.editCursor = n;
    shell::settings.autoLogging = 0;
    logscreen::Run.currentCall = qso().get(qso::callsign);
    shell::editor.returnField = 4;
  }
};

TEST_F(EditKeys, PriorQsosAreListedNewestFirstAndEnterPastesTheNewest) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM"), logged("K1ABC", "20260102", "14.025", "CW", "ANNA"),
        logged("W1AW", "20260301", "7.025", "CW", "HIRAM PERCY")});
  std::string listed;
  script_->keys("w1aw").key("Enter");
  script_->then([&] { listed = shown(); });
  script_->key("Enter");  // at " ALL DUPE QSOs DISPLAYED... "
  runUntilDone();
  EXPECT_NE(listed.find(" WORKED BEFORE ! "), std::string::npos) << listed;
  EXPECT_NE(listed.find("ALL DUPE QSOs DISPLAYED"), std::string::npos) << listed;
  EXPECT_EQ(occurrences(listed, "W1AW"), 3) << listed;  // the callsign field and two lines
  EXPECT_EQ(listed.find("K1ABC"), std::string::npos);
  const std::size_t newer = listed.find("7.025"), older = listed.find("14.025");
  EXPECT_LT(newer, older) << listed;
  EXPECT_EQ(qso().get(qso::name), "HIRAM PERCY");
  EXPECT_EQ(qso().get(qso::qth), "HIRAM PERCY TOWN");
  EXPECT_EQ(qso().get(qso::state), "MA");
}

// Only F1 to F10 at a page of the list go on as those keys on the logging screen (F3 gives
// F3); any other extended key (Alt-D, Ctrl-F1, an arrow, Esc and Ctrl-D typed so quickly
// that they arrive as Alt-Ctrl-D) is "another key": it neither logs the QSO nor runs a
// command of its own.
TEST_F(EditKeys, AtAPageOnlyF1ToF10GoOnAsThoseKeys) {
  shell::settings.PriorQsoDetails = -1;  // a page of one QSO
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
  struct Case { const char* key; int actionCode; };
  const Case cases[] = {{"Alt+D", 0}, {"Ctrl+F1", 0}, {"Up", 0}, {"F3", 1701}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    shell::editor.ActionCode = 0;
    qso().set(qso::callsign, "W1AW");
    script_->key(c.key);
    if (c.actionCode == 0) script_->key("Esc");  // the list went on to its final prompt
    CHECKWORKEDBEFORE();
    EXPECT_EQ(shell::editor.ActionCode, c.actionCode);  // Alt-D gave 4601: the QSO was logged
  }
}

TEST_F(EditKeys, ANewCallsignIsNotListedAndAnotherKeyPastesNothing) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
  std::string listed;
  script_->keys("k1xyz").key("Enter");
  script_->then([&] { listed = shown(); });
  script_->key("Up").keys("w1aw").key("Enter");
  script_->key("Esc");  // at the final prompt: no paste
  runUntilDone();
  EXPECT_EQ(listed.find("WORKED BEFORE"), std::string::npos) << listed;
  EXPECT_EQ(qso().get(qso::name), "");
  EXPECT_EQ(qso().get(qso::country), "United States");  // identified again after the list
}

// "Details" shows each prior QSO alone with its note below it (and no note of another);
// Enter at the final prompt pastes the last one shown and makes its callsign the one the
// edit by callsign offers next.
TEST_F(EditKeys, TheDetailViewShowsTheNoteAndTheFinalPasteIsOfferedForEditing) {
  shell::settings.PriorQsoDetails = -1;
  QsoRecord noted = logged("W1AW", "20260301", "7.025", "CW", "HIRAM PERCY");
  noted.set(qso::noteNumber, "1");
  NoteRecord note;
  note.setLine(1, "MET HIM AT THE HAMFEST");
  std::ofstream(home() + "Logs/MYLOG.NOT", std::ios::binary) << note.write();
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM"), noted});
  shell::answers.lastPartialCall = "DL1";
  std::string newer, older;
  script_->keys("w1aw").key("Enter");
  script_->then([&] { newer = shown(); }).key("Space");  // the next older QSO
  script_->then([&] { older = shown(); }).key("Space");  // none older
  script_->key("Enter");                                 // at " ALL DUPE QSOs DISPLAYED... "
  runUntilDone();
  EXPECT_NE(newer.find("HIRAM PERCY"), std::string::npos) << newer;
  EXPECT_NE(newer.find("MET HIM AT THE HAMFEST"), std::string::npos) << newer;
  EXPECT_NE(older.find("HIRAM"), std::string::npos) << older;
  EXPECT_EQ(older.find("HAMFEST"), std::string::npos) << older;
  EXPECT_EQ(qso().get(qso::name), "HIRAM");
  EXPECT_EQ(qso().noteRecordNumber(), 0);  // the screen QSO keeps its own (no) note
  EXPECT_EQ(shell::answers.lastPartialCall, "W1AW");
}

// A prior QSO left at its page without a paste (Esc, or F1 that saves at once) leaves the
// station to the identification: the QSO gets its entity all the same.
TEST_F(EditKeys, APageLeftWithoutAPasteStillIdentifiesTheStation) {
  shell::settings.PriorQsoDetails = -1;
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
  script_->keys("w1aw").key("Enter").key("Esc");
  runUntilDone();
  EXPECT_EQ(qso().get(qso::name), "");
  EXPECT_EQ(qso().get(qso::country), "United States");

  qso().blank();
  qso().set(qso::frequency, "7.025");
  qso().setFullMode("CW");
  logscreen::screen.keepScreenQso = -1;
  script_->keys("w1aw").key("Enter").key("F1");
  runUntilDone();
  ASSERT_EQ(logbook::book.QsoCount, 2);
  EXPECT_EQ(record(2).get(qso::callsign), "W1AW");
  EXPECT_EQ(record(2).get(qso::dxccPrefix), "K");
  EXPECT_EQ(record(2).get(qso::country), "United States");
}

TEST_F(EditKeys, ContestDupesAreOnTheSameBandAndMode) {
  shell::loop.contestMode = -1;
  contest::definition.separateBandModeDupes = -1;
  open({logged("W1AW", "20260101", "14.025", "CW", ""), logged("W1AW", "20260102", "7.025", "SSB", "")});
  struct Case { const char* freq; const char* mode; bool dupe; };
  const Case cases[] = {{"14.025", "CW", true}, {"7.150", "SSB", true}, {"21.025", "CW", false}, {"7.025", "CW", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.freq) + " " + c.mode);
    qso().blank();
    qso().set(qso::callsign, "W1AW");
    qso().set(qso::frequency, c.freq);
    qso().setFullMode(c.mode);
    // A dupe is listed and waits at the final prompt; anything else waits for nothing
    // (the fixture fails a wait the script gives no key for).
    if (c.dupe) script_->key("Esc");
    CHECKWORKEDBEFORE();
    EXPECT_EQ(logbook::found.WorkedBeforePasted, c.dupe);
    logbook::found.WorkedBeforePasted = false;
  }
}

// In a contest whose multipliers are entities, Enter at the final prompt pastes the dupe's
// station and leaves its entity as the multiplier, in the QSO and on the multiplier line.
TEST_F(EditKeys, AContestPasteKeepsTheEntityAsTheMultiplier) {
  folder.write("Contest/CONTEST.ID", folder.read("Contest/CONTEST.01"));
  contest::CONTESTINIT();
  shell::loop.contestMode = -1;
  QsoRecord dupe = logged("DL1ABC", "20261214", "14.025", "CW", "");
  dupe.set(qso::dxccPrefix, "DL");
  dupe.set(qso::country, "Fed. Rep. of Germany");
  dupe.set(qso::trackField, "DL");
  dupe.set(qso::reportRcvd, "599 KW");
  dupe.set(qso::state, "");
  open({dupe});
  contest::CONTESTSETUPLOG();
  qso().set(qso::frequency, "14.025");
  qso().setFullMode("CW");
  std::string after;
  script_->keys("dl1abc").key("Enter");
  script_->key("Enter");  // at " ALL DUPE QSOs DISPLAYED... ": paste
  script_->then([&] { after = shown(); });
  // The power typed on the multiplier line by mistake: refused, the entity stays.
  std::string refused;
  script_->keys("kw").key("Enter");
  script_->then([&] { refused = shown(); }).key("Enter");
  runUntilDone();
  EXPECT_EQ(qso().get(qso::dxccPrefix), "DL");
  EXPECT_EQ(qso().get(qso::trackField), "DL");
  EXPECT_EQ(TRIM(contest::multipliers.MultKey), "DL");
  EXPECT_NE(after.find("COUNTRY \x10" "DL"), std::string::npos) << after;
  EXPECT_NE(refused.find("KW is not a DXCC entity!"), std::string::npos) << refused;
}

TEST_F(EditKeys, QslLettersStepAndAreWrittenAtOnce) {
  struct Case { bool sent; const char* from; const char* to; };
  const Case cases[] = {{true, "N", "P"}, {true, "-", " "}, {true, " ", "Y"}, {true, "Z", "Y"},
                        {false, "E", " "}, {false, " ", "N"}, {false, "N", "Y"}};
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sent ? "F8 " : "F9 ") + c.from);
    edit(1);
    qso().set(c.sent ? qso::qslSent : qso::qslRcvd, c.from);
    actionQslLetter(c.sent);
    EXPECT_EQ(std::string(record(1).raw(c.sent ? qso::qslSent : qso::qslRcvd)), c.to);
  }
  shell::settings.F8OldStyle = -1;
  edit(1);
  actionQslLetter(true);
  EXPECT_EQ(record(1).get(qso::qslSent), "P");
  EXPECT_EQ(logbook::book.QsoCount, 1);
}

// The letter F8 or F9 stepped stays highlighted over the edit's redraws (the other one
// plain) until another QSO is paged to or looked for, the QSO is saved with F1 or the
// edit is left.
TEST_F(EditKeys, AQslLetterSteppedStaysHighlightedUntilTheEditMovesOn) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM"), logged("K1ABC", "20260102", "14.025", "CW", "ANNA")});
  const auto colourAt = [](int row, int col) { return console::current().cell(row, col).attr; };
  const int plain = console::current().resolve(0);
  const int marked = console::current().resolve(shell::colours.highlightColor);
  struct Case {
    const char* name;
    std::function<void()> moveOn;
  };
  const Case cases[] = {
      {"PgDn", [] { actionPage(true); }},
      {"F3", [] { actionNextOrNetList(); }},
      {"F1", [] { actionSave(); }},
      {"Esc", [] { actionEscape(); }},
  };
  for (const Case& c : cases) {
    for (const bool sent : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (sent ? " after F8" : " after F9"));
      edit(1);
      DRAWQSOFIELDS();
      actionQslLetter(sent);
      DRAWQSOFIELDS();  // the refresh of the edit's next pass
      EXPECT_EQ(colourAt(18, 12), sent ? marked : plain);
      EXPECT_EQ(colourAt(18, 26), sent ? plain : marked);
      c.moveOn();
      DRAWQSOFIELDS();
      EXPECT_EQ(colourAt(18, 12), plain);
      EXPECT_EQ(colourAt(18, 26), plain);
    }
  }
}

// F4 on a logged QSO deletes it (it leaves its DXCC record once), F4 again restores it
// (it is entered again once); the record is written in place each time.
TEST_F(EditKeys, DeleteAndRestoreInPlace) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM"), logged("K1ABC", "20260102", "7.025", "CW", "ANNA")});
  edit(1);
  ASSERT_TRUE(SAVESCREENQSO(4));  // entered into the DXCC file as it stands
  ASSERT_EQ(occurrences(dxcc(), PADRIGHT("W1AW", 12)), 1);

  std::string asked;
  script_->then([&] { asked = shown(); }).key("Left").key("Enter");  // No is focused: Yes
  actionDeleteOrRestore();
  EXPECT_NE(asked.find("DELETE this QSO with W1AW"), std::string::npos) << asked;
  EXPECT_TRUE(record(1).isDeleted());
  EXPECT_EQ(record(1).get(qso::callsign), "W1AW");  // the data stays until a sort
  EXPECT_EQ(logbook::book.CallIndex[1].callsign(), std::string(12, ' '));
  EXPECT_EQ(occurrences(dxcc(), PADRIGHT("W1AW", 12)), 0);

  script_->then([&] { asked = shown(); }).key("Left").key("Enter");
  actionDeleteOrRestore();
  EXPECT_NE(asked.find("RESTORE this QSO"), std::string::npos) << asked;
  EXPECT_FALSE(record(1).isDeleted());
  EXPECT_EQ(logbook::book.CallIndex[1].callsign(), PADRIGHT("W1AW", 12));
  EXPECT_EQ(occurrences(dxcc(), PADRIGHT("W1AW", 12)), 1);

  // Esc: nothing changes, the QSO stays on the screen.
  script_->key("Esc");
  actionDeleteOrRestore();
  EXPECT_FALSE(record(1).isDeleted());
  EXPECT_EQ(qso().get(qso::callsign), "W1AW");
  EXPECT_EQ(logbook::book.QsoCount, 2);
}

TEST_F(EditKeys, PagingThroughLoggedQsos) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM"), logged("K1ABC", "20260102", "7.025", "CW", "ANNA")});
  edit(1);
  actionPage(true);
  EXPECT_EQ(shell::qsoEdit.editQsoNumber, 2);
  EXPECT_EQ(qso().get(qso::callsign), "K1ABC");
  EXPECT_EQ(logscreen::Run.currentCall, "K1ABC");
  actionPage(true);  // the last QSO: no further
  EXPECT_EQ(shell::qsoEdit.editQsoNumber, 2);
  actionPage(false);
  EXPECT_EQ(shell::qsoEdit.editQsoNumber, 1);
  EXPECT_EQ(qso().get(qso::name), "HIRAM");
  actionPage(false);
  EXPECT_EQ(shell::qsoEdit.editQsoNumber, 1);
  EXPECT_NE(shown().find("Prior: <PgUp>  Next: <PgDn>"), std::string::npos);

  // While the WinKey sends a message the keys set its speed instead.
  station::devices.WinKeyInUse = -1;
  station::keyer.winKeyBusy = -1;
  station::keyer.KeyerSpeed = 22;
  actionPage(true);
  EXPECT_EQ(shell::qsoEdit.editQsoNumber, 1);
  EXPECT_EQ(station::keyer.KeyerSpeed, 21);
  EXPECT_EQ(text(34, 73, 8), " 21 WPM ");
}

// With the WinKey open, PgUp and PgDn set its speed, in a contest too; a logged QSO under
// edit is paged through unless a message is being sent.
TEST_F(EditKeys, WithTheWinKeyOpenPgDnSetsItsSpeedOutsideAnEdit) {
  struct Case { bool editing; bool sending; bool contest; bool speedSet; };
  const Case cases[] = {
      {false, false, false, true}, {false, false, true, true}, {true, false, false, false}, {true, true, false, true}};
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM"), logged("K1ABC", "20260102", "7.025", "CW", "ANNA")});
  station::devices.WinKeyInUse = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.editing) + std::to_string(c.sending) + std::to_string(c.contest));
    shell::qsoEdit = {};
    if (c.editing) edit(1);
    station::keyer.winKeyBusy = c.sending ? -1 : 0;
    contest::definition.MultiplierKinds = c.contest ? 1 : 0;
    contest::definition.NeededMultPage = 0;
    station::keyer.KeyerSpeed = 22;
    actionPage(true);
    EXPECT_EQ(station::keyer.KeyerSpeed, c.speedSet ? 21 : 22);
    EXPECT_EQ(shell::qsoEdit.editQsoNumber, c.editing ? (c.speedSet ? 1 : 2) : 0);
    EXPECT_EQ(contest::definition.NeededMultPage, 0);
  }
}


// A logged QSO edited in a contest: Tab goes through the fields the contest screen shows
// (the multiplier line and REPORT RCVD in the contest's order, REPORT SENT with the cursor
// at its end, the serial sent, then COUNTRY and on), never through the places of NAME,
// CITY and STATE, which that screen leaves out. What is corrected there is saved by F1;
// the serial corrected leaves the next one to send as it was.
TEST_F(EditKeys, AContestEditGoesThroughTheFieldsTheContestScreenShows) {
  using Place = std::pair<int, int>;
  struct Stop { Place place; std::vector<const char*> keys; };
  const std::vector<const char*> retypeKey = {"Del", "Del", "o", "k"};
  struct Case { bool rcvdFirst; bool serials; std::vector<Stop> stops; int multRow; };
  const Case cases[] = {
      {false, false, {{{4, 11}, retypeKey}, {{5, 18}, {" ", "1", "0", "0"}}, {{7, 18}, {}}, {{10, 11}, {}},
                      {{12, 13}, {}}, {{13, 8}, {}}, {{14, 15}, {}}}, 4},
      {true, true, {{{4, 18}, {" ", "1", "0", "0"}}, {{5, 11}, retypeKey}, {{7, 18}, {}},
                    {{8, 17}, {"Del", "Del", "Del", "0", "0", "4"}}, {{10, 11}, {}}, {{12, 13}, {}}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rcvdFirst);
    QsoRecord q = logged("DL1ABC", "20260101", "14.025", "CW", "");
    q.set(qso::dxccPrefix, "DL");
    q.set(qso::country, "Fed. Rep. of Germany");
    q.set(qso::reportSent, "599");
    q.set(qso::reportRcvd, "599");
    q.set(qso::serialSent, "003");
    open({q});
    shell::loop.contestMode = -1;
    contest::definition.MultiplierLabel = "COUNTRY";
    contest::definition.multCountry = -1;
    contest::definition.MultiplierKinds = 1;
    contest::definition.RcvdExchangeFirst = c.rcvdFirst ? -1 : 0;
    contest::definition.SerialNumbersSent = c.serials ? -1 : 0;
    contest::multipliers.NextSerial = c.serials ? 7 : 0;
    edit(1);
    screen.keepScreenQso = -1;
    shell::loop.ScreenState = shell::SCREEN_EDIT_QSO;
    shell::editor.returnField = 1;
    std::vector<Place> places, expected;
    for (const Stop& stop : c.stops) {
      script_->key("Tab").then([&] { places.emplace_back(console::current().cursor().row, console::current().cursor().col); });
      for (const char* key : stop.keys) script_->key(key);
      expected.push_back(stop.place);
    }
    script_->key("F1");
    runUntilDone();
    EXPECT_EQ(places, expected);
    EXPECT_EQ(record(1).get(qso::dxccPrefix), "OK");
    EXPECT_EQ(record(1).get(qso::reportRcvd), "599 100");
    EXPECT_EQ(record(1).get(qso::reportSent), "599");
    EXPECT_EQ(record(1).get(qso::name), "");
    EXPECT_EQ(record(1).get(qso::serialSent), c.serials ? "004" : "003");
    EXPECT_EQ(contest::multipliers.NextSerial, c.serials ? 7 : 0);
    EXPECT_EQ(text(c.multRow, 2, 11), "COUNTRY \x10OK");  // the edit goes on with the QSO as saved
  }
}

// F4 in a contest: the QSO goes, the callsign becomes "Last Heard", and the station's
// new-multiplier notice goes with it.
TEST_F(EditKeys, F4InAContestClearsTheNewMultiplierNotice) {
  shell::loop.contestMode = -1;
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
  qso().set(qso::callsign, "DL1XYZ");
  qso().set(qso::frequency, "14.025");
  logscreen::Run.currentCall = "DL1XYZ";
  qso().set(qso::qslSent, "P");
  MHPRNTNT(" NEW MULTIPLIER! ", 7, 27, shell::colours.highlightColor);
  MHPRNTNT("#", 18, 12, shell::colours.mainColor);  // the contest layout's own text there
  actionClearOrDelete();
  EXPECT_EQ(text(7, 27, 17), std::string(17, ' '));
  EXPECT_EQ(text(18, 12, 1), "#");  // no QSL letter where the contest layout has none
  EXPECT_EQ(qso().get(qso::callsign), "");
  EXPECT_EQ(screen.LastSavedCall, "DL1XYZ");
  EXPECT_EQ(screen.LastSavedFrequency, "14.025");
}

// F5 identifies the station again: a zone of the entity it leaves goes with it and the
// new entity's zone takes its place; the zone of an entity that stays is kept as typed.
TEST_F(EditKeys, F5TakesTheZoneOfTheNewEntity) {
  struct Case {
    const char *call, *entity, *country, *zone;
    const char *wantEntity, *wantZone;
  } cases[] = {
      {"4W6AB", "4W/Y", "Yemen Arab Republic", "21", "4W", "28"},  // the 4W of today
      {"K1ABC", "K", "United States", "03", "K", "03"},            // a typed zone stays
      {"DL1ABC", "", "", "15", "DL", "15"},                         // no entity before: nothing to leave
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    QsoRecord q = logged(c.call, "20240101", "14.025", "CW", "");
    q.set(qso::dxccPrefix, c.entity);
    q.set(qso::country, c.country);
    q.set(qso::cqZone, c.zone);
    q.set(qso::state, "");
    open({q});
    edit(1);
    actionUpdateCountry();
    EXPECT_EQ(qso().get(qso::dxccPrefix), c.wantEntity);
    EXPECT_EQ(qso().get(qso::cqZone), c.wantZone);
  }
}

// A note saved with F1 while a logged QSO is edited goes into that QSO, also after a box
// cancelled earlier in the edit (F5's look-up whose login box was cancelled).
TEST_F(EditKeys, ANoteSavedWhileEditingGoesIntoTheLoggedQsoAfterAnEarlierCancel) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
  edit(1);
  screen.keepScreenQso = -1;
  script_->then([] { shell::loop.cancelFlag = -1; });
  script_->key("F6").keys("Met at the hamfest").key("F1");
  runUntilDone();
  EXPECT_GE(record(1).noteRecordNumber(), 1);
}

TEST_F(EditKeys, F3StepsToTheNextQsoOfTheCallsignAndBeepsAtTheLast) {
  open({logged("W1AW", "20260101", "14.025", "CW", "ONE"), logged("K1ABC", "20260102", "7.025", "CW", "ANNA"),
        logged("W1AW", "20260103", "7.025", "CW", "TWO"), logged("W1AWX", "20260104", "7.025", "CW", "")});
  shell::settings.SoundsOn = -1;
  edit(1);
  actionNextOrNetList();
  EXPECT_EQ(shell::qsoEdit.editQsoNumber, 3);
  EXPECT_EQ(qso().get(qso::name), "TWO");
  EXPECT_EQ(script_->beeps(), 0);
  actionNextOrNetList();  // W1AWX is another call: nothing further, a beep
  EXPECT_EQ(shell::qsoEdit.editQsoNumber, 3);
  EXPECT_EQ(qso().get(qso::name), "TWO");
  EXPECT_EQ(script_->beeps(), 1);
}

// F3 opens the net list; a QSO picked there is edited, and Esc gives back the QSO that
// was being logged, field for field, with its automatic logging, start time and
// multiplier key.
TEST_F(EditKeys, EscAfterANetListEditGivesBackTheQsoInProgress) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM"), logged("K1ABC", "20260102", "7.025", "CW", "ANNA")});
  shell::settings.autoLogging = -1;
  qso().set(qso::callsign, "DL1XYZ");
  qso().set(qso::frequency, "21.074");
  qso().setFullMode("FT8");
  qso().set(qso::name, "KLAUS");
  qso().set(qso::reportSent, "-10");
  qso().set(qso::reportRcvd, "-07");
  screen.SentReportTyped = screen.RcvdReportTyped = true;  // as typing them leaves it
  qso().set(qso::infoField, "HALF TYPED");
  logscreen::Run.currentCall = "DL1XYZ";
  screen.keepScreenQso = -1;
  screen.stampTaken = -1;
  screen.qsoStartStamp = 12345.5;
  screen.DisplayTimeOn = "13:45:30";
  contest::multipliers.MultKey = "DL";
  const QsoRecord inProgress = qso();
  shell::editor.returnField = 4;

  script_->key("Down").key("Enter");  // the bar starts on the first QSO of a short logbook
  actionNextOrNetList();
  ASSERT_EQ(shell::qsoEdit.editFromNetList, -1);
  EXPECT_NE(shell::qsoEdit.editInProgress, 0);
  EXPECT_EQ(shell::qsoEdit.editQsoNumber, 2);
  EXPECT_EQ(qso().get(qso::callsign), "K1ABC");
  EXPECT_EQ(shell::settings.autoLogging, 0);  // no automatic logging while editing
  // What the edit may change of the shared state.
  contest::multipliers.MultKey = "K";
  screen.qsoStartStamp = 99.0;
  screen.DisplayTimeOn = "00:00:00";

  actionEscape();
  EXPECT_EQ(shell::qsoEdit.editFromNetList, 0);
  EXPECT_EQ(shell::qsoEdit.editInProgress, 0);
  for (int f = 0; f < qso::FIELD_COUNT; ++f) {
    const auto field = static_cast<qso::Field>(f);
    EXPECT_EQ(qso().raw(field), inProgress.raw(field)) << "field " << f;
  }
  EXPECT_EQ(logscreen::Run.currentCall, "DL1XYZ");
  EXPECT_EQ(shell::settings.autoLogging, -1);
  EXPECT_EQ(screen.qsoStartStamp, 12345.5);
  EXPECT_EQ(screen.DisplayTimeOn, "13:45:30");
  EXPECT_EQ(contest::multipliers.MultKey, "DL");
  EXPECT_EQ(record(2).get(qso::callsign), "K1ABC");  // nothing was written
}

// F3 in a logbook without QSOs opens no net list: the QSO being typed stays as it is,
// whatever an earlier spot left in the scratch slot.
TEST_F(EditKeys, F3WithoutLoggedQsosKeepsTheQsoInProgress) {
  open({});
  logbook::slotQso(logbook::scratchSlot).set(qso::callsign, "VP8XYZ");
  qso().set(qso::callsign, "DL1XYZ");
  qso().set(qso::frequency, "14.025");
  qso().set(qso::name, "KLAUS");
  logscreen::Run.currentCall = "DL1XYZ";
  screen.keepScreenQso = -1;
  const QsoRecord inProgress = qso();
  actionNextOrNetList();
  EXPECT_EQ(shell::qsoEdit.editInProgress, 0);
  EXPECT_TRUE(qso() == inProgress) << qso().get(qso::callsign);
}

// F7 outside a contest, F8 without a spot source, F12 with and without a rotator: the
// QSO being logged stays on the screen whatever the key opens.
TEST_F(EditKeys, LabelViewerAndRotatorKeysKeepTheQsoInProgress) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
  qso().set(qso::callsign, "DL1XYZ");
  qso().set(qso::name, "KLAUS");
  logscreen::Run.currentCall = "DL1XYZ";
  screen.keepScreenQso = -1;  // as the callsign's entry leaves it
  const QsoRecord inProgress = qso();

  std::string told;
  script_->then([&] { told = shown(); }).key("Esc");
  actionLabel();
  EXPECT_NE(told.find("LABELS"), std::string::npos) << told;
  EXPECT_NE(told.find("<ESC> CANCEL"), std::string::npos) << told;
  EXPECT_TRUE(qso() == inProgress);

  std::string viewer;
  script_->then([&] { viewer = shown(); }).key("Esc");
  actionDataTerminalOrViewer();
  EXPECT_NE(viewer.find("W1AW"), std::string::npos) << viewer;
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  EXPECT_EQ(qso().get(qso::callsign), "DL1XYZ");
  EXPECT_EQ(qso().get(qso::name), "KLAUS");

  told.clear();
  actionRotator();  // no rotator: only the cursor goes back (the script has no key for a box)
  station::rig.RotatorOn = -1;
  script_->then([&] { told = shown(); }).key("Enter");
  actionRotator();
  EXPECT_NE(told.find("Rotator Control"), std::string::npos) << told;
  EXPECT_EQ(qso().get(qso::callsign), "DL1XYZ");
}

// F11 takes the newest spot of the spot list over as a new QSO, and remembers where the
// rig was; a clicked spot line is taken over the same way.
// F7 with a dedicated label printer (a queue of the test's own cupsd): the label of the
// QSO in progress is printed, and its QSL SENT "P" becomes "B" on the screen and stays.
class EditKeysOnALabelPrinter : public EditKeys {
 protected:
  void SetUp() override {
    EditKeys::SetUp();
    const std::string why = cupsd.start("zolf7");
    if (!why.empty()) GTEST_SKIP() << why;
    logtools::labelSettings.DedicatedLabelPrinter = "Roll";
    std::ofstream(home() + "Roll.INI") << "[LABELSETUP]\r\nPrinterName=zolf7\r\nLabelType=1\r\nLine1Y=10\r\n";
  }
  print::testing::TemporaryCupsd cupsd;
};

TEST_F(EditKeysOnALabelPrinter, TheLabelBoxMarksThePrintedQsoSent) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
  qso().set(qso::callsign, "DL1XYZ");
  qso().set(qso::reportSent, "599");
  qso().set(qso::qslSent, "P");
  logscreen::Run.currentCall = "DL1XYZ";
  script_->key("F2");  // QSL label
  script_->keys("y");  // on the dedicated label printer
  script_->keys("n");  // only this QSO, not all of DL1XYZ's waiting ones
  actionLabel();
  ASSERT_NE(cupsd.waitForJob(1).find("[Job 1] File of type"), std::string::npos) << cupsd.log();
  EXPECT_EQ(qso().get(qso::qslSent), "B");
  EXPECT_EQ(text(18, 12, 1), "B");
  EXPECT_EQ(qso().get(qso::callsign), "DL1XYZ");
}

TEST_F(EditKeys, PounceAndSpotClickTakeTheSpotOver) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
  const auto spotLine = [](const std::string& kHz, const std::string& call) {
    cluster::SpotRecord r;
    r.set(cluster::spot::frequency, PADLEFT(kHz, 9));
    r.set(cluster::spot::callsign, call);
    r.set(cluster::spot::time, "1344Z");
    return std::string(r.image().data(), cluster::SpotRecord::SIZE);
  };
  std::ofstream(home() + "WIN-ZOL.SPT", std::ios::binary) << spotLine("7025.0", "JA1AA") + spotLine("14195.0", "VP8XYZ");
  cluster::settings.SpotCount = 2;
  qso().set(qso::callsign, "DL1XYZ");
  qso().set(qso::frequency, "21.074");
  qso().setFullMode("SSB");

  actionPounce();  // no new spot: nothing
  EXPECT_EQ(qso().get(qso::callsign), "DL1XYZ");

  cluster::spots.NewSpot = -1;
  shell::settings.AwardView = 1;
  actionPounce();
  EXPECT_EQ(qso().get(qso::callsign), "VP8XYZ");
  EXPECT_EQ(text(21, 52, 9), "VP8XYZ - ");  // the award grid shows the picked station's entity
  EXPECT_EQ(VAL(qso().raw(qso::frequency)), 14.195);
  EXPECT_EQ(qso().get(qso::mode), "SSB");
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::pounceSaveSlot].get(qso::callsign), "DL1XYZ");
  EXPECT_EQ(screen.QsyPendingFrequency, "21.074");
  EXPECT_EQ(cluster::spots.SpotPicked, 0);  // taken over

  // A click on a spot line: the mouse map has put the spot into the scratch slot.
  QsoRecord& spot = logbook::book.QsoBuffer[logbook::scratchSlot];
  spot.blank();
  spot.set(qso::callsign, "ZL2ABC");
  spot.set(qso::frequency, "14.030");
  spot.setFullMode("CW");
  logbook::book.QsoBuffer[logbook::pounceSaveSlot] = qso();
  cluster::spots.SpotPicked = -1;
  actionSpotClick();
  EXPECT_EQ(qso().get(qso::callsign), "ZL2ABC");
  EXPECT_EQ(qso().get(qso::mode), "CW");
  EXPECT_EQ(screen.QsyPendingFrequency, "14.195.00");  // the pounce's spot, in the spot's frequency text
}

// Yes to the QSY back after a spot worked from a screen without a callsign: the screen
// starts a new QSO, and the status panel no longer shows the spot's station.
TEST_F(EditKeys, AQsyBackToAnEmptyScreenLeavesNothingOfTheSpotsStation) {
  openWithOneSpotToPounce();
  qso().set(qso::frequency, "21.074");
  qso().setFullMode("SSB");
  actionPounce();
  ASSERT_EQ(qso().get(qso::callsign), "VP8XYZ");
  ASSERT_EQ(text(21, 52, 9), "VP8XYZ - ");
  ASSERT_TRUE(screen.QsyPending);
  screen.keepScreenQso = -1;  // the spot's QSO in progress
  shell::loop.PartialRedraw = true;  // back from a menu command, which redraws only a part
  station::rig.RigConnected = -1;
  script_->key("Y");
  STARTNEWQSO();
  EXPECT_FALSE(screen.QsyPending);
  EXPECT_EQ(qso().get(qso::callsign), "");
  EXPECT_EQ(qso().get(qso::country), "");
  EXPECT_EQ(shown().find("VP8XYZ"), std::string::npos) << shown();
}

// Yes to the QSY back to a QSO with a callsign: the QSO comes back as it was, and the
// status panel shows its station, not the spot's.
TEST_F(EditKeys, AQsyBackToAQsoInProgressShowsThatQsosStation) {
  openWithOneSpotToPounce();
  qso().set(qso::callsign, "DL1XYZ");
  IDENTIFYSTATION("DL1XYZ", IDENTIFY_NORMAL);
  qso().set(qso::frequency, "21.074");
  qso().setFullMode("SSB");
  const std::string country = qso().get(qso::country);
  ASSERT_FALSE(country.empty());
  actionPounce();
  ASSERT_EQ(qso().get(qso::callsign), "VP8XYZ");
  const std::string spotLine = text(21, 52, 29);
  ASSERT_EQ(spotLine.substr(0, 9), "VP8XYZ - ");
  const std::string spotCountry = TRIM(spotLine.substr(9));
  ASSERT_FALSE(spotCountry.empty());
  screen.keepScreenQso = -1;
  station::rig.RigConnected = -1;
  script_->key("Y");
  STARTNEWQSO();
  EXPECT_FALSE(screen.QsyPending);
  EXPECT_EQ(qso().get(qso::callsign), "DL1XYZ");
  EXPECT_EQ(qso().get(qso::country), country);
  EXPECT_EQ(text(21, 52, 9), "DL1XYZ - ");
  EXPECT_EQ(shown().find(spotCountry), std::string::npos) << shown();
}

// In a contest whose dupes count per band and mode, a change of band (the rig's, which
// the tick sees) runs the checks of the callsign on the screen again for the new band.
TEST_F(EditKeys, AContestBandChangeChecksTheCallAgain) {
  shell::loop.contestMode = -1;
  contest::definition.separateBandModeDupes = -1;
  open({logged("W1AW", "20260101", "14.025", "CW", "")});
  qso().set(qso::callsign, "W1AW");
  qso().set(qso::frequency, "14.025");
  qso().setFullMode("CW");
  logscreen::Run.currentCall = "W1AW";
  screen.keepScreenQso = -1;
  screen.BandChanged = true;  // from 7.025, where W1AW was no dupe
  std::string listed;
  script_->then([&] { listed = shown(); });
  script_->key("Esc");
  runUntilDone();
  EXPECT_NE(listed.find(" WORKED BEFORE !"), std::string::npos) << listed;
  EXPECT_FALSE(screen.BandChanged);
}

// The keys that write over row 1 (Esc leaving an edit blanks rows 1 and 2, the clear, a
// QSL letter's save) have the tick draw the WWV line again.
TEST_F(EditKeys, KeysThatWriteOverRowOneBringTheWwvLineBack) {
  open({logged("W1AW", "20260101", "14.025", "CW", "HIRAM")});
  struct Case { const char* key; bool editing; void (*act)(); };
  const Case cases[] = {
      {"Esc", true, [] { actionEscape(); }},
      {"F4", false, [] { actionClearOrDelete(); }},
      {"F8", true, [] { actionQslLetter(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    if (c.editing) edit(1);
    cluster::spots.WwvPending = 0;
    c.act();
    EXPECT_NE(cluster::spots.WwvPending, 0);
  }
}

}  // namespace
}  // namespace zol::logscreen
