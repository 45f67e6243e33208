// A contest definition file (CONTEST.nn), as an operator may edit or exchange it: no
// fault; and what it reads as is written back so that it reads again as the same text.
#include <cstdint>
#include <string>
#include <string_view>

#include "contest/contest.h"
#include "contest/state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(true);
  const std::string path = home + "Contest/CONTEST.99";
  fuzzing::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  contest::definition = contest::ContestDefinition{};
  if (!contest::readContestDefinition(path)) return 0;
  const std::string first = contest::definitionText();
  fuzzing::writeFile(path, first);
  contest::definition = contest::ContestDefinition{};
  if (!contest::readContestDefinition(path)) fuzzing::fail("a written definition cannot be read again");
  if (contest::definitionText() != first) fuzzing::fail("a written definition reads back as another");
  return 0;
}
