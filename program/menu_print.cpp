// The Print submenu of the File menu (log printing, labels and their options, paper and
// font) and the Help menu.
#include <optional>
#include <string>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "common/webpage.h"
#include "logbook/state.h"
#include "logscreen/keycommands.h"
#include "logtools/logtools.h"
#include "logtools/printjob.h"
#include "logtools/state.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "program/menu_commands.h"
#include "program/screens.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::program {

namespace {

// Inverts a switch and writes "1" or "0" for its new state.
std::int16_t& toggleLabel(std::int16_t& flag, const std::string& key) {
  // Switches hold 0 for off and -1 for on. The reference to the new state lets a caller test it:
  // labelComment and swlComment ask for their text only when the line has just been switched on.
  flag = flag ? 0 : -1;
  shell::storeProgramSetting("Labels", key, flag ? "1" : "0");
  return flag;
}

// The Yes/No question starts from the current view, and the answer stays in DetailView afterwards.
// Ids 1401 to 1404 pass 1 to 4 to PRINTLOG. cancelFlag is cleared both before and after, so a
// cancel here is not left set for whatever runs next.
void printLogbook(std::int32_t id) {
  std::int16_t detail = logtools::tools.DetailView;
  shell::loop.cancelFlag = 0;
  prompt::answer("Print in FULL VIEW  (NO means QUICK VIEW)", 0, 0, shell::loop.cancelFlag, detail);
  logtools::tools.DetailView = detail;
  if (!shell::loop.cancelFlag) logtools::PRINTLOG(id - 1400);
  shell::loop.cancelFlag = 0;
}

void printLabels(std::int16_t printType) { logtools::PRINTLABELS(printType); }

void printQslLabels(std::int32_t id) {
  shell::loop.cancelFlag = 0;
  std::int16_t mode = 0;
  // The address question is asked only when the look-up has a source of addresses; otherwise mode
  // stays 0 and only QSL labels are printed.
  if (lookup::addressLabelSource()) prompt::answer(" Print ADDRESS labels too", 0, 0, shell::loop.cancelFlag, mode);
  if (shell::loop.cancelFlag) {
    shell::loop.cancelFlag = 0;
    return;
  }
  // QSL labels use 2 (with address labels) or 0 (without); the address-only items 1801 to 1805
  // below set 1.
  logtools::tools.AddressLabelsMode = mode ? 2 : 0;
  // Ids 1501 to 1505 give print types 1 to 5, and choosing the dedicated printer adds 1000: 1503
  // gives 3, then 1003.
  std::int16_t printType = static_cast<std::int16_t>(id - 1500);
  const std::string printer = TRIM(logtools::labelSettings.DedicatedLabelPrinter);
  if (!printer.empty()) {
    shell::TIMEROFF();
    // This question has a cancel flag of its own, and ownCancel is never looked at, so cancelling
    // it still prints the labels.
    std::int16_t ownCancel = 0, dedicated = 0;
    prompt::answer("Print QSL label(s) using dedicated label printer " + UCASE(printer), 2, 0, ownCancel, dedicated);
    shell::TIMERON();
    if (dedicated) printType = static_cast<std::int16_t>(printType + 1000);
  }
  printLabels(printType);
  shell::loop.cancelFlag = 0;
}

void labelComment() {
  auto& s = logtools::labelSettings;
  // Switched off, the line keeps its stored text and nothing is asked.
  if (!toggleLabel(s.KeepCommentLine, "Keep comment line")) return;
  shell::TIMEROFF();
  const std::optional<std::string> answer =
      prompt::input(" Win-ZOL* QSL Label COMMENT Line", "COMMENT for bottom line of label:", RTRIM(s.LabelComment));
  // A cancelled box keeps the comment there was.
  if (answer) {
    // The comment is stored padded to 34 characters, the same width used for the SWL comment.
    s.LabelComment = PADRIGHT(*answer, 34);
    shell::storeProgramSetting("Labels", "comment", s.LabelComment);
  }
  shell::TIMERON();
}

void swlComment() {
  auto& s = logtools::labelSettings;
  if (!toggleLabel(s.KeepSwlCommentLine, "Keep SWL comment line")) return;
  shell::TIMEROFF();
  // NUL characters in the stored comment become spaces before the trim, so a comment that was
  // never set opens as an empty box.
  std::string current = PADRIGHT(s.SwlComment, 34);
  for (char& c : current)
    if (c == '\0') c = ' ';
  current = TRIM(current);
  const std::optional<std::string> answer =
      prompt::input(" Win-ZOL* SWL Label COMMENT Line", "COMMENT for bottom line of SWL label:", current);
  if (answer) {
    // An empty answer stores the standard SWL text instead of a blank line.
    s.SwlComment = PADRIGHT(TRIM(*answer).empty() ? std::string("TNX SWL RPRT. 73 DE %U") : *answer, 34);
    shell::storeProgramSetting("Labels", "SWLcomment", s.SwlComment);
  }
  shell::TIMERON();
}

// Nine colours, taken by the item's place in its list: 4501 and 4601 take the first, 4509 and 4609
// the last.
constexpr std::int32_t LABEL_COLOURS[] = {0, 255, 65280, 65535, 16711680, 16711935, 16776960, 16777215, 12632256};

// The menus are kept as they stand after the help file is opened.
void helpContents(MenuOutcome& outcome) {
  logscreen::openHelpFile(" Help");
  outcome.keepMenus = true;
}

}  // namespace

bool openWebPage(const std::string& url) {
  const std::string lower = LCASE(url);
  const bool web = (lower.rfind("http://", 0) == 0 && lower.size() > 7) || (lower.rfind("https://", 0) == 0 && lower.size() > 8);
  bool plain = true;
  // A space, a control character or any byte of 127 or above refuses the address. That keeps it
  // one word, handed to the browser as one argument.
  for (unsigned char c : url)
    if (c <= ' ' || c >= 127) plain = false;
  if (!web || !plain) {
    prompt::error("Only web pages (http:// or https://) are opened:\\n" + url);
    return false;
  }
  // The browser is started and the keys go on; a desktop without a browser is told from
  // the tick once the opener has answered, instead of the page silently not shown.
  const bool opened = OPENWEBPAGEBESIDE(url, " Win-ZOL*");
  if (!opened) prompt::error("The web page " + url + " could not be opened.");
  return opened;
}

bool PRINTMENUCOMMAND(std::int32_t id, MenuOutcome& outcome) {
  auto& s = shell::settings;
  if (id >= 1401 && id <= 1404) {
    printLogbook(id);
    return true;
  }
  if (id >= 1501 && id <= 1505) {
    printQslLabels(id);
    return true;
  }
  if (id >= 1801 && id <= 1805) {
    logtools::tools.AddressLabelsMode = 1;
    printLabels(static_cast<std::int16_t>(id - 1800));
    return true;
  }
  // Ids 1701 to 1722 store styles 1 to 22, both in memory and as number text.
  if (id >= 1701 && id <= 1722) {
    logtools::labelSettings.LabelStyle = static_cast<std::int16_t>(id - 1700);
    shell::storeProgramSetting("Labels", "style", NUMTEXT(id - 1700));
    return true;
  }
  if ((id >= 4501 && id <= 4509) || (id >= 4601 && id <= 4609)) {
    // Ids below 4600 (4501 to 4509) set the callsign colour; 4601 to 4609 set the comment colour.
    const bool callsignLine = id < 4600;
    const std::int32_t colour = LABEL_COLOURS[id - (callsignLine ? 4501 : 4601)];
    (callsignLine ? logtools::labelSettings.LabelCallsignColor : logtools::labelSettings.LabelCommentColor) = colour;
    shell::storeProgramSetting("Labels", callsignLine ? "callsign color" : "comment color", NUMTEXT(colour));
    return true;
  }
  switch (id) {
    case 1301: logtools::PRINTERSETUP(); return true;
    case 1302: GETPRINTERFONTS(s.SettingsPath, logtools::labelSettings.LastFont); return true;
    case 1303:
      // Print Preview toggles between 0 and -1 and is stored as ON or OFF.
      s.PrintPreview = s.PrintPreview ? 0 : -1;
      shell::storeProgramSetting("General", "Print Preview", s.PrintPreview ? "ON" : "OFF");
      return true;
    case 1901: toggleLabel(lookup::callbook.AddressLabelCallsign, "callsign"); return true;
    case 1902: toggleLabel(lookup::callbook.AddressLabelCountry, "country"); return true;
    case 1903: toggleLabel(logtools::labelSettings.MultiQsoLabels, "multiQSO"); return true;
    case 1904: toggleLabel(logtools::labelSettings.AddressLabelFirst, "address first"); return true;
    case 1905: labelComment(); return true;
    case 1906: toggleLabel(logtools::labelSettings.LandscapeLabels, "Landscape Labels"); return true;
    case 1907: swlComment(); return true;
    case 1908: toggleLabel(logtools::labelSettings.WinZolOnLabels, "WinZOLOnLabels"); return true;
    case 3901:
    case 3902:
      // The paper code and its name are set together, so memory and the INI file agree.
      s.LabelPaperCode = id == 3901 ? 50 : 55;
      shell::storeProgramSetting("General", "Paper Size", id == 3901 ? "Letter" : "A4");
      return true;
    // Help menu.
    case 3201: helpContents(outcome); return true;
    case 3205:
      // The history file is shown, followed by a half-second pause, and the menus are kept as they
      // stand.
      DISPLAYFILE(programFolder() + "HISTORY.TXT");
      ConsoleSleep(500);
      outcome.keepMenus = true;
      return true;
    // The questions are a page of the program's own help, and the manual is that help
    // laid out for print when the program was built.
    case 3211: logscreen::openHelpFile(" FAQ", "Help/FAQ.html"); return true;
    case 3212: logscreen::openHelpFile(" User's manual", "Win-ZOL.PDF"); return true;
    default: return false;
  }
}

}  // namespace zol::program
