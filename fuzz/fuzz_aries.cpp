// An ARIES-2 logbook imported into a new logbook: no fault; one QSO for each whole
// 177-byte record, the bytes of one cut short left, and a note for each comment too
// long for the INFO field, numbered in order.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/basic.h"
#include "common/qso_record.h"
#include "converter/aries.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(false);
  converter::resetState();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string source = home + "IN.LOG";
  const std::string target = home + "Logs/OUT.LOG";
  fuzzing::writeFile(source, input);
  std::remove(target.c_str());
  std::remove((home + "Logs/OUT.NOT").c_str());

  converter::IMPORTARIES(source, target, 0);
  const std::string log = fuzzing::readFile(target);
  const std::string notes = fuzzing::readFile(home + "Logs/OUT.NOT");
  const std::size_t count = size / converter::AriesRecord::SIZE;
  if (log.size() != count * QsoRecord::SIZE) fuzzing::fail("the logbook does not hold one QSO per whole record");
  std::int32_t lastNote = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const QsoRecord q = QsoRecord::read(std::string_view(log).substr(i * QsoRecord::SIZE, QsoRecord::SIZE));
    const std::int32_t n = q.noteRecordNumber();
    if (n != 0 && n != ++lastNote) fuzzing::fail("notes not numbered in order");
    if (n != 0 && !q.get(qso::infoField).empty()) fuzzing::fail("a long comment both in a note and the INFO field");
  }
  if (notes.size() != static_cast<std::size_t>(lastNote) * NoteRecord::SIZE) fuzzing::fail("notes written without their QSOs");
  return 0;
}
