// An ARIES-2 logbook imported into a new logbook: no fault; at most one QSO for each whole
// 177-byte record, each with a callsign that can be one, the bytes of one cut short left,
// and a note for each comment too long for the INFO field, numbered in order.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/basic.h"
#include "common/qso_record.h"
#include "converter/aries.h"
#include "converter/state.h"
#include "converter/text_formats.h"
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
  fuzzing::expectLogbookOpensInWinZol(target, "ARIES-2");
  const std::string log = fuzzing::readFile(target);
  const std::string notes = fuzzing::readFile(home + "Logs/OUT.NOT");
  const std::size_t count = size / converter::AriesRecord::SIZE;
  if (log.size() % QsoRecord::SIZE != 0 || log.size() > count * QsoRecord::SIZE)
    fuzzing::fail("the logbook holds more than one QSO per whole record");
  std::int32_t lastNote = 0;
  for (std::size_t i = 0; i < log.size() / QsoRecord::SIZE; ++i) {
    const QsoRecord q = QsoRecord::read(std::string_view(log).substr(i * QsoRecord::SIZE, QsoRecord::SIZE));
    if (!converter::isCallsignText(q.get(qso::callsign))) fuzzing::fail("a QSO whose callsign cannot be one");
    const std::int32_t n = q.noteRecordNumber();
    if (n != 0 && n != ++lastNote) fuzzing::fail("notes not numbered in order");
    if (n != 0 && !q.get(qso::infoField).empty()) fuzzing::fail("a long comment both in a note and the INFO field");
  }
  if (notes.size() != static_cast<std::size_t>(lastNote) * NoteRecord::SIZE) fuzzing::fail("notes written without their QSOs");
  return 0;
}
