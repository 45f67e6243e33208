// A CT contest log read as FILE-ZOL's import reads it, by the version its header names:
// no fault, nothing read past the file, and one QSO of the logbook's size for every
// record the file begins that has a callsign. The first byte holds the answers to the
// contest questions.
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/ct_import.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  if (size < 1) return 0;
  const std::string& home = fuzzing::freshProgram(true);
  converter::resetState();
  // The reference libraries do not change between inputs: read once, they are given
  // back to every later input.
  static logbook::ReferenceLibrary library;
  static converter::PipelineState libraries;
  static bool loaded = false;
  if (loaded) {
    logbook::library = library;
    converter::pipeline.keys = libraries.keys;
    converter::pipeline.states = libraries.states;
    converter::pipeline.librariesLoaded = true;
  }
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = home + "CONTEST.BIN";
  fuzzing::writeFile(path, file);
  fs::RandomFile source;
  if (!source.open(path, 1, false)) fuzzing::fail("cannot open the input");
  std::string bytes;
  converter::readPadded(source, 1, converter::CtHeader::SIZE, bytes, '\0');
  converter::ct = converter::CtState{};
  converter::ct.version = converter::ctVersion(converter::CtHeader::read(bytes));
  converter::ct.warc = (data[0] & 1) != 0;
  converter::ct.fieldDay = (data[0] & 2) != 0;
  if ((data[0] & 4) != 0) converter::ct.defaultFrequency = "7.025";

  converter::ImportTally tally;
  std::int64_t qsos = 0;
  const auto sink = [&](const QsoRecord& q) {
    if (q.write().size() != QsoRecord::SIZE) fuzzing::fail("a record of the wrong size");
    fuzzing::expectOpensInWinZol(std::string_view(q.image().data(), QsoRecord::SIZE), "CT");
    ++qsos;
    return true;
  };
  std::int64_t first = 0, recordSize = 1;
  if (converter::ct.version < 8.0F) {
    converter::readCtOld(source, tally, sink);
    first = converter::CtOldRecord::FIRST;
    recordSize = converter::CtOldRecord::SIZE;
  } else if (converter::ctNewLayout(converter::ct.version)) {
    converter::readCt(source, tally, sink);
    first = converter::CtRecord::firstPosition(converter::ct.version);
    recordSize = static_cast<std::int64_t>(converter::CtRecord::size(converter::ct.version));
  }
  const auto length = static_cast<std::int64_t>(file.size());
  const std::int64_t begun = length < first ? 0 : (length - first) / recordSize + 1;
  if (first > 0 && tally.read != begun) fuzzing::fail("records read do not match the records the file begins");
  if (qsos != tally.written || tally.written + tally.skipped + tally.junk + tally.damaged != tally.read)
    fuzzing::fail("a record read was neither imported nor skipped");
  if (!loaded && converter::pipeline.librariesLoaded) {
    library = logbook::library;
    libraries.keys = converter::pipeline.keys;
    libraries.states = converter::pipeline.states;
    loaded = true;
  }
  return 0;
}
