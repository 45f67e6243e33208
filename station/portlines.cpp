/*
 * Turns the screen frequency into a band and a byte for the antenna switch, and writes port
 * registers through a port driver opened on first need. `frqNumbers` reads a .FRQ file into
 * numbers, and `loadBandTable` pairs them into band edges the first time `bandOfFrequency` asks
 * for a table. `BANDOUTPUT` keeps the last frequency and station it acted on in `rig` and
 * `bandOutput`, so it writes only on a change. `heldKeyerLines` is handed to the driver so that
 * modem-line writes for the keyer's COM port go through the serial port already open on it.
 */
#include "station/portlines.h"

#include <string_view>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "platform/portio/portio.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::station {

namespace {

// The numbers of a .FRQ file: fields separated by commas or line ends; a blank line
// holds none.
std::vector<double> frqNumbers(const std::string& content) {
  std::vector<double> numbers;
  std::size_t pos = 0;
  // Every field takes a slot, an empty one between commas too, so the pairs stay aligned:
  // "1.8,2.0\n3.5,3.8" gives 1.8, 2.0, 3.5, 3.8.
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") != std::string_view::npos) {
      std::size_t start = 0;
      for (;;) {
        const std::size_t comma = line.find(',', start);
        numbers.push_back(VAL(line.substr(start, comma == std::string_view::npos ? line.size() - start : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
    }
    pos = end + 1;
  }
  return numbers;
}

void loadBandTable(int table) {
  auto& edges = bandOutput.bandTable[static_cast<std::size_t>(table)];
  // The table is cleared and marked loaded before the file is read, so a missing file is not
  // looked for again on each call.
  edges = {};
  bandOutput.bandTableLoaded[static_cast<std::size_t>(table)] = true;
  std::string content;
  if (!fs::readAll(fs::resolve(programFolder() + "WIN-ZOL" + std::to_string(table) + ".FRQ"), content)) return;
  const std::vector<double> numbers = frqNumbers(content);
  // Band b takes numbers 2b and 2b+1: five numbers fill bands 1 and 2 and only the lower edge of
  // band 3.
  for (std::size_t band = 0; band < edges.size() && 2 * band < numbers.size(); ++band) {
    edges[band].lower = static_cast<float>(numbers[2 * band]);
    if (2 * band + 1 < numbers.size()) edges[band].upper = static_cast<float>(numbers[2 * band + 1]);
  }
}

// The modem lines of the serial port that the keyer holds, or of the rig's port that it
// keys through: set through the port that is open, since nobody else may open it meanwhile.
bool heldKeyerLines(int com, bool dtr, bool rts) {
  // Only the COM port whose modem-control address is the keyer's goes this way; any other is left
  // to the driver.
  if (keyerComNumber(keyer.portAddress) != com) return false;
  std::int32_t file = keyer.keyerComFile;
  // A keyerComFile of 0 means the keyer keys through the rig's open port, when the rig is on this
  // COM number.
  if (file == 0 && onRigPort(std::to_string(com))) file = devices.RigPortFile;
  if (file <= 0) return false;
  serial::Port* port = SERIALPORT(file);
  if (port == nullptr || !port->isOpen()) return false;
  (void)port->setModemLines(dtr, rts);
  return true;
}

}  // namespace

void SETPORTBYTE(std::int32_t address, std::int32_t value) {
  if (address <= 0) return;
  std::int32_t& handle = shell::loop.portDriverHandle;
  // Checked twice because opening the driver can fail and leave the handle at 0.
  if (handle <= 0) OPENPORTDRIVER(handle, shell::settings.SettingsPath);
  if (handle <= 0) return;
  portio::setPortByte(static_cast<std::uint32_t>(address), static_cast<std::uint8_t>(value & 0xFF));
  // The driver's notices are drained after each access, each shown in an error box.
  for (const std::string& notice : portio::takeNotices()) prompt::error(notice);
}

void PROBEPORT(std::int32_t address) {
  if (address <= 0) return;
  std::int32_t& handle = shell::loop.portDriverHandle;
  if (handle <= 0) OPENPORTDRIVER(handle, shell::settings.SettingsPath);
  if (handle <= 0) return;
  (void)portio::getPortByte(static_cast<std::uint32_t>(address));
  for (const std::string& notice : portio::takeNotices()) prompt::error(notice);
}

void OPENPORTDRIVER(std::int32_t& handle, const std::string& settingsPath) {
  if (handle > 0) return;
  // The serial devices and the line writer must be set before the driver opens.
  for (int com = 1; com <= 4; ++com) portio::setSerialDevice(com, configuredSerialDevice(com));
  portio::setHeldLineWriter(heldKeyerLines);
  handle = portio::openDriver();
  if (handle > 0) return;
  prompt::error("Could not open TVICH32 driver" + STR(static_cast<std::int64_t>(handle)) + " \\n " +
                "You may need to exit Win-ZOL* and restart it...");
  // The failure is kept in the settings file under General, "VXD Init".
  storeSetting(settingsPath, "General", "VXD Init", "FAIL");
}

void CLOSEPORTDRIVER(std::int32_t& handle) {
  if (handle > 0) portio::closeDriver();
  handle = 0;
}

int bandOfFrequency(int table, double mhz) {
  // A table number outside 1 to 4 gives 0 and loads nothing.
  if (table < 1 || table > 4) return 0;
  if (!bandOutput.bandTableLoaded[static_cast<std::size_t>(table)]) loadBandTable(table);
  // The edges are single precision: the frequency is compared as one too, so that a
  // frequency on an edge (18.068) lies in the band.
  const float f = static_cast<float>(mhz);
  const auto& edges = bandOutput.bandTable[static_cast<std::size_t>(table)];
  for (std::size_t band = 0; band < edges.size(); ++band)
    if (edges[band].lower <= f && f <= edges[band].upper) return static_cast<int>(band) + 1;
  return 0;
}

std::uint8_t bandByte(int band, std::int32_t coding) {
  static constexpr std::uint8_t CODED[BAND_TABLE_SIZE] = {1, 32, 33, 64, 65, 96, 97, 128, 129, 160, 161};
  if (band < 1 || band > BAND_TABLE_SIZE) return 0;
  // Without coding 2, bands 1 to 8 get one bit each (band 3 gives 1 << 2 = 4) and bands 9 to 11
  // get 0.
  if (coding == 2) return CODED[band - 1];
  return band <= 8 ? static_cast<std::uint8_t>(1u << (band - 1)) : 0;
}

void BANDOUTPUT(const std::string& frequency) {
  // Any station but 2 counts as station 1.
  const int station = devices.CurrentStation == 2 ? 2 : 1;
  const std::int32_t address = devices.AntennaPort[static_cast<std::size_t>(station)];
  const std::int32_t coding = devices.AntennaType[static_cast<std::size_t>(station)];
  // Only a changed frequency text is acted on, so repeated calls do not rewrite the port.
  if (frequency != rig.LastBandOutputFrequency) {
    rig.LastBandOutputFrequency = frequency;
    const double mhz = frequencyValue(frequency);
    // Coding 2 moves a station to tables 3 and 4: station 2 with coding 2 reads table 4.
    const int band = mhz > 0 ? bandOfFrequency(station + (coding == 2 ? 2 : 0), mhz) : 0;
    // A frequency in no band (or none at all), or a band without a line of its own, leaves
    // the switch on the antenna it has: turning every line off would leave none chosen.
    const std::uint8_t byte = bandByte(band, coding);
    if (address > 0 && byte != 0) SETPORTBYTE(address, byte);
    if (band > 0) {
      const std::string mode = logbook::screenQso().get(qso::mode);
      rig.AntennaSwitchText = " " + GETBAND(frequency, mode).bandName + "M ";
      shell::loop.planFrequency.clear();
    }
    if (rig.AntennaSwitchText.empty()) rig.AntennaSwitchText = "?";
  }
  // A station change is sent apart from the frequency: 2 on station 2, else 0, at register base +
  // 2 of each switch that has an address.
  if (bandOutput.lastBandStation != devices.CurrentStation) {
    bandOutput.lastBandStation = devices.CurrentStation;
    for (int s = 1; s <= 2; ++s) {
      const std::int32_t port = devices.AntennaPort[static_cast<std::size_t>(s)];
      if (port > 0) SETPORTBYTE(port + 2, devices.CurrentStation == 2 ? 2 : 0);
    }
  }
}

void resetPortLineState() {
  bandOutput = BandOutputState{};
  rotorDescription = RotorDescription{};
  voiceKeyer = VoiceKeyerState{};
}

}  // namespace zol::station
