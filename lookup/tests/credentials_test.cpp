// The online services' credentials: asked for in a box, the password kept whole in the
// desktop's keyring where one runs, else scrambled in a settings file only its owner
// reads, and all of it forgotten on request.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/ini.h"
#include "lookup/tests/lookup_fixture.h"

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

}  // namespace
}  // namespace zol::lookup
