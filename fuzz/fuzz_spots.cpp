// Cluster text of any content, cut into pieces at each "\x01\x02" (as a node's text comes
// in pieces of any length), handed to the spot parser with the filters, the hit list and
// the repeat ring at work: no fault; the spot count is the number of records in
// WIN-ZOL.SPT; no record, no spot slot and no WWV line holds a control byte but the NUL
// of the bulletin's line ends; chatter never piles up in the line buffer. Each line of the
// text, as a screen row shows it, clicked on the logging screen: a spot picked from it has
// a callsign without NUL and a frequency in the program's form.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/librecords.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "program/winmain.h"
#include "shell/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(true);
  static const bool smallPrefixLib = [&] {
    const std::string lib = fuzzing::readFile(home + "PREFIX.LIB");
    fuzzing::writeFile(home + "PREFIX.LIB", lib.substr(0, std::min<std::size_t>(lib.size(), 300 * PrefixLibRecord::SIZE)));
    return true;
  }();
  (void)smallPrefixLib;
  program::wireProgram();
  fuzzing::writeFile(home + "WIN-ZOL.SPT", "");
  fuzzing::writeFile(home + "Win-ZOL.HIT", "VP8\r\nJA1\r\n");
  cluster::readHitList();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto& s = cluster::settings;
  s.FilterDigital = size % 3 == 0 ? "11011111111" : "11111111111";
  s.NewDxOnly = size % 5 == 0 ? -1 : 0;
  s.UseShowDx = size % 2 == 0 ? -1 : 0;
  s.ClusterAutoLog = size % 7 == 0 ? -1 : 0;
  logbook::book.LogFolder = home + "Logs/";

  for (std::string_view piece : fuzzing::splitInput(input, "\x01\x02")) {
    cluster::PARSESPOTS(std::string(piece));
    if (cluster::spots.lineBuffer.size() > 256 + piece.size() + 80)
      fuzzing::fail("the line buffer grows without bound");
  }
  cluster::flushSpotList();
  const std::string list = fuzzing::readFile(home + "WIN-ZOL.SPT");
  if (static_cast<std::int64_t>(list.size()) != static_cast<std::int64_t>(s.SpotCount) * 68)
    fuzzing::fail("spot count " + std::to_string(s.SpotCount) + " against " + std::to_string(list.size()) + " bytes");
  for (char c : list)
    if (static_cast<unsigned char>(c) < 32 || c == 127) fuzzing::fail("a control byte in the spot list");
  for (char c : logbook::book.QsoBuffer[logbook::spotSlot].write())
    if (static_cast<unsigned char>(c) < 32 && c != '\r' && c != '\n' && c != 0) fuzzing::fail("a control byte in the spot slot");
  for (std::size_t from = 0; from < input.size();) {
    std::size_t end = input.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = input.size();
    std::string row(input.substr(from, std::min<std::size_t>(end - from, 75)));
    for (char& c : row)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    from = end + 1;
    cluster::spots.SpotPicked = 0;
    cluster::QSYFROMSPOTLINE(row);
    if (!cluster::spots.SpotPicked) continue;
    const QsoRecord& picked = logbook::book.QsoBuffer[logbook::scratchSlot];
    if (picked.get(qso::callsign).find('\0') != std::string::npos) fuzzing::fail("a NUL in the picked callsign");
    if (!cluster::spotFrequencyForm(picked.get(qso::frequency)))
      fuzzing::fail("a picked frequency out of form: " + picked.get(qso::frequency));
  }
  if (cluster::spots.WwvLine.size() > 78) fuzzing::fail("a WWV line over 78 characters");
  for (char c : cluster::spots.WwvLine)
    if ((static_cast<unsigned char>(c) < 32 && c != 0) || c == 127) fuzzing::fail("a control byte in the WWV line");
  return 0;
}
