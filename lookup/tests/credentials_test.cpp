// The online services' credentials: asked for in a box, the password kept whole in the
// desktop's keyring where one runs, else scrambled in a settings file only its owner
// reads, and all of it forgotten on request.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/ini.h"
#include "lookup/tests/lookup_fixture.h"
#include "testsupport/temp_folder.h"

namespace zol::lookup {
namespace {

class Credentials : public testing::LookupTest {
 protected:
  std::string ini(const std::string& key) { return GETINI(folder / "WIN-ZOL.INI", "Callsigndb", key, "<missing>"); }
  static std::string answer(const std::string& user, const std::string& password) {
    return user + std::string(1, '\0') + password;
  }
  const std::string longPassword = "a-password-of-25-letters!";
};

TEST_F(Credentials, WithAKeyringThePasswordGoesThereWholeAndTheFileKeepsNone) {
  prompts.type(answer("q1abc", longPassword));
  ASKQRZLOGIN();
  EXPECT_EQ(callbook.QrzUser, "q1abc");
  EXPECT_EQ(callbook.QrzPassword, longPassword);  // no 20-character cut
  EXPECT_EQ(ini("QRZuser"), "q1abc");
  EXPECT_EQ(ini("QRZpassword"), "");
  EXPECT_EQ(keyring.items["win-zol/Callsigndb/QRZpassword"], longPassword);
  EXPECT_EQ(prompts.inputStarts[0], answer("", ""));  // the box never offers a stored password

  callbook = CallbookSettings{};
  program::LOADSETTINGS();
  EXPECT_EQ(callbook.QrzPassword, longPassword);

  CLEARLOGINS();
  EXPECT_TRUE(keyring.items.empty());
  EXPECT_EQ(ini("QRZuser"), "");
  EXPECT_EQ(callbook.QrzPassword, "");
}

TEST_F(Credentials, WithoutAKeyringTheFileKeepsTheScrambledPasswordPrivately) {
  keyring.on = false;
  prompts.type(answer("q1abc", longPassword));
  ASKHAMQTHLOGIN();
  EXPECT_EQ(callbook.HamQthPassword, longPassword);
  const std::string stored = ini("HamQTHpassword");
  EXPECT_NE(stored, longPassword);
  EXPECT_EQ(SCRAMBLEPASSWORD(stored, HAMQTH_KEY_TEXT), longPassword);
  struct stat st {};
  ASSERT_EQ(::stat((folder / "WIN-ZOL.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  callbook = CallbookSettings{};
  program::LOADSETTINGS();
  EXPECT_EQ(callbook.HamQthPassword, longPassword);
}

TEST_F(Credentials, CancelOrAnEmptyFieldStoresNothingAndSetsTheCancelFlag) {
  prompts.cancelInput();
  ASKHAMCALLLOGIN();
  EXPECT_EQ(shell::loop.cancelFlag, -1);
  prompts.type(answer("", "secret"));  // no user name, and none stored
  ASKHAMCALLLOGIN();
  EXPECT_EQ(shell::loop.cancelFlag, -1);
  EXPECT_EQ(ini("BUKuser"), "<missing>");
  EXPECT_TRUE(keyring.items.empty());

  // OK with an empty user name keeps the stored user and password.
  prompts.type(answer("q1abc", "secret"));
  ASKHAMCALLLOGIN();
  EXPECT_EQ(shell::loop.cancelFlag, 0);
  for (const std::string& password : {std::string(), std::string("other")}) {
    prompts.type(answer("", password));
    ASKHAMCALLLOGIN();
    EXPECT_EQ(shell::loop.cancelFlag, 0);
    EXPECT_EQ(callbook.HamCallUser, "q1abc");
    EXPECT_EQ(callbook.HamCallPassword, "secret") << "typed: " << password;
    EXPECT_EQ(keyring.items["win-zol/Callsigndb/BUKpassword"], "secret");
  }
}

// A password is kept as typed, blanks at its ends too, for each service: its scrambled
// form goes through the settings file and back, and the look-up sends it.
TEST_F(Credentials, APasswordKeepsTheBlanksAtItsEnds) {
  keyring.on = false;
  struct Case {
    void (*ask)();
    const char* passwordKey;
    std::string_view keyText;
    std::string CallbookSettings::*password;
  };
  const Case cases[] = {
      {ASKQRZLOGIN, "QRZpassword", QRZ_KEY_TEXT, &CallbookSettings::QrzPassword},
      {ASKHAMQTHLOGIN, "HamQTHpassword", HAMQTH_KEY_TEXT, &CallbookSettings::HamQthPassword},
      {ASKHAMCALLLOGIN, "BUKpassword", HAMCALL_KEY_TEXT, &CallbookSettings::HamCallPassword},
  };
  const std::string typed = " pw x ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passwordKey);
    prompts.type(answer("HQ", typed));
    c.ask();
    EXPECT_EQ(callbook.*c.password, typed);
    EXPECT_EQ(SCRAMBLEPASSWORD(ini(c.passwordKey), c.keyText), typed);
    callbook = CallbookSettings{};
    program::LOADSETTINGS();
    EXPECT_EQ(callbook.*c.password, typed);
  }

  server.password = typed;
  server.add("N0CALL", {{}, {{"adr_name", "Avery Quill"}, {"adr_city", "Hartford"}}, {}});
  useOnline(SOURCE_HAMQTH);
  callbook.HamQthUser.clear();
  callbook.HamQthPassword.clear();
  prompts.type(answer(server.user, typed));
  lookUp("N0CALL");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(server.server().requests().at(0).field("p"), typed);
}

// A settings file that cannot take the account typed for a look-up: the box says so, the
// account serves the rest of the run all the same, and what is stored is left whole (the
// old user name with its own password, in the file and in the keyring).
TEST_F(Credentials, AnAccountThatCannotBeStoredServesTheRunAndLeavesTheStoredOneWhole) {
  struct Case {
    const char* what;
    bool keyring, oldAccount, userFits;
  };
  const Case cases[] = {
      {"no account stored, the file takes nothing", false, false, false},
      {"the file would take the user name but not the password", false, true, true},
      {"the keyring takes the password, the file nothing", true, true, false},
  };
  server.add("N0CALL", {{{"fname", "Avery"}, {"name", "Quill"}, {"addr2", "Hartford"}}, {}, ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keyring.on = c.keyring;
    keyring.items.clear();
    writeIni("[General]\r\nMycall=Q1ABC\r\n");
    if (c.oldAccount) {
      prompts.type(answer("olduser", "old one"));
      ASKQRZLOGIN();
    }
    useOnline(SOURCE_QRZ);
    callbook.QrzUser.clear();
    callbook.QrzPassword.clear();
    callbook.QrzLoginKey.clear();
    prompts.errors.clear();
    const std::string before = folder.read("WIN-ZOL.INI");
    const auto keptBefore = keyring.items;
    IniDocument userOnly(before);
    ASSERT_TRUE(userOnly.set("Callsigndb", "QRZuser", server.user));
    {
      const zol::testing::FileSizeLimit full(c.userFits ? userOnly.text().size() : 1);
      prompts.type(answer(server.user, server.password));
      lookUp("N0CALL");
    }
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].rfind("Could not save the setting \"QRZuser\" of [Callsigndb]", 0), 0u)
        << prompts.errors[0];
    EXPECT_EQ(result.found, -1);
    EXPECT_EQ(folder.read("WIN-ZOL.INI"), before);
    EXPECT_EQ(keyring.items, keptBefore);
    // The next callsign asks for no account again.
    const std::size_t asked = prompts.inputTitles.size();
    lookUp("N0CALL");
    EXPECT_EQ(prompts.inputTitles.size(), asked);
    EXPECT_EQ(result.found, -1);
  }
}

// Forgetting the credentials on a full disk: one box, the file keeps every stored key (no
// user name without its password), and the run forgets them all the same.
TEST_F(Credentials, ForgettingOnAFullDiskIsToldOnceAndLeavesTheFileWhole) {
  keyring.on = false;
  prompts.type(answer("q1abc", "secret"));
  ASKQRZLOGIN();
  prompts.type(answer("HQ", "other"));
  ASKHAMQTHLOGIN();
  const std::string before = folder.read("WIN-ZOL.INI");
  {
    const zol::testing::FileSizeLimit full(1);
    CLEARLOGINS();
  }
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0].rfind("Could not save the setting \"QRZuser\" of [Callsigndb]", 0), 0u);
  EXPECT_EQ(folder.read("WIN-ZOL.INI"), before);
  EXPECT_EQ(callbook.QrzUser, "");
  EXPECT_EQ(callbook.HamQthPassword, "");
  CLEARLOGINS();
  EXPECT_EQ(ini("QRZuser"), "");
  EXPECT_EQ(ini("HamQTHpassword"), "");

  // With the passwords in the keyring, the user names the file keeps keep them there too.
  keyring.on = true;
  prompts.errors.clear();
  prompts.type(answer("q1abc", "secret"));
  ASKQRZLOGIN();
  {
    const zol::testing::FileSizeLimit full(1);
    CLEARLOGINS();
  }
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(ini("QRZuser"), "q1abc");
  EXPECT_EQ(keyring.items["win-zol/Callsigndb/QRZpassword"], "secret");
  CLEARLOGINS();
  EXPECT_TRUE(keyring.items.empty());
}

}  // namespace
}  // namespace zol::lookup
