#include "station/rotator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/location.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "common/console_kit.h"
#include "platform/console/console.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "platform/files/files.h"
#include "shell/fieldeditor.h"
#include "shell/listkey.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/setup.h"
#include "station/station.h"

namespace zol::station {

namespace {

constexpr int MAX_ROT_LINES = 10;
constexpr char DEGREE_SIGN = '\xF8';  // in the console's code page

// A line of a .ROT file: one with a comment ("!" from the second column) is cut before
// it, trimmed and upper-cased; any other is taken exactly as it stands.
std::string rotLine(std::string line) {
  const std::size_t bang = line.find('!', 1);
  if (bang == std::string::npos) return line;
  return UCASE(TRIM(line.substr(0, bang)));
}

std::string controlCodes(std::string text, bool answerMark) {
  for (char& c : text) {
    if (c == '^') c = '\r';
    else if (answerMark && c == '_') c = '\x02';
  }
  return text;
}

// Overwrites up to `width` characters of `command` from the 1-based `position` with
// `text`; the command keeps its length.
void overwrite(std::string& command, std::int32_t position, std::size_t width, const std::string& text) {
  if (position < 1 || static_cast<std::size_t>(position) > command.size()) return;
  const std::size_t at = static_cast<std::size_t>(position - 1);
  const std::size_t n = std::min({width, text.size(), command.size() - at});
  command.replace(at, n, text.substr(0, n));
}

// The port the rotator talks over: the rig's when it is on the rig's COM port, else its own.
serial::Port* rotorPort() {
  const int device = devices.RotorDevice;
  if ((device == ROTOR1 || device == ROTOR2) && onRigPort(devices.DeviceTable[static_cast<std::size_t>(device)].com))
    return devices.RigPortFile > 0 ? SERIALPORT(devices.RigPortFile) : nullptr;
  return devices.RotorPortFile > 0 ? SERIALPORT(devices.RotorPortFile) : nullptr;
}

bool isArswin() {
  const int device = devices.RotorDevice;
  if (device != ROTOR1 && device != ROTOR2) return false;
  return UCASE(TRIM(devices.DeviceTable[static_cast<std::size_t>(device)].type)) == "ARSWIN";
}

}  // namespace

std::optional<std::int32_t> typedBearing(const std::string& text) {
  const std::string digits = TRIM(text);
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::int32_t degrees = VALINT32(digits);
  if (degrees > 359) return std::nullopt;
  return degrees;
}

RotorDescription parseRotorDescription(std::string_view content) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < content.size() && lines.size() < MAX_ROT_LINES) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string line(content.substr(pos, end - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(rotLine(std::move(line)));
    pos = end + 1;
  }
  lines.resize(MAX_ROT_LINES);
  const auto number = [&](int n) { return VALINT32(lines[static_cast<std::size_t>(n - 1)]); };
  RotorDescription d;
  d.driveCommand = controlCodes(lines[1], true);
  d.bearingPosition = number(3);
  d.bearingWidth = number(4);
  d.bearingScale = VAL(lines[4]);
  d.executeCommand = controlCodes(lines[5], false);
  d.stopCommand = controlCodes(lines[6], false);
  d.stopPatchPosition = number(8);
  d.stopPatchLength = number(9);
  d.stopPatchValue = number(10);
  return d;
}

std::string rotorDriveCommand(const RotorDescription& d, std::int32_t bearing, std::int32_t offset, std::int32_t* sent) {
  std::int32_t b = offset + bearing;
  if (b > 359) b -= 360;
  else if (b < 0) b += 360;
  std::string parameter;
  std::size_t width = static_cast<std::size_t>(std::max(d.bearingWidth, 0));
  if (d.bearingWidth < 2) {
    // The one-byte form: the bearing scaled into a byte.
    width = 1;
    if (d.bearingScale > 0 && d.bearingScale < 1) {
      b = static_cast<std::int32_t>(std::lround(d.bearingScale * b));
      parameter = std::string(1, static_cast<char>(b & 0xFF));
    }
  } else {
    parameter = NUMTEXT(b);
    if (parameter.size() < 3) parameter.insert(0, 3 - parameter.size(), '0');
  }
  if (sent) *sent = b;
  std::string command = d.driveCommand;
  overwrite(command, d.bearingPosition, width, parameter);
  return command;
}

std::string rotorStopCommand(const RotorDescription& d) {
  std::string command = d.stopCommand;
  // The patch never reaches beyond the command, whatever length the file asks for.
  const std::size_t size = command.size();
  if (d.stopPatchPosition > 0 && d.stopPatchLength > 0 && static_cast<std::size_t>(d.stopPatchPosition) <= size) {
    const std::size_t at = static_cast<std::size_t>(d.stopPatchPosition - 1);
    const std::size_t n = std::min(static_cast<std::size_t>(d.stopPatchLength), size - at);
    command.replace(at, n, std::string(n, static_cast<char>(d.stopPatchValue & 0xFF)));
  }
  return command;
}

std::string rotorDescriptionFault(const RotorDescription& d) {
  if (d.stopPatchPosition <= 0 || d.stopPatchLength <= 0) return {};
  // A patch that runs past the command's end overwrites what lies in it; one that starts
  // beyond it has nothing to overwrite.
  const std::int64_t size = static_cast<std::int64_t>(d.stopCommand.size());
  if (d.stopPatchPosition > size)
    return "its stop command (line 7) has " + std::to_string(size) + " characters, but line 8 patches it from character " +
           std::to_string(d.stopPatchPosition) + ".";
  if (d.stopPatchValue < 0 || d.stopPatchValue > 255)
    return "line 10 (" + std::to_string(d.stopPatchValue) + ") is no character code from 0 to 255.";
  return {};
}

void LOADROTORFILE(const std::string& path) {
  std::string content;
  if (!fs::readAll(fs::resolve(path), content)) return;
  const RotorDescription description = parseRotorDescription(content);
  if (const std::string fault = rotorDescriptionFault(description); !fault.empty()) {
    // Nothing of the file is used: no command of it goes to the rotator.
    rotorDescription = RotorDescription{};
    rig.RotatorOn = 0;
    prompt::error("The rotator file " + path + " is not usable:\\n" + fault);
    return;
  }
  rotorDescription = description;
  std::string model = FILENAMEONLY(path);
  if (const std::size_t point = model.rfind('.'); point != std::string::npos) model.erase(point);
  rig.RotatorModel = model;
  rig.RotatorOn = FLAG(UCASE(path).find("NONE") == std::string::npos);
  if (devices.CurrentStation == 2) devices.RotorDevice = ROTOR2;
  else if (devices.RigOn) devices.RotorDevice = ROTOR1;
}

void ROTATORDRIVE(std::int32_t bearing) {
  const int device = devices.RotorDevice;
  if (device != ROTOR1 && device != ROTOR2) return;
  const int station = device == ROTOR1 ? 1 : 2;
  if (isArswin()) {
    // The outside rotator program has no counterpart here.
    prompt::error("ARS Program not found");
    return;
  }
  serial::Port* port = rotorPort();
  if (port == nullptr) {
    prompt::error("No Rotator Available");
    return;
  }
  const RotorDescription& d = rotorDescription;
  const std::string command = rotorDriveCommand(d, bearing, devices.RotatorOffset[static_cast<std::size_t>(station)]);
  (void)port->write(command.data(), command.size(), 1000);
  if (!d.executeCommand.empty()) {
    DELAYMILLISEC(250);
    (void)port->write(d.executeCommand.data(), d.executeCommand.size(), 1000);
  }
  if (d.driveCommand.find('\x02') != std::string::npos) {
    DELAYMILLISEC(250);
    char answer[50];
    (void)port->read(answer, sizeof answer, 0);
  }
}

void ROTATORSTOP() {
  if (!rig.RotatorOn || isArswin()) return;
  serial::Port* port = rotorPort();
  if (port == nullptr) return;
  const std::string command = rotorStopCommand(rotorDescription);
  if (!command.empty()) (void)port->write(command.data(), command.size(), 1000);
}

bool rotatorInUse() {
  const int device = devices.RotorDevice;
  if ((device != ROTOR1 && device != ROTOR2) || !rig.RotatorOn) return false;
  return UCASE(TRIM(devices.DeviceTable[static_cast<std::size_t>(device)].type)) != "NONE";
}

void ROTATORMENU() {
  DELAYMILLISEC(250);
  const std::int16_t colour = shell::colours.boxColor;
  BOX("Rotator Control", 47, 79, 3, 15, colour, colour);
  const auto heading = [](std::int32_t degrees) { return " " + NUMTEXT(degrees) + DEGREE_SIGN; };
  // The long path is always the short one turned half round: with no station on the
  // screen (heading 0) it is 180, not the 0 a cleared screen leaves in the reverse heading.
  const std::int32_t shortPath = logbook::found.HeadingDegrees;
  const std::int32_t longPath = shortPath > 180 ? shortPath - 180 : shortPath + 180;
  MHPRNTNT("<F1>  Drive Rotator to" + heading(shortPath), 5, 50, colour);
  MHPRNTNT("<F2>  Drive Rotator to" + heading(longPath), 7, 50, colour);
  MHPRNTNT(std::string("<F3>  Drive to 0-359") + DEGREE_SIGN, 9, 50, colour);
  MHPRNTNT("<F4>  Drive to GRID ", 11, 50, colour);
  MHPRNTNT("<Esc> Cancel", 13, 50, colour);
  PLOCATE(1, 80);
  CursorOff();
  // The tick goes on while the box waits (the clock, the rig poll) but draws nothing into
  // it or its shadow: the rig line and the band plan of the logging screen lie under it.
  const shell::BoxKeptFromTick kept(3, 47, 16, 80);
  const bool holdTick = shell::loop.contestMode && shell::loop.ScreenState != shell::SCREEN_ROTATOR_FROM_SPOTS;
  if (holdTick) shell::loop.tickHoldOff = 99999999;

  std::int16_t row = 5, key = 0, overflow = 0;
  shell::LISTKEY(5, 2, 11, row, key, overflow);
  // Enter (or a second click) on a row is that row's key.
  if (key == 13) key = static_cast<std::int16_t>(59 + (row - 5) / 2);
  // A field of the box is drawn in the edit colour, so that it shows where the typing
  // goes; the caller's choice of highlight comes back with the box closed.
  const bool highlightBefore = shell::editor.editHighlight;
  // The first key typed takes the place of the whole text, whatever the keyboard setting:
  // a bearing or grid typed over part of the one shown (the bearing refused, the QSO's
  // grid) would leave its tail behind ("0" over "360" is 060).
  const auto editedField = [](int fieldRow, int column, std::string& text) {
    shell::editor.ActionCode = 1;
    shell::editor.editHighlight = true;
    {
      const shell::FirstKeyReplaces replaces;
      shell::EDITFIELD(fieldRow, column, text);  // the field shows the cursor while it is edited
    }
    CursorOff();
    // A program being ended closes the field as Esc does: nobody is there to type another.
    if (shell::loop.quitFlag || console::current().shuttingDown()) return false;
    return shell::editor.ActionCode <= 9000;  // above 9000: left with Esc
  };
  switch (key) {
    case 59: ROTATORDRIVE(shortPath); break;
    case 60: ROTATORDRIVE(longPath); break;
    case 61: {
      // Only a bearing typed turns the antenna: an empty field is a cancelled one, and a
      // text that is no bearing is refused and asked again, never sent.
      std::string bearing = "   ";
      std::optional<std::int32_t> degrees;
      while (editedField(9, 72, bearing) && !TRIM(bearing).empty()) {
        degrees = typedBearing(bearing);
        if (degrees) break;
        prompt::error("A bearing is a number of degrees from 0 to 359.");
        bearing = PADRIGHT(bearing, 3);
      }
      if (degrees) ROTATORDRIVE(*degrees);
      else ROTATORSTOP();
      break;
    }
    case 62: {
      // A grid that is no locator gives no heading: it is refused and asked again, so
      // that the antenna never turns to the heading of the station before. Only an empty
      // field is a cancelled one: a locator typed too short (FN3) is refused as well.
      std::string grid = PADRIGHT(logbook::screenQso().get(qso::grid), 6);
      bool turned = false;
      while (editedField(11, 70, grid) && !TRIM(grid).empty()) {
        const std::string locator = UCASE(TRIM(grid));
        if (validGrid(LEFT(locator, locator.size() >= 6 ? 6 : 4))) {
          logbook::GRIDTOLATLON(locator);
          ROTATORDRIVE(logbook::found.HeadingDegrees);
          turned = true;
          break;
        }
        prompt::error(locator + " is no grid locator (such as FN31 or FN31PR).");
        grid = PADRIGHT(grid, 6);
      }
      if (!turned) ROTATORSTOP();
      break;
    }
    default: ROTATORSTOP(); break;
  }
  shell::editor.editHighlight = highlightBefore;
  if (holdTick) shell::loop.tickHoldOff = 0;
}

}  // namespace zol::station
