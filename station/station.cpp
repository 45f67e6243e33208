#include "station/station.h"

#include <algorithm>

#include "common/basic.h"
#include "common/files.h"
#include "platform/files/files.h"
#include "station/state.h"

namespace zol::station {

namespace {

// The lines of a text file; false when it cannot be read.
bool readLines(const std::string& path, std::vector<std::string>& lines) {
  std::string content;
  if (!fs::readAll(path, content)) return false;
  lines.clear();
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line(content, pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return true;
}

constexpr std::int32_t FIRST_PORT_FILE = 30;

}  // namespace

void resetState() {
  DeviceTable = {};
  CurrentStation = 1;
  RigOn = 0;
  StationTwoFlag = 0;
  CurrentRigType.clear();
  RigPortFile = RotorPortFile = TncPortFile = 0;
  RotorDevice = 0;
  KeyerPortChoice = 0;
  WinKeyInUse = 0;
  VoiceKeyerStation = 0;
  TncOn = 0;
  PortsReopenRequest = 0;
  KeyerPortAddress = {};
  VoicePortAddress = {};
  RotatorOffset = {};
  AntennaPort = {};
  AntennaType = {};
  WinKeyDefaults = -1;
  WinKeySoftwareSpeed = 0;
  KeyerWeight = KeyerCalibration = KeyerPriority = 0;
  KeyerSpeed = 22;
  WinKeyNewSpeed = 0;
  KachinaRig = PegasusRig = ManualPolling = 0;
  RigName = "NONE";
  RotatorOn = 0;
  RotatorModel.clear();
  CwMemoryLines.clear();
  KeyerInitCode = 0;
}

void LOADRIGFILE(const std::string& path) {
  std::vector<std::string> lines;
  if (!readLines(path, lines)) {
    if (showStationError) showStationError("Could not open " + path);
    return;
  }
  RigName = lines.empty() ? std::string() : TRIM(lines[0]);
  const std::string name = UCASE(RigName);
  KachinaRig = FLAG(name.find("KACH") != std::string::npos);
  PegasusRig = FLAG(name.find("PEGA") != std::string::npos);
  ManualPolling = FLAG(lines.size() > 1 && !lines[1].empty() && lines[1][0] == 'M');
}

void LOADROTORFILE(const std::string& path) {
  std::vector<std::string> lines;
  if (!readLines(path, lines)) return;
  RotatorModel = lines.empty() ? FILENAMEONLY(path) : TRIM(lines[0]);
  RotatorOn = FLAG(UCASE(RotatorModel).find("NONE") == std::string::npos);
}

void WINKEYKEYER(std::int32_t code) { KeyerInitCode = code; }

void BUILTINKEYER(std::int32_t code) { KeyerInitCode = code; }

void LOADCWMEMORIES() {
  std::vector<std::string> lines;
  if (readLines(programFolder() + "KEYER/KEYER.DAT", lines)) {
    CwMemoryLines = std::move(lines);
  } else {
    CwMemoryLines.clear();
  }
}

std::int32_t reservePortFile() {
  return std::max({FIRST_PORT_FILE, RigPortFile + 1, RotorPortFile + 1, TncPortFile + 1});
}

void OPENCOMPORT(std::int16_t& device) {
  if (device == TNC && TncPortFile == 0) TncPortFile = reservePortFile();
  PortsReopenRequest = 0;
}

}  // namespace zol::station
