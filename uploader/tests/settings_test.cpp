// LOGSENDER.INI: written and read back, the location list's order, the passwords.
#include <sys/stat.h>

#include "common/ini.h"
#include "common/msgbox.h"
#include "uploader/logsender.h"
#include "uploader/state.h"
#include "uploader/tests/uploader_fixture.h"

namespace zol::uploader::testing {
namespace {

using SettingsTest = LogSenderTest;

// The scrambled form that earlier versions wrote, computed here on its own: each
// character XOR the key character at its place, kept where the result would be a
// control character, a blank or an apostrophe.
std::string storedBefore(const std::string& text, const std::string& key) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int x = static_cast<unsigned char>(text[i]) ^ static_cast<unsigned char>(key[i % key.size()]);
    out += x < 33 || x == 39 ? text[i] : static_cast<char>(x);
  }
  return out;
}

std::string value(const std::string& file, const char* section, const std::string& key) {
  return GETINI(file, section, key, "<missing>");
}

TEST_F(SettingsTest, WrittenAndReadBackWithTheLocationListInOrder) {
  const char* names[] = {"Portable", "Home", "Club", "Field Day", "Mountain", "Beach", "Island", "Club House", "River",
                         "Valley"};
  std::string text = "[LOCATIONS]\r\n";
  for (int i = 0; i < 10; ++i) text += "Location" + std::to_string(i + 1) + "=" + names[i] + "\r\n";
  text += "UseDefault=1\r\n[ADIF]\r\nADIFViewer=/usr/bin/viewer\r\n";
  folder.write("LOGSENDER.INI", text);
  start({});
  Controls& c = logsender.controls;
  ASSERT_EQ(c.locations, (std::vector<std::string>{"Beach", "Club", "Club House", "Field Day", "Home", "Island",
                                                   "Mountain", "Portable", "River", "Valley"}));
  EXPECT_EQ(c.selected, 7);
  EXPECT_TRUE(c.useDefault);
  EXPECT_TRUE(c.suppressDateRange);  // its default

  // A typed location that no entry begins with joins the list; of eleven, the first ten
  // in sorted order stay.
  c.selected = -1;
  c.editText = "  Aardvark ";
  c.minimized = true;
  c.suppressDateRange = false;
  c.tqslUpload = true;
  logsender.lotw.Password = "Secret-42pw";
  logsender.clubLog.Password = "c1ub pass";
  logsender.hamQth.Password = "h4m";
  WRITESETTINGS();
  const std::string file = settingsFile();
  EXPECT_EQ(value(file, "LOCATIONS", "Location1"), "Aardvark");
  EXPECT_EQ(value(file, "LOCATIONS", "Location10"), "River");
  EXPECT_EQ(ini().find("Valley"), std::string::npos);
  EXPECT_EQ(value(file, "TQSL", "AutoMinimizeTQSL"), "1");
  EXPECT_EQ(value(file, "TQSL", "SuppressDateRange"), "0");
  EXPECT_EQ(value(file, "TQSL", "TQSLUpload"), "1");
  EXPECT_EQ(value(file, "TQSL", "ProgramDir"), fakeTqslFolder());
  EXPECT_EQ(value(file, "LoTW", "MailPort"), "25");
  EXPECT_EQ(value(file, "LoTW", "UploadURL"), LOTW_UPLOAD_URL);
  EXPECT_EQ(value(file, "HamQTH", "UploadURL"), HAMQTH_UPLOAD_URL);
  for (const char* secret : {"Secret-42pw", "c1ub pass", "h4m"}) EXPECT_EQ(ini().find(secret), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Read back: the passwords come back clear; the third entry chosen becomes Location1.
  resetState();
  start({});
  EXPECT_EQ(logsender.lotw.Password, "Secret-42pw");
  EXPECT_EQ(logsender.clubLog.Password, "c1ub pass");
  EXPECT_EQ(logsender.hamQth.Password, "h4m");
  EXPECT_EQ(logsender.adifViewer, "/usr/bin/viewer");
  EXPECT_EQ(value(file, "ADIF", "ADIFViewer"), "/usr/bin/viewer");  // read, never written
  EXPECT_TRUE(c.minimized && c.tqslUpload && !c.suppressDateRange);
  EXPECT_EQ(c.selected, 0);
  c.selected = 2;  // "Club"
  c.editText = "Club";
  WRITESETTINGS();
  EXPECT_EQ(value(file, "LOCATIONS", "Location1"), "Club");
  EXPECT_EQ(value(file, "LOCATIONS", "Location3"), "Aardvark");
  resetState();
  start({});
  EXPECT_EQ(c.locations.at(static_cast<std::size_t>(c.selected)), "Club");  // not "Club House"

  // The first letters of an entry, typed, add nothing and move nothing.
  c.selected = -1;
  c.editText = "fie";
  WRITESETTINGS();
  EXPECT_EQ(value(file, "LOCATIONS", "Location1"), "Aardvark");  // the box's order
  EXPECT_EQ(ini().find("=fie"), std::string::npos);
}

TEST_F(SettingsTest, PasswordsStoredByEarlierVersionsAreStillRead) {
  folder.write("LOGSENDER.INI", "[LoTW]\r\nPassword=" + storedBefore("Secret-42pw", SCRAMBLE_KEY) +
                                    "\r\n[HamQTH]\r\nPassword=" + storedBefore("s3cr3t!", SCRAMBLE_KEY) + "\r\n");
  start({});
  EXPECT_EQ(logsender.lotw.Password, "Secret-42pw");
  EXPECT_EQ(logsender.hamQth.Password, "s3cr3t!");

  // The key is a setting of its own, with the built-in value as its default.
  resetState();
  folder.write("LOGSENDER.INI", "[LogSender]\r\nScrambleKey=7042\r\n[ClubLog]\r\nPassword=" +
                                    storedBefore("Qwerty", "7042") + "\r\n");
  start({});
  EXPECT_EQ(logsender.clubLog.Password, "Qwerty");
}

TEST_F(SettingsTest, WithAKeyringThePasswordsGoThereAndTheFileKeepsNone) {
  keyring.on = true;
  folder.write("LOGSENDER.INI", "[LoTW]\r\nUserName=N0CALL\r\nPassword=" + storedBefore("older-pw", SCRAMBLE_KEY) + "\r\n");
  start({});
  EXPECT_EQ(logsender.lotw.Password, "older-pw");  // the stored form still reads
  logsender.clubLog.Password = "club-pw";
  WRITESETTINGS();
  const std::string file = settingsFile();
  for (const char* section : {"LoTW", "ClubLog", "HamQTH"}) EXPECT_EQ(value(file, section, "Password"), "") << section;
  EXPECT_EQ(keyring.items["logsender/LoTW/Password"], "older-pw");
  EXPECT_EQ(keyring.items["logsender/ClubLog/Password"], "club-pw");
  EXPECT_EQ(keyring.items.count("logsender/HamQTH/Password"), 0u);

  resetState();
  start({});
  EXPECT_EQ(logsender.lotw.Password, "older-pw");
  EXPECT_EQ(logsender.clubLog.Password, "club-pw");

  // Forget LoTW drops its password from the keyring too.
  prompts.press(mb::IDYES);
  MAINFORMCOMMAND(CMD_FORGET_LOTW);
  EXPECT_EQ(keyring.items.count("logsender/LoTW/Password"), 0u);
  EXPECT_EQ(keyring.items["logsender/ClubLog/Password"], "club-pw");
}

TEST_F(SettingsTest, ForgetCommandsAskAndResetTheirGroup) {
  start({});
  const auto fill = [] {
    logsender.lotw = {"EMAIL", "smtp.example.org", "op@example.org", "x@y", "587", "N0CALL",
                      "https://l.example/", "N0CALL", "pw", "https://u.example/", "9"};
    logsender.clubLog.Email = "op@example.org";
    logsender.clubLog.Password = "pw";
    logsender.clubLog.Callsign = "N0CALL";
    logsender.clubLog.UploadURL = "https://c.example/";
    logsender.hamQth.Username = "n0call";
  };
  fill();
  prompts.press(mb::IDNO);
  MAINFORMCOMMAND(CMD_FORGET_LOTW);
  EXPECT_EQ(logsender.lotw.Method, "EMAIL");
  EXPECT_EQ(prompts.messageTitles.back(), " Delete stored settings for LoTW web/email access?");
  EXPECT_EQ(prompts.messageStyles.back(), mb::YESNO | mb::ICONEXCLAMATION | mb::DEFBUTTON2);

  prompts.press(mb::IDYES);
  MAINFORMCOMMAND(CMD_FORGET_LOTW);
  const LotwSettings fresh;
  EXPECT_EQ(logsender.lotw.Method, "");
  EXPECT_EQ(logsender.lotw.MailTo, fresh.MailTo);
  EXPECT_EQ(logsender.lotw.MailPort, "25");
  EXPECT_EQ(logsender.lotw.UploadURL, fresh.UploadURL);
  EXPECT_EQ(logsender.lotw.MyCall, "");
  EXPECT_EQ(logsender.clubLog.Email, "op@example.org");  // the other groups stay
  EXPECT_EQ(value(settingsFile(), "LoTW", "UserName"), "");
  EXPECT_EQ(value(settingsFile(), "ClubLog", "Email"), "op@example.org");

  MAINFORMCOMMAND(CMD_FORGET_CLUBLOG);  // no answer queued: OK, which is not No
  EXPECT_EQ(logsender.clubLog.Email, "");
  EXPECT_EQ(logsender.clubLog.UploadURL, CLUBLOG_UPLOAD_URL);
  EXPECT_EQ(logsender.clubLog.ApplicationKey, CLUBLOG_APPLICATION_KEY);
  EXPECT_EQ(logsender.hamQth.Username, "n0call");
  prompts.press(mb::IDYES);
  MAINFORMCOMMAND(CMD_FORGET_HAMQTH);
  EXPECT_EQ(logsender.hamQth.Username, "");
}

TEST_F(SettingsTest, DeletingTheLocationListEmptiesItUntilTheNextWrite) {
  folder.write("LOGSENDER.INI", "[LOCATIONS]\r\nLocation1=Home\r\nUseDefault=1\r\n");
  start({});
  ASSERT_TRUE(logsender.controls.useDefault);
  MAINFORMCOMMAND(CMD_DELETE_LOCATIONS);  // No is the default: nothing happens
  EXPECT_EQ(logsender.controls.locations.size(), 1u);
  prompts.press(mb::IDYES);
  MAINFORMCOMMAND(CMD_DELETE_LOCATIONS);
  EXPECT_TRUE(logsender.controls.locations.empty());
  EXPECT_FALSE(logsender.controls.useDefault);
  EXPECT_EQ(value(settingsFile(), "LOCATIONS", "Location1"), "Home");
  WRITESETTINGS();
  EXPECT_EQ(value(settingsFile(), "LOCATIONS", "Location1"), "");
  EXPECT_EQ(value(settingsFile(), "LOCATIONS", "UseDefault"), "0");
}

}  // namespace
}  // namespace zol::uploader::testing
