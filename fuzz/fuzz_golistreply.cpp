// A GOLIST answer of any content for a callsign: the library's result (chosen by the
// input's first byte among the ones it gives), its manager reply and, after a line
// "##FULL##", its full report, taken as the logging screen and the search take it. No
// fault, and nothing the library says brings a control character or more than its room
// into the QSO on the screen.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "shell/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram();
  if (size < 2) return 0;
  static constexpr std::int32_t RESULTS[] = {0, -1, 1, 2, 7, 301, 302, 65535, -2};
  const std::int32_t result = RESULTS[data[0] % (sizeof RESULTS / sizeof RESULTS[0])];
  const std::uint8_t how = data[1];
  const std::vector<std::string_view> parts =
      fuzzing::splitInput(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), "##FULL##\r\n");
  lookup::GolistAnswer answer;
  answer.result = result;
  answer.manager = std::string(parts[0]);
  if (parts.size() > 1) answer.full = std::string(parts[1]);

  shell::loop.contestMode = (how & 1) ? -1 : 0;
  logbook::found.FillEmptyFields = (how & 2) != 0;
  shell::settings.AwardView = (how & 4) ? 5 : 1;
  shell::settings.BottomWindowMode = (how & 8) ? 4 : 1;
  QsoRecord& qso = logbook::screenQso();
  qso = QsoRecord{};
  qso.set(qso::infoField, (how & 16) ? "earlier note" : "");
  lookup::showGolistAnswer("DX1AA", (how & 32) ? -1 : 0, answer);

  if (qso.write().size() != QsoRecord::SIZE) fuzzing::fail("the QSO's record changed its size");
  for (qso::Field field : {qso::qslVia, qso::infoField, qso::iota})
    for (char c : std::string(qso.raw(field)))
      if (static_cast<unsigned char>(c) < 32) fuzzing::fail("a control character in a field of the QSO");
  if (lookup::callbook.GolistIssue.size() > 4) fuzzing::fail("an issue number longer than four characters");
  return 0;
}
