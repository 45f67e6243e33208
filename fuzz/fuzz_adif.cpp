// An ADIF file read record by record into QSOs, as FILE-ZOL's import reads it: no fault,
// the same records whether the file comes whole, in small pieces or cut after its
// "<EOR>" tags into pieces read apart, and every QSO the import would write has a
// callsign and a real date. The whole import then runs twice, as a user would: into a new
// logbook, and appended to that logbook (the QSOs it holds already found again): the
// logbook opens in Win-ZOL* each time, the append leaves the QSOs there byte for byte and
// adds the same QSOs again, each with the same fields (its times to the minute: a time
// without seconds takes those of the QSO logged) and the same note.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/adif.h"
#include "common/dates.h"
#include "common/prompt.h"
#include "converter/adif_import.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "platform/console/headless.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

std::vector<Fields> records(zol::adif::Reader& reader) {
  std::vector<Fields> out;
  zol::adif::Record record;
  while (reader.next(record)) {
    Fields f;
    for (const zol::adif::Field& field : record.fields) f.emplace_back(field.name, field.value);
    out.push_back(f);
  }
  return out;
}

// The records as the import reads a large file: the first by a reader of its own, the
// rest in pieces cut after every "<EOR>", each read on its own, up to "<APP_LoTW_EOF>".
std::vector<Fields> recordsOfPieces(std::string_view input) {
  zol::adif::Reader first(input);
  zol::adif::Record record;
  std::vector<Fields> out;
  if (!first.next(record)) return out;
  Fields f;
  for (const zol::adif::Field& field : record.fields) f.emplace_back(field.name, field.value);
  out.push_back(f);
  if (first.finished()) return out;
  const std::string rest(first.unread());
  std::vector<std::size_t> cuts;
  for (std::size_t end = rest.size(); (end = zol::adif::afterLastEor(std::string_view(rest).substr(0, end))) > 0; --end)
    cuts.insert(cuts.begin(), end);
  cuts.push_back(rest.size());
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    zol::adif::Reader piece(std::string_view(rest).substr(from, cut - from));
    piece.startAmongRecords();
    for (Fields& more : records(piece)) out.push_back(std::move(more));
    if (piece.endMarkerSeen()) break;
    from = cut;
  }
  return out;
}

// The import's questions: no default QSL letters, every entry of the file, any operator
// of a LoTW report.
struct ImportPrompts : zol::PromptService {
  int errors = 0;
  void error(const std::string&) override { ++errors; }
  int message(const std::string&, int, const std::string&) override { return 0; }
  zol::Answer ask(const std::string&, int, int, bool) override { return zol::Answer::No; }
  std::optional<std::string> input(const std::string& title, const std::string&, const std::string&) override {
    if (title.find("Range of QSO numbers") != std::string::npos) return std::string("1") + '\0' + "99999999";
    return std::nullopt;
  }
  int choose(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }
};

// The reference libraries do not change between inputs: read once, they are given back
// to every later import instead of being read and indexed again.
struct Libraries {
  zol::logbook::ReferenceLibrary library;
  zol::converter::PipelineState pipeline;
  bool loaded = false;
  void giveBack() const {
    if (!loaded) return;
    zol::logbook::library = library;
    zol::converter::pipeline.keys = pipeline.keys;
    zol::converter::pipeline.states = pipeline.states;
    zol::converter::pipeline.librariesLoaded = true;
  }
  void keep() {
    if (loaded || !zol::converter::pipeline.librariesLoaded) return;
    library = zol::logbook::library;
    pipeline.keys = zol::converter::pipeline.keys;
    pipeline.states = zol::converter::pipeline.states;
    loaded = true;
  }
};
Libraries libraries;

// FILE-ZOL's import of the file at `source` into the logbook `target`, appended to the
// `existing` QSOs it holds (none: a new logbook) whose notes go up to `highestNote`.
void importInto(const std::string& source, const std::string& target, std::int32_t existing, std::int32_t highestNote) {
  using namespace zol;
  converter::resetState();
  libraries.giveBack();
  converter::run.appendToTarget = existing > 0;
  converter::run.existingCount = existing;
  converter::run.highestNote = highestNote;
  converter::pipeline.secondsReset = true;
  fuzzing::headless().key("Enter").keys("Y");
  ImportPrompts prompts;
  setPrompts(&prompts);
  converter::IMPORTADIF(source, target, existing);
  setPrompts(nullptr);
  libraries.keep();
}

std::vector<zol::QsoRecord> qsosOf(const std::string& log) {
  std::vector<zol::QsoRecord> out;
  for (std::size_t at = 0; at + zol::QsoRecord::SIZE <= log.size(); at += zol::QsoRecord::SIZE)
    out.push_back(zol::QsoRecord::read(std::string_view(log).substr(at, zol::QsoRecord::SIZE)));
  return out;
}

std::string noteOf(const std::string& notes, std::int32_t n) {
  const auto at = static_cast<std::size_t>(n - 1) * zol::NoteRecord::SIZE;
  return n >= 1 && at + zol::NoteRecord::SIZE <= notes.size() ? notes.substr(at, zol::NoteRecord::SIZE) : std::string();
}

// The whole import into a new logbook, then the same file appended to it.
void importAndAppend(std::string_view input, const std::string& home) {
  using namespace zol;
  const std::string source = home + "IN.ADI", target = home + "Logs/FUZZ.LOG", notesPath = home + "Logs/FUZZ.NOT";
  fuzzing::writeFile(source, input);
  std::remove(target.c_str());
  std::remove(notesPath.c_str());
  importInto(source, target, 0, 0);
  fuzzing::expectLogbookOpensInWinZol(target, "ADIF");
  const std::string first = fuzzing::readFile(target), firstNotes = fuzzing::readFile(notesPath);
  const std::vector<QsoRecord> imported = qsosOf(first);
  if (imported.empty()) return;
  std::int32_t highest = 0;
  for (const QsoRecord& q : imported) highest = std::max(highest, q.noteRecordNumber());

  importInto(source, target, static_cast<std::int32_t>(imported.size()), highest);
  fuzzing::expectLogbookOpensInWinZol(target, "ADIF appended");
  const std::string after = fuzzing::readFile(target), notesAfter = fuzzing::readFile(notesPath);
  if (after.compare(0, first.size(), first) != 0) fuzzing::fail("the append changed a QSO the logbook held");
  if (notesAfter.compare(0, firstNotes.size(), firstNotes) != 0) fuzzing::fail("the append changed a note the logbook held");
  const std::vector<QsoRecord> all = qsosOf(after);
  if (all.size() != 2 * imported.size()) fuzzing::fail("the file appended gave other QSOs than imported");
  for (std::size_t i = 0; i < imported.size(); ++i) {
    QsoRecord again = all[imported.size() + i], once = imported[i];
    if (noteOf(notesAfter, again.noteRecordNumber()) != noteOf(firstNotes, once.noteRecordNumber()))
      fuzzing::fail("QSO " + std::to_string(i + 1) + " appended has another note");
    for (const qso::Field f : {qso::timeOn, qso::timeOff}) {
      if (again.raw(f).substr(0, 4) != once.raw(f).substr(0, 4))
        fuzzing::fail("QSO " + std::to_string(i + 1) + " appended has another time");
      again.set(f, once.raw(f));
    }
    again.set(qso::noteNumber, once.raw(qso::noteNumber));
    if (again != once) fuzzing::fail("QSO " + std::to_string(i + 1) + " appended has other fields");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(true);
  converter::resetState();
  libraries.giveBack();
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  zol::adif::Reader whole(input);
  std::size_t at = 0;
  zol::adif::Reader pieces([&](std::string& buffer, std::size_t wanted) {
    const std::size_t n = std::min<std::size_t>({wanted, 3, input.size() - at});
    buffer.append(input.substr(at, n));
    at += n;
    return n;
  });
  const std::vector<Fields> all = records(whole);
  if (records(pieces) != all) fuzzing::fail("the file read in pieces gives other records");
  if (recordsOfPieces(input) != all) fuzzing::fail("the file cut after its <EOR> tags gives other records");

  converter::AdifImport import;
  import.lotw = size > 0 && (data[0] & 1) != 0;
  import.notepads = true;
  import.useDefaults = true;
  import.defaultSent = "Y";
  zol::adif::Reader again(input);
  zol::adif::Record record;
  while (again.next(record)) {
    if (converter::readAdifRecord(record, import) != converter::AdifSkip::None) continue;
    const QsoRecord& q = converter::pipeline.importRecord;
    if (q.get(qso::callsign).empty()) fuzzing::fail("a QSO without a callsign would be written");
    if (INVALIDDATE(q.get(qso::qsoDate)) != 0) fuzzing::fail("a QSO without a real date would be written");
    if (q.write().size() != QsoRecord::SIZE) fuzzing::fail("a record of the wrong size");
    fuzzing::expectOpensInWinZol(std::string_view(q.image().data(), QsoRecord::SIZE), "ADIF");
    // Whatever QSL letter was read goes out in an export and comes back as itself.
    for (const auto& [side, field] :
         {std::pair{adif::QslSide::Sent, qso::qslSent}, std::pair{adif::QslSide::Received, qso::qslRcvd}}) {
      const char letter = q.raw(field)[0];
      if (letter == ' ') continue;
      const adif::QslValue pair = adif::qslToAdif(side, letter);
      const char own = adif::qslOwnLetter(side, letter);
      const char back = adif::qslFromAdif(side, std::string_view(&pair.status, 1),
                                          pair.via ? std::string_view(&pair.via, 1) : std::string_view(),
                                          own ? std::string_view(&own, 1) : std::string_view());
      if (back != letter) fuzzing::fail("a QSL letter read would not come back from an export as itself");
    }
  }
  libraries.keep();

  importAndAppend(input, home);
  return 0;
}
