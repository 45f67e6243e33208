// The callsign look-up under test: a program folder with the shipped reference
// libraries, the settings loaded from WIN-ZOL.INI, the floors linked as at start-up, a
// keyring in memory, and the fake online callbook on 127.0.0.1 trusted through its test
// CA. The QSO on the screen is the logging screen's.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "common/files.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "lookup/lookup.h"
#include "lookup/outside.h"
#include "lookup/state.h"
#include "lookup/tests/peer/callbook_server.h"
#include "platform/http/http.h"
#include "platform/secret/secret.h"
#include "program/settings.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::lookup::testing {

// A keyring in memory that can be switched off.
class MemoryKeyring final : public secret::Keyring {
 public:
  bool on = true;
  std::map<std::string, std::string> items;  // "program/setting" -> password

  bool available() override { return on; }
  std::optional<std::string> load(const secret::Place& p) override {
    const auto it = items.find(key(p));
    if (!on || it == items.end()) return std::nullopt;
    return it->second;
  }
  bool store(const secret::Place& p, const std::string&, const std::string& password) override {
    if (!on) return false;
    items[key(p)] = password;
    return true;
  }
  bool erase(const secret::Place& p) override { return on && items.erase(key(p)) > 0; }
  static std::string key(const secret::Place& p) { return p.program + "/" + p.setting; }
};

class LookupTest : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(initProgramFolder());
    secret::setKeyring(&keyring);
    http::setCaFile(zol::testing::HttpsServer::caFile());
    writeIni("[General]\r\nMycall=Q1ABC\r\n" + iniExtra);
    program::LOADSETTINGS();
    wireProgram();
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    logbook::book.LogFolder = folder.path() + "Logs/";
  }
  void TearDown() override {
    http::setCaFile("");
    ProgramTest::TearDown();
  }

  // The online source `source` switched on against the fake server, with its account.
  void useOnline(CallbookSource source) {
    callbook.CallbookSourceFlags.fill(0);
    callbook.CallbookSourceFlags[source] = -1;
    callbook.CallbookDrive = "INTERNET";
    callbook.QrzHost = callbook.HamQthHost = callbook.HamCallHost = server.host();
    callbook.QrzUser = callbook.HamQthUser = callbook.HamCallUser = server.user;
    callbook.QrzPassword = callbook.HamQthPassword = callbook.HamCallPassword = server.password;
  }
  // Looks `call` up as the logging screen does for a new callsign, whose country is not
  // known yet.
  void lookUp(const std::string& call) {
    qso().clear(qso::country);
    qso().clear(qso::dxccPrefix);
    state.lookupCall = call;
    CALLLOOKUP();
  }
  QsoRecord& qso() { return logbook::screenQso(); }

  std::string iniExtra;  // more settings for WIN-ZOL.INI, set before SetUp
  MemoryKeyring keyring;
  zol::testing::FakeCallbook server;
};

}  // namespace zol::lookup::testing
