// The records of the CD-ROM callbooks' libraries, of any content: a Radio Amateur
// Callbook record (500 bytes at most) read and turned into an address, for the screen
// and for labels, and a SAM record (300 bytes at most) read into its lines. The input is
// handed over in a buffer of exactly its own size, so that a read past the record shows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "lookup/lookup.h"
#include "lookup/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram();
  auto exact = std::make_unique<char[]>(size ? size : 1);
  std::copy(data, data + size, exact.get());
  const std::string_view record(exact.get(), size);

  const lookup::RacRecord rac = lookup::readRacRecord(record);
  for (bool labels : {false, true}) {
    lookup::applyRacRecord(rac, labels);
    for (const std::string& line : lookup::result.addressLines)
      if (line.size() != lookup::ADDRESS_LINE_WIDTH && !line.empty()) fuzzing::fail("an address line of another length");
    if (!lookup::result.grid.empty() && lookup::result.grid.size() != 6) fuzzing::fail("a grid of another length");
  }
  const lookup::SamRecord sam = lookup::readSamRecord(record);
  if (sam.licenceClass.size() > 1 || sam.birthYear.size() > 2 || sam.state.size() > 3)
    fuzzing::fail("a SAM field longer than its place");
  if (sam.hasLine4 && !sam.hasLine3) fuzzing::fail("a fourth line without a third");
  return 0;
}
