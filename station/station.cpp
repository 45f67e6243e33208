#include "station/station.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "platform/files/files.h"
#include "common/fileio.h"
#include "common/timing.h"
#include "shell/state.h"
#include "station/cat.h"
#include "station/keyerscreen.h"
#include "station/portlines.h"
#include "station/rigfile.h"
#include "station/state.h"
#include "logbook/state.h"
#include "common/prompt.h"

namespace zol::station {

std::int32_t CWKEYERREADY() {
  if (devices.VoiceKeyerStation <= 0) return 0;
  const std::string mode = LEFT(std::string(logbook::screenQso().raw(qso::mode)), 4);
  if (mode.find("CW") == std::string::npos || devices.KeyerPortChoice == 0) return -1;
  return 0;
}

std::int32_t voiceKeyerStation() {
  const int current = devices.CurrentStation == 2 ? 2 : 1;
  if (VAL(devices.VoicePortAddress[static_cast<std::size_t>(current)]) > 0) return current;
  return VAL(devices.VoicePortAddress[1]) > 0 ? 1 : 0;
}

void resetState() {
  devices = StationDevices{};
  keyer = KeyerState{};
  rig = RigState{};
  rigDescription = RigDescription{};
  poll = RigPoll{};
  resetPortLineState();
  memories = MemoryState{};
  winKey = WinKeyState{};
  resetWinKeyMailbox();
}

void LOADRIGFILE(const std::string& path) {
  std::string content;
  if (!fs::readAll(fs::resolve(path), content)) {
    prompt::error("Could not open " + path);
    return;
  }
  const std::size_t station = devices.CurrentStation == 2 ? 2 : 1;
  rigDescription = parseRigDescription(content, devices.DeviceTable[station].com);
  const RigDescription& d = rigDescription;
  rig.RigName = d.rigName;
  rig.KachinaRig = FLAG(d.kachina);
  rig.PegasusRig = FLAG(d.pegasus);
  rig.ManualPolling = FLAG(d.manualRead);
  rig.RigIdNumber = 0;
  poll.needsInit = true;
  // An identification or an exchange of the rig before is over.
  poll.identifying = poll.otherVfoWanted = poll.awaitingOtherVfo = false;
}


std::int32_t reservePortFile() {
  // FREEFILE hands out the same numbers: a number another file holds is never taken (the
  // port's open would close that file), nor one another port keeps while it is closed.
  for (std::int32_t n = FIRST_FREE_FILE; n <= MAX_FILE_NUMBER; ++n) {
    if (FILEISOPEN(n)) continue;
    if (n == devices.RigPortFile || n == devices.RotorPortFile || n == devices.TncPortFile || n == keyer.keyerComFile)
      continue;
    return n;
  }
  return 0;
}

void closePortFile(std::int32_t number) {
  if (number > 0 && SERIALPORT(number)) CLOSEFILE(number);
}

void takePortFile(std::int32_t& file) {
  // While the port was closed its number was free in the file table, and another file may
  // have been opened under it since: the port then moves to a number of its own.
  if (file == 0 || (FILEISOPEN(file) && !SERIALPORT(file))) file = reservePortFile();
  else CLOSEFILE(file);
}

bool onRigPort(const std::string& com) {
  const DeviceSettings& rigDevice = devices.DeviceTable[devices.CurrentStation == 2 ? 2 : 1];
  const std::string type = UCASE(TRIM(rigDevice.type));
  if (type.empty() || type == "NONE" || rigDescription.kachina || rigDescription.pegasus) return false;
  const std::string port = TRIM(com);
  return !port.empty() && port == TRIM(rigDevice.com);
}

namespace {

const char* const DEVICE_NAMES[DEVICE_COUNT] = {"", "Rig 1", "Rig 2", "TNC", "Rotor 1", "Rotor 2", "CW 1", "CW 2"};

serial::Parity parityOf(const std::string& text) {
  switch (UCASE(LTRIM(text)).c_str()[0]) {
    case 'N': return serial::Parity::None;
    case 'O': return serial::Parity::Odd;
    case 'E': return serial::Parity::Even;
    case 'M': return serial::Parity::Mark;
    case 'S': return serial::Parity::Space;
    default: return serial::Parity::Keep;
  }
}

// The settings of a device applied to its open port; the error number when the driver
// refuses them, else 0.
int applyLine(int device, serial::Port& port) {
  const DeviceSettings& s = devices.DeviceTable[static_cast<std::size_t>(device)];
  serial::LineSettings line;
  const double baud = VAL(s.baud);
  line.baud = baud >= 1 && baud <= 4000000 ? static_cast<std::uint32_t>(baud) : 0;
  line.dataBits = VALINT32(s.data);
  line.parity = parityOf(s.parity);
  line.stopBits = VAL(s.stop) == 1 ? 1 : 2;
  const bool rigDevice = device == RIG1 || device == RIG2;
  const bool rts = !(rigDevice && UCASE(TRIM(s.rts)) == "OFF");
  const bool dtr = !(rigDevice && UCASE(TRIM(s.dtr)) == "OFF");
  if (!port.apply(line)) return errno != 0 ? errno : EINVAL;
  (void)port.setModemLines(dtr, rts);  // best effort: a line without modem lines ignores it
  return 0;
}

void portFailed(int device, std::int32_t& file, const std::string& path, serial::OpenStatus status, int error) {
  const DeviceSettings& s = devices.DeviceTable[static_cast<std::size_t>(device)];
  const std::string com = TRIM(s.com);
  const std::string name = DEVICE_NAMES[device];
  const bool rigDevice = device == RIG1 || device == RIG2;
  // Only a TNC that is on holds its port: a rig on the port of a TNC switched off is told
  // the port's own problem.
  if (rigDevice && !com.empty() && com == TRIM(devices.DeviceTable[TNC].com) && devices.TncOn) {
    prompt::error("RIG and TNC cannot use the same COM port. \\nPlease return to SETUP menu to change it.");
  } else if (path.empty()) {
    prompt::error("No COM port is set for " + name + ".\\n\\nChoose one with COM Port in the Setup menu.");
  } else if (status == serial::OpenStatus::Failed) {
    prompt::error("Problem opening port COM" + com + " (" + path + ")\\n(Error Code" + STR(static_cast<std::int64_t>(error)) +
                  ") for " + name + "\\n\\n" + portProblem(path, status, error));
  } else {
    prompt::error("Problem opening port COM" + com + " (" + path + ") for " + name + ".\\n\\n" +
                  portProblem(path, status, error));
  }
  if (rigDevice) {
    rig.RigPortUnavailable = -1;
    rig.RigConnected = 0;
    poll.needsInit = false;
  } else if (device == ROTOR1 || device == ROTOR2) {
    rig.RotatorOn = 0;
  } else if (device == TNC) {
    devices.TncOn = 0;
  }
  CLOSEFILE(file);
}

}  // namespace

std::string comDevice(int com) { return serial::comDevicePath(com, configuredSerialDevice(com)); }

std::string portProblem(const std::string& path, serial::OpenStatus status, int error) {
  switch (status) {
    case serial::OpenStatus::NotFound:
      return "There is no device " + path + ": is the interface plugged in?\\n"
             "The COM Port list of the Setup menu shows the serial devices found.";
    case serial::OpenStatus::Denied: {
      std::string group = serial::deviceGroup(path);
      if (group.empty() || group == "root") group = "dialout";
      return "Permission denied: your user may not open " + path + ".\\nAdd your user to the group " + group +
             " (sudo adduser $USER " + group + ")\\nand log in again.";
    }
    case serial::OpenStatus::Busy:
      return "The port appears to be already in use by another program.";
    case serial::OpenStatus::Opened:
      return "The port " + path + " may be in use by another program.";
    case serial::OpenStatus::Failed:
      break;
  }
  return error != 0 ? path + ": " + serial::errorText(error) + "." : "The port " + path + " could not be set up.";
}

void OPENCOMPORT(std::int16_t& device) {
  devices.PortsReopenRequest = 0;
  if (device < RIG1 || device > CW2) return;
  const DeviceSettings& s = devices.DeviceTable[static_cast<std::size_t>(device)];
  const std::string type = UCASE(TRIM(s.type));
  if (type == "NONE" || type == "ARSWIN" || device >= CW1) return;
  std::int32_t* file = nullptr;
  if (device == RIG1 || device == RIG2) {
    if (rigDescription.kachina || rigDescription.pegasus) return;
    file = &devices.RigPortFile;
  } else if (device == ROTOR1 || device == ROTOR2) {
    if (onRigPort(s.com)) {
      // It talks through the rig's port; a port of its own from before is let go.
      closePortFile(devices.RotorPortFile);
      return;
    }
    file = &devices.RotorPortFile;
  } else {
    file = &devices.TncPortFile;
  }
  takePortFile(*file);

  const std::int32_t com = VALINT32(TRIM(s.com));
  const std::string path = com > 0 ? comDevice(com) : std::string();
  int error = 0;
  serial::OpenStatus status = com > 0 ? OPENSERIAL(*file, path, &error) : serial::OpenStatus::NotFound;
  if (status == serial::OpenStatus::Opened) {
    if (serial::Port* port = SERIALPORT(*file)) error = applyLine(device, *port);
    if (error != 0) status = serial::OpenStatus::Failed;
  }
  if (status != serial::OpenStatus::Opened) {
    portFailed(device, *file, path, status, error);
    return;
  }
  if (device == RIG1 || device == RIG2) {
    rig.RigPortUnavailable = 0;
    rig.RigConnected = -1;
  } else if (device == TNC) {
    devices.TncOn = -1;  // switched off by a port that failed before
  }
}

bool rigReadOnRequest() { return rig.ManualPolling != 0; }

void POLLKACHINA() { pollKachina(false); }
void POLLPEGASUS() { pollPegasus(false); }



void REOPENPORTS() {
  shell::loop.tickHoldOff = 99999;
  devices.WinKeyInUse = 0;
  const std::int16_t station = devices.CurrentStation == 2 ? 2 : 1;
  if (devices.KeyerPortChoice >= CW1) {
    std::int16_t keyerDevice = devices.KeyerPortChoice;
    OPENCOMPORT(keyerDevice);  // the keyer library holds a WinKey's port itself
    devices.WinKeyInUse = -1;
  } else if (devices.KeyerPortChoice >= 1 && !rigDescription.manualRead) {
    std::int16_t choice = devices.KeyerPortChoice;
    OPENKEYERPORT(choice);
    DELAYMILLISEC(10);
  }
  if ((devices.KeyerPortChoice < 1 || devices.KeyerPortChoice >= CW1) && keyer.keyerComFile > 0) {
    // No built-in keyer any more: the serial port it held is free for the other devices.
    closePortFile(keyer.keyerComFile);
    keyer.keyerComFile = 0;
  }
  if (rig.RotatorOn && devices.RotorDevice > 0) {
    std::int16_t rotor = devices.RotorDevice;
    OPENCOMPORT(rotor);
    DELAYMILLISEC(10);
  }
  const std::string rigType = UCASE(TRIM(devices.DeviceTable[static_cast<std::size_t>(station)].type));
  if (!rigType.empty() && rigType != "NONE") devices.RigOn = -1;
  else if (devices.AntennaPort[static_cast<std::size_t>(station)] <= 0) devices.RigOn = 0;
  std::int16_t rigDevice = station;
  if (devices.RigPortJustOpened != rigDevice) {
    OPENCOMPORT(rigDevice);
    DELAYMILLISEC(10);
  }
  devices.RigPortJustOpened = 0;
  if (devices.TncOn) {
    std::int16_t tnc = TNC;
    OPENCOMPORT(tnc);
    DELAYMILLISEC(10);
  }
  devices.PortsReopenRequest = 0;
  shell::loop.tickHoldOff = 0;
}

namespace {

// A call of the keyer library, or "not open" while the library is not wired.
template <typename Call, typename... Args>
std::int32_t keyerCall(const Call& call, Args&&... args) {
  return call ? call(std::forward<Args>(args)...) : KEYER_NOT_OPEN;
}

}  // namespace

std::int32_t wkSetCallback() {
  if (!keyerLink.setCallback) return 0;
  return keyerLink.setCallback([](std::uint8_t kind, std::uint8_t value) -> std::int32_t {
    WINKEYSTATUS(kind, value);
    return 0;
  });
}
std::int32_t wkOpen(std::uint8_t& version, std::int32_t com) {
  if (keyerLink.setDevice) (void)keyerLink.setDevice(com, configuredSerialDevice(com));
  return keyerCall(keyerLink.open, version, com);
}
std::int32_t wkSendDefaults(const std::array<std::uint8_t, 15>& block) {
  return keyerCall(keyerLink.sendDefaults, block);
}
std::int32_t wkClose() {
  winKey.waitingText.clear();
  const std::int32_t result = keyerCall(keyerLink.close);
  // Closed, the keyer is no longer open: the next call of the keyer opens it again (and
  // tells when it cannot), whatever the reason for the close and whether a reopen failed.
  winKey.opened = false;
  // A closed keyer sends nothing more, and one that went away never says that it is
  // idle: a memory it was sending from the logging screen has ended.
  setWinKeyMemorySending(false);
  return result;
}
std::int32_t wkChar(std::int32_t c) { return keyerCall(keyerLink.character, c); }
std::int32_t wkMergeChar(std::int32_t a, std::int32_t b) { return keyerCall(keyerLink.mergeChar, a, b); }
std::int32_t wkWpm(std::int32_t wpm) { return keyerCall(keyerLink.wpm, wpm); }
std::int32_t wkWeight(std::int32_t weight) { return keyerCall(keyerLink.weight, weight); }
std::int32_t wkSetupSpeedPot(std::int32_t minimum, std::int32_t range, std::int32_t third) {
  return keyerCall(keyerLink.setupSpeedPot, minimum, range, third);
}
std::int32_t wkGetPot() { return keyerCall(keyerLink.getPot); }
std::int32_t wkPinConfig(std::int32_t value) { return keyerCall(keyerLink.pinConfig, value); }
std::int32_t wkClearBuffer() {
  winKey.waitingText.clear();
  return keyerCall(keyerLink.clearBuffer);
}
std::int32_t wkKey(std::int32_t down) { return keyerCall(keyerLink.key, down); }
std::int32_t wkSetFarnsworth(std::int32_t wpm) { return keyerCall(keyerLink.farnsworth, wpm); }
std::int32_t wkGetStatus() { return keyerCall(keyerLink.getStatus); }
std::int32_t wkXoff() { return keyerCall(keyerLink.xoff); }

}  // namespace zol::station
