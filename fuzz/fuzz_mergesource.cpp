// Another logbook of any content (with a notes file of any content) merged into the open
// one, the operator agreeing: no fault. A merge that is refused leaves the open logbook as
// it was; a merge that is done keeps the logbook's own QSOs and notes first, adds every
// QSO of the other logbook, and every note of those QSOs that holds text comes along.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileio.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "program/winmain.h"
#include "shell/state.h"

namespace {

// Every question answered yes, every input cancelled; errors counted.
struct Prompts : zol::PromptService {
  int errors = 0;
  void error(const std::string&) override { ++errors; }
  int message(const std::string&, int, const std::string&) override { return 0; }
  zol::Answer ask(const std::string&, int, int, bool) override { return zol::Answer::Yes; }
  std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override { return {}; }
  int choose(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }
};

zol::QsoRecord qsoOf(const std::string& call, const std::string& note) {
  zol::QsoRecord q;
  q.set(zol::qso::qsoDate, "20240115");
  q.set(zol::qso::timeOn, "120000");
  q.set(zol::qso::timeOff, "120000");
  q.set(zol::qso::callsign, call);
  q.set(zol::qso::frequency, "14.025");
  q.setFullMode("CW");
  q.set(zol::qso::lotwSent, "N");
  q.set(zol::qso::lotwRcvd, "N");
  q.set(zol::qso::noteNumber, note);
  return q;
}

std::string recordOf(const std::string& file, std::size_t n, std::size_t size) {
  return n >= 1 && n * size <= file.size() ? file.substr((n - 1) * size, size) : std::string();
}

bool hasText(std::string_view note) {
  for (char c : note)
    if (static_cast<unsigned char>(c) > 32) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = fuzzing::splitInput(input, "\n##NOTES##\n");
  const std::string logs = home + "Logs/";
  const std::string other(parts[0]);
  const std::string otherNotes = parts.size() > 1 ? std::string(parts[1]) : std::string();
  fuzzing::writeFile(logs + "SRC.LOG", other);
  if (parts.size() > 1) fuzzing::writeFile(logs + "SRC.NOT", otherNotes);
  else std::remove((logs + "SRC.NOT").c_str());
  NoteRecord ownNote;
  ownNote.setText("own note");
  const std::string own = qsoOf("DL1ABC", "1").write() + qsoOf("F5XYZ", "0").write();
  fuzzing::writeFile(logs + "OWN.LOG", own);
  fuzzing::writeFile(logs + "OWN.NOT", ownNote.write());
  for (const char* stale : {"OWN.BAK", "OWN.N_J", "SRC.N_J"}) std::remove((logs + stale).c_str());

  program::wireProgram();
  Prompts prompts;
  setPrompts(&prompts);
  logbook::book.LogFolder = logs;
  logbook::book.LogName = "OWN";
  logbook::SETLOGBOOK(-1);
  if (logbook::book.LogName != "OWN" || logbook::book.QsoCount != 2) fuzzing::fail("the own logbook did not open");
  prompts.errors = 0;
  std::string path = logs + "SRC";
  logbook::MERGELOG(path);
  setPrompts(nullptr);
  CLOSEALLFILES();

  const std::string after = fuzzing::readFile(logs + "OWN.LOG");
  const std::string notesAfter = fuzzing::readFile(logs + "OWN.NOT");
  if (after.substr(0, own.size()) != own) {
    std::size_t at = 0;
    while (at < own.size() && at < after.size() && own[at] == after[at]) ++at;
    fuzzing::fail("the logbook's own QSOs changed at byte " + std::to_string(at) + ": \"" + after.substr(at, 20) + "\"");
  }
  const auto noteOfQso = [&](std::size_t n) {
    const QsoRecord q = QsoRecord::read(recordOf(after, n, QsoRecord::SIZE));
    return recordOf(notesAfter, static_cast<std::size_t>(std::max(q.noteRecordNumber(), 0)), NoteRecord::SIZE);
  };
  if (noteOfQso(1) != ownNote.write()) fuzzing::fail("the logbook's own note was lost");
  if (shell::loop.cancelFlag != 0) {
    if (after != own) fuzzing::fail("a refused merge changed the logbook");
    return 0;
  }
  const std::size_t merged = other.size() / QsoRecord::SIZE;
  if (after.size() != own.size() + merged * QsoRecord::SIZE)
    fuzzing::fail("the merged logbook holds " + std::to_string(after.size() / QsoRecord::SIZE) + " QSOs, not " +
                  std::to_string(2 + merged));
  for (std::size_t i = 1; i <= merged; ++i) {
    const QsoRecord source = QsoRecord::read(recordOf(other, i, QsoRecord::SIZE));
    const std::int32_t k = source.noteRecordNumber();
    const std::string note = k >= 1 ? recordOf(otherNotes, static_cast<std::size_t>(k), NoteRecord::SIZE) : std::string();
    if (!hasText(note)) continue;
    if (noteOfQso(2 + i) != note) fuzzing::fail("QSO " + std::to_string(i) + " of the other logbook lost its note");
  }
  return 0;
}
