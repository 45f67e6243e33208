// Start-up: the command line, the view without a file, and where TQSL is found.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/msgbox.h"
#include "common/shellsound.h"
#include "uploader/logsender.h"
#include "uploader/state.h"
#include "testsupport/temp_folder.h"
#include "uploader/tests/uploader_fixture.h"

namespace zol::uploader::testing {
namespace {

class StartupTest : public LogSenderTest {
 protected:
  // Asks, as the window's tick does, until a box was told (`ms` at most).
  void waitForBox(int ms = 5000) {
    for (int waited = 0; waited < ms && prompts.messages.empty(); waited += 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      tellWhatOpened();
    }
  }
};

TEST_F(StartupTest, CommandLineCases) {
  output("LOG.ADI", "<EOH>\n");
  output("sub/DEEP.ADI", "<EOH>\n");
  folder.write("OUTSIDE.ADI", "<EOH>\n");  // in the program folder, not in Output
  const struct Case {
    std::vector<std::string> args;
    std::string adifPath;  // relative to Output, "" for none
    std::string status, title, exitCaption;
    int deleteFlag;
  } cases[] = {
      {{}, "", " No ADIF file selected", " Win-ZOL*  LogSender", "E&xit", 0},
      {{"OUTSIDE.ADI", "DELETETQ8"}, "", " No ADIF file selected", " Win-ZOL*  LogSender", "E&xit/return to Win-ZOL*", 1},
      {{"sub/DEEP.ADI"}, "sub/DEEP.ADI", " ADIF file: DEEP.ADI", "Win-ZOL* LogSender - DEEP.ADI",
       "E&xit/return to Win-ZOL*", 0},
      {{"sub/MISSING.ADI"}, "", " No ADIF file selected", " Win-ZOL*  LogSender", "E&xit/return to Win-ZOL*", 0},
      {{"LOG.ADI", "xxDELETETQ8yy"}, "LOG.ADI", " ADIF file: LOG.ADI", "Win-ZOL* LogSender - LOG.ADI",
       "E&xit/return to Win-ZOL*", 1},
      {{"LOG.ADI", "deletetq8"}, "LOG.ADI", " ADIF file: LOG.ADI", "Win-ZOL* LogSender - LOG.ADI",
       "E&xit/return to Win-ZOL*", 0},
  };
  for (const Case& c : cases) {
    resetState();
    start(c.args);
    const std::string where = c.args.empty() ? "no arguments" : c.args[0];
    EXPECT_EQ(logsender.adifPath, c.adifPath.empty() ? "" : outputPath(c.adifPath)) << where;
    EXPECT_EQ(logsender.statusText, c.status) << where;
    EXPECT_EQ(logsender.windowTitle, c.title) << where;
    EXPECT_EQ(logsender.exitCaption, c.exitCaption) << where;
    EXPECT_EQ(logsender.DeleteTq8Flag, c.deleteFlag) << where;
    for (int id : {CMD_SIGN_UPLOAD, CMD_CLUBLOG_UPLOAD, CMD_HAMQTH_UPLOAD, BUTTON_SIGN})
      EXPECT_EQ(isGreyed(id), c.adifPath.empty()) << where << " " << id;
    EXPECT_FALSE(isGreyed(CMD_DOWNLOAD_REPORT)) << where;
    EXPECT_FALSE(isGreyed(CMD_PICK_FILE)) << where;
  }
  EXPECT_TRUE(prompts.messages.empty()) << "a missing file is not reported in a box";
}

TEST_F(StartupTest, TqslOnPathIsTakenAndAFolderThatLacksItIsAskedFor) {
  start({});
  EXPECT_EQ(logsender.tqslFolder, fakeTqslFolder());
  EXPECT_TRUE(prompts.messages.empty());

  // A stored folder without tqsl: the operator points to the program, whose folder is
  // stored at once.
  resetState();
  folder.write("LOGSENDER.INI", "[TQSL]\r\nProgramDir=/nonexistent\r\n");
  prompts.press(mb::IDYES);  // locate it manually
  openAnswers.push_back(fakeTqslFolder() + "/tqsl");
  start({});
  EXPECT_EQ(prompts.messageTitles, std::vector<std::string>{" TQSL program not found"});
  EXPECT_EQ(logsender.tqslFolder, fakeTqslFolder());
  EXPECT_NE(ini().find("ProgramDir=" + fakeTqslFolder()), std::string::npos) << ini();

  // A run without TQSL stored an empty folder: TQSL installed since then is found on PATH
  // without a word.
  resetState();
  prompts = {};
  folder.write("LOGSENDER.INI", "[TQSL]\r\nProgramDir=\r\n");
  start({});
  EXPECT_TRUE(prompts.messageTitles.empty()) << prompts.messageTitles[0];
  EXPECT_EQ(logsender.tqslFolder, fakeTqslFolder());
}

// Without TQSL the operator is asked for the program at once; found nowhere, LogSender
// says so with how to get it and greys the LoTW commands. The Sign/upload button keeps
// its state: started with a file it stays enabled and says that TQSL is missing; a file
// picked later enables the ClubLog and HamQTH uploads, not signing.
TEST_F(StartupTest, WithoutTqslTheProgramIsAskedForAndTheLotwCommandsAreGreyed) {
  hideTqsl();
  output("LOG.ADI", "<EOH>\n");
  const struct Case {
    std::vector<std::string> args;
    bool buttonGreyed;
  } cases[] = {{{"LOG.ADI"}, false}, {{}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    resetState();
    prompts = {};
    openTitles.clear();
    openAnswers.push_back(std::nullopt);  // the program dialog cancelled
    prompts.press(mb::IDNO);              // do not look further
    start(c.args);
    ASSERT_EQ(openTitles, std::vector<std::string>{" Location of the TQSL program?"});
    EXPECT_EQ(prompts.messageTitles, (std::vector<std::string>{" TQSL program not found", " tqsl could not be located"}));
    EXPECT_NE(prompts.messages[1].find("sudo apt install trustedqsl"), std::string::npos) << prompts.messages[1];
    for (int id : {CMD_DOWNLOAD_REPORT, CMD_DELETE_LOCATIONS, CMD_FORGET_LOTW, CMD_SIGN_UPLOAD, CMD_START_TQSL,
                   CMD_ADD_LOCATION})
      EXPECT_TRUE(isGreyed(id)) << id;
    EXPECT_EQ(isGreyed(BUTTON_SIGN), c.buttonGreyed);
    EXPECT_EQ(isGreyed(CMD_CLUBLOG_UPLOAD), c.args.empty());
    prompts.messages.clear();
    MAINFORMCOMMAND(CMD_SIGN_UPLOAD);  // greyed: nothing
    EXPECT_TRUE(prompts.messages.empty());
    MAINFORMCOMMAND(BUTTON_SIGN);
    if (c.buttonGreyed) EXPECT_TRUE(prompts.messages.empty());
    else EXPECT_EQ(lastBox(), " Error|An error has occured (E=1).\\nAborting.");

    openAnswers.push_back(output("OTHER.ADI", "<EOH>\n"));
    MAINFORMCOMMAND(CMD_PICK_FILE);
    EXPECT_EQ(logsender.statusText, " ADIF file: OTHER.ADI");
    EXPECT_EQ(isGreyed(BUTTON_SIGN), c.buttonGreyed);
    EXPECT_TRUE(isGreyed(CMD_SIGN_UPLOAD));
    EXPECT_FALSE(isGreyed(CMD_HAMQTH_UPLOAD));
  }
}

// A file picked replaces the one in hand; a cancelled pick drops it, also the one given
// on the command line, and greys what needs a file.
TEST_F(StartupTest, PickingAFileReplacesTheOneInHandAndCancellingDropsIt) {
  output("LOG.ADI", "<EOH>\n");
  start({"LOG.ADI"});
  const auto expectFile = [&](const std::string& name) {
    EXPECT_EQ(logsender.adifPath, name.empty() ? "" : outputPath(name));
    EXPECT_EQ(logsender.statusText, name.empty() ? " No ADIF file selected" : " ADIF file: " + name);
    EXPECT_EQ(logsender.windowTitle, name.empty() ? " Win-ZOL*  LogSender" : "Win-ZOL* LogSender - " + name);
    for (int id : {CMD_SIGN_UPLOAD, CMD_CLUBLOG_UPLOAD, CMD_HAMQTH_UPLOAD, BUTTON_SIGN})
      EXPECT_EQ(isGreyed(id), name.empty()) << id;
  };
  expectFile("LOG.ADI");
  openAnswers.push_back(std::nullopt);
  MAINFORMCOMMAND(CMD_PICK_FILE);
  expectFile("");

  openAnswers.push_back(output("A.ADI", "<EOH>\n"));
  MAINFORMCOMMAND(CMD_PICK_FILE);
  expectFile("A.ADI");
  openAnswers.push_back(std::nullopt);
  MAINFORMCOMMAND(CMD_PICK_FILE);
  expectFile("");
}

TEST_F(StartupTest, TheTqslCommandsStartItInItsFolder) {
  start({});
  const auto waitFor = [this](std::size_t calls) {
    for (int i = 0; i < 100 && tqslCalls().size() < calls; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  MAINFORMCOMMAND(CMD_START_TQSL);
  waitFor(1);
  MAINFORMCOMMAND(CMD_ADD_LOCATION);
  waitFor(2);
  const auto calls = tqslCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].args.empty());
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"-s", "-x"}));
  EXPECT_EQ(calls[1].folder, fakeTqslFolder());
  EXPECT_TRUE(prompts.messages.empty());
}

// The support item opens the program's own help, and the About box names it: no web
// address that nobody answers.
TEST_F(StartupTest, TheSupportItemAndTheAboutBoxPointAtTheProgramsOwnHelp) {
  start({});
  const std::string page = folder.path() + "Help/WIN-ZOL.html", opened = folder.path() + "opened";
  folder.write("Help/WIN-ZOL.html", "<html></html>");
  folder.write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + "'\n");
  ::chmod((folder.path() + "bin/xdg-open").c_str(), 0755);
  const char* path = ::getenv("PATH");
  {
    zol::testing::ScopedEnv withOpener("PATH", folder.path() + "bin:" + (path ? path : ""));
    MAINFORMCOMMAND(CMD_SUPPORT_PAGE);
    for (int i = 0; i < 250 && folder.read("opened").empty(); ++i) waitForBox(20);
    waitForBox(200);  // nothing to tell
  }
  EXPECT_EQ(folder.read("opened"), page);
  EXPECT_TRUE(prompts.messages.empty()) << lastBox();
  MAINFORMCOMMAND(CMD_ABOUT);
  EXPECT_NE(lastBox().find("Help: " + page), std::string::npos) << lastBox();
  EXPECT_EQ(lastBox().find("http"), std::string::npos) << lastBox();

  // Without the page the box says so (once the help library has answered).
  std::filesystem::remove(page);
  prompts.messages.clear();
  MAINFORMCOMMAND(CMD_SUPPORT_PAGE);
  waitForBox();
  EXPECT_NE(lastBox().find("is not installed"), std::string::npos) << lastBox();
}

// The web pages and the help are handed to the desktop and LogSender goes on at once: a
// desktop that cannot show them is told once its opener has answered (the window asks at
// its tick), not after a wait with the window inert.
TEST_F(StartupTest, PagesAndTheHelpAreHandedOverAndAFailureToldLater) {
  start({});
  folder.write("Help/WIN-ZOL.html", "<html></html>");
  folder.write("bin/xdg-open", "#!/bin/sh\nsleep 1\nexit 4\n");  // no browser: it says so after a while
  ::chmod((folder.path() + "bin/xdg-open").c_str(), 0755);
  const char* path = ::getenv("PATH");
  const zol::testing::ScopedEnv withOpener("PATH", folder.path() + "bin:" + (path ? path : ""));
  const struct Case {
    int command;
    const char* told;
  } cases[] = {
      {CMD_QUEUE_STATUS, " Error|Error opening the web browser.\\nNo web browser could show it (xdg-open ended "
                         "with 4).\\nAborting."},
      {CMD_SUPPORT_PAGE, " Error|Error opening the web browser.\\nNo viewer of the desktop could show the help "
                         "(xdg-open ended with 4)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    prompts.messages.clear();
    const auto before = std::chrono::steady_clock::now();
    MAINFORMCOMMAND(c.command);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    EXPECT_TRUE(prompts.messages.empty());
    waitForBox();
    EXPECT_EQ(lastBox().rfind(c.told, 0), 0u) << lastBox();
    EXPECT_TRUE(lastBox().ends_with("\\nAborting.")) << lastBox();
  }
}

}  // namespace
}  // namespace zol::uploader::testing
