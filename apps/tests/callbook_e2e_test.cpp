// The online callbook of the real program against the fake HamQTH service of the tests
// on 127.0.0.1: WIN-ZOL runs in tmux without a stored account, asks for one in its
// credentials box when a new callsign is looked up, and says what the look-up does in the
// service's own words. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "lookup/tests/peer/callbook_server.h"
#include "program_session.h"
#include "testsupport/peers/https_server.h"

namespace {

using zol::testing::FakeCallbook;
using zol::testing::readFile;

class Callbook : public zol::testing::ProgramSession {
 protected:
  Callbook() : ProgramSession("zol-callbook-e2e") {}
};

// Enter in the Username field goes on to the Password field, which then takes what is
// typed; Enter there accepts the box, the account is kept and the call is looked up at
// HamQTH: the status line says so while the service is asked, and names HamQTH when it
// has found the call. The drive setting keeps its CD-ROM letter: HamQTH is online all
// the same.
TEST_F(Callbook, TheAccountIsAskedForFieldByFieldAndTheLookUpNamesHamQth) {
  FakeCallbook server;
  server.add("N0CALL", {{},
                        {{"adr_name", "Avery Quill"}, {"adr_city", "Hartford"}, {"us_state", "CT"},
                         {"grid", "FN31pr"}},
                        ""});
  FakeCallbook::Faults slow;
  slow.delayMs = 1500;  // every look-up answered late, so that the search can be seen
  server.setFaults(slow);
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n[Callsigndb]\r\ntype=HAMQTH\r\ndrive=D:\\\r\n"
                                      << "lookup=2\r\nHamQTH host=" << server.host() << "\r\n";
  // No keyring: the account goes to WIN-ZOL.INI, scrambled.
  start(programCommand(home, "MYLOG",
                       "ZOL_CA_FILE=" + zol::testing::HttpsServer::caFile() + " DBUS_SESSION_BUS_ADDRESS= " +
                           "XDG_RUNTIME_DIR=" + home.string()) +
        "; sleep 60");
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ", true, 15000)) << screen();

  type("n0call");
  keys("Enter");
  ASSERT_TRUE(waitForText("Username/Password for HamQTH")) << screen();
  type(server.user);
  keys("Enter");
  EXPECT_TRUE(waitForText("Username/Password for HamQTH")) << screen();  // the box stays
  type(server.password);
  keys("Enter");
  ASSERT_TRUE(waitForText("Username/Password for HamQTH", false)) << screen();
  EXPECT_TRUE(waitForText("\u2500\u2500  Looking...  \u2500\u2500", true, 3000)) << screen();
  ASSERT_TRUE(waitForText("Avery Quill", true, 10000)) << screen();
  EXPECT_TRUE(waitForText("\u2500\u2500 HamQTH \u2500")) << screen();
  EXPECT_EQ(screen().find("on CD"), std::string::npos) << screen();
  EXPECT_EQ(screen().find(server.password), std::string::npos) << screen();
  EXPECT_EQ(row(4).find("SESA"), std::string::npos) << screen();  // nothing typed went to REPORT SENT
  EXPECT_EQ(server.logins("hamqth"), 1);
  const std::string ini = readFile(home / "WIN-ZOL.INI");
  EXPECT_NE(ini.find("HamQTHuser=" + server.user), std::string::npos) << ini;
  EXPECT_EQ(ini.find(server.password), std::string::npos) << ini;
}

}  // namespace
