// A notes file compacted at load: no fault, and every note a QSO of the logbook points to
// keeps its text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileio.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = fuzzing::splitInput(input, "\n##NOTES##\n");
  // The QSOs: one per line of the first part, the line's text as the note number.
  std::string log;
  std::vector<std::string> numbers;
  std::size_t at = 0;
  const std::string_view first = parts[0];
  while (at < first.size() && numbers.size() < 200) {
    std::size_t end = first.find('\n', at);
    if (end == std::string_view::npos) end = first.size();
    QsoRecord q;
    q.set(qso::qsoDate, "20240101");
    q.set(qso::callsign, "K" + std::to_string(numbers.size()));
    q.set(qso::noteNumber, first.substr(at, end - at));
    numbers.push_back(std::string(q.raw(qso::noteNumber)));
    log += q.write();
    at = end + 1;
  }
  const std::string notes = parts.size() > 1 ? std::string(parts[1]) : std::string();
  fuzzing::writeFile(home + "Logs/N.LOG", log);
  fuzzing::writeFile(home + "Logs/N.NOT", notes);
  std::remove((home + "Logs/N.N_J").c_str());

  // The notes the QSOs point to, before the load.
  auto noteOf = [](const std::string& file, std::int32_t k) -> std::string {
    const std::size_t offset = static_cast<std::size_t>(k - 1) * NoteRecord::SIZE;
    return k >= 1 && offset + NoteRecord::SIZE <= file.size() ? file.substr(offset, NoteRecord::SIZE) : std::string();
  };
  std::vector<std::string> before;
  for (const std::string& n : numbers) {
    QsoRecord q;
    q.set(qso::noteNumber, n);
    before.push_back(noteOf(notes, q.noteRecordNumber()));
  }

  logbook::book.LogFolder = home + "Logs/";
  logbook::book.LogName = "N";
  logbook::SETLOGBOOK(-1);
  CLOSEALLFILES();

  const std::string afterLog = fuzzing::readFile(home + "Logs/N.LOG");
  const std::string afterNotes = fuzzing::readFile(home + "Logs/N.NOT");
  for (std::size_t i = 0; i < before.size() && (i + 1) * QsoRecord::SIZE <= afterLog.size(); ++i) {
    const std::string& old = before[i];
    if (old.find_first_not_of(std::string(" \0", 2)) == std::string::npos) continue;  // no text: may go
    bool text = false;
    for (char c : old) text |= static_cast<unsigned char>(c) > 32;
    if (!text) continue;
    const QsoRecord q = QsoRecord::read(std::string_view(afterLog).substr(i * QsoRecord::SIZE, QsoRecord::SIZE));
    if (noteOf(afterNotes, q.noteRecordNumber()) != old) fuzzing::fail("QSO " + std::to_string(i + 1) + " lost its note");
  }
  return 0;
}
