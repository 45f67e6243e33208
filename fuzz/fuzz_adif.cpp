// An ADIF file read record by record into QSOs, as FILE-ZOL's import reads it: no fault,
// the same records whether the file comes whole, in small pieces or cut after its
// "<EOR>" tags into pieces read apart, and every QSO the import would write has a
// callsign and a real date.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/adif.h"
#include "common/dates.h"
#include "converter/adif_import.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram(true);
  converter::resetState();
  // The reference libraries do not change between inputs: read once, they are given
  // back to every later input instead of being read and indexed again.
  static logbook::ReferenceLibrary library;
  static converter::PipelineState libraries;
  static bool loaded = false;
  if (loaded) {
    logbook::library = library;
    converter::pipeline.keys = libraries.keys;
    converter::pipeline.states = libraries.states;
    converter::pipeline.librariesLoaded = true;
  }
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
  if (!loaded && converter::pipeline.librariesLoaded) {
    library = logbook::library;
    libraries.keys = converter::pipeline.keys;
    libraries.states = converter::pipeline.states;
    loaded = true;
  }
  return 0;
}
