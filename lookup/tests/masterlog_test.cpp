// MASTER.LOG: the last QSO with the callsign in the operator's own master logbook is
// shown and pasted into the QSO on the screen, unless Esc is pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cluster/state.h"
#include "common/basic.h"
#include "lookup/tests/lookup_fixture.h"
#include "platform/console/headless.h"
#include "shell/links.h"
#include "shell/state.h"

namespace zol::lookup {
namespace {

class MasterLog : public testing::LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    callbook.MasterLogOn = -1;
    std::string content;
    for (const auto& [call, name] : std::vector<std::pair<std::string, std::string>>{
             {"N0CALL", "Avery"}, {"DL0ABC", "Jurgen"}, {"N0CALL", "Avery Quill"}, {"N0CALLX", "Other"}}) {
      QsoRecord q;
      q.set(qso::qsoDate, "20201201");
      q.set(qso::timeOn, "120000");
      q.set(qso::callsign, call);
      q.set(qso::name, name);
      q.set(qso::qth, "Hartford");
      content += q.write();
    }
    folder.write("Logs/MASTER.LOG", content + "a torn record at the end");
  }
};

TEST_F(MasterLog, TheLaterRecordIsOfferedAndAKeyPastesIt) {
  std::string shownThen;
  script->then([&] { shownThen = shown(); });
  script->key("Enter");
  lookUp("N0CALL");
  EXPECT_NE(shownThen.find("Found in MASTER.LOG database!"), std::string::npos) << shownThen;
  EXPECT_NE(shownThen.find("Avery Quill"), std::string::npos) << shownThen;
  EXPECT_EQ(TRIM(qso().raw(qso::name)), "Avery Quill");
  EXPECT_EQ(TRIM(qso().raw(qso::qth)), "Hartford");
  EXPECT_EQ(result.found, 0);  // MASTER.LOG finds nothing for the callbook
  EXPECT_EQ(shell::loop.cancelFlag, 0);
}

// While the record waits for a key, the tick draws no cluster text over it, even with the
// bottom window set to show the terminal.
TEST_F(MasterLog, TheTickDrawsNoClusterTextOverTheRecord) {
  shell::settings.BottomWindowMode = 1;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  cluster::settings.DxTelnetStatus = -1;  // spots from an outside program's file
  std::string shownThen;
  script->then([&] {
    cluster::spots.SpotsLine = PADRIGHT("DX de W3LPL:     14025.0  JA1XYZ       CW 599", 76) + "\r\n";
    for (int i = 0; i < 40; ++i) shell::links.tick();
    shownThen = shown();
  });
  script->key("Enter");
  lookUp("N0CALL");
  EXPECT_NE(shownThen.find("Found in MASTER.LOG database!"), std::string::npos) << shownThen;
  EXPECT_EQ(shownThen.find("JA1XYZ"), std::string::npos) << shownThen;
  cluster::settings.DxTelnetStatus = 0;
}

// The record's note is shown from MASTER.LOG's own notes file, MASTER.NOT, never from
// the notes of the logbook in use.
TEST_F(MasterLog, TheRecordsNoteComesFromMasterNot) {
  QsoRecord noted;
  noted.set(qso::callsign, "K2MST");
  noted.set(qso::name, "Noted");
  noted.set(qso::noteNumber, "2");
  folder.write("Logs/MASTER.LOG", noted.write());
  folder.write("Logs/MASTER.NOT", PADRIGHT("first note", 480) + PADRIGHT("MASTER NOTE OF K2MST", 480));
  std::string shownThen;
  script->then([&] { shownThen = shown(); });
  script->key("Esc");
  lookUp("K2MST");
  EXPECT_NE(shownThen.find("Noted"), std::string::npos) << shownThen;
  EXPECT_NE(shownThen.find("MASTER NOTE OF K2MST"), std::string::npos) << shownThen;
  EXPECT_EQ(shownThen.find("first note"), std::string::npos) << shownThen;
  // A note number past the end of MASTER.NOT shows no note.
  noted.set(qso::noteNumber, "3");
  folder.write("Logs/MASTER.LOG", noted.write());
  script->then([&] { shownThen = shown(); });
  script->key("Esc");
  lookUp("K2MST");
  EXPECT_NE(shownThen.find("Noted"), std::string::npos) << shownThen;
  EXPECT_EQ(shownThen.find("NOTE"), std::string::npos) << shownThen;
}

TEST_F(MasterLog, AnUnknownCallShowsNothingAndEscPastesNothing) {
  lookUp("Q9ZZZ");  // no key is waited for
  EXPECT_EQ(shown().find("Found in MASTER.LOG"), std::string::npos);
  EXPECT_EQ(script->starvedReads(), 0);
  std::string shownThen;
  script->then([&] { shownThen = shown(); });
  script->key("Esc");
  lookUp("N0CALL");
  EXPECT_NE(shownThen.find("Found in MASTER.LOG"), std::string::npos) << shownThen;
  EXPECT_EQ(TRIM(qso().raw(qso::name)), "");
  EXPECT_EQ(shell::loop.cancelFlag, 0);
}

}  // namespace
}  // namespace zol::lookup
