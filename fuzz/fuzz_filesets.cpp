// The journal of a change of a logbook's files made as one (<log>.R_J), of any content,
// settled when the logbook opens. No fault; the journal does not stay, and the logbook
// and its notes, which no journal of another folder can name, are as they were.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fileio.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "platform/files/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const std::string log = [] {
    QsoRecord qso;
    qso.set(qso::qsoDate, "20240115");
    qso.set(qso::timeOn, "120000");
    qso.set(qso::callsign, "DL1ABC");
    qso.set(qso::lotwSent, "N");
    qso.set(qso::lotwRcvd, "N");
    qso.set(qso::noteNumber, "0");
    return qso.write();
  }();
  const std::string logs = home + "Logs/";
  fuzzing::writeFile(logs + "S.LOG", log);
  fuzzing::writeFile(logs + "S.NOT", "");
  fuzzing::writeFile(logs + "S.R_J", input);
  for (const char* stale : {"S.R_J.BAD", "S.R_J.BAD2", "S.BAK"}) std::remove((logs + stale).c_str());

  logbook::book.LogFolder = logs;
  logbook::book.LogName = "S";
  logbook::SETLOGBOOK(-1);
  CLOSEALLFILES();
  if (fs::isFile(logs + "S.R_J")) fuzzing::fail("the journal stayed after the opening settled it");
  if (fuzzing::readFile(logs + "S.LOG") != log || fuzzing::readFile(logs + "S.NOT") != "")
    fuzzing::fail("a journal naming other files changed the logbook");
  return 0;
}
