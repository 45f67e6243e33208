// Connects the floors of the program: the calls that a lower part makes into a higher
// one go through the links struct of the lower part, filled here once at start-up, and
// the console's boxes become the prompt service.
#include <string>

#include "awards/awards.h"
#include "common/prompt.h"
#include "contest/contest.h"
#include "logbook/links.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/mousemap.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "program/menustates.h"
#include "program/menutree.h"
#include "program/tick.h"
#include "program/winmain.h"
#include "shell/console_prompts.h"
#include "shell/links.h"
#include "station/state.h"

namespace zol::program {

namespace {

void linkShell() {
  auto& l = shell::links;
  l.tick = timerTick;
  l.updateMenuStates = UPDATEMENUSTATES;
  l.logPopupMenu = LOGPOPUPMENU;
  l.fieldAtMouse = logscreen::FIELDATMOUSE;
  l.qsoCount = [] { return logbook::book.QsoCount; };
  l.qsoDate = [](std::int32_t n) {
    if (n < 1 || n > logbook::book.QsoCount) return std::string();
    logbook::READQSO(n);
    return std::string(logbook::book.QsoBuffer[logbook::fileSlot].raw(qso::qsoDate));
  };
  l.lastLogCallsign = [] { return logbook::book.LastLogCallsign; };
  l.keyerActive = [] { return station::devices.KeyerPortChoice > 0; };
}

void linkLogbook() {
  auto& l = logbook::links;
  l.openAwards = awards::SETAWARDFILENAMES;
  l.rebuildDxcc = awards::DXCCREBUILD;
  l.startMultiplierCount = contest::startMultiplierCount;
  l.countMultiplier = contest::countMultiplier;
  l.askNextSerial = contest::askNextSerial;
  l.sortByDateAndTime = [](const std::string& description) {
    logtools::tools.SortDescription = description;
    logtools::SORTLOG();
  };
  l.drawLogHeader = logscreen::DRAWLOGHEADER;
  l.updateMenuStates = UPDATEMENUSTATES;
}

}  // namespace

void wireProgram() {
  setPrompts(&shell::consolePrompts());
  linkShell();
  linkLogbook();
}

}  // namespace zol::program
