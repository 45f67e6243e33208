// The callsign look-up on the logging screen, against the fake online callbook: a new
// callsign fills the empty fields of the QSO, F5 asks again, the contest shows the
// address in the upper box, and GOLIST is asked outside contests only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/files.h"
#include "logscreen/logscreen.h"
#include "logscreen/state.h"
#include "logscreen/tests/logscreen_fixture.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "lookup/lookup.h"
#include "lookup/outside.h"
#include "lookup/state.h"
#include "lookup/tests/peer/callbook_server.h"
#include "platform/http/http.h"
#include "shell/state.h"

namespace zol::logscreen {
namespace {

class LookupOnScreen : public testing::LoggingScreenTest {
 protected:
  void SetUp() override {
    LoggingScreenTest::SetUp();
    openOnScreen();
    http::setCaFile(zol::testing::HttpsServer::caFile());
    auto& cb = lookup::callbook;
    cb.CallbookSourceFlags[lookup::SOURCE_QRZ] = -1;
    cb.CallbookDrive = "INTERNET";
    cb.QrzHost = server.host();
    cb.QrzUser = server.user;
    cb.QrzPassword = server.password;
    server.add("N0CALL", {{{"fname", "Avery"}, {"name", "Quill"}, {"addr1", "12 Elm St"}, {"addr2", "Hartford"},
                           {"state", "CT"}, {"zip", "06101"}, {"grid", "FN31pr"}, {"county", "Hartford"},
                           {"iota", "NA-046"}, {"class", "E"}, {"lotw", "1"}},
                          {},
                          ""});
  }
  void TearDown() override {
    http::setCaFile("");
    LoggingScreenTest::TearDown();
  }
  void runUntilDone() {
    script_->then([] { shell::loop.quitFlag = -1; });
    LOGSCREEN();
    shell::loop.quitFlag = 0;
  }
  void into(int field, const std::string& typed) {
    const ScreenFieldPlace place = fieldPlace(field);
    script_->click(place.row, place.column).key("Home");
    for (int i = 0; i < 40; ++i) script_->key("Del");  // what the field held goes
    script_->keys(typed).key("Enter");
  }
  zol::testing::FakeCallbook server;
};

TEST_F(LookupOnScreen, ANewCallsignFillsTheEmptyFieldsAndF5AsksAgain) {
  std::string row2;
  script_->keys("n0call").key("Enter");
  script_->then([&] { row2 = row(2); });
  runUntilDone();
  EXPECT_EQ(server.lookups("qrz"), 1);
  EXPECT_EQ(qso().get(qso::name), "Avery Quill");
  EXPECT_EQ(qso().get(qso::qth), "Hartford");
  EXPECT_EQ(qso().get(qso::state), "CT");
  EXPECT_EQ(qso().get(qso::grid), "FN31PR");
  EXPECT_EQ(qso().get(qso::county), "Hartford");
  EXPECT_EQ(qso().get(qso::iota), "NA-046");
  EXPECT_NE(row2.find("(LoTW)"), std::string::npos) << row2;

  // A name typed stays; the IOTA reference of the callbook always replaces a typed one.
  into(4, "Bob");
  into(25, "eu005");
  script_->key("F5");
  runUntilDone();
  EXPECT_EQ(server.lookups("qrz"), 2);
  EXPECT_EQ(qso().get(qso::name), "Bob");
  EXPECT_EQ(qso().get(qso::iota), "NA-046");
  EXPECT_TRUE(prompts.errors.empty());
}

// F5 pressed in a field the cursor rests in, untouched before and after: leaving the field
// puts nothing back over what the look-up filled in, whichever field it was.
TEST_F(LookupOnScreen, F5InAnUntouchedFieldLeavesTheLookUpsValues) {
  lookup::callbook.LookupWhen = 1;
  for (const int field : {2, 4, 5, 6, 7, 12, 22, 23, 24, 25, 27}) {
    SCOPED_TRACE(field);
    qso().blank();
    logscreen::screen.keepScreenQso = 0;
    const ScreenFieldPlace place = fieldPlace(field);
    script_->keys("n0call").key("Enter").click(place.row, place.column).key("F5").key("Enter");
    runUntilDone();
    EXPECT_EQ(qso().get(qso::name), "Avery Quill");
    EXPECT_EQ(qso().get(qso::qth), "Hartford");
    EXPECT_EQ(qso().get(qso::state), "CT");
    EXPECT_EQ(qso().get(qso::grid), "FN31PR");
    EXPECT_EQ(qso().get(qso::county), "Hartford");
    EXPECT_EQ(qso().get(qso::iota), "NA-046");
  }
}

// A look-up whose login box was cancelled leaves nothing behind that stops F4: the screen
// is cleared, and the same callsign typed again is a new one that is looked up again.
TEST_F(LookupOnScreen, F4AfterACancelledLoginClearsAndTheSameCallIsLookedUpAgain) {
  lookup::callbook.QrzPassword.clear();
  std::string cleared;
  std::vector<bool> loginAsked;
  const auto loginBoxShown = [&] { loginAsked.push_back(shown().find("Username/Password") != std::string::npos); };
  script_->keys("n0call").key("Enter").then(loginBoxShown).key("Esc");
  script_->key("F4").then([&] { cleared = TRIM(qso().get(qso::callsign)); });
  script_->keys("n0call").key("Enter").then(loginBoxShown).key("Esc");
  runUntilDone();
  EXPECT_EQ(cleared, "");
  EXPECT_EQ(loginAsked, (std::vector<bool>{true, true}));
}

TEST_F(LookupOnScreen, WithTheLookUpOnF5OnlyANewCallsignAsksNothing) {
  lookup::callbook.LookupWhen = 1;
  script_->keys("n0call").key("Enter");
  runUntilDone();
  EXPECT_EQ(server.lookups("qrz"), 0);
  EXPECT_EQ(qso().get(qso::name), "");
  script_->key("F5");
  runUntilDone();
  EXPECT_EQ(server.lookups("qrz"), 1);
  EXPECT_EQ(qso().get(qso::name), "Avery Quill");
}

TEST_F(LookupOnScreen, AContestShowsTheAddressInTheUpperBox) {
  shell::loop.contestMode = -1;
  script_->keys("n0call").key("Enter");
  std::string upper;
  script_->then([&] { upper = text(3, 28, 22) + "|" + text(4, 28, 22); });
  runUntilDone();
  EXPECT_EQ(upper, PADRIGHT("12 Elm St", 22) + "|" + PADRIGHT("Hartford, CT 06101", 22));
}

TEST_F(LookupOnScreen, GolistIsAskedForANewCallsignOutsideContestsOnly) {
  lookup::callbook.GolistLibrary = FAKE_GOLIST_LIBRARY;
  folder.write("GOLIST/GOLIST.DB", "");
  folder.write("GOLIST/N0CALL.mgr", "-1\nISSUE 2001\r\nW1MGR\r\n");
  folder.write("GOLIST/N0CALL.full", "(IOTA NA-999) OQRS");
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Drives]\r\nG=" + (folder / "") + "\r\n");
  lookup::SETGOLISTPATH(1);
  ASSERT_NE(lookup::callbook.GolistAvailable, 0);
  shell::loop.contestMode = -1;
  script_->keys("n0call").key("Enter");
  runUntilDone();
  EXPECT_EQ(qso().get(qso::qslVia), "");

  shell::loop.contestMode = 0;
  script_->key("F4");
  script_->keys("n0call").key("Enter");
  runUntilDone();
  EXPECT_EQ(qso().get(qso::qslVia), "W1MGR");
  EXPECT_EQ(qso().get(qso::iota), "NA-999");  // GOLIST is asked after the callbook
}

// What the look-ups showed beside a callsign (the callbook's LoTW notice, GOLIST's LoTW
// and OQRS notices, also those of a callsign asked for with F5 on an empty screen) goes
// when the callsign changes: the next one shows its own, or nothing, and no tail of a
// longer notice before it. The calls of no entity (Q) leave the screen as it is between
// them, with no country to clear.
TEST_F(LookupOnScreen, TheNoticesBesideACallsignGoWhenTheCallsignChanges) {
  lookup::callbook.GolistLibrary = FAKE_GOLIST_LIBRARY;
  folder.write("GOLIST/GOLIST.DB", "");
  folder.write("GOLIST/Q1AA.mgr", "-1\nISSUE 2001\r\nW1MGR\r\n");
  folder.write("GOLIST/Q1AA.full", "LOTW AND OQRS");
  folder.write("GOLIST/Q2AA.mgr", "-1\nISSUE 2001\r\nW2MGR\r\n");
  folder.write("GOLIST/Q2AA.full", "QSL DIRECT. OQRS");
  folder.write("GOLIST/Q3AA.mgr", "0\n");
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Drives]\r\nG=" + (folder / "") + "\r\n");
  lookup::SETGOLISTPATH(1);
  ASSERT_NE(lookup::callbook.GolistAvailable, 0);
  struct Step {
    std::string call;   // typed in CALLSIGN; empty: F5 asks GOLIST for `asked`
    std::string asked;
    std::string shown;  // row 2, columns 25 to 49, blanks closed up
  };
  const std::vector<Step> steps = {
      {"", "q1aa", "(LoTW,OQRS)"}, {"q3aa", "", ""},       {"q1aa", "", "(LoTW,OQRS)"}, {"q2aa", "", "(OQRS)"},
      {"q3aa", "", ""},            {"n0call", "", "(LoTW)"}, {"q3aa", "", ""},
  };
  std::vector<std::string> seen;
  for (const Step& s : steps) {
    if (s.call.empty()) script_->key("F5").keys(s.asked).key("Enter");
    else into(1, s.call);
    script_->then([&] {
      std::string beside = row(2).substr(24, 25);
      beside.erase(std::remove(beside.begin(), beside.end(), ' '), beside.end());
      seen.push_back(beside);
    });
  }
  runUntilDone();
  ASSERT_EQ(seen.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(seen[i], steps[i].shown) << i << " " << steps[i].call;
}

// F5 on an empty screen asks for a callsign and shows its manager; the QSO on the screen is
// no QSO with that station and takes nothing of it for the callsign typed next.
TEST_F(LookupOnScreen, GolistAskedForAnotherCallsignLeavesTheScreenQsoAlone) {
  lookup::callbook.GolistLibrary = FAKE_GOLIST_LIBRARY;
  folder.write("GOLIST/GOLIST.DB", "");
  folder.write("GOLIST/JA1ZZZ.mgr", "2\nISSUE 2001\r\nW1MGR - via bureau\r\n");
  folder.write("GOLIST/JA1ZZZ.full", "(IOTA AS-007) LOTW");
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Drives]\r\nG=" + (folder / "") + "\r\n");
  lookup::SETGOLISTPATH(1);
  ASSERT_NE(lookup::callbook.GolistAvailable, 0);
  lookup::callbook.CallbookSourceFlags[lookup::SOURCE_QRZ] = 0;
  logbook::defaultReports.info = "MYINFO";
  std::string shownAfter;
  script_->key("F5").keys("ja1zzz").key("Enter").then([&] { shownAfter = shown(); });
  runUntilDone();
  EXPECT_NE(shownAfter.find("W1MGR"), std::string::npos) << shownAfter;
  EXPECT_EQ(qso().get(qso::qslVia), "");
  EXPECT_EQ(qso().get(qso::infoField), "MYINFO");
  EXPECT_EQ(qso().get(qso::iota), "");
}

// The label screen of F7 looks the station up for its address: that look-up is the label's
// and fills nothing of the QSO on the screen afterwards. A field emptied stays empty, an
// IOTA reference typed stays.
TEST_F(LookupOnScreen, TheLabelScreensLookUpLeavesTheQsoAsItWas) {
  script_->keys("n0call").key("Enter");
  runUntilDone();
  ASSERT_EQ(qso().get(qso::name), "Avery Quill");
  into(4, "");
  into(25, "eu005");
  std::string label;
  script_->key("F7").then([&] { label = shown(); }).key("Esc");
  runUntilDone();
  EXPECT_NE(label.find("LABELS"), std::string::npos) << label;
  EXPECT_EQ(server.lookups("qrz"), 2);
  EXPECT_EQ(qso().get(qso::name), "");
  EXPECT_EQ(qso().get(qso::iota), "EU-005");
}

// A search with <F5> fills the empty fields of each match from the callbook and writes it
// back; what the logging screen would show of the station (distance, heading, local
// time) is not drawn over the list of matches.
TEST_F(LookupOnScreen, ASearchFillsTheEmptyFieldsOfItsMatches) {
  writeLogbook("FILL", {"N0CALL", "K1XYZ"});
  openOnScreen("FILL");
  shell::loop.ScreenState = shell::SCREEN_SEARCH;
  std::string list;
  script_->key("F5").key("Enter");          // fill in; TYPE of SEARCH 2
  script_->keys("2").key("Enter").key("Enter");  // the screen; the callsign field twice
  script_->keys("*").key("Enter").keys("n");     // every callsign, not DETAILED
  script_->pause(500).then([&] { list = shown(); }).key("Esc");
  logtools::SEARCHLOG(0);
  logtools::search.FillEmptyFields = 0;
  EXPECT_EQ(server.lookups("qrz"), 2);
  std::string bytes = folder.read("Logs/FILL.LOG");
  const QsoRecord filled = QsoRecord::read(bytes.substr(0, QsoRecord::SIZE));
  EXPECT_EQ(filled.get(qso::name), "Avery Quill");
  EXPECT_EQ(filled.get(qso::qth), "Hartford");
  EXPECT_EQ(filled.get(qso::grid), "FN31PR");
  EXPECT_EQ(QsoRecord::read(bytes.substr(QsoRecord::SIZE)).get(qso::name), "");  // not in the callbook
  EXPECT_EQ(list.find("Beam Heading"), std::string::npos) << list;
  EXPECT_EQ(list.find("Local STANDARD Time"), std::string::npos) << list;
}

}  // namespace
}  // namespace zol::logscreen
