/*
 * Sets up LogSender's shared logsender state at start-up. LOGSENDERSTARTUP runs first: it takes
 * the command line, finds tqsl on PATH and puts the settings, controls and title back to their
 * defaults. MAINFORMCREATE then reads argument1 and adifPath from that state, so it must run after
 * LOGSENDERSTARTUP. It checks the ADIF file against the output folder, fills the status line and
 * title or greys the submit commands, reads the settings and refreshes the window.
 */
#include <cmath>
#include <cstdio>

#include "common/basic.h"
#include "common/files.h"
#include "platform/files/files.h"
#include "platform/spawn/spawn.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/state.h"

namespace zol::uploader {

namespace {

// The folder of tqsl found on PATH, without a trailing "/"; empty when there is none.
std::string tqslOnPath() {
  // An empty result means tqsl is not on PATH. Trailing slashes are trimmed, but a lone "/" is
  // kept.
  const std::string found = spawn::findExecutable(TQSL_PROGRAM);
  if (found.empty()) return {};
  std::string folder = FILEPATH(found);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

// Clears the path, greys both upload commands, the HamQTH upload and the sign button, and restores
// the default title from a fresh LogSenderState.
void noAdifFile() {
  logsender.adifPath.clear();
  for (int id : {CMD_SIGN_UPLOAD, CMD_CLUBLOG_UPLOAD, CMD_HAMQTH_UPLOAD, BUTTON_SIGN}) logsender.greyed[id] = true;
  logsender.statusText = " No ADIF file selected";
  logsender.windowTitle = LogSenderState{}.windowTitle;
}

std::string megabytes(std::int64_t bytes) {
  // The picture "####.###": the whole megabytes without leading zeros, the point, and
  // the thousandths without trailing zeros.
  char text[40];
  // Divides by 1048576, which is 2^20, and prints three decimals. For example, 524288 bytes gives
  // "0.500", then "0.5", then ".5". 1048576 gives "1.", and 0 gives ".".
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(bytes) / 1048576.0);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.rfind("0.", 0) == 0) shown.erase(0, 1);
  return shown;
}

std::int32_t timeoutSeconds(const std::string& setting) {
  // The setting is trimmed, read with VAL, rounded half away from zero (" 2.5 " gives 3) and
  // clamped into the int32 range.
  const double value = std::round(VAL(TRIM(setting)));
  return clampToInt32(value);
}

void LOGSENDERSTARTUP(const std::vector<std::string>& arguments) {
  logsender.argument1 = arguments.empty() ? std::string() : arguments[0];
  logsender.adifPath = logsender.argument1;
  // The flag is set when "DELETETQ8" appears anywhere in argument 2, matched case-sensitively.
  // Arguments past the second are ignored.
  logsender.DeleteTq8Flag = arguments.size() > 1 && arguments[1].find("DELETETQ8") != std::string::npos ? 1 : 0;
  logsender.pathTqslFolder = tqslOnPath();
  logsender.tqslFolder = logsender.pathTqslFolder;
  // A default-built state supplies the reset values for each settings block and for the title.
  const LogSenderState fresh;
  logsender.LocationList = {};
  logsender.controls = Controls{};
  logsender.controls.suppressDateRange = true;
  logsender.lotw = fresh.lotw;
  logsender.clubLog = fresh.clubLog;
  logsender.hamQth = fresh.hamQth;
  logsender.adifViewer.clear();
  logsender.windowTitle = fresh.windowTitle;
  logsender.ScrambleKey = SCRAMBLE_KEY;
}

void MAINFORMCREATE() {
  if (TRIM(logsender.adifPath).empty()) {
    noAdifFile();
  } else {
    // The file is looked up from argument1 joined to outputFolder(), not from adifPath as given.
    const std::string path = fs::resolve(outputFolder() + logsender.argument1);
    if (fs::isFile(path)) {
      logsender.adifPath = path;
      const std::string name = FILENAMEONLY(path);
      logsender.statusText = " ADIF file: " + name;
      logsender.windowTitle = std::string(PROGRAM_TITLE) + " - " + name;
    } else {
      noAdifFile();
    }
  }
  // Settings are read on both branches, after the defaults set at start-up.
  READSETTINGS();
  if (!logsender.argument1.empty()) logsender.exitCaption = "E&xit/return to Win-ZOL*";
  // refresh may be unset, so it is called only when present.
  if (links.refresh) links.refresh();
}

}  // namespace zol::uploader
