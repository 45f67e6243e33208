// COUNTIES.LIB of any content with a county award file that holds QSOs: the load and the
// search cause no fault; the award file keeps every QSO it held, and a library that is
// refused leaves it exactly as it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "awards/award_file.h"
#include "awards/county.h"
#include "awards/records.h"
#include "awards/state.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"

namespace {

using namespace zol;

// Three counties, two of them worked.
std::string awardFile() {
  std::string out;
  const char* counties[][3] = {{"MA Barnstable", "W1AA", "R"}, {"MA Bristol", "", ""}, {"MA Essex", "W1CC", "S"}};
  for (const auto& c : counties) {
    awards::CountyAwardRecord r;
    r.set(awards::county::countyKey, c[0]);
    r.set(awards::county::callsign, c[1]);
    r.set(awards::county::qsoDate, *c[1] ? "20240101" : "");
    r.set(awards::county::qslLetter, c[2]);
    out += r.write();
  }
  return out;
}

std::int64_t entries(const std::string& path) { return awards::AwardFile(path, awards::CountyAwardRecord::SIZE).entries(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& home = fuzzing::freshProgram();
  fuzzing::writeFile(home + "COUNTIES.LIB", std::string_view(reinterpret_cast<const char*>(data), size));
  logbook::book.LogName = "F";
  const std::string path = home + "Awards/F.CTY";
  const std::string before = awardFile();
  fuzzing::writeFile(path, before);
  awards::files.AwardFileNames[logbook::COUNTY_FILE] = path;
  awards::files.AwardFileNames[logbook::COUNTY_BACKUP] = home + "Awards/F.C_Y";

  awards::LOADCOUNTYLIB();
  if (awards::countyCount() == 0 && fuzzing::readFile(path) != before) fuzzing::fail("a refused library changed the award file");
  if (entries(path) < 2) fuzzing::fail("the award file lost a QSO");
  for (const char* key : {"MA Essex", "ma bristol", "ZZ Nowhere", ""}) (void)awards::COUNTYFIND(key);
  return 0;
}
