#include "station/station.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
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

// What the keyer library's reader thread hands to the main thread: it only stores into
// these, and the tick applies them to the shared values on the main thread.
struct WinKeyMailbox {
  std::atomic<std::int32_t> speed{0};        // a new speed-pot value, 0 none
  std::atomic<bool> idle{false};             // the keyer reported idle
  std::atomic<std::int32_t> echo{-1};        // the last echoed character, -1 none
  std::atomic<std::int32_t> lastPot{0};      // the last pot value taken
  std::atomic<bool> busy{false};             // mirrors of the main thread's values
  std::atomic<bool> softwareSpeed{false};
};

WinKeyMailbox& mailbox() {
  static WinKeyMailbox box;
  return box;
}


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
  RigPortUnavailable = 0;
  RigIdNumber = 0;
  RigTransmitting = 0;
  RigLastStatus.clear();
  ReceiveVfoText = "VFO A";
  OtherVfoLetter = "B";
  OtherVfoFrequency.clear();
  RigConnected = RigOffline = 0;
  RigModeSet.clear();
  RigFrequencySet.clear();
  AntennaSwitchText.clear();
  LastBandOutputFrequency.clear();
  RigPollRefresh = 0;
  RigDebug = 0;
  winKeyBusy = 0;
  WinKeyLastPot = 0;
  WinKeyEcho = 0;
  WinKeyMailbox& box = mailbox();
  box.speed = 0;
  box.idle = false;
  box.echo = -1;
  box.lastPot = 0;
  box.busy = false;
  box.softwareSpeed = false;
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

void POLLRIG() {}
void POLLKACHINA() {}
void POLLPEGASUS() {}

void SETRIGMODE(const std::string& mode) { RigModeSet = mode; }
void SETRIGFREQ(const std::string& frequency) { RigFrequencySet = frequency; }

void BANDOUTPUT(const std::string& frequency) { LastBandOutputFrequency = frequency; }

void OPENPORTDRIVER(std::int32_t& handle, const std::string& settingsPath) {
  if (handle > 0) return;
  handle = 0;
  if (showStationError)
    showStationError("The port driver for band data and CW keying on the parallel port\n"
                     "is not available in this version.");
  SETINI(settingsPath, "General", "VXD Init", "FAIL");
}

void REOPENPORTS() {
  const std::int16_t station = StationTwoFlag ? 2 : 1;
  std::int16_t keyer = static_cast<std::int16_t>(station == 2 ? CW2 : CW1);
  if (KeyerPortChoice > 0) OPENCOMPORT(keyer);
  if (RotorDevice > 0) {
    std::int16_t rotor = RotorDevice;
    OPENCOMPORT(rotor);
  }
  const std::string rigType = UCASE(TRIM(DeviceTable[static_cast<std::size_t>(station)].type));
  RigOn = FLAG(!rigType.empty() && rigType != "NONE");
  if (RigOn) {
    std::int16_t rig = station;
    OPENCOMPORT(rig);
  }
  if (TncOn) {
    std::int16_t tnc = TNC;
    OPENCOMPORT(tnc);
  }
  WinKeyInUse = FLAG(KeyerPortChoice > 5);
  PortsReopenRequest = 0;
}

void WINKEYSTATUS(std::int32_t kind, std::int32_t value) {
  WinKeyMailbox& box = mailbox();
  if (kind == 2) {
    if (box.softwareSpeed.load()) return;
    const std::int32_t wpm = value & 0x7F;
    if (wpm < 5 || wpm > 65) return;
    if (!box.busy.load() && std::abs(wpm - box.lastPot.load()) <= 2) return;
    box.lastPot.store(wpm);
    box.speed.store(wpm);
  } else if (kind == 1) {
    if (value == 0 || value == 6) box.idle.store(true);
  } else if (kind == 3) {
    box.echo.store(value);
  }
}

void WINKEYTAKESTATUS() {
  WinKeyMailbox& box = mailbox();
  if (box.idle.exchange(false)) winKeyBusy = 0;
  if (const std::int32_t wpm = box.speed.exchange(0); wpm > 0) {
    KeyerSpeed = static_cast<std::int16_t>(wpm);
    WinKeyLastPot = static_cast<std::int16_t>(wpm);
    WinKeyNewSpeed = -1;
  }
  if (const std::int32_t echo = box.echo.exchange(-1); echo >= 0) WinKeyEcho = echo;
  box.busy.store(winKeyBusy != 0);
  box.softwareSpeed.store(WinKeySoftwareSpeed != 0);
}

std::int32_t wkSetCallback() {
  if (!keyerLink.setCallback) return 0;
  return keyerLink.setCallback([](std::int32_t kind, std::int32_t value) { WINKEYSTATUS(kind, value); });
}
std::int32_t wkClose() { return keyerLink.close ? keyerLink.close() : -9; }
std::int32_t wkWpm(std::int32_t wpm) { return keyerLink.wpm ? keyerLink.wpm(wpm) : -9; }
std::int32_t wkClearBuffer() { return keyerLink.clearBuffer ? keyerLink.clearBuffer() : -9; }

}  // namespace zol::station
