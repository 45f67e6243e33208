// A tabular file imported with a set-up as FILE-ZOL's import does: after a byte of
// switches, the input's first part is the .TAB file, the rest the file (of lines, or by
// the first byte of 128-byte blocks). No fault, no reading past a line or block whatever
// the set-up's columns, and the logbook written holds QSOs that open in Win-ZOL*, each with
// a callsign, a date of the calendar and times of the day as HHMMSS, and each of them
// exported without fault.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "converter/state.h"
#include "converter/tabular.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  converter::resetState();
  if (size == 0) return 0;
  const unsigned flags = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = input.find("\n\n");
  converter::TabularImport r;
  converter::defaultColumns(r.setup);
  converter::readTabFile(input.substr(0, split), r.setup);
  if (split == std::string_view::npos) return 0;
  r.preset.dxbase = (flags & 1) != 0;
  r.preset.totalHam = (flags & 2) != 0;
  r.preset.block = (flags & 8) != 0 ? 128 : 0;
  r.vhf = (flags & 4) != 0;
  r.askTabWidth = [flags] { return static_cast<int>(4 + (flags >> 4)); };
  const std::string source = home + "IN.TXT";
  const std::string target = home + "Logs/OUT.LOG";
  fuzzing::writeFile(source, input.substr(split + 2));
  std::remove(target.c_str());
  converter::importTabularFile(r, source, target, 0);
  for (const QsoRecord& q : fuzzing::expectImportedQsos(target, "tabular")) {
    if (q.get(qso::callsign).size() < 2) fuzzing::fail("a QSO without a callsign was written");
    static_cast<void>(converter::tabularLine(q, r.setup, r.preset.dxbase));
  }
  return 0;
}
