// The TRACK and INFO labels of a logbook (<log>.TRK) of any content, read as the logbook
// is opened and drawn on the logging screen, in everyday and in contest mode: no fault,
// and a label is one line of the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "shell/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  fuzzing::writeFile(home + "Logs/F.TRK", std::string_view(reinterpret_cast<const char*>(data), size));
  logbook::book.LogFolder = home + "Logs/";
  logbook::book.LogName = "F";
  logbook::READTRACKLABELS();
  for (const std::string* label : {&logbook::book.TrackLabel, &logbook::book.InfoLabel})
    if (label->find_first_of("\r\n") != std::string::npos) fuzzing::fail("a label holds a line break");
  for (bool contest : {false, true}) {
    shell::loop.contestMode = contest;
    logscreen::DRAWLOGSCREEN();
    logscreen::DRAWQSOFIELDS();
  }
  return 0;
}
