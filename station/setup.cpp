#include "station/setup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "station/links.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::station {

namespace {

DeviceSettings& table(int device) { return devices.DeviceTable[static_cast<std::size_t>(device)]; }

void store(int device, const std::string& key, const std::string& value) {
  storeSetting(shell::settings.SettingsPath, deviceSection(device), key, value);
}

bool validDevice(int device) { return device >= RIG1 && device < DEVICE_COUNT; }

void cancelled() { shell::loop.cancelFlag = -1; }

// The position (1-based) of `value` among `items`, 0 when it is none of them;
// `firstLetter` compares only the first letters (the parity settings).
int positionOf(const std::vector<std::string>& items, const std::string& value, bool firstLetter = false) {
  const std::string v = UCASE(TRIM(value));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string item = UCASE(items[i]);
    if (firstLetter ? !v.empty() && item[0] == v[0] : item == v) return static_cast<int>(i) + 1;
  }
  return 0;
}

// A choice from a list opened on the item at `current` (1-based; 0 none); the item
// chosen, or nothing (the cancel flag set) when cancelled.
std::optional<std::string> pick(const std::string& title, const std::string& text, const std::vector<std::string>& items,
                                int current) {
  const int chosen = prompt::chooseFrom(text, title, items, current);
  if (chosen < 1 || chosen > static_cast<int>(items.size())) {
    cancelled();
    return std::nullopt;
  }
  return items[static_cast<std::size_t>(chosen - 1)];
}

// The label of a device in the Setup dialogs.
std::string deviceLabel(int device) {
  static const std::array<const char*, DEVICE_COUNT> labels{"", "RIG #1", "RIG #2", "TNC", "ROTATOR #1", "ROTATOR #2",
                                                           "WINKEY #1", "WINKEY #2"};
  return labels[static_cast<std::size_t>(device)];
}

// A line setting of devices 1 to 5: the choice is kept in the device table and written
// under `key`; Cancel keeps the value and sets the cancel flag.
void pickLineSetting(std::int16_t device, std::string& value, const std::string& key, const std::string& caption,
                     std::string DeviceSettings::*field, const std::vector<std::string>& items) {
  if (device < RIG1 || device > ROTOR2) {
    prompt::error("Undefined COM PORT!");
    return;
  }
  // The list opens on the value in use, or on its first item.
  const int current = std::max(positionOf(items, value, field == &DeviceSettings::parity), 1);
  const auto choice = pick(" " + deviceLabel(device), caption, items, current);
  if (!choice) return;
  value = *choice;
  table(device).*field = value;
  store(device, key, value);
}

// The port of a device and then, unless `lineSettings` is false, its line settings, each
// asked while no box before it was cancelled.
void askPort(std::int16_t& device, bool lineSettings = true) {
  std::string port = "COM" + TRIM(table(device).com);
  PICKCOMPORT(device, port);
  if (!lineSettings) return;
  if (!shell::loop.cancelFlag) PICKBAUD(device, table(device).baud);
  if (!shell::loop.cancelFlag) PICKDATABITS(device, table(device).data);
  if (!shell::loop.cancelFlag) PICKSTOPBITS(device, table(device).stop);
  if (!shell::loop.cancelFlag) PICKPARITY(device, table(device).parity);
}

}  // namespace

std::string deviceSection(int device) {
  static const std::array<const char*, DEVICE_COUNT> names{"", "Rig1", "Rig2", "TNC", "Rotor1", "Rotor2", "CW1", "CW2"};
  return validDevice(device) ? names[static_cast<std::size_t>(device)] : "";
}

void PICKRIG(std::int16_t& station, std::string& type) {
  if (station != 1 && station != 2) return;
  const std::string before = UCASE(TRIM(table(station).type));
  std::string name = TRIM(table(station).type);
  const std::string choice = UCASE(TRIM(GETFILE(programFolder() + "Rigs/*.rig", name, "Pick a RIG for STATION " +
                                                                                   std::string(station == 1 ? "#1" : "#2"))));
  if (choice.empty()) {
    cancelled();
    return;
  }
  type = choice;
  table(station).type = type;
  store(station, "type", type);
  // The rig of the station in use is the one on the rig port; the other station's choice
  // waits until that station is selected, so that setting it up changes nothing of the
  // station being operated (its rotator, keyer and band data stay as they are).
  const bool inUse = station == devices.CurrentStation;
  if (type != "NONE" && type != "PEGASUS" && type != before) {
    if (inUse) closePortFile(devices.RigPortFile);
    shell::loop.cancelFlag = 0;
    std::int16_t device = station;
    askPort(device, type != "KACHINA");
    if (type != "KACHINA" && !shell::loop.cancelFlag) TRANSVERTEROFFSET(station);
  }
  if (inUse) devices.RigOn = FLAG(type != "NONE");
  shell::loop.cancelFlag = 0;
}

void RIGPROGRAMFOLDER(std::int32_t station) {
  if (station != 1 && station != 2) return;
  const std::string type = TRIM(table(station).type);
  const std::string path = fs::resolve(programFolder() + "Rigs/" + type + ".RIG");
  std::string content;
  if (!fs::readAll(path, content)) {
    prompt::error("Could not open " + path);
    return;
  }
  // The file's lines, each with its own line end, so that every other line stays as it is.
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < content.size();) {
    std::size_t end = content.find('\n', pos);
    end = end == std::string::npos ? content.size() : end + 1;
    lines.push_back(content.substr(pos, end - pos));
    pos = end;
  }
  while (lines.size() < 3) lines.emplace_back("\r\n");
  std::string& third = lines[2];
  const std::size_t textEnd = third.find_first_of("\r\n");
  const std::string ending = textEnd == std::string::npos ? std::string() : third.substr(textEnd);
  const std::string current = TRIM(third.substr(0, textEnd));
  const auto answer = prompt::input("Log-ZOL - " + type + "folder select.", "Enter FOLDER where" + type + " is installed:", current);
  if (!answer) return;  // Cancel writes nothing
  std::string folder = UCASE(TRIM(*answer));
  std::replace(folder.begin(), folder.end(), '/', '\\');
  third = folder + (ending.empty() ? "\r\n" : ending);
  std::string rewritten;
  for (const std::string& line : lines) rewritten += line;
  if (!fs::writeAtomic(path, rewritten)) prompt::error("Could not write " + path);
}

void PICKROTATOR(std::int16_t& device, std::string& type) {
  if (device != ROTOR1 && device != ROTOR2) return;
  const int station = device == ROTOR1 ? 1 : 2;
  const std::string previous = UCASE(TRIM(type));
  std::string name = TRIM(table(device).type);
  const std::string choice = UCASE(TRIM(GETFILE(programFolder() + "Rotors/*.rot", name,
                                                "Pick a ROTATOR for STATION " + std::string(station == 1 ? "#1" : "#2"))));
  if (!choice.empty()) {
    type = choice;
    table(device).type = type;
    store(device, "type", type);
    // Only the rotator of the station in use is the one that turns; the other station's
    // description is loaded when that station is switched to.
    if (devices.CurrentStation == station) {
      rig.RotatorOn = 0;
      LOADROTORFILE(programFolder() + "Rotors/" + type + ".ROT");
      devices.RotorDevice = rig.RotatorOn ? device : 0;
    }
    bool portSet = true;
    if (type == "ARSWIN") {
      prompt::message("The ARSWIN rotator program is not available on this system.\\n"
                      "Pick a rotator with a serial description file instead.",
                      mb::ICONINFORMATION, " Rotator");
    } else if (type != "NONE" && type != previous) {
      // The rotator port is the station in use's: another station's choice leaves it open.
      if (devices.CurrentStation == station) closePortFile(devices.RotorPortFile);
      shell::loop.cancelFlag = 0;
      askPort(device);
      portSet = !shell::loop.cancelFlag;
      std::int32_t offsetStation = station;
      if (portSet) ROTATOROFFSET(offsetStation);
    }
    // The rotator in use turns with its new description and port at once, not only
    // after the next start or station switch.
    if (devices.CurrentStation == station && rig.RotatorOn && type != "ARSWIN" && portSet) OPENCOMPORT(device);
  }
  shell::loop.cancelFlag = 0;
}

namespace {

constexpr int COM_NAMES = 25;

// A device path that fits `width` characters: its start and its end, "..." between.
std::string fitted(const std::string& path, std::size_t width) {
  if (path.size() <= width) return path;
  const std::size_t head = (width - 3) / 2;
  return path.substr(0, head) + "..." + path.substr(path.size() - (width - 3 - head));
}

// The port list: each COM name with its device, then the devices found that no COM name
// stands for, each once (under its stable name when it has one).
struct PortList {
  std::vector<std::string> items;
  std::vector<std::string> newDevices;  // the devices of the items after the COM names
  std::set<std::string> foundNodes;
};

PortList portList(const std::vector<serial::FoundDevice>& found) {
  PortList list;
  for (const serial::FoundDevice& d : found) list.foundNodes.insert(d.device);
  std::set<std::string> mapped;
  for (int com = 1; com <= COM_NAMES; ++com) {
    const std::string path = comDevice(com);
    const std::string node = serial::deviceNode(path);
    mapped.insert(node);
    // A device set in [Serial Devices] that the search does not list (a pseudo-terminal,
    // a Bluetooth port) is present when it is there.
    const bool present = list.foundNodes.count(node) > 0 ||
                         (!configuredSerialDevice(com).empty() && serial::checkDevice(path) != serial::OpenStatus::NotFound);
    list.items.push_back(PADRIGHT("COM" + std::to_string(com), 6) + fitted(path, 52) + (present ? "" : " (not present)"));
  }
  std::vector<std::string> nodes;
  std::map<std::string, std::string> shown;  // node -> the name it is listed under
  for (const serial::FoundDevice& d : found) {
    if (mapped.count(d.device)) continue;
    auto at = shown.find(d.device);
    if (at == shown.end()) {
      nodes.push_back(d.device);
      shown[d.device] = d.path;
    } else if (d.path.find("/by-id/") != std::string::npos && at->second.find("/by-id/") == std::string::npos) {
      at->second = d.path;  // the name that stays when the adapter is plugged in elsewhere
    }
  }
  for (const std::string& node : nodes) {
    list.newDevices.push_back(shown[node]);
    list.items.push_back("COM?  " + fitted(shown[node], 66));
  }
  return list;
}

// The COM number a new device gets: the first that [Serial Devices] leaves free and no
// device of either station uses, preferring one whose own ttyS device is not present;
// 0 when every one is taken.
int freeComNumber(const std::set<std::string>& foundNodes) {
  std::set<int> used;
  for (int device = RIG1; device < DEVICE_COUNT; ++device) used.insert(VALINT32(TRIM(table(device).com)));
  int first = 0;
  for (int com = 1; com <= COM_NAMES; ++com) {
    if (!configuredSerialDevice(com).empty() || used.count(com)) continue;
    if (!foundNodes.count(serial::deviceNode(serial::comDevicePath(com)))) return com;
    if (first == 0) first = com;
  }
  return first;
}

}  // namespace

void PICKCOMPORT(std::int16_t& device, std::string& port) { PICKCOMPORT(device, port, serial::foundDevices()); }

void PICKCOMPORT(std::int16_t& device, std::string& port, const std::vector<serial::FoundDevice>& found) {
  if (!validDevice(device)) {
    prompt::error("Undefined COM PORT!");
    return;
  }
  for (;;) {
    const PortList list = portList(found);
    const std::string previous = table(device).com;
    const int current = std::clamp(VALINT32(TRIM(previous)), 0, COM_NAMES);
    const int chosen = prompt::chooseFrom("Select a COM PORT", " " + deviceLabel(device), list.items, current);
    if (chosen < 1 || chosen > static_cast<int>(list.items.size())) {
      cancelled();
      port = "COM" + TRIM(previous);
      return;
    }
    int com = chosen;
    if (chosen > COM_NAMES) {
      const std::string& path = list.newDevices[static_cast<std::size_t>(chosen - COM_NAMES - 1)];
      com = freeComNumber(list.foundNodes);
      if (com == 0) {
        prompt::error("No COM name from COM1 to COM" + std::to_string(COM_NAMES) + " is free for " + path +
                      ":\\neach one is set in [Serial Devices] of WIN-ZOL.INI or used by a device.");
        continue;
      }
      // A mapping that could not be written (told) would not hold: the list comes again.
      if (!storeSetting(shell::settings.SettingsPath, "Serial Devices", "COM" + std::to_string(com), path)) continue;
    }
    port = "COM" + std::to_string(com);
    table(device).com = std::to_string(com);
    if (device == CW1 || device == CW2) {
      // The keyer cannot share the rig's port.
      const std::size_t station = devices.CurrentStation == 2 ? 2 : 1;
      const int choiceDevice =
          devices.KeyerPortChoice == CW1 || devices.KeyerPortChoice == CW2 ? devices.KeyerPortChoice : device;
      const std::string keyerCom = TRIM(table(choiceDevice).com);
      if (!keyerCom.empty() && keyerCom == TRIM(table(static_cast<int>(station)).com) &&
          UCASE(TRIM(table(static_cast<int>(station)).type)) != "NONE") {
        table(device).com = VAL(previous) < 1 ? "1" : TRIM(previous);
        prompt::error("Cannot have WINKEY and RIG on same COM port");
        continue;
      }
    }
    break;
  }
  store(device, "com", table(device).com);
}

void PICKBAUD(std::int16_t& device, std::string& value) {
  pickLineSetting(device, value, "baud", "Select a BAUD RATE", &DeviceSettings::baud,
                  {"1200", "2400", "4800", "9600", "19200", "38400", "56000", "57600", "115200"});
}
void PICKDATABITS(std::int16_t& device, std::string& value) {
  pickLineSetting(device, value, "data", "Select correct DATA BITS", &DeviceSettings::data, {"8", "7"});
}
void PICKSTOPBITS(std::int16_t& device, std::string& value) {
  pickLineSetting(device, value, "stop", "Select correct STOP BITS", &DeviceSettings::stop, {"1", "2"});
}
void PICKPARITY(std::int16_t& device, std::string& value) {
  pickLineSetting(device, value, "parity", "Select correct PARITY", &DeviceSettings::parity,
                  {"None", "Odd", "Even", "Mark", "Space"});
}

void TRANSVERTEROFFSET(std::int16_t& station) {
  if (station != 1 && station != 2) return;
  DeviceSettings& d = table(station);
  const auto answer =
      prompt::input("Win-ZOL* - TRANSVERTER OFFSET", "Enter TRANSVERTER Frequency offset (MHz):", TRIM(d.offset));
  if (!answer) {
    cancelled();
    return;
  }
  std::string text = *answer;
  REALVALUE(text);
  char* end = nullptr;
  const double mhz = std::strtod(text.c_str(), &end);
  if (text.empty() || end == nullptr || *end != '\0' || !(mhz > -1e6 && mhz < 1e6)) {
    prompt::error("The transverter offset must be a number of MHz.\\nThe offset stays " + TRIM(d.offset) + ".");
    return;
  }
  d.offset = text;
  store(station, "offset", d.offset);
}

void ROTATOROFFSET(std::int32_t& station) {
  if (station != 1 && station != 2) return;
  const int device = station == 1 ? ROTOR1 : ROTOR2;
  auto& offset = devices.RotatorOffset[static_cast<std::size_t>(station)];
  const auto answer = prompt::input("Win-ZOL* - ROTATOR OFFSET", "Enter DEGREES OFFSET from zero (-90 to +270):",
                                    NUMTEXT(static_cast<int>(offset)));
  if (answer) {
    store(device, "offset", *answer);
    const double degrees = std::round(VAL(*answer));
    offset = static_cast<std::int16_t>(std::clamp(degrees, -32768.0, 32767.0));
  } else {
    cancelled();
  }
  if (offset < -90 || offset > 270) {
    offset = 0;
    store(device, "offset", "0");
  }
}

void CUSTOMPORTADDRESS(std::int32_t& address) {
  (void)prompt::message(std::string("This selection permits you to specify a BASE ADDRESS for a PORT, \\n") +
                            "in case your computer has non-standard hardware.  The base address\\n" +
                            "is shown under RESOURCES in Device Manager of Windows.  PLEASE:\\n" +
                            "USE THIS ONLY IF YOU ARE CERTAIN OF YOUR CONFIGURATION!!",
                        mb::ICONINFORMATION, " CUSTOM HARDWARE PORT ADDRESS");
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(address > 0 ? address & 0xFFFF : 0));
  const auto answer =
      prompt::inputUpTo(" Win-ZOL* - PORT BASE ADDRESS", "Enter BASE ADDRESS of PORT in HEX (03BC):", hex, 8);
  address = 0;
  if (!answer) {
    cancelled();
    return;
  }
  std::string text = UCASE(TRIM(*answer));
  if (text.rfind("&H", 0) == 0) text.erase(0, 2);
  if (text.empty() || text.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
    prompt::error("A port address is a hexadecimal number, such as 378.");
    return;
  }
  // The last five digits count.
  text = RIGHT(std::string(5, '0') + text, 5);
  const std::int32_t value = static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 16));
  address = value < 500 ? 0 : value;
}

void SETUPTNC(std::int16_t& device, std::string& type) {
  if (device != TNC) return;
  const std::string current = UCASE(TRIM(type));
  if (current.empty() || current == "OFF") {
    type = "ON";
    shell::loop.cancelFlag = 0;
  } else {
    type = "OFF";
  }
  table(TNC).type = type;
  store(TNC, "type", type);
  if (type != "OFF") askPort(device);
  shell::loop.cancelFlag = 0;
  devices.TncOn = FLAG(type == "ON");
}

void PICKKEYER(std::int16_t& device, std::string& model) {
  if (device != CW1 && device != CW2) return;
  const int station = device == CW1 ? 1 : 2;
  const std::string section = deviceSection(device);
  const std::vector<std::string> models{"NONE", "Built-In Keyer", "WinKey"};
  const auto choice = pick("CW Keyer Selection", "Pick a CW KEYER for STATION " + std::string(station == 1 ? "#1" : "#2"),
                           models, positionOf(models, model));
  if (!choice) return;
  model = *choice;
  table(device).type = model;
  store(device, "model", model);
  auto& portText = devices.KeyerPortAddress[static_cast<std::size_t>(station)];
  if (model == "WinKey") {
    std::string port = "\\\\.\\COM" + TRIM(table(device).com);
    PICKCOMPORT(device, port);
  }
  if (model == "Built-In Keyer") {
    // A text without an address ("0", or empty as the settings leave it in memory for a
    // WinKey, whose port they do not key) takes the first serial port's.
    if (VAL(TRIM(portText)) <= 0) {
      portText = "&H03FC";
      store(device, "port", portText);
    }
  } else {
    // Only the built-in keyer keys a port address. The one it had goes with the choice, or
    // the next start would take a NONE with an address for the built-in keyer again.
    portText = "0";
    store(device, "port", portText);
  }
  // The keyer in use is the current station's: another station's choice waits until that
  // station is selected.
  if (station != devices.CurrentStation) return;
  const bool winKeyBefore = devices.WinKeyInUse != 0;
  devices.WinKeyInUse = FLAG(model == "WinKey");
  if (devices.WinKeyInUse) devices.KeyerPortChoice = device;
  else devices.KeyerPortChoice = static_cast<std::int16_t>(VAL(portText) > 0 ? station : 0);
  if (winKeyBefore && !devices.WinKeyInUse) (void)wkClose();  // -9 only says that it was not open
  if (model != "Built-In Keyer") {
    // The serial port the built-in keyer held is free for the other devices.
    closePortFile(keyer.keyerComFile);
    keyer.keyerComFile = 0;
  }
  devices.PortsReopenRequest = -1;
}

void SELECTSTATION() {
  const int target = devices.StationTwoFlag ? 1 : 2;
  const int current = devices.CurrentStation == 2 ? 2 : 1;
  const auto none = [](const std::string& type) {
    const std::string t = UCASE(TRIM(type));
    return t.empty() || t == "NONE";
  };
  const int rotor = target + 3;
  if (none(table(target).type) && none(table(rotor).type)) {
    // Nothing to switch to: the rig link of this station is opened afresh instead, and its
    // poll starts again with the identification and the initialisation of the rig.
    std::int16_t device = static_cast<std::int16_t>(current);
    poll.needsInit = true;
    OPENCOMPORT(device);
    (void)prompt::message("CAT/rig control for the " + TRIM(table(current).type) + " was reset.", mb::OK,
                          "CAT/rig reset performed");
    return;
  }
  shell::loop.tickHoldOff = 99999;
  devices.StationTwoFlag = FLAG(target == 2);
  devices.CurrentStation = static_cast<std::int16_t>(target);
  devices.RotorDevice = static_cast<std::int16_t>(rotor);

  // The rig of the other station: its port opens again below, and the poll starts afresh.
  takePortFile(devices.RigPortFile);
  rig.RigPortUnavailable = 0;
  poll.needsInit = true;
  const std::string rigType = none(table(target).type) ? "NONE" : TRIM(table(target).type);
  devices.CurrentRigType = rigType;
  LOADRIGFILE(programFolder() + "Rigs/" + rigType + ".RIG");

  std::string label = rigType;
  if (rigType == "NONE") label = VAL(devices.KeyerPortAddress[static_cast<std::size_t>(target)]) > 0 ? "(KEYER)" : "(No rig)";
  SplashBoxShow(0, 1, 32766, 32766, "STATION #" + std::to_string(target) + " selected", label, "");
  if (links.buildMenus) links.buildMenus();
  shell::holdSplashBox();  // up long enough to be read: the rebuild alone takes no time

  // The other station's rotator port is let go in any case: a station without a rotator
  // would leave it held, and another device of this station may need that port.
  rig.RotatorOn = 0;
  takePortFile(devices.RotorPortFile);
  if (!none(table(rotor).type)) LOADROTORFILE(programFolder() + "Rotors/" + TRIM(table(rotor).type) + ".ROT");
  devices.VoiceKeyerStation = voiceKeyerStation();

  // The keyer of the other station; a WinKey of this one lets its port go first.
  const int keyerDevice = target + 5;
  const bool winKeyThere = TRIM(table(keyerDevice).type) == "WinKey";
  if (devices.WinKeyInUse && !winKeyThere) {
    (void)wkClose();  // -9 only says that it was not open
    devices.WinKeyInUse = 0;
  }
  if (winKeyThere) {
    devices.KeyerPortChoice = static_cast<std::int16_t>(keyerDevice);
    WINKEYKEYER(999);
  } else if (VAL(devices.KeyerPortAddress[static_cast<std::size_t>(target)]) > 0) {
    devices.KeyerPortChoice = static_cast<std::int16_t>(target);
    BUILTINKEYER(999);
  } else {
    devices.KeyerPortChoice = 0;
  }

  if (shell::settings.autoLogging && rigType != "NONE") {
    // The new rig's frequency and mode are shown, not the old one's.
    QsoRecord& qso = logbook::screenQso();
    qso.set(qso::frequency, "");
    qso.set(qso::mode, "");
    poll.rigFreqText.clear();
    poll.rigModeText.clear();
    poll.unknownModeCode.clear();
    shell::loop.planFrequency.clear();
    shell::loop.planMode.clear();
    shell::loop.bandFrequency.clear();
    shell::loop.bandMode.clear();
  }
  REOPENPORTS();
  shell::loop.tickHoldOff = 0;
}

}  // namespace zol::station
