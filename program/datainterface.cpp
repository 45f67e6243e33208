#include "program/datainterface.h"

#include <algorithm>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/location.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "common/textcodepage.h"
#include "logbook/identify.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "program/settings.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::program {

namespace {

// Width of each line (0: the whole line), whether it is put in upper case, and whether
// it is text of the OEM code page.
struct LineRule {
  std::size_t width;
  bool upper;
  bool oem;
};
constexpr std::array<LineRule, HandOffFile::LINES + 1> RULES = {{
    {0, false, false},
    {9, true, false},    // own callsign
    {12, true, false},   // callsign worked
    {25, true, true},    // name
    {25, true, true},    // QTH
    {10, false, false},  // report sent
    {10, false, false},  // report received
    {9, false, false},   // frequency
    {5, false, false},   // mode
    {8, false, false},   // date
    {6, false, false},   // time on
    {6, false, false},   // time off
    {36, true, true},    // notes
    {4, false, false},   // power
    {12, false, true},   // track text
    {6, true, false},    // IOTA
    {6, true, false},    // locator
    {1, false, false},   // QSL sent
    {0, false, false},   // checksum
}};

// Scans (a tenth of a second apart) for which an unfinished file must stay unchanged
// before it is taken as it stands.
constexpr int UNFINISHED_SCANS = 30;

constexpr int STATUS_ROWS = 14;
constexpr const char* STATUS_LABELS[STATUS_ROWS] = {
    "MY CALLSIGN...: N/A", "WORKED........: N/A", "NAME..........: N/A", "QTH...........: N/A",
    "RST SENT......: N/A", "RST RECEIVED..: N/A", "FREQUENCY.....: N/A", "MODE..........: N/A",
    "DATE..........: N/A", "TIME ON.......: N/A", "TIME OFF......: N/A", "IOTA..........: N/A",
    "GRID LOCATOR..: N/A", "NOTES.........: N/A"};

// The folder the bridge writes into.
std::string interfaceFolder() { return programFolder() + "Interface/"; }

void drawStatusScreen() {
  const int main = shell::colours.mainColor;
  const int box = shell::colours.boxColor;
  BOX("", 1, 80, 1, 36, main, 0);
  BOX(" Win-ZOL* QSO DATA INTERFACE ENABLED ", 17, 63, 5, 10, main, 1);
  MHPRNTNT("Press <Esc> to leave interface mode.", 7, 22, main);
  MHPRNTNT("You may now start your digimode software.", 8, 19, main);
  BOX(" LAST QSO DATA PROCESSED ", 15, 65, 12, 31, box, 1);
  for (int i = 0; i < STATUS_ROWS; ++i) MHPRNTNT(STATUS_LABELS[i], 14 + i, 17, box);
  MHPRNTNT("QSOs IMPORTED.: 0", 29, 17, box);
}

std::string timeText(const std::string& t) { return MID(t, 1, 2) + ":" + MID(t, 3, 2) + ":" + MID(t, 5, 2) + "   (HH:MM:SS)"; }

void showProcessed(const HandOffFile& f, const InterfaceRun& run) {
  const int box = shell::colours.boxColor;
  for (int row = 14; row <= 30; ++row) MHPRNTNT(std::string(28, ' '), row, 33, box);
  for (int i = 1; i <= 8; ++i) MHPRNTNT(f.line[static_cast<std::size_t>(i)], 13 + i, 33, box);
  const std::string& d = f.line[9];
  MHPRNTNT(LEFT(d, 4) + "-" + MID(d, 5, 2) + "-" + MID(d, 7, 2) + " (YYYY-MM-DD)", 22, 33, box);
  MHPRNTNT(timeText(f.line[10]), 23, 33, box);
  MHPRNTNT(timeText(f.line[11]), 24, 33, box);
  MHPRNTNT(f.line[15], 25, 33, box);
  MHPRNTNT(f.line[16], 26, 33, box);
  MHPRNTNT(LEFT(f.line[12], 28), 27, 33, box);
  MHPRNTNT(std::to_string(run.imported), 29, 33, box);
  if (run.errors >= 1) MHPRNTNT("ERRORS: " + std::to_string(run.errors), 29, 48, box);
}

// Sets the file aside; false when no name could be given to it.
bool setAside(const std::string& path, std::string& why) {
  const std::string target = errorFileName(path);
  return !target.empty() && fs::renameNoReplace(path, target, &why);
}

}  // namespace

HandOffFile readHandOff(std::string_view content, bool asItStands) {
  HandOffFile f;
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (lines.size() < static_cast<std::size_t>(HandOffFile::LINES)) {
    const std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) break;
    std::string_view l = content.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    start = end + 1;
  }
  // The bridge writes the lines one after the other: a file seen before its last line
  // end is still being written. Taken as it stands, its last line counts as far as it
  // goes and the lines it lacks read as empty.
  f.complete = lines.size() == static_cast<std::size_t>(HandOffFile::LINES);
  if (!f.complete && !asItStands) return f;
  if (!f.complete && start < content.size()) {
    std::string_view l = content.substr(start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
  }
  lines.resize(static_cast<std::size_t>(HandOffFile::LINES));
  for (int i = 1; i <= HandOffFile::LINES; ++i) {
    const LineRule& rule = RULES[static_cast<std::size_t>(i)];
    std::string text(lines[static_cast<std::size_t>(i - 1)]);
    if (i == HandOffFile::LINES) {
      f.line[static_cast<std::size_t>(i)] = text;
      continue;
    }
    text = TRIM(LEFT(text, rule.width));
    if (rule.oem) text = OEMTOTEXT(text);
    if (rule.upper) text = UCASE(text);
    f.line[static_cast<std::size_t>(i)] = text;
  }
  // Line 11 (time off) of four characters or fewer is taken as time on.
  if (f.line[11].size() <= 4) f.line[11] = f.line[10];

  // The checks, in order; the last that fails gives the number.
  if (f.line[2].size() <= 2) f.error = 1;
  // Reports of two characters are what the bridge writes for phone QSOs ("59").
  if (f.line[5].size() < 2 || f.line[6].size() < 2) f.error = 2;
  if (f.line[7].size() < 3) f.error = 4;
  if (f.line[8].size() < 2) f.error = 5;
  if (f.line[9].size() < 8) f.error = 6;
  if (f.line[10].size() < 6) f.error = 7;
  if (f.line[18].size() < 2) f.error = 8;
  return f;
}

void fillHandOffQso(const HandOffFile& f, QsoRecord& q) {
  q.blank();
  q.set(qso::operatorCall, f.line[1]);
  q.set(qso::callsign, f.line[2]);
  q.set(qso::name, f.line[3]);
  q.set(qso::qth, f.line[4]);
  q.set(qso::reportSent, f.line[5]);
  q.set(qso::reportRcvd, f.line[6]);
  q.set(qso::frequency, f.line[7]);
  q.setFullMode(f.line[8]);
  q.set(qso::qsoDate, f.line[9]);
  q.set(qso::timeOn, f.line[10]);
  q.set(qso::timeOff, f.line[11]);
  q.set(qso::infoField, f.line[12]);
  q.set(qso::power, f.line[13]);
  q.set(qso::trackField, f.line[14]);
  q.set(qso::iota, f.line[15]);
  q.set(qso::qslSent, f.line[17]);
  q.set(qso::lotwSent, "N");
  q.set(qso::lotwRcvd, "N");
  q.set(qso::qslRcvd, "N");

  logbook::IdentifyRules rules;
  rules.skipDeleted = true;
  const logbook::Identification id = logbook::identifyCall(f.line[2], rules);
  if (id.identified) {
    // The key without the "*" that marks a shared prefix in the library: the awards
    // look the QSO's entity up by it.
    q.set(qso::dxccPrefix, id.entityKey());
    q.set(qso::country, id.record.raw(prefixlib::countryName));
    q.set(qso::cqZone, LEFT(id.record.raw(prefixlib::cqZone), 2));
  }
  q.set(qso::wpxPrefix, GETWPX(q.raw(qso::callsign)));
}

std::string errorFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  if (!fs::exists(stem + ".ERR")) return stem + ".ERR";
  for (int n = 1; n < 100000; ++n) {
    const std::string candidate = stem + "-" + std::to_string(n) + ".ERR";
    if (!fs::exists(candidate)) return candidate;
  }
  return {};
}

int scanInterfaceFolder(InterfaceRun& run) {
  int dealt = 0;
  for (const std::string& name : fs::listFolder(interfaceFolder() + "MixW_*.QSO")) {
    const std::string path = interfaceFolder() + name;
    if (run.passedOver.count(path)) continue;
    std::string content;
    const bool read = fs::readAll(path, content);
    if (!read && !fs::exists(path)) continue;  // taken away meanwhile
    HandOffFile f = readHandOff(content);
    if (read && !f.complete) {
      // Still being written: a later scan takes it. One that stays as it is was left
      // unfinished (its writer died, the disk filled up) and is taken as it stands.
      const fs::FileStamp stamp = fs::fileStamp(path);
      InterfaceRun::Unfinished& seen = run.unfinished[path];
      if (seen.stamp != stamp) seen = {stamp, 0};
      if (++seen.scans <= UNFINISHED_SCANS) continue;
    }
    // A file that cannot be read gives nothing but empty lines, which fail the checks.
    if (!f.complete) f = readHandOff(read ? content : std::string_view{}, true);
    run.unfinished.erase(path);
    ++dealt;

    // A QSO of its own, not the logging screen's: that one is there again, and not as a
    // QSO of the logbook, when the interface is left.
    QsoRecord qso;
    fillHandOffQso(f, qso);
    bool saved = false;
    if (f.error == 0) saved = logbook::SAVEQSO(qso, logbook::book.QsoCount + 1);
    std::string why;
    if (saved) {
      ++run.imported;
      run.lastImported = qso;
      // The QSO is in the logbook: the file goes only now, so that a failed save keeps it.
      if (!fs::removeFile(path, &why)) {
        run.passedOver.insert(path);
        prompt::error("The QSO of " + name + " was saved, but the file could not be deleted:\\n" + why +
                      "\\nDelete it yourself before the interface is turned on again.");
      }
    } else {
      ++run.errors;
      if (!setAside(path, why)) run.passedOver.insert(path);
    }
    showProcessed(f, run);
  }
  return dealt;
}

void QSODATAINTERFACE() {
  MAINMENUERASE(shell::loop.consoleWindowHandle);
  shell::loop.fullScreenMenu = 0;
  shell::loop.loggingScreenShown = -1;
  shell::CLEARSCREEN();
  // The clock of row 2 ends on the frame's right side, which stays drawn under it.
  const shell::BoxKeptFromTick frameSide(1, 80, 36, 80);
  drawStatusScreen();
  // The settings read again at the end put the frequency and mode of the last run in its
  // place: the screen's own are kept here.
  const QsoRecord screenBefore = logbook::screenQso();
  InterfaceRun run;
  std::string why;
  if (!fs::makeDirectories(interfaceFolder(), &why))
    prompt::error("The folder " + interfaceFolder() + " cannot be created:\\n" + why);

  for (;;) {
    scanInterfaceFolder(run);
    if (shell::loop.quitFlag) break;
    const std::string key = ConsoleINKEY();
    if (key.size() == 1 && key[0] == 27) break;
    // A scan every 100 ms; the timer keeps running meanwhile.
    ConsoleSleep(100);
    CursorOff();
  }

  shell::loop.interfaceMode = 0;
  shell::settings.autoLogging = shell::loop.savedAutoLogging;
  station::rig.RigModeSet.clear();
  if (!shell::loop.quitFlag) {
    MHPRNTNT("You should now quit your digimode software.", 8, 19, shell::colours.mainColor);
    shell::loop.tickHoldOff = 9999999;
    prompt::message("The Win-ZOL* QSO Data interface is now disabled. \r\n\r\n"
                       "Please shut down BOTH the interface application AND\r\n"
                       "your digimode software before clicking OK.",
                       0, " Interface disabled");
    shell::loop.tickHoldOff = 0;
    LOADSETTINGS();
  }
  auto& qso = logbook::screenQso();
  // The logging screen goes on where the digital-modes program left off.
  const QsoRecord& last = run.imported > 0 ? run.lastImported : screenBefore;
  qso.set(qso::frequency, std::string(last.raw(qso::frequency)));
  qso.setFullMode(last.fullMode());
  qso.set(qso::power, logbook::defaultReports.power);
  qso.set(qso::trackField, logbook::defaultReports.track);
  station::devices.StationTwoFlag = 0;
  station::devices.CurrentStation = 1;
  station::devices.RotorDevice = 4;
  if (station::rig.RigPortUnavailable && !shell::loop.quitFlag) {
    std::int16_t rig = 1;
    station::OPENCOMPORT(rig);
    station::rig.RigPortUnavailable = 0;
    station::devices.PortsReopenRequest = -1;
  }
  CursorOn();
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::loop.fullScreenMenu = 0;
  shell::loop.loggingScreenShown = -1;
  shell::editor.ActionCode = shell::editor.returnField;
}

}  // namespace zol::program
