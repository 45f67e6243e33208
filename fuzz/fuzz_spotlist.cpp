// A spot list (WIN-ZOL.SPT) of any content: counted by the settings loader at start-up and
// read by position when the operator jumps to a spot (F11, a spot picked in the cluster
// window), with and without the mode taken from the band plan: no fault; a spot that
// tunes the rig leaves a callsign without NUL bytes and a frequency above zero.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/librecords.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "program/settings.h"
#include "shell/state.h"
#include "station/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(true);
  // The settings loader identifies the own station: the first records of the shipped
  // PREFIX.LIB serve as well as all of it and load much faster.
  static const bool smallPrefixLib = [&] {
    const std::string lib = fuzzing::readFile(home + "PREFIX.LIB");
    fuzzing::writeFile(home + "PREFIX.LIB", lib.substr(0, std::min<std::size_t>(lib.size(), 300 * PrefixLibRecord::SIZE)));
    return true;
  }();
  (void)smallPrefixLib;
  fuzzing::writeFile(home + "WIN-ZOL.SPT", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzzing::writeFile(home + "WIN-ZOL.INI", "[Cluster]\r\nErase Old Spots=OFF\r\n");
  program::LOADSETTINGS();
  const std::int32_t count = cluster::settings.SpotCount;
  if (count < 0) fuzzing::fail("a negative spot count");

  shell::settings.BandplanRegion = "IARU Region 1";
  std::vector<std::int32_t> picks = {0, count, count + 1, -1};
  for (std::int32_t n = 1; n <= count && n <= 40; ++n) picks.push_back(n);
  for (std::int32_t n : picks) {
    shell::settings.AutoModeSet = static_cast<std::int16_t>(n % 2);
    cluster::spots.SpotPicked = 0;
    station::rig.RigFrequencySet.clear();
    cluster::QSYFROMSPOT(n);
    if (cluster::spots.SpotPicked == 0) continue;
    const QsoRecord& scratch = logbook::book.QsoBuffer[logbook::scratchSlot];
    if (scratch.get(qso::callsign).find('\0') != std::string::npos) fuzzing::fail("a picked callsign holds NUL");
    if (!(VAL(scratch.get(qso::frequency)) > 0) || !(VAL(station::rig.RigFrequencySet) > 0))
      fuzzing::fail("spot " + std::to_string(n) + " tuned to \"" + station::rig.RigFrequencySet + "\"");
  }
  return 0;
}
