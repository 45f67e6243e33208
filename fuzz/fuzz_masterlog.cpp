// MASTER.LOG of any content looked up for a callsign (the input's first 12 bytes; the
// rest is the file), once left with Esc and once with a key: no fault; the record offered
// is the last one whose callsign field is the call, and with Esc nothing reaches the QSO
// on the screen.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string call = PADRIGHT(input.substr(0, std::min<std::size_t>(12, input.size())), 12);
  const std::string file = input.size() > 12 ? input.substr(12) : std::string();
  fuzzing::writeFile(home + "Logs/MASTER.LOG", file);
  logbook::book.LogFolder = home + "Logs/";
  lookup::callbook.MasterLogOn = -1;

  // The record that should be offered: the last whole one with the call (a blank call is
  // not looked up).
  std::string expected;
  for (std::size_t at = 0; !TRIM(call).empty() && at + QsoRecord::SIZE <= file.size(); at += QsoRecord::SIZE) {
    const QsoRecord record = QsoRecord::read(std::string_view(file).substr(at, QsoRecord::SIZE));
    if (std::string(record.raw(qso::callsign)) == call) expected = record.write();
  }

  auto& screen = static_cast<console::HeadlessBackend&>(console::current().backend());
  for (const bool escape : {true, false}) {
    screen.clearScript();
    ConsoleFlushInput();
    screen.key(escape ? "Esc" : "Enter");
    logbook::screenQso() = QsoRecord{};
    logbook::book.QsoBuffer[logbook::fileSlot] = QsoRecord{};
    lookup::state.lookupCall = call;
    lookup::MASTERLOGLOOKUP(call);
    if (!expected.empty() && logbook::book.QsoBuffer[logbook::fileSlot].write() != expected)
      fuzzing::fail("the record offered is not the last one of the call");
    if (escape && logbook::screenQso().write() != QsoRecord{}.write()) fuzzing::fail("Esc pasted the record");
  }
  return 0;
}
