// The station-hardware items of the Setup menu: for each station a rig, a rotator, a CW
// keyer, a voice keyer and an antenna switch, and the TNC. A changed port is opened anew
// at once, so that the change holds without a restart.
#include <cstdio>
#include <string>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "program/menu_commands.h"
#include "shell/state.h"
#include "station/setup.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::program {

namespace {

namespace st = station;

st::DeviceSettings& table(int device) { return st::devices.DeviceTable[static_cast<std::size_t>(device)]; }

void openPortDriver() { st::OPENPORTDRIVER(shell::loop.portDriverHandle, shell::settings.SettingsPath); }

std::string comPort(int device) { return "COM" + TRIM(table(device).com); }

// The serial line pickers of a device (x03 to x06); a choice asks for the ports to be
// reopened when `reopen` is set.
void lineSetting(std::int16_t device, int item, bool reopen) {
  shell::loop.cancelFlag = 0;
  auto& d = table(device);
  switch (item) {
    case 3: st::PICKBAUD(device, d.baud); break;
    case 4: st::PICKDATABITS(device, d.data); break;
    case 5: st::PICKSTOPBITS(device, d.stop); break;
    default: st::PICKPARITY(device, d.parity); break;
  }
  if (reopen && !shell::loop.cancelFlag) st::devices.PortsReopenRequest = -1;
  shell::loop.cancelFlag = 0;
}

// The rig of the station in use is loaded and its port opened anew; another station's
// settings wait until that station is selected.
void reloadRig(std::int16_t station) {
  auto& dev = st::devices;
  const bool reload = station == dev.CurrentStation && (station == 2 || dev.RigOn != 0);
  if (!reload) {
    if (!dev.RigOn) dev.CurrentRigType.clear();
    return;
  }
  st::takePortFile(dev.RigPortFile);
  dev.CurrentRigType = table(station).type;
  st::LOADRIGFILE(programFolder() + "Rigs/" + dev.CurrentRigType + ".RIG");
  if (!st::rig.KachinaRig && !st::rig.PegasusRig) {
    std::int16_t device = station;
    st::OPENCOMPORT(device);
    dev.RigPortJustOpened = station;  // a port that does not open is told once
  }
  dev.PortsReopenRequest = -1;
}

void rigItem(std::int16_t station, int item) {
  const std::int16_t device = station;  // devices 1 and 2 are the rigs of stations 1 and 2
  auto& d = table(device);
  const std::string section = st::deviceSection(device);
  switch (item) {
    case 1: {
      shell::loop.cancelFlag = 0;
      std::int16_t s = station;
      st::PICKRIG(s, d.type);
      if (shell::loop.cancelFlag) {
        shell::loop.cancelFlag = 0;
        return;
      }
      if (d.type == "KACHINA" || d.type == "PEGASUS") st::RIGPROGRAMFOLDER(station);
      reloadRig(station);
      return;
    }
    case 2: {
      std::int16_t dv = device;
      std::string port = comPort(device);
      shell::loop.cancelFlag = 0;
      st::PICKCOMPORT(dv, port);
      if (shell::loop.cancelFlag) {
        shell::loop.cancelFlag = 0;
        return;
      }
      st::rig.RigLastStatus.clear();
      reloadRig(station);
      return;
    }
    case 3: case 4: case 5: case 6: lineSetting(device, item, true); return;
    case 7: {
      std::int16_t s = station;
      st::TRANSVERTEROFFSET(s);
      shell::loop.cancelFlag = 0;
      return;
    }
    case 8:
    case 9: {
      std::string& value = item == 8 ? d.dtr : d.rts;
      value = TRIM(value) == "ON" ? "OFF" : "ON";
      shell::storeProgramSetting(section, item == 8 ? "DTR" : "RTS", value);
      if (station == st::devices.CurrentStation) {  // the other station's rig is not on the rig port
        std::int16_t dv = device;
        st::OPENCOMPORT(dv);
      }
      return;
    }
    default: return;
  }
}

void rotorItem(std::int16_t station, int item) {
  std::int16_t device = station == 1 ? st::ROTOR1 : st::ROTOR2;
  auto& d = table(device);
  shell::loop.cancelFlag = 0;
  switch (item) {
    case 1: st::PICKROTATOR(device, d.type); break;
    case 2: {
      std::string port = comPort(device);
      st::PICKCOMPORT(device, port);
      // The station's rotator that a port which failed switched off is taken up again
      // with the port picked now.
      const std::string model = UCASE(TRIM(d.type));
      if (!shell::loop.cancelFlag && !st::rig.RotatorOn && station == st::devices.CurrentStation && !model.empty() &&
          model != "NONE" && model != "ARSWIN") {
        st::LOADROTORFILE(programFolder() + "Rotors/" + TRIM(d.type) + ".ROT");
        if (st::rig.RotatorOn) st::devices.RotorDevice = device;
      }
      if (!shell::loop.cancelFlag && st::rig.RotatorOn && st::devices.RotorDevice == device) {
        st::OPENCOMPORT(device);  // again on the number the rotator keeps
      }
      break;
    }
    case 3: case 4: case 5: case 6: lineSetting(device, item, false); break;
    case 7: {
      std::int32_t s = station;
      st::ROTATOROFFSET(s);
      break;
    }
    default: break;
  }
  shell::loop.cancelFlag = 0;
}

void tncItem(int item) {
  std::int16_t device = st::TNC;
  auto& d = table(device);
  auto& dev = st::devices;
  shell::loop.cancelFlag = 0;
  if (item == 1) {
    st::SETUPTNC(device, d.type);
    if (UCASE(TRIM(d.type)) != "OFF") {
      dev.TncOn = -1;
      dev.PortsReopenRequest = -1;
      st::OPENCOMPORT(device);
    } else {
      st::closePortFile(dev.TncPortFile);
      dev.TncPortFile = 0;
      dev.TncOn = 0;
      prompt::message("TNC operation with Win-ZOL* is now OFF.", mb::TOPMOST, "");
    }
  } else if (item == 2) {
    std::string port = comPort(device);
    st::PICKCOMPORT(device, port);
    if (!shell::loop.cancelFlag) {
      if (UCASE(TRIM(d.type)) != "OFF") {
        st::OPENCOMPORT(device);  // on the number the TNC keeps, or a free one
      } else {
        st::closePortFile(dev.TncPortFile);
        dev.TncPortFile = 0;
      }
    }
  } else {
    lineSetting(device, item, true);
  }
  shell::loop.cancelFlag = 0;
}

constexpr std::int32_t LPT_BASES[] = {0x378, 0x278, 0x3BC, 0x2BC};
constexpr std::int32_t COM_BASES[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

std::string hexAddress(std::int32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "&H%0*X", digits, static_cast<unsigned>(value));
  return text;
}

void antennaItem(int station, int item) {
  const std::string section = "Antenna" + std::to_string(station);
  const auto s = static_cast<std::size_t>(station);
  auto& dev = st::devices;
  std::int32_t mode = item == 1 ? 0 : item <= 6 ? 2 : 1;
  std::int32_t address = 0;
  const int port = item <= 6 ? item - 1 : item - 6;  // 1 to 4 LPT1 to LPT4, 5 LPTx
  if (item != 1) {
    if (port <= 4) {
      address = LPT_BASES[port - 1];
    } else {
      address = dev.AntennaPort[s];
      shell::loop.cancelFlag = 0;
      st::CUSTOMPORTADDRESS(address);
      shell::loop.cancelFlag = 0;
      if (address < 500) mode = 0;
    }
  }
  dev.AntennaType[s] = mode;
  dev.AntennaPort[s] = address;
  shell::storeProgramSetting(section, "port", NUMTEXT(address));
  shell::storeProgramSetting(section, "type", NUMTEXT(mode));
  if (address > 500) openPortDriver();
  // An address refused (below 500, or the box cancelled) switched the antenna switch off:
  // no mode was chosen, and none is told, as for NONE.
  if (mode != 0 && item >= 7) {
    prompt::message(std::string("You have chosen the CUSTOM antenna switch mode of operation \\n") +
                        (station == 1 ? "for STATION #1. The text file WIN-ZOL1.FRQ may be edited\\n"
                                      : "for STATION #2.  Text file \\Win-ZOL\\Win-ZOL2.FRQ may be edited\\n") +
                        "so the correct antenna is switched for each frequency range.",
                    mb::TOPMOST, "");
  } else if (mode != 0) {
    prompt::message(std::string("You have chosen the standard (BCD) antenna switch mode of operation \\n") +
                        (station == 1 ? "for STATION #1. The text file WIN-ZOL3.FRQ may be edited so \\n"
                                      : "for STATION #2.  Text file \\Win-ZOL\\Win-ZOL4.FRQ may be edited so \\n") +
                        "the correct antenna is switched for each frequency range.",
                    mb::TOPMOST, "");
  }
  st::rig.LastBandOutputFrequency.clear();
}

// The keyer port of a station is stored; for the station in use it becomes the keyer port
// at once. Another station's waits until that station is selected: the keyer in use (a
// WinKey, or the built-in keyer on this station's port) stays as it is.
void keyerPortChosen(int station, const std::string& section, const std::string& portText, const char* type) {
  auto& dev = st::devices;
  shell::storeProgramSetting(section, "port", portText);
  if (type) shell::storeProgramSetting(section, "type", type);
  if (VAL(portText) > 500) openPortDriver();
  if (station != dev.CurrentStation) return;
  dev.KeyerPortChoice = static_cast<std::int16_t>(VAL(portText) > 500 ? dev.CurrentStation : 0);
  dev.PortsReopenRequest = -1;
  st::REOPENPORTS();
}

void keyerItem(int station, int item) {
  std::int16_t device = station == 1 ? st::CW1 : st::CW2;
  auto& d = table(device);
  const std::string section = st::deviceSection(device);
  auto& portText = st::devices.KeyerPortAddress[static_cast<std::size_t>(station)];
  if (item == 1) {
    st::PICKKEYER(device, d.type);
    shell::loop.cancelFlag = 0;
    return;
  }
  if (d.type == "WinKey" && item == 2) {
    std::string port = comPort(device);
    shell::loop.cancelFlag = 0;
    st::PICKCOMPORT(device, port);
    shell::loop.cancelFlag = 0;
    st::WINKEYKEYER(999);
    return;
  }
  if (d.type == "WinKey" && item == 3) {
    st::keyer.WinKeyDefaults = st::keyer.WinKeyDefaults ? 0 : -1;
    shell::storeProgramSetting("CW KEYER", "WinKey Defaults", st::keyer.WinKeyDefaults ? "ON" : "OFF");
    prompt::message("WinKey setting changes will not take\\neffect until Win-ZOL* is restarted.", mb::TOPMOST, "");
    return;
  }
  if (item == 12) {
    st::keyer.KeyerPriority = st::keyer.KeyerPriority ? 0 : -1;
    shell::storeProgramSetting("CW KEYER", "Priority", st::keyer.KeyerPriority ? "ON" : "OFF");
    keyerPortChosen(station, section, portText, nullptr);
    return;
  }
  if (item < 2 || item > 11) return;
  d.type = "Built-In Keyer";
  const bool com = item >= 7;
  const char* type = com ? "1" : "2";
  if (item == 6 || item == 11) {
    const std::int32_t offset = com ? 4 : 2;
    std::int32_t address = VALINT32(portText) - offset;
    shell::loop.cancelFlag = 0;
    st::CUSTOMPORTADDRESS(address);
    shell::loop.cancelFlag = 0;
    if (address >= 1) portText = hexAddress(address + offset, 5);
    else type = "0";
  } else {
    portText = com ? hexAddress(COM_BASES[item - 7] + 4, 4) : hexAddress(LPT_BASES[item - 2] + 2, 4);
  }
  keyerPortChosen(station, section, portText, type);
}

void voiceItem(int station, int item) {
  auto& text = st::devices.VoicePortAddress[static_cast<std::size_t>(station)];
  if (item == 1) {
    text = "0";
  } else if (item <= 5) {
    text = hexAddress(LPT_BASES[item - 2], 4);
  } else {
    std::int32_t address = VALINT32(text);
    shell::loop.cancelFlag = 0;
    st::CUSTOMPORTADDRESS(address);
    shell::loop.cancelFlag = 0;
    if (address >= 1) text = hexAddress(address, 4);
  }
  shell::storeProgramSetting("VOICE" + std::to_string(station), "port", text);
  if (VAL(text) > 500) openPortDriver();
  // The voice keyer in use is the current station's (or station 1's, as at start-up):
  // setting up the other station's changes it only as that rule says.
  st::devices.VoiceKeyerStation = st::voiceKeyerStation();
}

}  // namespace

bool STATIONMENUCOMMAND(std::int32_t id, MenuOutcome&) {
  const int item = id % 100;
  switch (id / 100) {
    case 21: if (item <= 9) { rigItem(1, item); return true; } break;
    case 23: if (item <= 9) { rigItem(2, item); return true; } break;
    case 22: if (item <= 7) { rotorItem(1, item); return true; } break;
    case 24: if (item <= 7) { rotorItem(2, item); return true; } break;
    case 26: if (item <= 6) { tncItem(item); return true; } break;
    case 28: if (item <= 11) { antennaItem(1, item); return true; } break;
    case 29: if (item <= 11) { antennaItem(2, item); return true; } break;
    case 30: if (item <= 12) { keyerItem(1, item); return true; } break;
    case 31: if (item <= 12) { keyerItem(2, item); return true; } break;
    case 43: if (item <= 6) { voiceItem(1, item); return true; } break;
    case 44: if (item <= 6) { voiceItem(2, item); return true; } break;
    default: break;
  }
  return false;
}

}  // namespace zol::program
