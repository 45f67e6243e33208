#include "logbook/states.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/location.h"
#include "contest/state.h"
#include "logbook/neighbours.h"
#include "logbook/state.h"
#include "platform/files/text_file.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

namespace pl = prefixlib;

bool hook(const std::function<bool()>& f) { return f && f(); }

void printAt(const std::string& text, int row, int column, int colour = 0) {
  if (neighbours.print) neighbours.print(text, row, column, colour);
}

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

// The distance and heading lines of the lower panel.
void showDistance(const std::string& distance, const std::string& heading, const std::string& localTime) {
  const bool editing = hook(neighbours.editByNumber) || hook(neighbours.editFromNetList);
  if (shell::contestMode && !editing) printAt(CurrentCountry, 11, 58);
  if (shell::AwardView < 4) {
    std::string label = distance.size() > 18 ? "Dist =" : "Distance =";
    printAt(LEFT(label + distance + std::string(6, ' '), 28), 23, 52);
    printAt("Beam Heading =" + heading, 24, 52);
    printAt("Local STANDARD Time = " + localTime, 22, 52);
  } else if (!hook(neighbours.editFromNetList) && !hook(neighbours.labelPrinting) &&
             !hook(neighbours.editByNumber) && !hook(neighbours.editFromPane)) {
    printAt(LEFT(" Beam Heading =" + heading + "    ", 29), shell::contestMode ? 10 : 11, 51, shell::Color2);
  }
}

}  // namespace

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
  file.close();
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
  QsoRecord& q = QsoBuffer[screenSlot];
  StateKey = q.get(qso::state);
  name.clear();
  const bool fillMode = hook(neighbours.fillEmptyFieldsMode);
  for (const StatesLibEntry& e : readStatesLib()) {
    if (StateKey.find(e.code) == std::string::npos) continue;
    if (q.get(qso::grid).size() < 4) {
      TargetLatitude = e.latitude;
      TargetLongitude = e.longitude;
    }
    if (e.code.size() < 2) continue;
    // Only the state found lends its time offset to the record buffer.
    PrefixRecordBuffer.set(pl::utcOffset, e.utcOffset);
    name = e.name;
    if (!fillMode) DISTANCEHEADING(static_cast<float>(VAL(e.latitude)), static_cast<float>(VAL(e.longitude)));
    PrefixRecordBuffer.set(pl::cqZone, e.zone);
    if (q.get(qso::cqZone).empty()) {
      // A state in several zones does not tell the zone.
      bool several = e.zone.find('/') != std::string::npos || e.zone.find('-') != std::string::npos;
      q.set(qso::cqZone, several ? "" : LEFT(e.zone, 2));
    }
    if (!fillMode && !shell::contestMode && !hook(neighbours.labelPrinting))
      printAt(std::string(q.raw(qso::cqZone)), 15, 61, shell::Color1);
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
  PrefixRecordBuffer.set(pl::latitude, lat);
  PrefixRecordBuffer.set(pl::longitude, lon);
  DISTANCEHEADING(static_cast<float>(latitude), static_cast<float>(longitude));
  TargetLatitude = lat;
  TargetLongitude = lon;

  if (shell::AwardView < 4 && shell::BottomWindowMode == 6) {
    const std::string call = QsoBuffer[screenSlot].get(qso::callsign);
    printAt((call.empty() ? std::string() : call + " - ") + "Grid = " + g + std::string(6, ' '), 21, 52);
    LastGrid = g;
  }
}

void DISTANCEHEADING(float latitude, float longitude) {
  constexpr double d = 180.0 / std::numbers::pi;  // degrees per radian
  const double hlat = VAL(shell::MyLatitude) / d;
  const double hlon = VAL(shell::MyLongitude);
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
  HeadingDegrees = static_cast<std::int16_t>(heading);
  ReverseHeading = static_cast<std::int16_t>(heading > 180 ? heading - 180 : heading + 180);
  HeadingText = STR(heading);

  const double degrees = arc * d;
  const auto km = static_cast<std::int16_t>(std::lround(111.11 * degrees));
  const auto mi = static_cast<std::int16_t>(std::lround(69.04 * degrees));
  DistanceKm = km;
  DistanceText = STR(static_cast<int>(km)) + " km /" + STR(static_cast<int>(mi)) + " mi";

  std::string localTime = "(?)";
  const std::string offset = PrefixRecordBuffer.get(pl::utcOffset);
  if (!offset.empty()) {
    localTime = LEFT(TIMEFORMAT(SERIALTOTIME(shell::ProgramUtc + VAL(offset) / 24.0)), 5);
  }
  showDistance(DistanceText, HeadingText + kDegree + " (" + NUMTEXT(static_cast<int>(ReverseHeading)) + kDegree + ")  ",
               localTime);
}

void DISTANCEUNKNOWN() {
  HeadingDegrees = 0;
  ReverseHeading = 0;
  HeadingText.clear();
  DistanceKm = 0;
  DistanceText.clear();
  showDistance(" (?)", " (?)", "(?)");
}

}  // namespace zol::logbook
