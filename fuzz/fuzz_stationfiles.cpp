// A rotator description (Rotors/<type>.ROT) and a band table (WIN-ZOL1.FRQ) of any
// content, loaded and used as the rotator box and the band output use them: no fault,
// and a drive or stop command keeps the length of the description's command.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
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
  return 0;
}
