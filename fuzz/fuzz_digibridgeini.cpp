// DigiBridge.INI of any content, read as DigiBridge reads it: the typed values of
// [GENERAL] (TX power, track, QSL sent) and every mode of [MODETRANSLATIONS] go into a
// QSO's hand-off file. A translated mode is at most 5 characters, and the file has
// exactly its 18 lines, which WIN-ZOL reads whole.
#include <cstdint>
#include <string>

#include "common/basic.h"
#include "common/ini.h"
#include "digibridge/handoff.h"
#include "fuzz/fuzz_support.h"
#include "program/datainterface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string path = home + "DigiBridge.INI";
  const std::string input(reinterpret_cast<const char*>(data), size);
  fuzzing::writeFile(path, input);

  digibridge::HandOff qso;
  qso.myCall = "Q1ABC";
  qso.callsign = "DL1ABC";
  qso.reportSent = qso.reportRcvd = "599";
  qso.frequency = "14.070";
  qso.date = "20261214";
  qso.timeOn = qso.timeOff = "134500";
  qso.power = GETINI(path, "GENERAL", "TXPower", "100");
  qso.track = GETINI(path, "GENERAL", "Track", "");
  qso.qslSent = GETINI(path, "GENERAL", "QSLSent", "P");

  // The modes the file translates, and one it does not know.
  std::vector<std::string> modes = {"BPSK31"};
  for (const auto& [section, key] : IniDocument(input).keys())
    if (IEQUALS(section, "MODETRANSLATIONS")) modes.push_back(key);
  for (const std::string& mode : modes) {
    qso.mode = digibridge::translateMode(path, mode);
    if (qso.mode.size() > 5) fuzzing::fail("a mode of more than 5 characters: " + qso.mode);
    const std::string text = digibridge::handOffText(qso);
    std::size_t lineEnds = 0;
    for (char c : text) lineEnds += c == '\n';
    if (lineEnds != 18) fuzzing::fail("the hand-off file has " + std::to_string(lineEnds) + " lines");
    if (!program::readHandOff(text).complete) fuzzing::fail("WIN-ZOL does not read the hand-off file whole");
  }
  return 0;
}
