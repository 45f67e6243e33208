// IOTA.LIB of any content with an IOTA award file that holds QSOs: the load, the search
// and a QSO entered cause no fault; the award file keeps every QSO it held, and a library
// that is refused leaves it exactly as it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "awards/award_file.h"
#include "awards/iota.h"
#include "awards/records.h"
#include "awards/state.h"
#include "common/librecords.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"

namespace {

using namespace zol;

// Three islands, two of them worked.
std::string awardFile() {
  std::string out;
  const char* islands[][3] = {{"AF-004", "EA8AA", "R"}, {"EU-005", "", ""}, {"EU-026", "SM0AA", "S"}};
  for (const auto& i : islands) {
    awards::IotaAwardRecord r;
    r.set(awards::iota::iotaKey, IotaLibRecord::keyOf(i[0]));
    r.set(awards::iota::callsign, i[1]);
    r.set(awards::iota::qsoDate, *i[1] ? "20240101" : "");
    r.set(awards::iota::qslLetter, i[2]);
    out += r.write();
  }
  return out;
}

std::int64_t entries(const std::string& path) { return awards::AwardFile(path, awards::IotaAwardRecord::SIZE).entries(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& home = fuzzing::freshProgram();
  fuzzing::writeFile(home + "IOTA.LIB", std::string_view(reinterpret_cast<const char*>(data), size));
  logbook::book.LogName = "F";
  const std::string path = home + "Awards/F.IOT";
  const std::string before = awardFile();
  fuzzing::writeFile(path, before);
  awards::files.AwardFileNames[logbook::IOTA_FILE] = path;
  awards::files.AwardFileNames[logbook::IOTA_BACKUP] = home + "Awards/F.I_T";

  awards::IOTALOAD();
  if (awards::iotaCount() == 0 && fuzzing::readFile(path) != before) fuzzing::fail("a refused library changed the award file");
  if (entries(path) < 2) fuzzing::fail("the award file lost a QSO");
  for (const char* reference : {"AF-004", "EU-026", "XX-001", "OC-"}) (void)awards::IOTAFIND(reference);

  QsoRecord& screen = logbook::screenQso();
  screen.blank();
  screen.set(qso::callsign, "G4AA");
  screen.set(qso::qsoDate, "20240115");
  screen.set(qso::frequency, "14.025");
  screen.setFullMode("CW");
  screen.set(qso::iota, size > 8 ? std::string(reinterpret_cast<const char*>(data) + 2, 6) : std::string("EU-005"));
  awards::IOTAQSOUPDATE(logbook::screenQso());
  if (entries(path) < 2) fuzzing::fail("the award file lost a QSO after an update");
  return 0;
}
