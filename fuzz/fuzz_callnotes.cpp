// The callsign notepad's index CALLNOTE.DAT (and its notes file CALLNOTE.NOT) of any
// content, with notes kept per callsign: a logbook opened, the note of a QSO's callsign
// shown, then typed and saved with F1. No fault; the saved note is found again with its
// text, and no other callsign loses its entry or its note.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "program/winmain.h"
#include "shell/state.h"

namespace {

// Boxes answered as if cancelled; errors counted.
struct Prompts : zol::PromptService {
  int errors = 0;
  void error(const std::string&) override { ++errors; }
  int message(const std::string&, int, const std::string&) override { return 0; }
  zol::Answer ask(const std::string&, int, int, bool) override { return zol::Answer::No; }
  std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override { return {}; }
  int choose(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }
};

constexpr std::size_t ENTRY = 12;  // bytes of an entry of CALLNOTE.DAT

std::string entryOf(const std::string& dat, std::size_t k) {
  return k >= 1 && k * ENTRY <= dat.size() ? dat.substr((k - 1) * ENTRY, ENTRY) : std::string();
}
// Note k as far as the file holds it (a last note may be cut short).
std::string noteOf(const std::string& notes, std::size_t k) {
  const std::size_t size = zol::NoteRecord::SIZE;
  return k >= 1 && (k - 1) * size < notes.size() ? notes.substr((k - 1) * size, size) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = fuzzing::splitInput(input, "\n##NOTES##\n");
  const std::string logs = home + "Logs/";
  const std::string dat(parts[0]);
  const std::string notes = parts.size() > 1 ? std::string(parts[1]) : std::string();
  fuzzing::writeFile(logs + "CALLNOTE.DAT", dat);
  fuzzing::writeFile(logs + "CALLNOTE.NOT", notes);
  // The QSO: the callsign the third part names, else the first entry's; DL1ABC when that
  // is nothing an operator could type as a callsign.
  std::string call = TRIM(parts.size() > 2 ? std::string(parts[2]) : dat.substr(0, std::min(dat.size(), ENTRY)));
  if (call.empty() || call.size() > ENTRY ||
      std::any_of(call.begin(), call.end(), [](char c) { return c < '!' || c > '~'; }))
    call = "DL1ABC";
  QsoRecord qso;
  qso.set(qso::qsoDate, "20240115");
  qso.set(qso::timeOn, "120000");
  qso.set(qso::callsign, call);
  qso.set(qso::frequency, "14.025");
  qso.setFullMode("CW");
  qso.set(qso::noteNumber, "0");
  fuzzing::writeFile(logs + "C.LOG", qso.write());
  fuzzing::writeFile(logs + "C.NOT", "");

  program::wireProgram();
  Prompts prompts;
  setPrompts(&prompts);
  auto backend = std::make_unique<console::HeadlessBackend>();
  console::HeadlessBackend& script = *backend;
  console::install(std::move(backend));
  shell::settings.NotepadPerCallsign = -1;
  logbook::book.LogFolder = logs;
  logbook::book.LogName = "C";
  logbook::SETLOGBOOK(-1);
  if (logbook::book.LogName != "C") return 0;

  QsoRecord& screen = logbook::screenQso();
  screen = qso;
  logbook::EDITNOTEPAD(28, -1);
  screen = qso;
  script.keys("noted");
  script.key("F1");
  prompts.errors = 0;
  logbook::EDITNOTEPAD(29, 0);
  setPrompts(nullptr);
  CLOSEALLFILES();
  if (prompts.errors > 0) return 0;  // told, and nothing was to be saved

  const std::string datAfter = fuzzing::readFile(logs + "CALLNOTE.DAT");
  const std::string notesAfter = fuzzing::readFile(logs + "CALLNOTE.NOT");
  std::size_t saved = 0;
  for (std::size_t k = 1; k * ENTRY <= datAfter.size(); ++k) {
    if (entryOf(datAfter, k) == std::string(qso.raw(qso::callsign))) {
      saved = k;
      break;
    }
  }
  if (saved == 0) fuzzing::fail("the saved note has no entry for its callsign");
  if (noteOf(notesAfter, saved).substr(0, 5) != "noted") fuzzing::fail("the saved note lost its text");
  for (std::size_t k = 1; k * ENTRY <= dat.size(); ++k) {
    if (k == saved) continue;
    const std::string before = entryOf(dat, k);
    if (before == std::string(ENTRY, '\0')) continue;  // a deleted note
    if (entryOf(datAfter, k) != before) fuzzing::fail("entry " + std::to_string(k) + " of another callsign changed");
    // A note cut short may be filled up to a whole record; its bytes stay.
    const std::string note = noteOf(notes, k);
    if (noteOf(notesAfter, k).substr(0, note.size()) != note)
      fuzzing::fail("the note of entry " + std::to_string(k) + " changed");
  }
  return 0;
}
