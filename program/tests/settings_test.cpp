/*
 * Tests the settings loader, LOADSETTINGS, against WIN-ZOL.INI in the fixture's program folder.
 * Each test writes, removes or blocks that file, runs one or more loads, and then checks two
 * things: the shared settings objects of the shell, label, cluster, station, look-up and logbook
 * modules, and the text written back. The prompt object answers the callsign question from queued
 * input and records every title, prompt, choice and error box shown. One test compares every
 * member named by settingKeys() with its reset copy, and another uses inotify to count how often
 * one load opens and writes the file. Loads repeated inside a test share the global settings, so
 * later checks see what a reload resets.
 */
#include "logtools/state.h"
#include "program/settings.h"
#include "program/settings_table.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/ini.h"
#include "common/textcodepage.h"
#include "logbook/state.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/setup.h"
#include "station/station.h"
#include "testsupport/program_test.h"

namespace zol::program {
namespace {

namespace fsys = std::filesystem;

class LoadSettings : public zol::testing::ProgramTest {
 protected:
  LoadSettings() : ProgramTest(true) {}  // the shipped libraries identify the own callsign
  // The base SetUp runs first so the folder and the prompt object exist before the answer is
  // queued.
  void SetUp() override {
    ProgramTest::SetUp();
    prompts.type("dl1abc");  // the own callsign, when asked for
  }
  // How often the own callsign was asked for, and the last box's title and prompt.
  std::size_t asked() const { return prompts.inputTitles.size(); }
  // Only meaningful once asked() is at least one, because back() on an empty vector has undefined
  // behavior. The title and prompt are joined by "|" so one comparison checks both.
  std::string lastBox() const { return prompts.inputTitles.back() + "|" + prompts.inputPrompts.back(); }

  // Built from the fixture's folder when the fixture is constructed. Tests join library, rig,
  // rotor and spot file names onto it.
  const fsys::path home_{folder.path()};
  // The fixture's own settings file. A test that changes shell::settings.SettingsPath makes the
  // loader use another path, while this still names the folder's file.
  std::string ini() const { return folder / "WIN-ZOL.INI"; }
  // Binary mode keeps the "\r\n" line ends that the assertions search for. If the file cannot be
  // opened, the result is an empty string.
  std::string readIni() const {
    std::ifstream in(ini(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // "section/key" of every key in the file, in upper case.
  std::set<std::string> keysInFile() const {
    // A set, so a key written twice counts once. The test at the write-back check compares find
    // and rfind to catch duplicates instead.
    std::set<std::string> keys;
    std::istringstream in(readIni());
    std::string line, section;
    while (std::getline(in, line)) {
      // The file uses "\r\n" line ends and getline splits only at '\n', so the trailing '\r' is
      // dropped first.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Blank lines and ';' comment lines, such as the header line, are neither sections nor keys.
      if (line.empty() || line[0] == ';') continue;
      if (line[0] == '[') {
        // The name between '[' and the first ']'; "[CW KEYER]" gives "CW KEYER". The section
        // applies to every key until the next header.
        section = line.substr(1, line.find(']') - 1);
        continue;
      }
      // Everything before the first '=' is the key; a line without '=' counts whole as a key.
      // Blanks around the key are kept.
      std::string key = line.substr(0, line.find('='));
      std::string k = section + "/" + key;
      // The cast to unsigned char keeps toupper defined for bytes above 127. "General/Mycall"
      // becomes "GENERAL/MYCALL", so a key matches whatever case the file spells it in.
      for (auto& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      keys.insert(k);
    }
    return keys;
  }

};

// The keys a load writes into a file that holds nothing else.
const std::set<std::string> FIRST_RUN_KEYS = {
    "OPERATORS/CALL01", "OPERATORS/CALL02", "GENERAL/MYCALL", "CALLSIGNDB/TYPE", "GOLIST/DRIVENUM",
    "LABELS/MANAGERPRINT", "LABELS/STYLE", "LABELS/TOPMARGIN", "LABELS/LEFTMARGIN", "LABELS/COMMENT",
    "LABELS/SWLCOMMENT", "LABELS/WINZOLONLABELS", "GENERAL/F8OLDSTYLE", "GENERAL/KEEPTRACKINFO",
    "GENERAL/SHORTIDTIME", "GENERAL/AUTOIDTIMER", "GENERAL/STOREQSLSENTDATE", "GENERAL/TRACKEXPORTAS",
    "GENERAL/STORERECENTLOGS", "PRINTERFONTS/LAST FONT", "PRINTERFONTS/FONT01", "CW KEYER/WINKEYSWSPEED",
    "CW KEYER/PRIORITY", "TNC/10 MINUTE WAKEUP", "TNC/CONTROL-C WAKEUP", "TNC/ADD LF AT END OF LINE",
    "INTERNET TELNET/STATUS", "INTERNET TELNET/LAST SITE", "CLUSTER/SOUNDS", "CLUSTER/NEWDXONLY",
    "CLUSTER/MY CONTINENT", "GENERAL/CONTESTCALENDARURL", "GENERAL/CONNECTIONOPROBE",
    "GENERAL/PROGRAMVERSION"};

// The folder starts with no settings file, so the load must ask for the callsign once and write a
// complete file from nothing.
TEST_F(LoadSettings, FirstRunInAnEmptyFolder) {
  LOADSETTINGS();
  EXPECT_EQ(asked(), 1u);
  EXPECT_EQ(lastBox(), " Win-ZOL* - OPERATOR'S CALLSIGN|Enter your CALLSIGN:");
  // rfind with position 0 only matches at the start, so this is a starts-with check on the header
  // line.
  EXPECT_EQ(readIni().rfind(";;;;;; Win-ZOL* ;;;;;;;;\r\n", 0), 0u);
  EXPECT_EQ(keysInFile(), FIRST_RUN_KEYS);
  EXPECT_EQ(shell::settings.MyCall, "DL1ABC");
  // Call01 holds the placeholder entry and Call02 the answered callsign, upper-cased.
  EXPECT_EQ(GETINI(ini(), "Operators", "Call01", ""), "[NEW OPERATOR]");
  EXPECT_EQ(GETINI(ini(), "Operators", "Call02", ""), "DL1ABC");
  EXPECT_EQ(logbook::screenQso().get(qso::operatorCall), "DL1ABC");
  // The own station is identified and gives the home position until one is set.
  EXPECT_EQ(shell::settings.OwnContinent, "EU ");
  EXPECT_EQ(shell::settings.UsaEntityKey, "K");
  EXPECT_EQ(shell::settings.UsaEntityName, "United States");
  EXPECT_EQ(TRIM(shell::settings.MyLatitude), "51");
  EXPECT_EQ(TRIM(shell::settings.MyLongitude), "10");
  // Only the owner may read a file that holds passwords.
  struct stat st {};
  ASSERT_EQ(::stat(ini().c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits; 0600 is read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A second load adds nothing and asks nothing.
  LOADSETTINGS();
  // The count accumulates over both loads in this test, so still 1 means the second load asked
  // nothing.
  EXPECT_EQ(asked(), 1u);
  EXPECT_EQ(keysInFile(), FIRST_RUN_KEYS);
}

// Without PREFIX.LIB both identifications of the load (the own callsign and the USA) say
// so; the values they would give stay blank, and the load goes on.
TEST_F(LoadSettings, AMissingPrefixLibraryIsToldByEachIdentification) {
  // remove returns true only if the file existed, so this also checks that the folder held the
  // library.
  ASSERT_TRUE(fsys::remove(home_ / "PREFIX.LIB"));
  LOADSETTINGS();
  // The text each error box is expected to carry, naming the full path of the missing library.
  const std::string missing = "FILE " + std::string(home_ / "PREFIX.LIB") + " NOT FOUND";
  // Two identical boxes, one per identification, in the order they are shown; both must appear
  // before the load continues.
  EXPECT_EQ(prompts.errors, (std::vector<std::string>{missing, missing}));
  // Three blanks: the continent field keeps its width when no prefix is found.
  EXPECT_EQ(shell::settings.OwnContinent, "   ");
  EXPECT_EQ(shell::settings.UsaEntityName, "");
  EXPECT_EQ(shell::settings.MyCall, "DL1ABC");
  // The load still reaches the end and writes the program version key.
  EXPECT_EQ(GETINI(ini(), "General", "Programversion", ""), "1.00");
}

// A file holding just the header has a name but no keys, so every key gets its default and is
// written back.
TEST_F(LoadSettings, FileWithOnlyTheCommentLineGivesEveryDefault) {
  writeIni(";;;;;; Win-ZOL* ;;;;;;;;\r\n");
  // With no queued answer, the prompt returns as cancelled, and the own callsign falls back to
  // "MYCALL".
  prompts.inputs.clear();  // the prompt is cancelled
  LOADSETTINGS();
  EXPECT_EQ(shell::settings.MyCall, "MYCALL");
  EXPECT_EQ(GETINI(ini(), "Operators", "Call02", ""), "MYCALL");
  EXPECT_EQ(keysInFile(), FIRST_RUN_KEYS);
  EXPECT_EQ(GETINI(ini(), "Labels", "style", ""), "5");
  EXPECT_EQ(GETINI(ini(), "Labels", "comment", ""), "TNX & 73 de %U");
  EXPECT_EQ(GETINI(ini(), "General", "ContestCalendarURL", ""), DEFAULT_CONTEST_CALENDAR_URL);
  // The shared values.
  EXPECT_EQ(shell::settings.AutoUtc, -1);
  EXPECT_EQ(shell::settings.DateFormatCode, 7);
  EXPECT_EQ(shell::settings.DateFormatName, "dd-mm-yyyy");
  EXPECT_EQ(shell::settings.LastBackupPath, "");  // the backup dialogs then offer the program folder's Backup/
  EXPECT_EQ(shell::settings.BandplanRegion, "NONE");
  EXPECT_EQ(logtools::labelSettings.LabelStyle, 5);
  EXPECT_EQ(TRIM(logtools::labelSettings.LabelComment), "");  // the default takes effect at the next load
  // The member keeps its padded width of 34 even while blank.
  EXPECT_EQ(logtools::labelSettings.LabelComment.size(), 34u);
  EXPECT_EQ(logtools::labelSettings.ManagerPrint, -1);
  EXPECT_EQ(shell::settings.StoreRecentLogs, -1);
  EXPECT_EQ(logtools::labelSettings.WinZolOnLabels, 0);
  EXPECT_EQ(shell::settings.PrintPreview, -1);
  EXPECT_EQ(shell::settings.LabelPaperCode, 55);
  EXPECT_EQ(shell::settings.PromptQsy, -1);
  EXPECT_EQ(shell::settings.PromptFreq, -1);
  EXPECT_EQ(shell::settings.PromptClearScreen, 0);
  EXPECT_EQ(shell::settings.SoundsOn, 0);
  EXPECT_EQ(cluster::settings.ClusterSounds, -1);
  EXPECT_EQ(cluster::settings.FilterDigital, "11111111111");
  EXPECT_EQ(shell::settings.AwardView, 1);
  EXPECT_EQ(shell::settings.BottomWindowMode, 3);
  EXPECT_EQ(shell::settings.autoLogging, -1);
  EXPECT_EQ(shell::settings.Color1, 31);
  EXPECT_EQ(shell::settings.Color2, 159);
  // The nine fields run in the order of the [Default Reports] keys, from SENT Digi to NotePad, as
  // the full-file test shows.
  EXPECT_EQ(logbook::defaultReports, (logbook::DefaultReportValues{"", "59", "100", "", "", "P", "N", "N", ""}));
  EXPECT_EQ(shell::settings.DxccBand, "ALL");
  EXPECT_EQ(shell::settings.DxccMode, "MIXED");
  EXPECT_EQ(shell::settings.VuccBand, "144");
  EXPECT_EQ(shell::settings.DxccSkip, -1);
  EXPECT_EQ(station::devices.CurrentStation, 1);
  EXPECT_EQ(station::devices.RigOn, 0);
  EXPECT_EQ(station::keyer.KeyerSpeed, 22);
  EXPECT_EQ(station::devices.DeviceTable[station::RIG1].baud, "4800");
  EXPECT_EQ(station::devices.DeviceTable[station::ROTOR1].baud, "9600");
  EXPECT_EQ(station::devices.DeviceTable[station::TNC].type, "OFF");
  EXPECT_EQ(lookup::callbook.LookupWhen, 2);
  // The drive text is padded to eight characters: "D:\" plus five blanks.
  EXPECT_EQ(lookup::callbook.CallbookDrive, "D:\\     ");
  EXPECT_EQ(cluster::settings.SpotCount, 0);
  // The load leaves a spot file behind even when there was none before.
  EXPECT_TRUE(fsys::exists(home_ / "WIN-ZOL.SPT"));
  EXPECT_EQ(TEXTCODEPAGE(), 850);
}

// The value of a table key's member, now or in a reset state, as text.
std::string memberText(const SettingKey& k, bool reset) {
  // Gives text for one table entry's member, so live and reset values compare as strings whatever
  // the member's type. Strings are quoted so leading and trailing blanks show in failure messages;
  // numbers go through to_string, so a Member<int> of 5 gives "5" and a string "ab" gives
  // "\"ab\"".
  return std::visit([&](const auto& m) -> std::string {
    using M = std::decay_t<decltype(m)>;
    // Entries without a member give empty text on both sides, so they always compare equal.
    if constexpr (std::is_same_v<M, std::monostate>) {
      return {};
    } else if constexpr (std::is_same_v<M, Member<std::string>>) {
      // reset selects the member's reset copy, otherwise the live one; both are dereferenced
      // pointers.
      return "\"" + (reset ? *m.reset : *m.live) + "\"";
    } else {
      return std::to_string(reset ? *m.reset : *m.live);
    }
  }, k.target);
}

// A start without a settings file, and the next start on the file it wrote, give every
// key the value of a reset state; only the keys whose written text takes effect at the
// next load differ, and hold that text then.
TEST_F(LoadSettings, AFreshFileGivesTheValuesOfAResetState) {
  // The first pass creates the file from nothing; the second loads the file the first pass wrote,
  // without removing it.
  for (const char* pass : {"first start", "second start"}) {
    const bool second = std::string(pass) == "second start";
    LOADSETTINGS();
    for (const SettingKey& k : settingKeys()) {
      // Entries without a section are skipped here and in the uniqueness test.
      if (!k.section) continue;
      const std::string name = std::string(k.section) + "/" + k.key;
      // On the second pass, a string key with non-blank blankText holds that text, trimmed,
      // instead of its reset value.
      if (second && k.blankText && !TRIM(k.blankText).empty() && std::holds_alternative<Member<std::string>>(k.target)) {
        EXPECT_EQ(TRIM(*std::get<Member<std::string>>(k.target).live), k.blankText) << pass << " " << name;
        continue;
      }
      // The streamed pass and name identify the failing key in the message.
      EXPECT_EQ(memberText(k, false), memberText(k, true)) << pass << " " << name;
      // A key is read back as its default: the default text holds the member's value.
      if (!second && GETINI(ini(), k.section, k.key, "<none>") != "<none>" && k.blankText == nullptr &&
          k.writeBack == WriteBack::Blank) {
        EXPECT_EQ(GETINI(ini(), k.section, k.key, ""), TRIM(defaultText(k))) << name;
      }
    }
    // The values the steps of the loader derive.
    const shell::Settings reset;
    EXPECT_EQ(shell::settings.AutoUtc, reset.AutoUtc) << pass;
    EXPECT_EQ(shell::settings.DateFormatName, reset.DateFormatName) << pass;
    EXPECT_EQ(shell::settings.LabelPaperCode, reset.LabelPaperCode) << pass;
    EXPECT_EQ(shell::settings.LastDxSpotPanel, reset.LastDxSpotPanel) << pass;
    // The flags are derived from the callbook type key, so they are compared with a
    // default-constructed CallbookSettings.
    EXPECT_EQ(lookup::callbook.CallbookSourceFlags, lookup::CallbookSettings{}.CallbookSourceFlags) << pass;
    EXPECT_EQ(logbook::defaultReports, logbook::DefaultReportValues{}) << pass;
    EXPECT_EQ(cluster::settings.SpotCount, 0) << pass;
  }
}

// The table names each key once, and each member at most once.
TEST(SettingsTable, EveryKeyAndMemberOnce) {
  // Keys are stored upper-cased, so two spellings that differ only in case count as duplicates.
  std::set<std::string> keys;
  std::set<const void*> members;
  for (const SettingKey& k : settingKeys()) {
    if (!k.section) continue;
    EXPECT_TRUE(keys.insert(UCASE(std::string(k.section) + "/" + k.key)).second) << k.section << "/" << k.key;
    // The address of the live member identifies it; entries without a member give nullptr and are
    // not counted.
    const void* live = std::visit([](const auto& m) -> const void* {
      if constexpr (std::is_same_v<std::decay_t<decltype(m)>, std::monostate>) {
        return nullptr;
      } else {
        return m.live;
      }
    }, k.target);
    if (live) {
      // insert reports false for an address already present, so a member named by two keys fails
      // here.
      EXPECT_TRUE(members.insert(live).second) << k.section << "/" << k.key;
    }
  }
}

// The answer is upper-cased, but its leading and trailing blanks are kept, both in memory and in
// the file.
TEST_F(LoadSettings, FirstRunAnswerIsUpperCasedWithItsBlanks) {
  prompts.inputs = {" n0call "};
  LOADSETTINGS();
  EXPECT_EQ(shell::settings.MyCall, " N0CALL ");
  // The written value is quoted, which keeps the blanks in the file.
  EXPECT_NE(readIni().find("Mycall=\" N0CALL \""), std::string::npos);
}

TEST_F(LoadSettings, OddValuesFollowTheirRules) {
  // Section names in mixed case, such as "[labels]" and "[SCREEN]", must still be found.
  writeIni(
      "[General]\r\nMycall=DL1ABC\r\nSounds=off\r\nPrior QSO View=details\r\nPaper Size=letter\r\n"
      "CodePage=5\r\nStrictDateCheck=on\r\nAuto UTC=OFF\r\ntimediff=3\r\ndate format=5\r\n"
      "F8OldStyle= on \r\nTrackExportAs=MY_TAG\r\nPrompt for QSY=yes\r\nLast Frequency=14.025000123\r\n"
      "Last Mode=PSK31\r\n"
      "[labels]\r\nManagerPrint=off\r\nstyle=7\r\nWinZOLOnLabels=x\r\ncomment=QSL via bureau\r\n"
      "[cluster]\r\nSounds=on\r\n"
      "[SCREEN]\r\nAUTO=0\r\n"
      "[Awards]\r\ndxcc band=20\r\nDXCC Mode=cw\r\nDXCC Skip= no\r\n");
  LOADSETTINGS();
  EXPECT_EQ(asked(), 0u);
  EXPECT_EQ(shell::settings.SoundsOn, -1);          // only "OFF" switches the sounds off
  EXPECT_EQ(shell::settings.PriorQsoDetails, 0);    // only "Details" selects the detailed view
  // "letter", in lower case, gives paper code 50 instead of the default 55.
  EXPECT_EQ(shell::settings.LabelPaperCode, 50);
  EXPECT_EQ(TEXTCODEPAGE(), 850);   // one character keeps the code page
  EXPECT_EQ(shell::settings.StrictDateCheck, -1);
  EXPECT_EQ(shell::settings.AutoUtc, 0);
  // With Auto UTC off, timediff is hours and the offset is kept in days: 3 hours gives 3/24.
  EXPECT_DOUBLE_EQ(shell::settings.UtcOffsetDays, 3.0 / 24.0);
  // Date format code 5 maps to "yyyy-mm-dd" through dateFormatName.
  EXPECT_EQ(shell::settings.DateFormatName, "yyyy-mm-dd");
  // A padded, lower-case " on " still switches the option on.
  EXPECT_EQ(shell::settings.F8OldStyle, -1);
  EXPECT_EQ(shell::settings.TrackExportAs, "MY_TAG");
  EXPECT_EQ(shell::settings.PromptQsy, 0);          // exact "YES"
  EXPECT_EQ(logtools::labelSettings.ManagerPrint, 0);
  EXPECT_EQ(logtools::labelSettings.LabelStyle, 7);
  // The style value read from the file is also what stays in the file.
  EXPECT_EQ(GETINI(ini(), "Labels", "style", ""), "7");
  // "x" reads as on (-1) here.
  EXPECT_EQ(logtools::labelSettings.WinZolOnLabels, -1);
  EXPECT_EQ(TRIM(logtools::labelSettings.LabelComment), "QSL via bureau");
  EXPECT_EQ(cluster::settings.ClusterSounds, 0);      // exact "ON"
  EXPECT_EQ(shell::settings.DxccBand, "20");
  EXPECT_EQ(shell::settings.DxccMode, "CW");
  EXPECT_EQ(shell::settings.DxccSkip, -1);  // read in upper case: the choice questions stay on
  // Manual logging: the last frequency (9 characters) and mode go into the screen QSO.
  const auto& q = logbook::screenQso();
  EXPECT_EQ(q.get(qso::frequency), "14.025000");
  // The mode field holds four characters, and the rest goes to the extension: "PSK31" gives "PSK3"
  // and "1".
  EXPECT_EQ(q.get(qso::mode), "PSK3");
  EXPECT_EQ(q.get(qso::modeExt), "1");
}

// Unlike the one-character value above, a four-character code page replaces the default.
TEST_F(LoadSettings, CodePageOfFourCharactersIsTaken) {
  writeIni("[General]\r\nMycall=K1ABC\r\nCodePage=1252\r\n");
  LOADSETTINGS();
  EXPECT_EQ(TEXTCODEPAGE(), 1252);
}

// With Auto UTC on, the offset comes from the system time zone, and timediff=11 has no effect.
TEST_F(LoadSettings, AutoUtcMakesTimediffIrrelevant) {
  writeIni("[General]\r\nMycall=K1ABC\r\nAuto UTC=ON\r\ntimediff=11\r\n");
  LOADSETTINGS();
  std::string hours;
  GETTIMEZONE(hours);
  // GETTIMEZONE gives the hours as text; VAL converts them and dividing by 24 turns them into
  // days.
  EXPECT_DOUBLE_EQ(shell::settings.UtcOffsetDays, VAL(hours) / 24.0);
}

TEST_F(LoadSettings, DateFormatNames) {
  const char* names[] = {"mm-dd-yy  ", "dd-mm-yy  ", "dd-mmm-yy ", "yy-mm-dd  ",
                         "yyyy-mm-dd", "mm-dd-yyyy", "dd-mm-yyyy"};
  // Codes 1 to 7 each map to a name padded to ten characters.
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(dateFormatName(c), names[c - 1]);
  // Any code outside 1 to 7, including zero and negatives, gives ten blanks.
  EXPECT_EQ(dateFormatName(0), std::string(10, ' '));
  EXPECT_EQ(dateFormatName(8), std::string(10, ' '));
  EXPECT_EQ(dateFormatName(-3), std::string(10, ' '));
}

// With rig 1 set to NONE and rig 2 having a definition file, the load starts on station two and
// opens its port.
TEST_F(LoadSettings, StationTwoWhenRigOneIsNone) {
  fsys::create_directories(home_ / "Rigs");
  // The first line of the rig file supplies the rig name checked below.
  std::ofstream(home_ / "Rigs" / "IC-7300.RIG") << "ICOM IC-7300\r\nM\r\n";
  writeIni("[General]\r\nMycall=K1ABC\r\n[Rig1]\r\ntype=NONE\r\n[Rig2]\r\ntype=IC-7300\r\n"
           "[Rotor1]\r\ntype=NONE\r\n[Rotor2]\r\ntype=NONE\r\n");
  LOADSETTINGS();
  EXPECT_EQ(station::devices.CurrentStation, 2);
  EXPECT_EQ(station::devices.StationTwoFlag, -1);
  EXPECT_EQ(station::devices.RigOn, -1);
  EXPECT_EQ(station::devices.CurrentRigType, "IC-7300");
  EXPECT_EQ(station::rig.RigName, "ICOM IC-7300");
  EXPECT_EQ(station::rig.ManualPolling, -1);
  EXPECT_EQ(station::devices.PortsReopenRequest, -1);
  EXPECT_GT(station::devices.RigPortFile, 29);
}

// Last Rig=2 selects station two even though rig 1 has a type. No TS-480.RIG exists in the folder,
// so the load shows an error naming that file.
TEST_F(LoadSettings, LastRigTwoChoosesStationTwo) {
  writeIni("[General]\r\nMycall=K1ABC\r\nLast Rig=2\r\n[Rig1]\r\ntype=FT-1000\r\n[Rig2]\r\ntype=TS-480\r\n");
  LOADSETTINGS();
  // Asserted first, so back() below is never called on an empty list.
  ASSERT_FALSE(prompts.errors.empty());
  const std::string shown = prompts.errors.back();
  EXPECT_EQ(station::devices.CurrentStation, 2);
  EXPECT_EQ(station::devices.CurrentRigType, "TS-480");
  EXPECT_NE(shown.find("Could not open "), std::string::npos);
  EXPECT_NE(shown.find("TS-480.RIG"), std::string::npos);
}

// Several values are mapped in memory while the file keeps the text it held.
TEST_F(LoadSettings, AntennaLabelsBottomWindowAndWinKey) {
  writeIni("[General]\r\nMycall=K1ABC\r\n[Antenna1]\r\nport=888\r\ntype=0\r\n"
           "[INTERNET TELNET]\r\nstatus=ON\r\n[Screen]\r\nAward view=1\r\nBottom window=6\r\n"
           "[CW1]\r\nmodel=WinKey\r\ncom=3\r\nport=888\r\n[CW KEYER]\r\nspeed=30\r\n");
  LOADSETTINGS();
  // Antenna type 0 in the file becomes 2 in memory, and the next check confirms the file still
  // says 0.
  EXPECT_EQ(station::devices.AntennaType[1], 2);
  EXPECT_EQ(GETINI(ini(), "Antenna1", "type", ""), "0");
  EXPECT_EQ(cluster::settings.TelnetOn, -1);
  // Bottom window 6 becomes mode 3 in memory, while the file keeps 6.
  EXPECT_EQ(shell::settings.BottomWindowMode, 3);
  EXPECT_EQ(GETINI(ini(), "Screen", "Bottom window", ""), "6");
  // The WinKey model gives choice 6 and empties the keyer port address in memory; the file keeps
  // port 888.
  EXPECT_EQ(station::devices.KeyerPortChoice, 6);
  EXPECT_EQ(station::devices.WinKeyInUse, -1);
  EXPECT_EQ(station::devices.KeyerPortAddress[1], "");
  EXPECT_EQ(GETINI(ini(), "CW1", "port", ""), "888");
  EXPECT_EQ(station::keyer.KeyerInitCode, 999);
  EXPECT_EQ(station::keyer.KeyerSpeed, 22);  // the WinKey's pot sets the speed
}

// The WinKey's port address, emptied in memory by the load, is no address of the built-in
// keyer chosen next: it gets the first serial port's, in the file and in use at once.
TEST_F(LoadSettings, TheBuiltInKeyerChosenAfterAWinKeyGetsAPort) {
  // Both a zero port and an empty port must end with the same address after the keyer is switched.
  for (const char* port : {"0", ""}) {
    SCOPED_TRACE(std::string("port=") + port);
    writeIni(std::string("[General]\r\nMycall=K1ABC\r\n[CW1]\r\nmodel=WinKey\r\ncom=3\r\nport=") + port + "\r\n");
    LOADSETTINGS();
    // Stops the case early if the WinKey was not chosen, because the steps below depend on it.
    ASSERT_EQ(station::devices.KeyerPortChoice, station::CW1);
    // Queues the answer to PICKKEYER's choice box, taken by index.
    prompts.choices.push_back(2);  // "Built-In Keyer"
    std::int16_t device = station::CW1;
    std::string model = station::devices.DeviceTable[station::CW1].type;
    // device and model are passed as variables and not literals.
    station::PICKKEYER(device, model);
    EXPECT_EQ(GETINI(ini(), "CW1", "model", ""), "Built-In Keyer");
    EXPECT_EQ(GETINI(ini(), "CW1", "port", ""), "&H03FC");
    EXPECT_EQ(station::devices.KeyerPortAddress[1], "&H03FC");
    EXPECT_EQ(station::devices.WinKeyInUse, 0);
    EXPECT_EQ(station::devices.KeyerPortChoice, 1);
  }
}

// A second load on a file without keyer, voice keyer or rotor entries must clear what the first
// load set.
TEST_F(LoadSettings, ReloadForgetsTheOldKeyerVoiceKeyerAndRotator) {
  fsys::create_directories(home_ / "Rotors");
  std::ofstream(home_ / "Rotors" / "HAM-IV.ROT") << "HAM-IV\r\n";
  writeIni("[General]\r\nMycall=K1ABC\r\n[CW1]\r\nport=888\r\n[VOICE1]\r\nport=632\r\n"
           "[Rotor1]\r\ntype=HAM-IV\r\n");
  LOADSETTINGS();
  // A CW1 port without a model gives the built-in keyer, choice 1.
  EXPECT_EQ(station::devices.KeyerPortChoice, 1);
  EXPECT_EQ(station::devices.DeviceTable[station::CW1].type, "Built-In Keyer");
  EXPECT_EQ(station::devices.VoiceKeyerStation, 1);
  EXPECT_EQ(station::devices.RotorDevice, 4);
  EXPECT_EQ(station::rig.RotatorOn, -1);

  // The file is replaced, not edited, so the second load sees only Mycall.
  writeIni("[General]\r\nMycall=K1ABC\r\n");
  LOADSETTINGS();
  EXPECT_EQ(station::devices.KeyerPortChoice, 0);
  EXPECT_EQ(station::devices.VoiceKeyerStation, 0);
  EXPECT_EQ(station::devices.RotorDevice, 0);
}

// Each spot record is 68 bytes, so 32000 records are 2,176,000 bytes. That size is kept, while one
// record more drops the count to 0 and deletes the file.
TEST_F(LoadSettings, SpotFileOfMoreThan32000RecordsIsDropped) {
  writeIni("[General]\r\nMycall=K1ABC\r\n");
  for (std::int64_t records : {32000, 32001}) {
    {
      std::ofstream spots(home_ / "WIN-ZOL.SPT", std::ios::binary);
      spots << std::string(static_cast<std::size_t>(records * 68), ' ');
    }
    LOADSETTINGS();
    if (records == 32000) {
      EXPECT_EQ(cluster::settings.SpotCount, 32000);
    } else {
      EXPECT_EQ(cluster::settings.SpotCount, 0);
      EXPECT_FALSE(fsys::exists(home_ / "WIN-ZOL.SPT"));
    }
  }
}

// A three-record spot file is present, but Erase Old Spots=ON leaves the count at 0.
TEST_F(LoadSettings, EraseOldSpotsDeletesTheSpotFile) {
  writeIni("[General]\r\nMycall=K1ABC\r\n[Cluster]\r\nErase Old Spots=ON\r\n");
  std::ofstream(home_ / "WIN-ZOL.SPT", std::ios::binary) << std::string(68 * 3, 'x');
  LOADSETTINGS();
  EXPECT_EQ(cluster::settings.SpotCount, 0);
}

TEST_F(LoadSettings, CallbookSourceAndPasswords) {
  // The password contains '=' and ';', which are meaningful in the file, to show the stored form
  // still reads back exactly.
  const std::string stored = lookup::SCRAMBLEPASSWORD("s3cret=;x", lookup::QRZ_KEY_TEXT);
  writeIni("[General]\r\nMycall=K1ABC\r\n[Callsigndb]\r\ntype=QRZ\r\nQRZuser=k1abc\r\nQRZpassword=" +
           stored + "\r\nmaster=no\r\ndrive=INTERNET\r\n");
  LOADSETTINGS();
  EXPECT_EQ(lookup::callbook.CallbookSourceFlags[lookup::SOURCE_QRZ], -1);
  EXPECT_EQ(lookup::callbook.CallbookSourceFlags[lookup::SOURCE_SAM], 0);
  EXPECT_EQ(lookup::callbook.QrzUser, "k1abc");
  EXPECT_EQ(lookup::callbook.QrzPassword, "s3cret=;x");
  // master=no still gives -1 here.
  EXPECT_EQ(lookup::callbook.MasterLogOn, -1);
  // "INTERNET" is already eight characters, so it is kept without padding.
  EXPECT_EQ(lookup::callbook.CallbookDrive, "INTERNET");
}

// Lower-case "on" leaves the keyer priority at 0, while "ON" sets the TNC wakeup. Both texts are
// written back as they stood.
TEST_F(LoadSettings, PriorityAndTerminalSwitchesAreWrittenBackUnchanged) {
  writeIni("[General]\r\nMycall=K1ABC\r\n[CW KEYER]\r\nPriority=on\r\n[TNC]\r\n10 Minute Wakeup=ON\r\n");
  LOADSETTINGS();
  // Two loads, so any key written back twice would show up as a duplicate.
  LOADSETTINGS();
  EXPECT_EQ(station::keyer.KeyerPriority, 0);
  EXPECT_EQ(cluster::settings.TenMinuteWakeup, -1);
  EXPECT_EQ(GETINI(ini(), "CW KEYER", "Priority", ""), "on");
  const std::string text = readIni();
  // The first and last match positions are equal only if the key occurs exactly once in the whole
  // file.
  EXPECT_EQ(text.find("Priority"), text.rfind("Priority"));
  EXPECT_EQ(text.find("Programversion"), text.rfind("Programversion"));
}

// Every key the loader reads, each with a value other than its default.
const char* FULL_FILE =
    ";;;;;; Win-ZOL* ;;;;;;;;\r\n"
    "[General]\r\nMycall=G4ABC\r\nmylat=52.1\r\nmylon=-0.5\r\nAuto UTC=OFF\r\ntimediff=-5.5\r\n"
    "date format=1\r\nLast Backup Path=/backups/\r\nBandplan=IARU Region 1.BPL\r\nF8OldStyle=ON\r\n"
    "TrackExportAs=SIG_INFO\r\nStoreRecentLogs=OFF\r\nKeepTrackInfo=ON\r\nShortIDTime=ON\r\n"
    "CodePage=437\r\nStrictDateCheck=ON\r\nAutoIDTimer=ON\r\nStoreQSLSentDate=ON\r\n"
    "Print Preview=OFF\r\nLast Rig=1\r\nNumeric Keypad=OFF\r\nPrior QSO View=Details\r\n"
    "Paper Size=Letter\r\nAuto Mode Set=2\r\nNo Rig Mode=YES\r\nRig Mode Set Last=YES\r\n"
    "Last Frequency=7.025\r\nLast Mode=CW\r\nHide LOTW=YES\r\nKeyboard Action=-1\r\n"
    "Capitalization=2\r\nPrompt for Clear Screen=YES\r\nPrompt for QSY=NO\r\nPrompt for freq=NO\r\n"
    "Prompt for Operator=YES\r\nSounds=ON\r\nContestCalendarURL=http://example.org/cal\r\n"
    "ConnectIonoProbe=ON\r\nProgramversion=1.00\r\n"
    "[Operators]\r\nCall01=[NEW OPERATOR]\r\nCall02=G4ABC\r\n"
    "[Callsigndb]\r\ntype=HAMQTH\r\nHamQTHuser=g4abc\r\ndrive=E:\\\r\nlookup=1\r\nmaster=ON\r\n"
    "[GOLIST]\r\ndrivenum=0\r\n"
    "[Labels]\r\nManagerPrint=OFF\r\nDedicatedLabelPrinter=DYMO\r\nstyle=12\r\ntopmargin=3\r\n"
    "leftmargin=4\r\ncomment=CUL\r\nSWLcomment=TNX SWL\r\nWinZOLOnLabels=1\r\ncallsign=1\r\n"
    "country=1\r\nmultiQSO=1\r\naddress first=0\r\nKeep comment line=1\r\n"
    "Keep SWL comment line=1\r\nQSL Sent Update=Y\r\ncallsign color=4\r\ncomment color=9\r\n"
    "Landscape Labels=1\r\n"
    "[PrinterFonts]\r\nLast Font=DejaVu Sans Mono\r\nFont01=DejaVu Sans Mono\r\n"
    "[Rig1]\r\ntype=NONE\r\ncom=2\r\nbaud=9600\r\ndata=7\r\nstop=1\r\nparity=E\r\noffset=116\r\n"
    "DTR=OFF\r\nRTS=OFF\r\n"
    "[Antenna2]\r\nport=632\r\ntype=1\r\n"
    "[CW KEYER]\r\nWinKey Defaults=OFF\r\nWinKeySWSpeed=ON\r\nweight=55\r\ncal=3\r\n"
    "Priority=ON\r\nspeed=28\r\n"
    "[TNC]\r\ntype=OFF\r\nWWVInfo=1\r\n10 Minute Wakeup=ON\r\nControl-C Wakeup=ON\r\n"
    "Add LF at end of line=ON\r\n"
    "[DXTELNET]\r\nstatus=OFF\r\n"
    "[INTERNET TELNET]\r\nstatus=OFF\r\nlast site=dx.example.org\r\nPrompt At Login=ON\r\n"
    "Auto Connect=ON\r\n"
    "[Cluster]\r\nSounds=OFF\r\nNewDXonly=ON\r\nMy continent=ON\r\nFilter Digital=11111111110\r\n"
    "Filter Phone=01111111111\r\nAuto Log=ON\r\nErase Old Spots=OFF\r\nUse ShowDX=OFF\r\n"
    "[Screen]\r\nAward view=2\r\nBottom window=2\r\nAUTO=0\r\nColor1=23\r\nColor2=112\r\n"
    "Window Left=-40\r\nWindow Top=7\r\nWindow Maximized=YES\r\n"
    "[Notepads]\r\nFor Callsign=YES\r\n"
    "[Default Reports]\r\nSENT Digi=599\r\nSENT Phone=57\r\nPower=400\r\nTrack=T\r\nInfo=I\r\n"
    "QSL Sent=Y\r\nQSL Rcvd=Y\r\nQSL Awards=B\r\nNotePad=First line\r\n"
    "[Awards]\r\nDXCC Band=20\r\nDXCC Mode=CW\r\nWAS Band=40\r\nWAS Mode=PHONE\r\nWAZ Band=15\r\n"
    "WAZ Mode=OTHER\r\nVUCC Band=432\r\nDXCC Skip=YES\r\n";

// Every key already has a value, so the load must ask nothing and add no key.
TEST_F(LoadSettings, FullFileLoadsEveryValueAndGetsNothingAdded) {
  writeIni(FULL_FILE);
  // Taken before the load, so the comparison shows the key set unchanged.
  const std::set<std::string> before = keysInFile();
  LOADSETTINGS();
  EXPECT_EQ(asked(), 0u);
  EXPECT_EQ(keysInFile(), before);
  EXPECT_EQ(shell::settings.MyLatitude, "52.1");
  // timediff=-5.5 hours gives -5.5/24 days.
  EXPECT_DOUBLE_EQ(shell::settings.UtcOffsetDays, -5.5 / 24.0);
  // Code 1 is the first name, padded to ten characters.
  EXPECT_EQ(shell::settings.DateFormatName, "mm-dd-yy  ");
  EXPECT_EQ(shell::settings.BandplanRegion, "IARU Region 1.BPL");
  EXPECT_EQ(TEXTCODEPAGE(), 437);
  EXPECT_EQ(shell::settings.StoreRecentLogs, 0);
  EXPECT_EQ(shell::settings.IdTimerStartRequest, -1);
  EXPECT_EQ(shell::settings.PriorQsoDetails, -1);
  EXPECT_EQ(shell::settings.LabelPaperCode, 50);
  EXPECT_EQ(shell::settings.AutoModeSet, 2);
  EXPECT_EQ(shell::settings.keyboardAction, -1);
  EXPECT_EQ(shell::settings.capitalizeMode, 2);
  EXPECT_EQ(shell::settings.PromptQsy, 0);
  EXPECT_EQ(shell::settings.SoundsOn, -1);
  EXPECT_EQ(shell::settings.ContestCalendarUrl, "http://example.org/cal");
  EXPECT_EQ(logtools::labelSettings.LabelStyle, 12);
  EXPECT_EQ(TRIM(logtools::labelSettings.LabelComment), "CUL");
  EXPECT_EQ(logtools::labelSettings.AddressLabelFirst, 0);
  EXPECT_EQ(logtools::labelSettings.QslSentUpdate, "Y");
  EXPECT_EQ(logtools::labelSettings.LabelCommentColor, 9);
  EXPECT_EQ(logtools::labelSettings.LastFont, "DejaVu Sans Mono");
  EXPECT_EQ(station::devices.DeviceTable[station::RIG1].offset, "116");
  EXPECT_EQ(station::devices.DeviceTable[station::RIG1].dtr, "OFF");
  EXPECT_EQ(station::devices.AntennaType[2], 1);
  EXPECT_EQ(station::keyer.WinKeySoftwareSpeed, -1);
  EXPECT_EQ(station::keyer.KeyerWeight, 55);
  EXPECT_EQ(station::keyer.KeyerPriority, -1);
  EXPECT_EQ(station::keyer.KeyerSpeed, 28);
  EXPECT_EQ(cluster::settings.WwvInfo, -1);
  EXPECT_EQ(cluster::settings.TelnetLastSite, "dx.example.org");
  EXPECT_EQ(cluster::settings.TelnetAutoConnect, -1);
  EXPECT_EQ(cluster::settings.ClusterSounds, 0);
  EXPECT_EQ(cluster::settings.NewDxOnly, -1);
  EXPECT_EQ(cluster::settings.FilterPhone, "01111111111");
  EXPECT_EQ(cluster::settings.UseShowDx, 0);
  EXPECT_EQ(shell::settings.AwardView, 2);
  EXPECT_EQ(shell::settings.BottomWindowMode, 2);
  EXPECT_EQ(shell::settings.LastDxSpotPanel[0], -1);
  EXPECT_EQ(shell::settings.LastDxSpotPanel[1], -1);
  EXPECT_EQ(shell::settings.autoLogging, 0);
  EXPECT_EQ(shell::settings.Color1, 23);
  // Window Left=-40 is loaded as 1.
  EXPECT_EQ(shell::settings.WindowLeft, 1);
  EXPECT_EQ(shell::settings.WindowMaximized, -1);
  EXPECT_EQ(shell::settings.NotepadPerCallsign, -1);
  EXPECT_EQ(logbook::defaultReports,
            (logbook::DefaultReportValues{"599", "57", "400", "T", "I", "Y", "Y", "B", "First line"}));
  EXPECT_EQ(shell::settings.WasMode, "PHONE");
  EXPECT_EQ(shell::settings.VuccBand, "432");
  EXPECT_EQ(shell::settings.DxccSkip, 0);
  EXPECT_EQ(lookup::callbook.CallbookSourceFlags[lookup::SOURCE_HAMQTH], -1);
  EXPECT_EQ(lookup::callbook.LookupWhen, 1);
  // "E:\" is padded with five blanks to the eight-character drive width.
  EXPECT_EQ(lookup::callbook.CallbookDrive, "E:\\     ");
  EXPECT_EQ(logbook::screenQso().get(qso::frequency), "7.025");
}

// What became of WIN-ZOL.INI in `folder` while `run` ran: how often it was opened, and
// how often it was written (in place, or as a whole new file put in its place).
struct SettingsFileTraffic {
  // IN_OPEN events naming the file.
  int opened = 0;
  // Close-after-write and moved-in events naming the file, each counted once.
  int written = 0;
};
// Watches the folder with inotify, runs the given code, and then drains the queued events,
// counting only those that name WIN-ZOL.INI. Events are read after run returns, so counts cover
// that one call.
SettingsFileTraffic settingsFileTraffic(const std::string& folder, const std::function<void()>& run) {
  SettingsFileTraffic traffic;
  // Non-blocking, so the drain loop ends when the queue is empty instead of waiting.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The closes are watched too, although not counted: the kernel merges an event into
  // the one before it when the two are alike, and a close stands between two opens.
  const std::uint32_t events = IN_OPEN | IN_CLOSE_NOWRITE | IN_CLOSE_WRITE | IN_MOVED_TO;
  // If the watch cannot be set up, the test fails, the descriptor is closed if one was made, and
  // zero counts are returned.
  if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), events) < 0) {
    ADD_FAILURE() << "cannot watch " << folder;
    if (watch >= 0) ::close(watch);
    return traffic;
  }
  run();
  // Aligned for inotify_event, so each record read out of the buffer can be cast in place.
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(watch, buffer, sizeof buffer);
    // The non-blocking read fails once no events remain, which ends the loop.
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Only events with a name concern an entry inside the watched folder.
      if (event->len > 0 && std::string(event->name) == "WIN-ZOL.INI") {
        if (event->mask & IN_OPEN) ++traffic.opened;
        // IN_MOVED_TO counts a whole new file renamed into place as a write.
        if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) ++traffic.written;
      }
      // Each record is the fixed header plus len name bytes, and len includes any padding.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch);
  return traffic;
}

// The loader reads the file once and writes it at most once, whatever it writes back;
// the GOLIST drive number, written by the look-up's own set-up, goes into the same write.
TEST_F(LoadSettings, ReadsTheFileOnceAndWritesItAtMostOnce) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // none: the first start in an empty folder
    int opened;
    int written;
  };
  // The first start opens no file under this name and writes once. The header-only file is read
  // once and written once. The complete file is read once and not written.
  const Case cases[] = {
      {"first start", std::nullopt, 0, 1},
      {"comment line only", std::string(";;;;;; Win-ZOL* ;;;;;;;;\r\n"), 1, 1},
      {"every key set", std::string(FULL_FILE), 1, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from its own file, or none, and re-queues the callsign answer.
    fsys::remove(ini());
    if (c.file) writeIni(*c.file);
    prompts.type("dl1abc");
    const SettingsFileTraffic traffic = settingsFileTraffic(home_.string(), [] { LOADSETTINGS(); });
    EXPECT_EQ(traffic.opened, c.opened) << c.what;
    EXPECT_EQ(traffic.written, c.written) << c.what;
    // Whenever the load wrote the file, it holds exactly the first-run keys.
    if (!c.file || c.written > 0) {
      EXPECT_EQ(keysInFile(), FIRST_RUN_KEYS) << c.what;
    }
    // In every case the drive number ends up as "0", including the case that writes nothing
    // because the full file already has drivenum=0.
    EXPECT_EQ(GETINI(ini(), "GOLIST", "drivenum", ""), "0") << c.what;
  }
}

// A settings file that cannot be read or written is told once, not once per key, and
// the run goes on with the values of this start.
TEST_F(LoadSettings, AFileThatCannotBeReadOrWrittenIsToldOnce) {
  struct Case {
    std::string path;
    bool folderInTheWay;  // a folder of the file's name
    std::size_t boxes;
    const char* told;
  };
  // The first path lies in a folder that does not exist, so the write fails. The second is a
  // directory with the file's name, so the read fails.
  const Case cases[] = {
      {(home_ / "Missing" / "WIN-ZOL.INI").string(), false, 1, "Could not create the settings file "},
      // The GOLIST set-up, which writes its drive number into the same file, tells its
      // own failed write.
      {ini(), true, 2, "Could not read the settings file "},
  };
  for (const Case& c : cases) {
    if (c.folderInTheWay) {
      fsys::remove(ini());
      fsys::create_directory(ini());
    }
    // Points the loader at the case's path for this load.
    shell::settings.SettingsPath = c.path;
    prompts.errors.clear();
    prompts.type("dl1abc");
    LOADSETTINGS();
    ASSERT_EQ(prompts.errors.size(), c.boxes) << c.path;
    // The last box must start with the message followed by the path.
    EXPECT_EQ(prompts.errors.back().rfind(c.told + c.path, 0), 0u) << prompts.errors.back();
    // The run continues with the answered callsign and the default label style.
    EXPECT_EQ(shell::settings.MyCall, "DL1ABC") << c.path;
    EXPECT_EQ(logtools::labelSettings.LabelStyle, 5) << c.path;
  }
  // The load does not create the missing folder.
  EXPECT_FALSE(fsys::exists(home_ / "Missing"));
  // The directory in the file's place is left as it was.
  EXPECT_TRUE(fsys::is_directory(ini()));
}

// A one-megabyte value line must neither slow the load noticeably nor be lost when the file is
// written back.
TEST_F(LoadSettings, AMegabyteLineDoesNotSlowTheStart) {
  const std::string start = ";;;;;; Win-ZOL* ;;;;;;;;\r\n[General]\r\nMycall=K1ABC\r\n";
  const std::string longLine = "Remarks=" + std::string(1 << 20, 'x') + "\r\n";
  auto timedLoad = [&](const std::string& file) {
    writeIni(file);
    const auto begin = std::chrono::steady_clock::now();
    LOADSETTINGS();
    return std::chrono::steady_clock::now() - begin;
  };
  // A load of the same file without the long line gives the baseline time.
  const auto without = timedLoad(start);
  const auto with = timedLoad(start + longLine);
  // A few hundredths of a second are usual; the bound leaves room for a busy machine.
  EXPECT_LT(with - without, std::chrono::seconds(1));
  // The long line is written back whole, right after Mycall.
  EXPECT_NE(readIni().find("\r\nMycall=K1ABC\r\n" + longLine), std::string::npos);
  // The default label style is still added beside the long line.
  EXPECT_EQ(GETINI(ini(), "Labels", "style", ""), "5");
}

TEST(ScramblePassword, RoundTripsAndStaysPrintable) {
  // The stored form: each character XOR the key character at its place.
  EXPECT_EQ(lookup::SCRAMBLEPASSWORD("ab", "AB"), "ab");  // the XOR would give blanks: kept
  // With a key of 0x11 bytes, each character is the password character XOR 0x11.
  EXPECT_EQ(lookup::SCRAMBLEPASSWORD("pw", "\x11\x11"), std::string(1, 'p' ^ 0x11) + std::string(1, 'w' ^ 0x11));
  // The cases cover empty, single-character, blank, INI-syntax and quote passwords, plus a long
  // run of '~'.
  for (const char* password : {"", "a", "s3cret", "with blank", "=;[]\"'", "~~~~~~~~~~~~~~~~~~~~~~"}) {
    const std::string s = lookup::SCRAMBLEPASSWORD(password, lookup::HAMQTH_KEY_TEXT);
    for (std::size_t i = 0; i < s.size(); ++i) {
      // Every stored character is printable ASCII, from 32 to 126.
      EXPECT_TRUE(s[i] >= 32 && s[i] < 127) << password;
      // The stored form has a blank or quote exactly where the password has one, and nowhere else.
      EXPECT_EQ(s[i] == ' ' || s[i] == '"', password[i] == ' ' || password[i] == '"') << password;
    }
    // Scrambling the stored form with the same key gives back the password.
    EXPECT_EQ(lookup::SCRAMBLEPASSWORD(s, lookup::HAMQTH_KEY_TEXT), password);
  }
}

}  // namespace
}  // namespace zol::program
