// Connects the floors of the program: the calls that a lower part makes into a higher
// one go through the links struct of the lower part, filled here once at start-up, and
// the console's boxes become the prompt service.
#include <array>
#include <cstdint>
#include <string>

#include "awards/awards.h"
#include "cluster/links.h"
#include "common/console_kit.h"
#include "common/basic.h"
#include "common/librecords.h"
#include "cluster/state.h"
#include "common/prompt.h"
#include "contest/contest.h"
#include "keyerlink/keyerlink.h"
#include "logbook/links.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "lookup/links.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/identifystation.h"
#include "logscreen/logscreen.h"
#include "logscreen/mousemap.h"
#include "logscreen/panels.h"
#include "logscreen/statuslines.h"
#include "logscreen/viewer.h"
#include "logtools/links.h"
#include "logtools/logtools.h"
#include "logtools/qsoformat.h"
#include "logtools/state.h"
#include "program/menustates.h"
#include "program/menutree.h"
#include "program/tick.h"
#include "program/winmain.h"
#include "station/links.h"
#include "shell/console_prompts.h"
#include "shell/links.h"
#include "station/state.h"
#include "station/station.h"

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
  // The reports of the awards, the contests and the data terminal go to the one print routine.
  l.printTextFile = logtools::PRINTTEXTFILE;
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

// The look-up identifies the station, shows a MASTER.LOG record and redraws the panels
// of the logging screen.
void linkLookup() {
  auto& l = lookup::links;
  l.identifyStation = [](const std::string& call) { logscreen::IDENTIFYSTATION(call, logscreen::IDENTIFY_NORMAL); };
  l.formatQsoDetail = [](std::array<std::string, 3>& header, std::array<std::string, 4>& detail, std::int32_t n) {
    std::int16_t headerWanted = -1;
    logtools::FORMATQSODETAIL(headerWanted, header, detail, n);
  };
  l.pastePriorQso = logscreen::PASTEPRIORQSO;
  l.redrawPanels = [] {
    logscreen::DRAWSTATUSPANEL();
    logscreen::DRAWSPOTPANEL();
    logscreen::DRAWLOGHEADER();
  };
  l.showIotaStatus = logscreen::SHOWIOTASTATUS;
  l.keyWaiting = ConsoleKeyWaiting;
}

// The station's keyer calls go to the keyer library, which win-zol links.
void linkKeyer() {
  auto& k = station::keyerLink;
  k.setCallback = wk_set_callback;
  k.setDevice = [](std::int32_t com, const std::string& device) { return wk_set_device(com, device.c_str()); };
  k.open = [](std::uint8_t& version, std::int32_t com) { return wk_open(&version, com); };
  k.sendDefaults = [](const std::array<std::uint8_t, 15>& block) { return wk_send_defaults(block.data()); };
  k.close = wk_close;
  k.character = wk_char;
  k.mergeChar = wk_mergechar;
  k.wpm = wk_wpm;
  k.weight = wk_weight;
  k.setupSpeedPot = wk_setup_speedpot;
  k.getPot = wk_getpot;
  k.pinConfig = wk_pincfg;
  k.clearBuffer = wk_clearbuf;
  k.key = wk_key;
  k.farnsworth = wk_setfarns;
  k.getStatus = wk_getstatus;
  k.xoff = wk_xoff;
  station::links.redrawPanels = [] {
    logscreen::DRAWSTATUSPANEL();
    logscreen::DRAWSPOTPANEL();
  };
  station::links.buildMenus = BUILDMENUS;
  station::links.rigModeTaken = [] { defaultReportsBesideTheField(0); };
}

// The spot parser identifies spotted calls as the logging screen does, in spot mode.
void linkCluster() {
  // What the identification of a spot leaves beside the spot's own fields (the record
  // buffer, the country of the QSO on the screen, the flags of one identification) is
  // put back, so that the logging screen's panels keep showing the station being worked;
  // the spot's continent is kept for the own-continent filter. Spot mode touches nothing
  // else of the look-up state, so only these are kept aside (one spot after another on
  // a busy node: no copy of the whole state for each).
  cluster::links.identifySpot = [](const std::string& call) {
    auto& found = logbook::found;
    const PrefixLibRecord record = found.PrefixRecordBuffer;
    // Spot mode clears the country before it reads it: it is moved aside, not copied.
    std::string country = std::move(found.CurrentCountry);
    const bool choiceBoxShown = found.ChoiceBoxShown, worked = found.WorkedBeforePasted,
               reidentify = found.ReidentifyRequested;
    logscreen::IDENTIFYSTATION(call, -1);
    cluster::spots.spotContinent.assign(
        found.SpotEntityKey.empty() ? std::string_view() : trimmedView(found.PrefixRecordBuffer.raw(prefixlib::continent)));
    // The entity's position, for the heading the cluster window turns the beam to (a
    // deleted entity's record holds no position).
    const bool placed = !found.SpotEntityKey.empty() && !found.PrefixRecordBuffer.isDeleted();
    cluster::spots.spotLatitude.assign(placed ? trimmedView(found.PrefixRecordBuffer.raw(prefixlib::latitude)) : std::string_view());
    cluster::spots.spotLongitude.assign(placed ? trimmedView(found.PrefixRecordBuffer.raw(prefixlib::longitude)) : std::string_view());
    cluster::spots.spotUtcOffset.assign(placed ? trimmedView(found.PrefixRecordBuffer.raw(prefixlib::utcOffset)) : std::string_view());
    found.PrefixRecordBuffer = record;
    found.CurrentCountry = std::move(country);
    found.ChoiceBoxShown = choiceBoxShown;
    found.WorkedBeforePasted = worked;
    found.ReidentifyRequested = reidentify;
  };
}

// The search shows its matches on the match-list pager, edits a match on the logging
// screen and fills empty fields as the logging screen does from a look-up.
void linkSearch() {
  auto& l = logtools::links;
  l.showQsoPage = logscreen::PAGEQSOLIST;
  l.endQsoPage = logscreen::ENDQSOPAGE;
  l.editQsoNumber = [](std::int32_t& number) { logscreen::EDITQSONUMBER("", number); };
  l.fillEmptyFields = logscreen::FILLFROMLOOKUP;
}

}  // namespace

void wireProgram() {
  setPrompts(&shell::consolePrompts());
  linkShell();
  linkLogbook();
  linkLookup();
  linkKeyer();
  linkCluster();
  linkSearch();
}

}  // namespace zol::program
