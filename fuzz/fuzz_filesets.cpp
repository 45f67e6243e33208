// The journal of a change of a logbook's files made as one (<log>.R_J), of any content,
// settled when the logbook opens: beside the logbook, and then as the award folder's
// journal of the logbook (its deciding journal gone). No fault; the logbook, its notes and
// an award file (a backup, which the opening leaves alone) are as they were: no work file
// of theirs is there to take their places, and the award folder's journal alone renames
// nothing. A journal that stays, damaged or naming files that are not as it left them,
// keeps the logbook closed.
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
  const std::string logs = home + "Logs/", awards = home + "Awards/";
  for (const std::string& journal : {logs + "S.R_J", awards + "S.R_J"}) {
    for (const std::string& other : {logs + "S.R_J", awards + "S.R_J", logs + "S.BAK"}) std::remove(other.c_str());
    fuzzing::writeFile(logs + "S.LOG", log);
    fuzzing::writeFile(logs + "S.NOT", "");
    fuzzing::writeFile(awards + "S.I_T", "dxcc");
    fuzzing::writeFile(journal, input);

    logbook::book.LogFolder = logs;
    logbook::book.LogName = "S";
    logbook::book.QsoCount = 0;
    logbook::SETLOGBOOK(-1);
    CLOSEALLFILES();
    const bool opened = logbook::book.QsoCount == 1;
    if (fs::isFile(journal) == opened)
      fuzzing::fail(opened ? "the logbook opened beside a journal that was not settled" : "a settled journal kept the logbook closed");
    if (fuzzing::readFile(logs + "S.LOG") != log || fuzzing::readFile(logs + "S.NOT") != "" ||
        fuzzing::readFile(awards + "S.I_T") != "dxcc")
      fuzzing::fail("a journal changed the logbook");
  }
  return 0;
}
