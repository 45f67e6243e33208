// The record files of HAMRAD, HyperLog and LOGIC (the first byte chooses which) read as
// FILE-ZOL's importers read them: no fault, only whole records read (for LOGIC no more
// than its header declares and the file holds), and every QSO of the logbook's size with
// a callsign that can be one.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/record_files.h"
#include "converter/state.h"
#include "converter/text_formats.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  if (size < 1) return 0;
  const std::string& home = fuzzing::freshProgram(false);
  converter::resetState();
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = home + "RECORDS.DAT";
  fuzzing::writeFile(path, file);
  fs::RandomFile source;
  if (!source.open(path, 1, false)) fuzzing::fail("cannot open the input");
  converter::ImportTally tally;
  std::int64_t qsos = 0;
  const char* importer = data[0] % 3 == 0 ? "HAMRAD" : data[0] % 3 == 1 ? "HyperLog" : "LOGIC";
  const auto sink = [&](const QsoRecord& q) {
    if (q.write().size() != QsoRecord::SIZE) fuzzing::fail("a record of the wrong size");
    if (!converter::isCallsignText(q.get(qso::callsign))) fuzzing::fail("a QSO whose callsign cannot be one");
    fuzzing::expectOpensInWinZol(std::string_view(q.image().data(), QsoRecord::SIZE), importer);
    ++qsos;
    return true;
  };
  const auto length = static_cast<std::int64_t>(file.size());
  std::int64_t most = 0;
  switch (data[0] % 3) {
    case 0:
      converter::readHamrad(source, tally, sink);
      most = length / static_cast<std::int64_t>(converter::HamradRecord::SIZE);
      break;
    case 1:
      converter::readHyperlog(source, tally, sink);
      most = length / static_cast<std::int64_t>(converter::HyperlogRecord::SIZE);
      break;
    default: {
      std::string refused;
      converter::readLogic(source, tally, sink, refused);
      const converter::LogicTable table = converter::logicTable(source, refused);
      if (refused.empty()) {
        most = std::min(table.declared, (length - table.headerLength) / table.recordLength);
      } else if (tally.read != 0) {
        fuzzing::fail("a refused table was read");
      }
      break;
    }
  }
  if (tally.read != most) fuzzing::fail("records read do not match the whole records of the file");
  if (qsos != tally.written || tally.written > tally.read) fuzzing::fail("QSOs counted wrongly");
  return 0;
}
