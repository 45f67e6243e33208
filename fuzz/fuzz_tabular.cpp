// A tabular file read with a set-up: after a byte of switches, the input's first part is the .TAB file, the rest
// the lines (or, by the first byte, 128-byte blocks). No fault, no reading past a line
// or block whatever the set-up's columns, every QSO it would write has a callsign and a
// real date, and the export's line of it is built without fault.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/dates.h"
#include "converter/state.h"
#include "converter/tabular.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram();
  converter::resetState();
  if (size == 0) return 0;
  const unsigned flags = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = input.find("\n\n");
  converter::TabularImport r;
  converter::defaultColumns(r.setup);
  converter::readTabFile(input.substr(0, split), r.setup);
  if (split == std::string_view::npos) return 0;
  const std::string_view body = input.substr(split + 2);
  r.preset.dxbase = (flags & 1) != 0;
  r.preset.totalHam = (flags & 2) != 0;
  r.vhf = (flags & 4) != 0;
  r.askTabWidth = [flags] { return static_cast<int>(4 + (flags >> 4)); };
  std::vector<std::string_view> lines;
  if ((flags & 8) != 0) {
    for (std::size_t at = 0; at < body.size(); at += 128) lines.push_back(body.substr(at, 128));
  } else {
    lines = fuzzing::splitInput(body, "\n");
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (converter::readTabularLine(lines[k], r) != converter::LineVerdict::Take) continue;
    if (r.preset.totalHam && k + 1 < lines.size()) static_cast<void>(converter::readTotalHamLine(lines[k + 1], r));
    const QsoRecord& q = converter::pipeline.importRecord;
    if (q.get(qso::callsign).size() < 2) fuzzing::fail("a QSO without a callsign would be written");
    if (INVALIDDATE(q.get(qso::qsoDate)) != 0) fuzzing::fail("a QSO without a real date would be written");
    if (q.write().size() != QsoRecord::SIZE) fuzzing::fail("a record of the wrong size");
    fuzzing::expectOpensInWinZol(std::string_view(q.image().data(), QsoRecord::SIZE), "tabular");
    static_cast<void>(converter::tabularLine(q, r.setup, r.preset.dxbase));
  }
  return 0;
}
