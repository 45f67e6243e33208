// Connects the subsystems to one another and to the console: every hook that a part of
// the program offers for the routines of another part is set here, once, at start-up.
#include <optional>
#include <string>

#include "backup/backup.h"
#include "cluster/cluster.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/radio.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "logbook/entryhelpers.h"
#include "logbook/identify.h"
#include "logbook/logfiles.h"
#include "logbook/logscreen.h"
#include "logbook/neighbours.h"
#include "logbook/panels.h"
#include "logbook/state.h"
#include "logbook/viewer.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "lookup/lookup.h"
#include "shell/boxes.h"
#include "shell/colours.h"
#include "shell/fieldeditor.h"
#include "shell/menustates.h"
#include "shell/mousemaps.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "shell/tick.h"
#include "shell/winmain.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::shell {

namespace {

const std::string NUL(1, '\0');

// The console kit's input box with OK and CANCEL, the tick held off around it.
std::optional<std::string> inputBox(const std::string& title, const std::string& prompt, const std::string& start) {
  TIMEROFF();
  std::string answer = ConsoleInputBox(title + NUL + "OK" + NUL + "CANCEL", prompt, start);
  const bool cancelled = ConsoleInputBoxCancel() != 0;
  TIMERON();
  if (cancelled) return std::nullopt;
  return answer;
}

void message(const std::string& text, const std::string& title) { SHOWMESSAGE(text, 0, title); }

bool askYesNo(const std::string& question) {
  std::int16_t answer = 0;
  std::int16_t cancelled = 0;
  GETANSWER(question, 0, 32, cancelled, answer);
  return answer && !cancelled;
}

void wireSettings() {
  settingsLinks.inputBox = [](const std::string& title, const std::string& prompt) {
    return inputBox(title, prompt, "");
  };
  settingsLinks.timerOff = TIMEROFF;
  settingsLinks.timerOn = TIMERON;
  settingsLinks.identifyStation = [](const std::string& call) {
    logbook::IDENTIFYSTATION(call, 1);
    IdentifiedStation found;
    if (logbook::SpotEntityKey.empty()) return found;
    const PrefixLibRecord& record = logbook::PrefixRecordBuffer;
    found.continent = record.get(prefixlib::continent);
    found.entityKey = TRIM(logbook::SpotEntityKey);
    found.countryName = TRIM(logbook::SpotCountry);
    found.latitude = std::string(record.raw(prefixlib::latitude));
    found.longitude = std::string(record.raw(prefixlib::longitude));
    return found;
  };
  settingsLinks.deriveColourScheme = [](int color1, int color2) { DERIVECOLORSCHEME(color1, color2); };
  settingsLinks.placeWindow = [](int left, int top, bool) { ConsoleMove(left, top); };
  settingsLinks.defaultReports = [](bool force) { logbook::DEFAULTREPORTS(force ? -1 : 0); };
  settingsLinks.clearSentReportTyped = [] { logbook::SentReportTyped = false; };
  settingsLinks.editField = [](int actionCode, int row, int column, std::string& text, bool wholeLine, bool upper) {
    ActionCode = actionCode;
    editWholeLine = wholeLine;
    editUpperCase = upper;
    EDITFIELD(row, column, text);
    return static_cast<int>(ActionCode);
  };
  settingsLinks.box = [](int left, int top, int right, int bottom, int colour, int style, const std::string& title) {
    BOX(title, left, right, top, bottom, colour, style);
  };
  settingsLinks.print = [](int row, int column, const std::string& text, int colour) {
    MHPRNTNT(text, row, column, colour);
  };
  settingsLinks.recolour = [](int row, int column, int count, int colour) { SETCOLOR(row, column, count, colour); };
  settingsLinks.setScreenBusy = [](bool busy) { ScreenBusy = busy ? -1 : 0; };
  settingsLinks.usePageOne = [] {
    ScreenPageActive(1);
    ScreenPageVisible(1);
  };
  settingsLinks.mainColor = [] { return static_cast<int>(mainColor); };
  settingsLinks.boxColor = [] { return static_cast<int>(boxColor); };
}

void wireBoxes() {
  boxLinks.timerOff = TIMEROFF;
  boxLinks.timerOn = TIMERON;
  boxLinks.qsoDate = [](std::int32_t n) {
    if (n < 1 || n > logbook::QsoCount) return std::string();
    logbook::READQSO(n);
    return std::string(logbook::QsoBuffer[logbook::fileSlot].raw(qso::qsoDate));
  };
  colourLinks.drawLogScreen = logbook::DRAWLOGSCREEN;
  colourLinks.listKey = LISTKEY;
}

void wireLogbook() {
  // The logbook files reach the console through the shell's boxes by themselves; only
  // the routines above the shell are wired here.
  logbook::logfileHooks.drawLogHeader = logbook::DRAWLOGHEADER;
  logbook::logfileHooks.updateMenuStates = UPDATEMENUSTATES;

  auto& n = logbook::neighbours;
  n.screenOwner = [] { return ScreenBusy != 0; };
  n.setScreenOwner = [](bool busy) { ScreenBusy = busy ? -1 : 0; };
  n.print = MHPRNTNT;
  n.showError = SHOWERROR;
  n.chooseFromList = [](const std::string& prompt, const std::string& title, const std::vector<std::string>& items) {
    TIMEROFF();
    const std::string chosen = ConsoleListBox(items, prompt, title);
    TIMERON();
    return static_cast<int>(VALINT(chosen));
  };
  n.editByNumber = [] { return logbook::editByNumber != 0; };
  n.editFromNetList = [] { return logbook::editFromNetList != 0; };
  n.editFromPane = [] { return logbook::editFromPane != 0; };
  n.labelPrinting = [] { return logtools::LabelPrinting != 0; };
}

void wireScreenLinks() {
  auto& l = screenLinks;
  l.editByNumber = [] { return logbook::editByNumber != 0; };
  l.editFromNetList = [] { return logbook::editFromNetList != 0; };
  l.editFromPane = [] { return logbook::editFromPane != 0; };
  l.setEditFromPane = [](bool on) { logbook::editFromPane = on ? -1 : 0; };
  l.setEditQsoNumber = [](std::int32_t n) { logbook::editQsoNumber = n; };
  l.drawLogHeader = logbook::DRAWLOGHEADER;
  l.drawStatusPanel = logbook::DRAWSTATUSPANEL;
  l.drawSpotPanel = logbook::DRAWSPOTPANEL;
  l.editQsoNumber = [](std::int32_t n) {
    std::int32_t number = n;
    logbook::EDITQSONUMBER("", number);
  };
  l.chooseLogbook = logbook::CHOOSELOGBOOK;
  l.multiplierKindsSet = [] { return contest::MultiplierKinds != 0; };
  l.winKeyBusy = [] { return station::winKeyBusy != 0; };
  l.rotatorLoaded = [] { return station::RotatorOn != 0; };
}

void wireNeighbours() {
  station::showStationError = SHOWERROR;
  lookup::showLookupError = SHOWERROR;
  cluster::clusterHooks.askYesNo = askYesNo;
  cluster::clusterHooks.showMessage = message;
  contest::showContestMessage = message;
  logtools::showSearchMessage = message;
  backup::showBackupResult = message;
  setRadioQuestion(askYesNo);
}

}  // namespace

void wireProgram() {
  wireSettings();
  wireBoxes();
  wireLogbook();
  wireScreenLinks();
  wireNeighbours();
}

}  // namespace zol::shell
