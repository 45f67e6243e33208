// A rotator description (Rotors/<type>.ROT), a band table (WIN-ZOL1.FRQ), a frequency
// memory file (.MEM) and the data files of the outside rig-control programs (the Kachina
// program's record, PEGASUS.OUT) of any content, loaded and used as the rotator box, the
// band output, the memory screen and the file polls use them: no fault, a drive or stop
// command keeps the length of the description's command, a memory keeps its 50 bytes and
// shows a frequency of digits, and the screen QSO takes only a frequency of digits.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "shell/state.h"
#include "station/cat.h"
#include "station/memories.h"
#include "station/portlines.h"
#include "station/rotator.h"
#include "station/state.h"
#include "station/station.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::filesystem::create_directories(home + "Rotors");
  fuzzing::writeFile(home + "Rotors/FUZZ.ROT", input);
  station::LOADROTORFILE(home + "Rotors/FUZZ.ROT");
  const station::RotorDescription& d = station::rotorDescription;
  for (std::int32_t bearing : {0, 5, 180, 359, 400, -400}) {
    for (std::int32_t offset : {0, 30, -90, 270}) {
      if (station::rotorDriveCommand(d, bearing, offset).size() != d.driveCommand.size())
        fuzzing::fail("the drive command changed its length");
    }
  }
  if (station::rotorStopCommand(d).size() != d.stopCommand.size()) fuzzing::fail("the stop command changed its length");

  fuzzing::writeFile(home + "WIN-ZOL1.FRQ", input);
  station::resetPortLineState();
  for (double mhz : {0.0, 1.85, 14.025, 144.3, -1.0, 1e30}) {
    const int band = station::bandOfFrequency(1, mhz);
    if (band < 0 || band > station::BAND_TABLE_SIZE) fuzzing::fail("a band out of the table");
  }

  fuzzing::writeFile(home + "FUZZ.MEM", input);
  std::array<station::MemoryRecord, station::MEMORY_COUNT> memories{};
  if (station::readMemoryFile(home + "FUZZ.MEM", memories)) {
    for (const station::MemoryRecord& m : memories) {
      if (m.write().size() != station::MemoryRecord::SIZE) fuzzing::fail("a memory record of another length");
      if (m.inUse() && station::memoryFrequencyText(m.frequencyDigits).find_first_not_of("0123456789.") != std::string::npos)
        fuzzing::fail("a memory frequency that is no number");
      (void)station::memoryModeText(m.modeCode);
    }
  }

  // The file polls, on the logging screen in automatic logging.
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::settings.autoLogging = -1;
  station::devices.RigOn = -1;
  for (const bool kachina : {true, false}) {
    station::RigDescription& d = station::rigDescription;
    d = station::RigDescription{};
    d.kachina = kachina;
    d.pegasus = !kachina;
    d.dataFile = kachina ? home + "KC505_01.DAT" : home + "PEGASUS.";
    fuzzing::writeFile(kachina ? d.dataFile : d.dataFile + "OUT", input);
    logbook::screenQso().blank();
    if (kachina) station::pollKachina(true);
    else station::pollPegasus(true);
    const std::string shown = logbook::screenQso().get(qso::frequency);
    if (shown.find_first_not_of("0123456789. ") != std::string::npos) fuzzing::fail("a screen frequency of \"" + shown + "\"");
  }
  return 0;
}
