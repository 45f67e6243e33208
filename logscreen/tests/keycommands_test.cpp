// The Ctrl and Alt keys of the logging screen, each pressed on the screen with the QSO
// it needs, and the outside programs they start: the browser and the user's script are
// fakes on PATH or in the program folder that write down what they received.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "cluster/state.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/screen.h"
#include "contest/state.h"
#include "logscreen/keycommands.h"
#include "logscreen/panels.h"
#include "logscreen/tests/viewer_fixture.h"
#include "logscreen/viewer.h"
#include "logtools/state.h"
#include "platform/portio/recording_lines.h"
#include "platform/spawn/spawn.h"
#include "station/links.h"
#include "station/state.h"

namespace zol::logscreen {

using logbook::screenQso;
namespace {

namespace fsys = std::filesystem;

std::string slurp(const fsys::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A folder put in front of PATH for one test, with fake programs in it; PATH comes back
// when it goes.
class FakePrograms {
 public:
  FakePrograms() : dir_(fsys::temp_directory_path() / ("zol_fakes_" + std::to_string(::getpid()))) {
    fsys::create_directories(dir_);
    const char* path = std::getenv("PATH");
    saved_ = path ? path : "";
    ::setenv("PATH", (dir_.string() + ":" + saved_).c_str(), 1);
  }
  ~FakePrograms() {
    ::setenv("PATH", saved_.c_str(), 1);
    fsys::remove_all(dir_);
  }
  // A program that writes its arguments, one a line, into <name>.args.
  void recorder(const std::string& name) {
    const fsys::path args = dir_ / (name + ".args");
    std::ofstream(dir_ / name) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args.string() << ".part'\nmv '"
                               << args.string() << ".part' '" << args.string() << "'\n";
    ::chmod((dir_ / name).c_str(), 0755);
  }
  // What the recorder `name` received (waiting for a program that was not waited for).
  std::string received(const std::string& name) const {
    const fsys::path args = dir_ / (name + ".args");
    for (int i = 0; i < 500 && !fsys::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return slurp(args);
  }
  void forget(const std::string& name) const { fsys::remove(dir_ / (name + ".args")); }
  const fsys::path& dir() const { return dir_; }

 private:
  fsys::path dir_;
  std::string saved_;
};

class KeyCommands : public testing::LoggedQsos {
 protected:
  void SetUp() override {
    LoggedQsos::SetUp();
    openLog(3);
    fakes.recorder("xdg-open");
  }
  // The logging screen with the QSO `call` on it, from field 1; the key is pressed,
  // `during` looks at the screen at the next wait, the `after` keys follow (":text" is
  // typed, "~" a wait before what follows), and the screen
  // ends there. LOGSCREEN may also return earlier by the command itself.
  void press(const std::string& call, const std::string& key, const std::function<void()>& during = {},
             const std::vector<std::string>& after = {}) {
    shell::loop.quitFlag = 0;
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    shell::editor.ActionCode = 9001;
    screen.keepScreenQso = -1;
    screenQso().set(qso::callsign, call);
    script->key(key);
    if (during) script->then(during);
    for (const std::string& k : after) {
      if (k[0] == ':') script->keys(k.substr(1));  // typed text
      else if (k == "~") script->pause(5);         // the program waits here first
      else script->key(k);
    }
    script->then([] { shell::loop.quitFlag = -1; });
    LOGSCREEN();
    script->clearScript();
    shell::loop.quitFlag = 0;
  }
  std::string told;
  std::function<void()> tell() {
    return [this] { told = shown(); };
  }
  FakePrograms fakes;
};

TEST_F(KeyCommands, TheMemoryKeysGoToTheVoiceKeyerOutsideCw) {
  portio::RecordingLines lines;
  station::devices.VoiceKeyerStation = 1;
  station::devices.VoicePortAddress[1] = "&H0378";
  station::devices.KeyerPortChoice = 0;
  screenQso().set(qso::mode, "USB");
  screen.keepScreenQso = -1;
  // What stood over the logging screen before the key (a recording box) is gone after it.
  script->then([] { MHPRNTNT(" VOICE KEYER BOX ", 25, 20, shell::colours.boxColor); });
  std::string after;
  press("W1AW", "Ctrl+3", [&] { after = shown(); });
  EXPECT_EQ(lines.trace(), (std::vector<std::string>{"378=8", "378=0"}));
  const auto w = lines.writes();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_GE(w[1].at - w[0].at, std::chrono::milliseconds(200));
  EXPECT_EQ(shown().find("voice keyer memories"), std::string::npos);
  EXPECT_EQ(after.find("VOICE KEYER BOX"), std::string::npos) << after;
  EXPECT_NE(after.find("CALLSIGN"), std::string::npos) << after;
}

// While a logged QSO is edited these keys only end the edit: the WWV line is to be drawn
// again and the screen drawn whole, and no other screen opens.
TEST_F(KeyCommands, KeysThatCancelAnEditMarkTheWwvLine) {
  cluster::settings.WwvInfo = 0;
  for (const char* key : {"Ctrl+L", "Ctrl+W", "Ctrl+B", "Ctrl+J"}) {
    SCOPED_TRACE(key);
    logtools::tools.DetailView = 5;
    script->then([] {
      shell::qsoEdit.editInProgress = shell::qsoEdit.editByNumber = -1;
      shell::loop.ScreenState = shell::SCREEN_EDIT_QSO;
      shell::loop.PartialRedraw = true;
      cluster::spots.WwvPending = 0;
    });
    press("W1AW", key);
    EXPECT_EQ(cluster::spots.WwvPending, -1);
    EXPECT_NE(shell::loop.ScreenState, shell::SCREEN_LOG_VIEWER);
    EXPECT_EQ(logtools::tools.DetailView, 5);
    EXPECT_EQ(shell::editor.scrollLockOn, false);
  }
}

TEST_F(KeyCommands, EachCtrlKeyDoesWhatItsTableSays) {
  struct Case {
    const char* key;
    std::function<void()> setup;
    std::vector<std::string> after;  // keys after the one tested (boxes)
    std::function<void(const std::string& told)> check;
  };
  const Case cases[] = {
      // After the Edit menu's exact look-up, Ctrl-E searches by the partial rule its box names.
      {"Ctrl+E", [] { logtools::tools.ExactCallMatch = -1; }, {"~", ":w1", "Enter"}, [](const std::string&) {
         EXPECT_EQ(shell::answers.lastPartialCall, "W1");
         EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_EDIT_BY_CALL);
         EXPECT_EQ(logtools::tools.ExactCallMatch, 0);
       }},
      {"Ctrl+L", [] {}, {}, [](const std::string&) {
         EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOG_VIEWER);
         EXPECT_EQ(logtools::tools.DetailView, 0);
       }},
      {"Ctrl+W", [] {}, {}, [](const std::string&) {
         EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOG_VIEWER);
         EXPECT_EQ(logtools::tools.DetailView, -1);
       }},
      {"Ctrl+F", [] {}, {}, [](const std::string&) { EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_SEARCH); }},
      {"Ctrl+K", [] { station::devices.KeyerPortChoice = 0; }, {"Enter"},
       [](const std::string& t) { EXPECT_NE(t.find("No CW port enabled."), std::string::npos) << t; }},
      {"Ctrl+K",
       [] {
         station::devices.KeyerPortChoice = 1;
         station::devices.DeviceTable[station::CW1].type = "Built-In Keyer";
         station::keyer.KeyerInitCode = 0;
       },
       {"Enter"}, [](const std::string& t) {  // the built-in keyer has no port address
         EXPECT_EQ(station::keyer.KeyerInitCode, -1);
         EXPECT_NE(t.find("Problem opening port for CW KEYER"), std::string::npos) << t;
       }},
      {"Ctrl+3", [] { station::keyer.KeyerInitCode = 0; }, {"Enter"}, [](const std::string& t) {
         EXPECT_EQ(station::keyer.KeyerInitCode, 3);
         EXPECT_NE(t.find("Problem opening port for CW KEYER"), std::string::npos) << t;
       }},
      {"Ctrl+9", [] { station::keyer.KeyerInitCode = 5; }, {"Enter"}, [](const std::string& t) {  // keyboard sending
         EXPECT_EQ(station::keyer.KeyerInitCode, 0);
         EXPECT_NE(t.find("Problem opening port for CW KEYER"), std::string::npos) << t;
       }},
      {"Ctrl+T", [] { shell::settings.IdTimerRunning = 0; }, {},
       [](const std::string&) { EXPECT_EQ(shell::settings.IdTimerRunning, -1); }},
      {"Ctrl+B",
       [] {
         cluster::settings.WwvInfo = 0;
         cluster::spots.WwvLine = "WWV de VE7CC: SFI=150 A=5 K=1";
       },
       {}, [](const std::string& t) {
         EXPECT_EQ(cluster::settings.WwvInfo, -1);
         EXPECT_EQ(GETINI(shell::settings.SettingsPath, "TNC", "WWVInfo", ""), "1");
         EXPECT_NE(t.find("SFI=150"), std::string::npos) << t;
       }},
      {"Ctrl+B",
       [] {
         cluster::settings.WwvInfo = -1;
         station::links.buildMenus();
       },
       {}, [this](const std::string&) {
         EXPECT_EQ(cluster::settings.WwvInfo, 0);
         EXPECT_EQ(GETINI(shell::settings.SettingsPath, "TNC", "WWVInfo", ""), "0");
         EXPECT_NE(row(1).find("File  Edit"), std::string::npos) << row(1);  // the menu bar has row 1 back
       }},
      {"Ctrl+J", [] { shell::editor.scrollLockOn = false; }, {"Enter"}, [](const std::string& t) {
         EXPECT_NE(t.find("Dupe/QSL checking is now OFF."), std::string::npos) << t;
         EXPECT_EQ(LockKeyState(145), 1);
       }},
      {"Ctrl+I", [] { shell::loop.contestMode = -1; }, {"Enter"}, [](const std::string& t) {
         EXPECT_NE(t.find("Interfacing is not available in contest mode."), std::string::npos) << t;
         shell::loop.contestMode = 0;
       }},
      {"Ctrl+I", [] {}, {"Enter"}, [](const std::string& t) {
         EXPECT_NE(t.find("Unable to start the QSO Data interface."), std::string::npos) << t;
         EXPECT_EQ(shell::loop.interfaceMode, 0);
       }},
      {"Ctrl+P", [] { logtools::labelSettings.DedicatedLabelPrinter = " "; }, {"Enter"}, [](const std::string& t) {
         EXPECT_NE(t.find("No dedicated label printer defined."), std::string::npos) << t;
       }},
      {"Ctrl+P",
       [] {
         logtools::labelSettings.DedicatedLabelPrinter = "LABELS";
         // The printer TEST of the layout file prints nothing and says so.
         ASSERT_TRUE(SETINI(programFolder() + "LABELS.INI", "LABELSETUP", "PrinterName", "TEST"));
         ASSERT_TRUE(SETINI(programFolder() + "LABELS.INI", "LABELSETUP", "LabelType", "1"));
         logbook::book.LastSavedQso.set(qso::callsign, "K1ABC");
       },
       {"Enter"}, [](const std::string& t) {
         EXPECT_NE(t.find("zMethod/XQAddress: 1007 / 0"), std::string::npos) << t;  // the label printing ran
         EXPECT_EQ(TRIM(logbook::screenQso().raw(qso::callsign)), "W1AW");
       }},
      {"Ctrl+F1", [] { station::devices.TncOn = 0; }, {},
       [](const std::string& t) { EXPECT_EQ(t.find("is not part of this version"), std::string::npos) << t; }},
      {"Ctrl+M", [] { shell::settings.autoLogging = -1; }, {}, [](const std::string&) {
         EXPECT_EQ(shell::settings.autoLogging, 0);
         EXPECT_EQ(GETINI(shell::settings.SettingsPath, "Screen", "AUTO", ""), "0");
       }},
      {"Ctrl+A", [] { shell::settings.autoLogging = 0; }, {}, [](const std::string&) {
         EXPECT_EQ(shell::settings.autoLogging, -1);
         EXPECT_EQ(GETINI(shell::settings.SettingsPath, "Screen", "AUTO", ""), "-1");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    c.setup();
    told.clear();
    press("W1AW", c.key, tell(), c.after);
    c.check(told);
  }
}

// A terminal macro sent from the logging screen draws the spot panel again, over what
// stood on it meanwhile.
TEST_F(KeyCommands, ATerminalMacroDrawsTheSpotPanelAgain) {
  station::devices.TncOn = -1;
  std::ofstream(programFolder() + "1.KEY") << "SH/DX\r\n";
  shell::settings.BottomWindowMode = 3;
  script->then([] { MHPRNTNT(std::string(80, 'X'), 28, 1, 0); });
  press("W1AW", "Ctrl+F1", {}, {"~"});  // the macro looks for an Esc after its line
  EXPECT_NE(row(28).find("Q1A001"), std::string::npos) << row(28);
}

TEST_F(KeyCommands, CtrlGAndCtrlQGoToTheirFieldsOutsideContests) {
  struct Case {
    const char* key;
    bool contest;
    int field;
  };
  const Case cases[] = {{"Ctrl+G", false, 22}, {"Ctrl+Q", false, 13}, {"Ctrl+G", true, 1}, {"Ctrl+Q", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.contest ? " contest" : ""));
    shell::loop.contestMode = c.contest ? -1 : 0;
    int field = 0;
    press("W1AW", c.key, [&] { field = shell::editor.ActionCode; });
    EXPECT_EQ(field, c.field);
  }
}

TEST_F(KeyCommands, CtrlJTwiceLeavesCheckingOnAndScrollLockOff) {
  ASSERT_EQ(MenuDefinition(1, "&File=1|&Edit=2|&Operation=3|&View=4"), 0);
  ASSERT_EQ(MenuSystemCreate(1, 1), 0);
  MAINMENUDRAW();
  std::vector<std::string> messages;
  std::vector<int> locks;
  const auto look = [&] {
    messages.push_back(shown());
    locks.push_back(LockKeyState(145));
  };
  script->key("Ctrl+J").then(look).key("Enter");
  script->key("Ctrl+J").then(look).key("Enter");
  press("W1AW", "Tab");
  EXPECT_EQ(locks, (std::vector<int>{1, 0}));
  // The notice of row 1 is gone and the menu bar it stood on is whole again.
  EXPECT_EQ(row(1).find("SCROLL LOCK"), std::string::npos) << row(1);
  EXPECT_NE(row(1).find("Operation  View"), std::string::npos) << row(1);
  EXPECT_FALSE(shell::editor.scrollLockOn);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("Dupe/QSL checking is now OFF."), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("Dupe/QSL checking is now ON."), std::string::npos) << messages[1];
}

TEST_F(KeyCommands, CtrlIStartsTheBridgeAndLeavesTheScreen) {
  fakes.recorder("digibridge");
  shell::settings.autoLogging = -1;
  press("W1AW", "Ctrl+I");
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_QSO_INTERFACE);
  EXPECT_EQ(shell::loop.interfaceMode, -1);
  EXPECT_EQ(shell::loop.savedAutoLogging, -1);
  EXPECT_EQ(fakes.received("digibridge"), "\n");  // started, with no arguments

  // While it runs, or while a QSO is edited, the key does nothing.
  shell::loop.interfaceMode = 0;
  fakes.forget("digibridge");
  shell::qsoEdit.editByNumber = -1;
  press("W1AW", "Ctrl+I");
  EXPECT_NE(shell::loop.ScreenState, shell::SCREEN_QSO_INTERFACE);
  EXPECT_EQ(shell::loop.interfaceMode, 0);
}

TEST_F(KeyCommands, CtrlPInAContestCopiesThePreviousQso) {
  shell::loop.contestMode = -1;
  contest::definition.ContestName = "TEST CONTEST";
  contest::definition.multState = -1;
  contest::definition.MultiplierKinds = 1;
  QsoRecord& last = logbook::book.LastSavedQso;
  last.set(qso::callsign, "K1ABC");
  last.set(qso::state, "MA");
  last.set(qso::reportRcvd, "599 MA");
  last.set(qso::trackField, "OLD");
  std::string during;
  press("", "Ctrl+P", [&] { during = shown(); });
  EXPECT_EQ(TRIM(screenQso().raw(qso::callsign)), "K1ABC");
  EXPECT_EQ(TRIM(screenQso().raw(qso::state)), "");  // the multiplier is entered again
  EXPECT_EQ(TRIM(screenQso().raw(qso::infoField)), "TEST CONTEST");
  EXPECT_EQ(TRIM(screenQso().raw(qso::trackField)), "");
  EXPECT_NE(during.find("DATA COPIED FROM PREV. QSO"), std::string::npos) << during;
}

TEST_F(KeyCommands, WebPagesOpenTheBaseCallOfTheirService) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Web Pages]\r\nQRZ=https://qrz.example/\r\n");
  struct Case {
    const char* call;
    const char* key;
    const char* address;  // empty: nothing is opened
  };
  const Case cases[] = {
      {"Q1AAA/QRP", "Alt+Q", "https://qrz.example/db/Q1AAA"},
      {"dl/q1aaa/p", "Alt+Q", "https://qrz.example/db/Q1AAA"},
      {"Q2AB/Q3CD", "Alt+B", "https://hamcall.net/call?callsign=Q3CD"},
      {"Q1AAA/MM", "Alt+M", "https://aprs.fi/?call=Q1AAA&mt=roadmap&z=11&timerange=86400"},
      {"Q1AAA", "Alt+W", "https://www.hamqth.com/Q1AAA"},
      {"Q1", "Alt+W", ""},
      {"", "Alt+R", "https://www.voacap.com/coverage.html"},
      {"", "Alt+Z", "https://www.voacap.com/prediction.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.key);
    fakes.forget("xdg-open");
    int field = 0;
    press(c.call, c.key, [&] { field = shell::editor.ActionCode; });
    if (*c.address) {
      EXPECT_EQ(fakes.received("xdg-open"), std::string(c.address) + "\n");
      EXPECT_EQ(field, 1);  // back to the field the key was pressed in
    } else {
      EXPECT_FALSE(fsys::exists(fakes.dir() / "xdg-open.args"));
    }
  }
}

TEST_F(KeyCommands, TheLocationMapSendsEveryValueEncoded) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Web Pages]\r\nMap=https://map.example\r\n");
  shell::settings.MyLatitude = "42.5";
  shell::settings.MyLongitude = "-71.25";
  screenQso().set(qso::grid, "PM95");
  // The position as the screen's identification left it, once the screen stands.
  script->then([] {
    logbook::found.TargetLatitude = "35.6";
    logbook::found.TargetLongitude = "139.7";
  });
  press("Q1AAA", "Alt+G");
  EXPECT_EQ(fakes.received("xdg-open"),
            "https://map.example/zolmap/index206.php?lat=35%2E6&lon=139%2E7&mylat=42%2E5&mylon=%2D71%2E25"
            "&qrz=Q1AAA+%28PM95%29\n");
}

TEST_F(KeyCommands, AutomationProgramsAreToldAsWindowsProgramsThatCannotBeDriven) {
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {{"Alt+D", "DX Atlas is a program for Windows, which WIN-ZOL for Linux cannot drive."},
                        {"Alt+P", "HAMCap is a program for Windows, which WIN-ZOL for Linux cannot drive."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    told.clear();
    press("Q1AAA", c.key, tell(), {"Enter"});
    EXPECT_NE(told.find(c.text), std::string::npos) << told;
  }
}

// The user's script gets each field as one argument, exactly as built: blanks, "%",
// "&", ";" and "$(...)" arrive unchanged, and no shell ever runs what they hold.
TEST_F(KeyCommands, AltXStartsTheUsersScriptWithOneArgumentPerField) {
  const fsys::path args = fsys::path(home()) / "script.args";
  {
    std::ofstream script(fsys::path(home()) / "ZOLSHELL.sh");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << args.string() << "'\n";
  }
  ::chmod((fsys::path(home()) / "ZOLSHELL.sh").c_str(), 0755);

  QsoRecord& q = screenQso();
  q.set(qso::operatorCall, "Q1ABC");
  q.set(qso::qsoDate, "20261214");
  q.set(qso::timeOn, "134530");
  q.set(qso::reportSent, "59;rm");
  q.set(qso::reportRcvd, "5&9");
  q.set(qso::name, "Jo \"Ace\" 100% *");
  q.set(qso::frequency, "14.025");
  q.set(qso::mode, "CW");
  q.set(qso::power, "100");
  q.set(qso::infoField, "a|b <c> $(touch ZOLX) `touch ZOLY`");
  press("W1AW/P", "Alt+X");

  const std::string expected = "10\nQ1ABC\nW1AW/P\n20261214_134530\n59;rm\n5&9\nJo 'Ace' 100% *\n14.025\nCW\n100\n"
                               "a.b .c. $(touch ZOLX) `touch ZOLY`\n";
  EXPECT_EQ(slurp(args), expected);
  // The terminal handed to the script says, above what the script writes, why the
  // logging screen is gone and when it comes back.
  const std::string& away = script->shownWhileStopped();
  for (const char* line : {"Win-ZOL* SHELL IN PROGRESS.", "Win-ZOL* will be QRV again once", "ZOLSHELL.sh has ended."})
    EXPECT_NE(away.find(line), std::string::npos) << away;
  for (const fsys::path& where : {fsys::current_path(), fsys::path(home())}) {
    EXPECT_FALSE(fsys::exists(where / "ZOLX")) << where;
    EXPECT_FALSE(fsys::exists(where / "ZOLY")) << where;
  }
}

TEST_F(KeyCommands, ScriptArgumentsBelowTheirMinimumAreNull) {
  QsoRecord q;
  q.set(qso::callsign, "W1AW");
  q.set(qso::reportSent, "5");
  q.set(qso::qsoDate, "20261214");  // no time: no stamp
  const std::vector<std::string> expected = {"(NULL)", "W1AW",   "(NULL)", "(NULL)", "(NULL)",
                                             "(NULL)", "(NULL)", "(NULL)", "(NULL)", "(NULL)"};
  EXPECT_EQ(shellScriptArguments(q), expected);
}

TEST_F(KeyCommands, AMissingScriptIsTold) {
  told.clear();
  press("W1AW", "Alt+X", tell(), {"Enter"});
  EXPECT_NE(told.find("There is no shell script"), std::string::npos) << told;
}

}  // namespace
}  // namespace zol::logscreen
