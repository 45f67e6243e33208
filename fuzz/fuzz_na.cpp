// An NA contest log read as FILE-ZOL's import reads it, in the layout the first byte
// chooses (with the serial-number and CW answers): no fault, nothing read past the file,
// only whole records read and every QSO written with a callsign that can be one.
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/na_import.h"
#include "converter/state.h"
#include "converter/text_formats.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  if (size < 1) return 0;
  const std::string& home = fuzzing::freshProgram(true);
  converter::resetState();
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
  const converter::NaLayout layout = data[0] % 3 == 0   ? converter::NaLayout::Qdf
                                     : data[0] % 3 == 1 ? converter::NaLayout::Naf
                                                        : converter::NaLayout::Other;
  const std::string path = home + (layout == converter::NaLayout::Qdf   ? "LOG.QDF"
                                   : layout == converter::NaLayout::Naf ? "LOG.NAF"
                                                                        : "LOG.DAT");
  fuzzing::writeFile(path, file);
  fs::RandomFile source;
  if (!source.open(path, 1, false)) fuzzing::fail("cannot open the input");
  if (converter::naLayoutOf(path) != layout) fuzzing::fail("the layout does not follow the name");
  converter::NaAnswers answers;
  answers.serialNumbers = (data[0] & 8) != 0;
  answers.info = "FUZZ";
  const bool cw = (data[0] & 16) != 0;
  int asked = 0;
  answers.askCwContest = [&] {
    ++asked;
    return cw;
  };
  converter::ImportTally tally;
  std::int64_t qsos = 0;
  converter::readNa(source, layout, answers, tally, [&](const QsoRecord& q) {
    if (!converter::isCallsignText(q.get(qso::callsign))) fuzzing::fail("a QSO whose callsign cannot be one");
    if (q.write().size() != QsoRecord::SIZE) fuzzing::fail("a record of the wrong size");
    fuzzing::expectOpensInWinZol(std::string_view(q.image().data(), QsoRecord::SIZE), "NA");
    ++qsos;
    return true;
  });
  if (asked > 1) fuzzing::fail("the CW question was asked more than once");
  const converter::NaLayoutInfo info = converter::naLayoutInfo(layout);
  const std::int64_t lead = layout == converter::NaLayout::Qdf ? 1 : 0;
  const std::int64_t whole = (static_cast<std::int64_t>(file.size()) + lead - info.base + 1) / info.step - 1;
  if (tally.read != (whole > 0 ? whole : 0)) fuzzing::fail("records read do not match the whole records of the file");
  if (qsos != tally.written) fuzzing::fail("a QSO counted but not handed on");
  if (!loaded && converter::pipeline.librariesLoaded) {
    library = logbook::library;
    libraries.keys = converter::pipeline.keys;
    libraries.states = converter::pipeline.states;
    loaded = true;
  }
  return 0;
}
