#include "logbook/states.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/location.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "logbook/identify.h"
#include "logbook/state.h"
#include "platform/files/text_file.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

namespace pl = prefixlib;

void printAt(const std::string& text, int row, int column, int colour = 0) { MHPRNTNT(text, row, column, colour); }

const char kDegree = static_cast<char>(248);  // the degree sign of code page 850

// A number as text of up to 7 significant digits, without a leading blank.
std::string shortNumber(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", value);
  return buf;
}

std::string blankControls(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return text;
}

// Whether the beam heading stands on its line beside the fields (in a contest, and in the
// award views from VUCC on), rather than in the lines of the lower panel.
bool headingBesideTheFields() {
  return shell::settings.AwardView >= 4 && shell::loop.ScreenState != shell::SCREEN_SPOT_WINDOW;
}

void printHeadingLine(const std::string& heading) {
  if (shell::qsoEdit.editFromNetList || shell::loop.LabelPrinting || shell::qsoEdit.editByNumber ||
      shell::qsoEdit.editFromPane)
    return;
  printAt(LEFT(" Beam Heading =" + heading + "    ", 29), shell::loop.contestMode ? 10 : 11, 51, shell::settings.Color2);
}

// The heading as its lines show it: the beam heading and the reverse one.
std::string headingShown() {
  return found.HeadingText + kDegree + " (" + NUMTEXT(static_cast<int>(found.ReverseHeading)) + kDegree + ")  ";
}

// The distance and heading lines of the lower panel, or the heading line beside the fields.
void showDistance(const std::string& distance, const std::string& heading, const std::string& localTime) {
  const bool editing = shell::qsoEdit.editingLoggedQso();
  // The spot window lists its spots where the logging screen has its contest rate block
  // and its F-key column: it shows the lines below its list whatever the award view.
  const bool spotWindow = shell::loop.ScreenState == shell::SCREEN_SPOT_WINDOW;
  if (shell::loop.contestMode && !editing && !spotWindow) printAt(found.CurrentCountry, 11, 58);
  if (!headingBesideTheFields()) {
    std::string label = distance.size() > 18 ? "Dist =" : "Distance =";
    printAt(LEFT(label + distance + std::string(6, ' '), 28), 23, 52);
    printAt("Beam Heading =" + heading, 24, 52);
    printAt("Local STANDARD Time = " + localTime, 22, 52);
  } else {
    printHeadingLine(heading);
  }
}

// The CQ zone a state gives a station: the state's one zone. A state in several zones
// (Quebec: 02/05) does not tell it: the zone the call's prefix gives stays, where it is
// one of the state's; else the station has none.
std::string zoneInState(const std::string& zones, const std::string& call, const std::string& date) {
  if (zones.find_first_of("/-") == std::string::npos) return LEFT(zones, 2);
  IdentifyRules rules;
  rules.date = date;
  const Identification id = identifyCall(call, rules);
  if (!id.identified || id.record.isDeleted()) return {};
  return zoneOfState(zones, LEFT(id.record.get(pl::cqZone), 2));
}

}  // namespace

std::string zoneOfState(const std::string& stateZones, const std::string& prefixZone) {
  if (stateZones.find_first_of("/-") == std::string::npos) return LEFT(stateZones, 2);
  const std::string zone = TRIM(prefixZone);
  if (zone.size() != 2) return {};
  for (std::size_t at = 0; at < stateZones.size();) {
    const std::size_t end = std::min(stateZones.find_first_of("/-", at), stateZones.size());
    if (TRIM(stateZones.substr(at, end - at)) == zone) return zone;
    at = end + 1;
  }
  return {};
}

std::string statesLibPath() { return programFolder() + "STATES.LIB"; }

std::vector<StatesLibEntry> readStatesLib() {
  std::vector<StatesLibEntry> entries;
  fs::TextFile file;
  if (!file.open(statesLibPath(), fs::TextFile::Mode::Input)) return entries;
  std::vector<std::string> items;
  std::string item;
  while (file.itemInput(item)) {
    items.push_back(item);
    if (items.size() == StatesLibEntry::ITEMS) {
      entries.push_back(StatesLibEntry::read(items));
      items.clear();
    }
  }
  // The 50 states come first in every STATES.LIB: fewer entries is a damaged library,
  // which is told once.
  if (entries.size() < 50) {
    const std::string told = statesLibPath() + (entries.empty() ? " is empty" : " holds only " +
                             std::to_string(entries.size()) + " entries where the 50 states and the provinces belong");
    if (told != library.statesLibTold) {
      library.statesLibTold = told;
      prompt::error(told + ":\\nstates, provinces and their zones are not known, and the WAS award cannot be used. "
                           "Put the shipped STATES.LIB back.");
    }
  }
  return entries;
}

std::string FINDSTATECODE(std::string& code) {
  code = TRIM(code);
  if (code.size() != 2) return {};
  for (const StatesLibEntry& e : readStatesLib()) {
    if (code.find(e.code) != std::string::npos) return e.code;
  }
  return {};
}

void STATELOOKUP(std::string& name) {
  QsoRecord& q = screenQso();
  found.StateKey = q.get(qso::state);
  name.clear();
  const bool fillMode = found.FillEmptyFields;
  for (const StatesLibEntry& e : readStatesLib()) {
    if (found.StateKey.find(e.code) == std::string::npos) continue;
    if (q.get(qso::grid).size() < 4) {
      found.TargetLatitude = e.latitude;
      found.TargetLongitude = e.longitude;
    }
    if (e.code.size() < 2) continue;
    // Only the state found lends its time offset to the record buffer.
    found.PrefixRecordBuffer.set(pl::utcOffset, e.utcOffset);
    name = e.name;
    if (!fillMode) DISTANCEHEADING(static_cast<float>(VAL(e.latitude)), static_cast<float>(VAL(e.longitude)));
    found.PrefixRecordBuffer.set(pl::cqZone, e.zone);
    if (q.get(qso::cqZone).empty()) q.set(qso::cqZone, zoneInState(e.zone, q.get(qso::callsign), q.get(qso::qsoDate)));
    if (!fillMode && !shell::loop.contestMode && !shell::loop.LabelPrinting)
      printAt(std::string(q.raw(qso::cqZone)), 15, 61, shell::settings.Color1);
    break;
  }
}

void GRIDTOLATLON(const std::string& gridArg) {
  std::string g = UCASE(blankControls(RTRIM(gridArg)));
  if (g.size() < 4) return;
  g = g.size() >= 6 ? g.substr(0, 6) : g.substr(0, 4);
  if (!validGrid(g)) return;  // not a locator: no position
  if (g.size() < 6) g += "LL";
  const auto c = [&](std::size_t i) { return static_cast<double>(static_cast<unsigned char>(g[i])); };
  const double latitude = -90.0 + 10.0 * (c(1) - 65) + (c(3) - 48) + (c(5) - 64.5) / 24.0;
  const double longitude = -180.0 + 20.0 * (c(0) - 65) + 2.0 * (c(2) - 48) + (c(4) - 64.7) / 12.0;
  if (g.substr(4, 2) == "LL") g = g.substr(0, 4);

  const std::string lat = LEFT(shortNumber(latitude), 5);
  const std::string lon = LEFT(shortNumber(longitude), 5);
  found.PrefixRecordBuffer.set(pl::latitude, lat);
  found.PrefixRecordBuffer.set(pl::longitude, lon);
  DISTANCEHEADING(static_cast<float>(latitude), static_cast<float>(longitude));
  found.TargetLatitude = lat;
  found.TargetLongitude = lon;

  if (shell::settings.AwardView < 4 && shell::settings.BottomWindowMode == 6) {
    const std::string call = screenQso().get(qso::callsign);
    printAt((call.empty() ? std::string() : call + " - ") + "Grid = " + g + std::string(6, ' '), 21, 52);
    found.LastGrid = g;
  }
}

void DISTANCEHEADING(float latitude, float longitude) {
  constexpr double d = 180.0 / std::numbers::pi;  // degrees per radian
  // The home position in the precision of the target's, so that a target at the home
  // position itself (the station's own entity) lies at no distance in no direction.
  const double hlat = static_cast<float>(VAL(shell::settings.MyLatitude)) / d;
  const double hlon = static_cast<float>(VAL(shell::settings.MyLongitude));
  const double tlat = static_cast<double>(latitude) / d;
  const double dlon = (static_cast<double>(longitude) - hlon) / d;

  // Rounding may carry the cosine of the arc just outside [-1, 1].
  const double cosd = std::clamp(std::sin(tlat) * std::sin(hlat) + std::cos(tlat) * std::cos(hlat) * std::cos(dlon),
                                 -1.0, 1.0);
  const double arc = std::acos(cosd);
  // The azimuth by atan2 holds at the poles; at the station itself and at its antipode
  // every direction is right and the heading is 0.
  const double y = std::sin(dlon) * std::cos(tlat);
  const double x = std::cos(hlat) * std::sin(tlat) - std::sin(hlat) * std::cos(tlat) * std::cos(dlon);
  double az = (std::fabs(y) < 1e-12 && std::fabs(x) < 1e-12) ? 0.0 : std::atan2(y, x) * d;
  if (az < 0) az += 360.0;
  int heading = static_cast<int>(std::lround(az));
  if (heading >= 360) heading -= 360;
  found.HeadingDegrees = static_cast<std::int16_t>(heading);
  found.ReverseHeading = static_cast<std::int16_t>(heading > 180 ? heading - 180 : heading + 180);
  found.HeadingText = STR(heading);

  const double degrees = arc * d;
  const auto km = static_cast<std::int16_t>(std::lround(111.11 * degrees));
  const auto mi = static_cast<std::int16_t>(std::lround(69.04 * degrees));
  found.DistanceKm = km;
  found.DistanceText = STR(static_cast<int>(km)) + " km /" + STR(static_cast<int>(mi)) + " mi";

  std::string localTime = "(?)";
  const std::string offset = found.PrefixRecordBuffer.get(pl::utcOffset);
  if (!offset.empty()) {
    localTime = LEFT(TIMEFORMAT(SERIALTOTIME(shell::settings.ProgramUtc + VAL(offset) / 24.0)), 5);
  }
  showDistance(found.DistanceText, headingShown(), localTime);
}

void showHeadingLineAgain() {
  if (found.HeadingText.empty() || !headingBesideTheFields()) return;
  printHeadingLine(headingShown());
}

void DISTANCECLEAR() {
  found.HeadingDegrees = 0;
  found.ReverseHeading = 0;
  found.HeadingText.clear();
  found.DistanceKm = 0;
  found.DistanceText.clear();
  if (shell::settings.AwardView < 4) {
    for (int row = 22; row <= 24; ++row) printAt(std::string(28, ' '), row, 52, shell::colours.mainColor);
  } else if (!shell::qsoEdit.editFromNetList && !shell::loop.LabelPrinting && !shell::qsoEdit.editByNumber &&
             !shell::qsoEdit.editFromPane) {
    printAt(std::string(29, ' '), shell::loop.contestMode ? 10 : 11, 51, shell::colours.mainColor);
  }
}

void distanceToRecord(const PrefixLibRecord& rec) {
  if (rec.isDeleted() || rec.get(pl::latitude).empty() || rec.get(pl::longitude).empty()) {
    found.TargetLatitude.clear();
    found.TargetLongitude.clear();
    DISTANCEUNKNOWN();
    return;
  }
  DISTANCEHEADING(static_cast<float>(VAL(rec.raw(pl::latitude))), static_cast<float>(VAL(rec.raw(pl::longitude))));
  found.TargetLatitude = std::string(rec.raw(pl::latitude));
  found.TargetLongitude = std::string(rec.raw(pl::longitude));
}

void DISTANCEUNKNOWN() {
  found.HeadingDegrees = 0;
  found.ReverseHeading = 0;
  found.HeadingText.clear();
  found.DistanceKm = 0;
  found.DistanceText.clear();
  showDistance(" (?)", " (?)", "(?)");
}

}  // namespace zol::logbook
