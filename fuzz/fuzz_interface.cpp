// A hand-off file of the QSO data interface read and turned into a QSO: no fault, a file
// without its eighteen line ends is not taken until it is read as it stands, and every
// line keeps to its width.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "program/datainterface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram(true);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const program::HandOffFile f = program::readHandOff(input);
  std::size_t lineEnds = 0;
  for (char c : input) lineEnds += c == '\n';
  if (f.complete != (lineEnds >= static_cast<std::size_t>(program::HandOffFile::LINES)))
    fuzzing::fail("a file was taken as complete or incomplete against its line ends");
  // A file left unfinished is read as it stands: the same rules hold for what it has.
  const program::HandOffFile asItStands = program::readHandOff(input, true);
  for (const program::HandOffFile* read : {&f, &asItStands}) {
    if (!read->complete && read == &f) continue;
    static constexpr std::size_t WIDTH[] = {0, 9, 12, 25, 25, 10, 10, 9, 5, 8, 6, 6, 36, 4, 12, 6, 6, 1};
    for (int i = 1; i < program::HandOffFile::LINES; ++i)
      if (read->line[static_cast<std::size_t>(i)].size() > WIDTH[i]) fuzzing::fail("a line is longer than its field");
    QsoRecord qso;
    program::fillHandOffQso(*read, qso);
    if (read->error == 0 && qso.get(qso::callsign).size() < 3) fuzzing::fail("a good file gave a QSO without a callsign");
  }
  return 0;
}
