// A logbook file, with a note compaction journal beside it, opened and loaded: no fault,
// and a file the load refuses is left exactly as it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fileio.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = fuzzing::splitInput(input, "\n##JOURNAL##\n");
  const std::string log = home + "Logs/F.LOG";
  const std::string journal = home + "Logs/F.N_J";
  fuzzing::writeFile(log, parts[0]);
  fuzzing::writeFile(home + "Logs/F.NOT", "");
  if (parts.size() > 1) fuzzing::writeFile(journal, parts[1]);
  else std::remove(journal.c_str());
  std::remove((home + "Logs/F.BAK").c_str());
  const std::string tail = home + "Logs/F.TAIL";
  std::remove(tail.c_str());

  logbook::book.LogFolder = home + "Logs/";
  logbook::book.LogName = "F";
  logbook::SETLOGBOOK(-1);
  const bool opened = logbook::book.LogName == "F" && logbook::book.QsoCount > 0;
  CLOSEALLFILES();
  // A file that was refused or opened empty is untouched (unless a journal of its own
  // rewrote it), but for a last record cut short, whose bytes are kept in F.TAIL: the two
  // together are the file as it was.
  if (!opened && parts.size() == 1 && fuzzing::readFile(log) + fuzzing::readFile(tail) != parts[0])
    fuzzing::fail("a refused logbook was changed");
  return 0;
}
