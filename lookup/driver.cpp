// The look-up driver: cleans the callsign, offers MASTER.LOG, asks the one callbook
// source that is set, shows the status on the logging screen and completes the
// identification of the QSO on the screen.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "common/adif.h"
#include "common/basic.h"
#include "common/location.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/identify.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "lookup/links.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "shell/state.h"

namespace zol::lookup {

namespace {


bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A text written with "─" for the console's horizontal line (byte 0xC4 of code page 850).
std::string lined(const std::string& utf8) {
  std::string out;
  const std::string line = "\xE2\x94\x80";
  for (std::size_t i = 0; i < utf8.size();) {
    if (utf8.compare(i, line.size(), line) == 0) {
      out += '\xC4';
      i += line.size();
    } else {
      out += utf8[i++];
    }
  }
  return out;
}

bool online() { return TRIM(callbook.CallbookDrive).size() > 3; }

// The source asked is an online service: HamQTH always, QRZ and HamCall when the drive
// setting says so (their CD-ROM look-ups hand over to the service then).
bool onlineSource() {
  const auto& flags = callbook.CallbookSourceFlags;
  return flags[SOURCE_HAMQTH] || (online() && (flags[SOURCE_QRZ] || flags[SOURCE_HAMCALL]));
}

bool onLoggingScreen() {
  return shell::loop.ScreenState == shell::SCREEN_LOGGING || shell::loop.ScreenState == shell::SCREEN_EDIT_QSO;
}

// Provinces and territories of Canada as the states library codes them.
const std::string CANADIAN = "BC MB NB NS NF NT ON PE QC SK YT NU LAB ";

// Whether the state a callbook gives may tell the country of a call: one of the United
// States, Canada, or the US lands with a state code (a W call that lives in Alaska is in
// Alaska), or one the prefix library does not know. A call of any other country stays
// where its prefix puts it, in its own zone, whatever state its callbook entry names (a
// manager's address, a US state given for a German call).
bool stateMayTellCountry(const std::string& call) {
  logbook::IdentifyRules rules;
  rules.firstRecord = true;
  const logbook::Identification id = logbook::identifyCall(call, rules);
  if (!id.identified) return true;
  // By their ADIF entity numbers: Canada, Alaska, Guam, Hawaii, Puerto Rico, the US Virgin
  // Islands, the United States.
  static constexpr std::int32_t STATE_COUNTRIES[] = {1, 6, 103, 110, 202, 285, 291};
  const std::int32_t entity = adif::adifEntityNumber(id.entityKey());
  return std::find(std::begin(STATE_COUNTRIES), std::end(STATE_COUNTRIES), entity) != std::end(STATE_COUNTRIES);
}

}  // namespace

CleanedCall cleanLookupCall(const std::string& call) {
  CleanedCall cleaned{call, call.find('/') == std::string::npos};
  const std::size_t slash = call.find('/');
  if (slash != std::string::npos && slash >= 1) {
    const std::string before = call.substr(0, slash);
    const std::string after = call.substr(slash + 1);
    cleaned.call = before.size() > after.size() ? before : after;
  }
  // A portable or mobile suffix is cut off the call as it was typed.
  if (endsWith(call, "/M") || endsWith(call, "/P") || endsWith(call, "/R")) {
    cleaned.call = call.substr(0, call.size() - 2);
  } else if (endsWith(call, "/MM")) {
    cleaned.call = call.substr(0, call.size() - 3);
  } else if (endsWith(call, "/QRP")) {
    cleaned.call = call.substr(0, call.size() - 4);
    cleaned.plain = true;
  }
  return cleaned;
}

bool anyCallbookSource() {
  for (std::int16_t flag : callbook.CallbookSourceFlags)
    if (flag) return true;
  return false;
}

bool addressLabelSource() {
  const auto& flags = callbook.CallbookSourceFlags;
  return flags[SOURCE_HAMCALL] || flags[SOURCE_QRZ] || flags[SOURCE_RAC] || flags[SOURCE_SAM];
}

std::string lookupStatusText(bool found, bool failed) {
  if (!anyCallbookSource()) return std::string(19, '\xC4');
  // A call that was not checked is never reported as missing from the callbook.
  if (failed && !found) return lined("─ Look-up failed ──");
  const auto& flags = callbook.CallbookSourceFlags;
  if (!onlineSource()) return lined(found ? "─── QTH from CD ───" : "─ Call not on CD ──");
  if (flags[SOURCE_HAMQTH]) return lined(found ? "── HamQTH ─────────" : "─ Not on HamQTH ───");
  if (flags[SOURCE_QRZ]) return lined(found ? "── Internet QRZ ───" : "─ Call not on QRZ ─");
  return lined(found ? "─ Internet HAMCALL " : "─ Not on HAMCALL ──");
}

void lookUpWithinJob() {
  const std::int16_t jobCancelled = shell::loop.cancelFlag;
  CALLLOOKUP();
  shell::loop.cancelFlag = jobCancelled;
}

std::string lookupBusyText() { return lined(onlineSource() ? "──  Looking...  ──" : "── Searching CD ──"); }

void CALLLOOKUP() {
  CallbookResult& r = result;
  const bool sources = anyCallbookSource();
  for (std::string& line : r.addressLines) line.assign(ADDRESS_LINE_WIDTH, '\0');
  r.found = 0;
  r.failed = false;
  const std::string call = TRIM(state.lookupCall);
  if (call.size() < 3) return;

  const std::int32_t busyBefore = shell::loop.ScreenBusy;
  shell::loop.ScreenBusy = -1;
  const CleanedCall cleaned = cleanLookupCall(call);
  state.lookupCall = PADRIGHT(LEFT(cleaned.call, LOOKUP_CALL_WIDTH), LOOKUP_CALL_WIDTH);
  r.name.clear(), r.city.clear(), r.state.clear(), r.licenceClass.clear(), r.birthYear.clear();
  r.county.clear(), r.grid.clear();
  // The IOTA reference and the LoTW mark describe the call looked up: a call that is not
  // found (or not looked up) takes neither from the station before it into its QSO.
  r.iota.clear(), r.lotwUser.clear();

  const bool fillMode = logbook::found.FillEmptyFields;
  const bool showStatus =
      (callbook.MasterLogOn || sources) && onLoggingScreen() && !fillMode && !state.labelMode;
  const auto& colours = shell::colours;
  if (callbook.MasterLogOn && showStatus && !state.labelBatch) {
    MHPRNTNT(lined("── MASTER LOG... ──"), 6, 30, colours.highlightColor);
    MASTERLOGLOOKUP(PADRIGHT(LEFT(call, LOOKUP_CALL_WIDTH), LOOKUP_CALL_WIDTH));
  }
  if (showStatus && callbook.LookupWhen > 0 && sources)
    MHPRNTNT(lookupBusyText(), 6, 30, colours.highlightColor);

  SAMLOOKUP();
  if (!r.found) HAMCALLCDLOOKUP();
  if (!r.found) QRZCDLOOKUP();
  if (!r.found) RACLOOKUP();
  if (!r.found) HAMQTHWEBLOOKUP();

  if (showStatus && callbook.LookupWhen > 0 && (callbook.MasterLogOn || sources))
    MHPRNTNT(lookupStatusText(r.found != 0, r.failed), 6, 30, colours.mainColor);

  if (shell::settings.capitalizeMode == 2) {
    r.name = UCASE(r.name), r.city = UCASE(r.city), r.county = UCASE(r.county);
    for (std::size_t i = 0; i < 4; ++i) r.addressLines[i] = UCASE(r.addressLines[i]);
  }

  // The identification of the station, completed by what the callbook says.
  std::string& country = logbook::found.CurrentCountry;
  const std::string lookedUp = TRIM(state.lookupCall);
  QsoRecord& qso = logbook::screenQso();
  r.state = logbook::FINDSTATECODE(r.state);
  if (lookedUp.rfind("VK6", 0) == 0 && r.state == "WA") r.state.clear();
  auto identify = [](const std::string& c) {
    if (links.identifyStation) links.identifyStation(c);
  };
  if (state.labelMode) {
    logbook::found.SkipDeletedEntities = true;
    identify(lookedUp);
    logbook::found.SkipDeletedEntities = false;
  } else if (fillMode) {
    identify(call);
  } else if (onLoggingScreen() && !TRIM(qso.raw(qso::country)).empty()) {
    country = TRIM(qso.raw(qso::country));
    const std::string zone(qso.raw(qso::cqZone));
    if (zone.find('/') != std::string::npos || zone.find('-') != std::string::npos) qso.clear(qso::cqZone);
  } else if (r.state.size() == 2 && cleaned.plain && stateMayTellCountry(lookedUp)) {
    std::string countryText = country;
    std::string prefixText;
    if (CANADIAN.find(r.state + " ") != std::string::npos) {
      countryText = "Canada", prefixText = "VE";
    } else if (std::string("AK HI PR VI GU VE PD").find(r.state) == std::string::npos) {
      countryText = shell::settings.UsaEntityName, prefixText = shell::settings.UsaEntityKey;
    } else if (r.state == "HI") {
      countryText = "Hawaiian Island", prefixText = "KH6,KH7";
    } else if (r.state == "AK") {
      countryText = "Alaska", prefixText = "KL7";
    } else if (r.state == "PR") {
      countryText = "Puerto Rico", prefixText = "KP3,KP4";
    }
    country = countryText;
    qso.set(qso::country, country);
    qso.set(qso::state, r.state);
    std::string stateName;
    logbook::STATELOOKUP(stateName);
    qso.set(qso::dxccPrefix, prefixText);
    qso.set(qso::wpxPrefix, GETWPX(lookedUp));
  } else {
    identify(call);
  }

  // The first and last address lines of the labels.
  const bool unwritten1 = r.addressLines[0].find_first_not_of('\0') == std::string::npos;
  if (unwritten1) {
    if (lookup::callbook.AddressLabelCallsign)
      r.addressLines[0] = PADRIGHT(LEFT(lookedUp, ADDRESS_LINE_WIDTH), ADDRESS_LINE_WIDTH);
    else if (!state.labelMode)
      r.addressLines[0].assign(ADDRESS_LINE_WIDTH, ' ');
  }
  std::string& line5 = r.addressLines[4];
  if (lookup::callbook.AddressLabelCountry) {
    if (line5.find_first_not_of(' ') == std::string::npos)
      line5 = PADRIGHT(LEFT(UCASE(TRIM(country)), ADDRESS_LINE_WIDTH), ADDRESS_LINE_WIDTH);
  } else if (!state.labelMode) {
    line5.assign(ADDRESS_LINE_WIDTH, ' ');
  }

  // A licence class means something only for North American stations.
  const std::string prefix = TRIM(qso.raw(qso::dxccPrefix));
  const bool northAmerican = prefix == "VE" || (!prefix.empty() && prefix == TRIM(shell::settings.UsaEntityKey));
  if (!northAmerican || r.licenceClass.find_first_of("NTPGAEC") == std::string::npos) r.licenceClass.clear();

  r.forQslManager = state.qslManagerCall;
  r.pending = !state.labelBatch;
  shell::loop.ScreenBusy = busyBefore;
}

}  // namespace zol::lookup
