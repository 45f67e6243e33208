// GOLIST: the database set up on a drive through its library (a fake built here), and
// what a manager reply and the full report put into the QSO on the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/screen.h"
#include "lookup/tests/lookup_fixture.h"

namespace zol::lookup {
namespace {

class Golist : public testing::LookupTest {
 protected:
  Golist() { iniExtra = "[Drives]\r\nG=" + (folder / "gdrive") + "\r\n"; }
  void SetUp() override {
    LookupTest::SetUp();
    callbook.GolistLibrary = FAKE_GOLIST_LIBRARY;
    folder.write("gdrive/GOLIST/GOLIST.DB", "");
  }
  std::string drivenum() { return GETINI(folder / "WIN-ZOL.INI", "GOLIST", "drivenum", "<missing>"); }
  // The manager result and reply, and the full report, of a call.
  void answers(const std::string& call, int result, const std::string& reply, const std::string& full = "") {
    folder.write("gdrive/GOLIST/" + call + ".mgr", std::to_string(result) + "\n" + reply);
    folder.write("gdrive/GOLIST/" + call + ".full", full);
  }
  void ready() { SETGOLISTPATH(1); }
  std::string look(std::string call, int showMore = 0) {
    GOLISTLOOKUP(call, showMore);
    return TRIM(qso().raw(qso::qslVia));
  }
};

TEST_F(Golist, TheDriveNumberChoosesTheFolder) {
  SETGOLISTPATH(0);
  EXPECT_EQ(callbook.GolistAvailable, 0);
  EXPECT_EQ(drivenum(), "0");
  EXPECT_TRUE(prompts.errors.empty());

  folder.write("gdrive/GOLIST/GOWIN.EXE", "MZ");
  SETGOLISTPATH(1);
  EXPECT_NE(callbook.GolistAvailable, 0);
  EXPECT_EQ(callbook.GolistFolder, "G:\\GOLIST\\");
  EXPECT_EQ(callbook.GolistProgramPath, "");  // there, but not a program that runs here
  EXPECT_EQ(drivenum(), "1");
  ::chmod((folder / "gdrive/GOLIST/GOWIN.EXE").c_str(), 0700);
  SETGOLISTPATH(1);
  EXPECT_EQ(callbook.GolistProgramPath, "G:\\GOLIST\\GOWIN.EXE");

  // Past the drive letters: the program folder, where there is no database.
  SETGOLISTPATH(3);
  EXPECT_EQ(callbook.GolistAvailable, 0);
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"Valid GOLIST not found in " + programFolder()});
  EXPECT_EQ(drivenum(), "3");
}

TEST_F(Golist, ManagerRepliesReachTheQso) {
  ready();
  answers("DX1AA", -1, "GOLIST ISSUE 1234\r\nW1MGR\r\n");
  answers("DX2AA", -1, "ISSUE 2001\r\nDIRECT\r\n");
  answers("DX3AA", -1, "ISSUE 2001\r\nDX3AA\r\n");
  answers("DX4AA", 5, "ISSUE 2001\r\nK2QSL- via bureau\r\n");
  answers("DX5AA", 0, "");
  EXPECT_EQ(look("DX1AA"), "W1MGR");
  EXPECT_EQ(callbook.GolistIssue, "1234");
  EXPECT_EQ(text(18, 35, 5), "W1MGR");
  EXPECT_EQ(text(19, 33, 18), "  [ GOLIST #1234 ]");
  EXPECT_EQ(look("DX2AA"), "DIRECT");
  // A reply naming the station itself: no manager, but found.
  EXPECT_EQ(look("  DX3AA "), "");
  EXPECT_EQ(text(19, 33, 18), "  [ GOLIST #2001 ]");
  // A short report goes into INFO, its manager into the QSO.
  qso().set(qso::infoField, "TNX");
  EXPECT_EQ(look("DX4AA"), "K2QSL");
  EXPECT_EQ(TRIM(qso().raw(qso::infoField)), "TNX K2QSL- via bureau");
  EXPECT_EQ(text(19, 34, 18), " <F5> MORE INFO!  ");
  look("DX4AA");  // not added twice
  EXPECT_EQ(TRIM(qso().raw(qso::infoField)), "TNX K2QSL- via bureau");
  qso().clear(qso::qslVia);
  EXPECT_EQ(look("DX5AA"), "");
  EXPECT_EQ(text(19, 33, 18), "(No manager found)");
}

TEST_F(Golist, TheFullReportGivesIotaAndNotices) {
  ready();
  struct Case {
    std::string full, notice, iota;
  };
  const std::vector<Case> cases = {
      {"QSL VIA W1MGR (IOTA EU-005) LOTW", "(LoTW)", "EU-005"},
      {"QSL DIRECT. NO LOTW. OQRS", "(OQRS)", ""},
      {"LOTW AND OQRS (IOTA OC-001", "(LoTW,OQRS)", "OC-00"},
      {"NO LOTW", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    qso().clear(qso::iota);
    MHPRNTNT(std::string(12, ' '), 2, 31, 0);
    answers("DX9AA", -1, "ISSUE 2001\r\nW1MGR\r\n", c.full);
    look("DX9AA");
    EXPECT_EQ(TRIM(qso().raw(qso::iota)), c.iota);
    EXPECT_EQ(TRIM(text(2, 31, 12)), c.notice);
  }
}

TEST_F(Golist, ALongReportIsShownOnAskingAndContestModeTakesNoneOfTheExtras) {
  ready();
  const std::string report = "W1MGR- QSL via W1MGR, P.O. Box 1, Hartford CT 06101 USA.\r\nLogs 1990 onwards.";
  answers("DX6AA", 7, "ISSUE 2001\r\n" + report, "(IOTA EU-005) OQRS");
  EXPECT_EQ(look("DX6AA"), "W1MGR");
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(look("DX6AA", -1), "W1MGR");
  ASSERT_EQ(prompts.messageTitles, std::vector<std::string>{"GOLIST REPORT FOR DX6AA"});
  EXPECT_NE(prompts.messages[0].find("Hartford CT 06101 USA.\\nLogs 1990"), std::string::npos) << prompts.messages[0];

  qso() = QsoRecord{};
  shell::loop.contestMode = -1;
  look("DX6AA", -1);
  EXPECT_EQ(TRIM(qso().raw(qso::iota)), "");
  EXPECT_EQ(prompts.messages.size(), 1u);
  answers("DX7AA", 301, "");
  look("DX7AA");
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"Error reading GOLIST."});
}

}  // namespace
}  // namespace zol::lookup
