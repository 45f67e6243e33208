// An award file of any content (the first byte picks which: .DXC .WAS .WAZ .VUC .CTY .TEN
// .IOT .WPX), opened with the shipped libraries as a logbook open and the award's first use
// do, then a QSO entered: no fault; a file the opening changed has its old content in its
// copy, and the opening of a whole file changes nothing the second time.
//
// After the file's bytes, "\n##QSO##\n" and a 292-byte logbook record may give the QSO.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "awards/awards.h"
#include "awards/county.h"
#include "awards/dxcc.h"
#include "awards/iota.h"
#include "awards/state.h"
#include "awards/tenten.h"
#include "awards/vucc.h"
#include "awards/was.h"
#include "awards/waz.h"
#include "awards/wpx.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"

namespace {

using namespace zol;

struct Kind {
  logbook::AwardFile file;
  logbook::AwardFile backup;
  void (*open)();
};

void openDxcc() { awards::DXCCOPEN(); }
void openWas() { awards::WASCREATE(); }
void openWaz() { awards::WAZCREATE(); }
void openVucc() { awards::VUCCLOADINDEX(); }
void openCounty() { awards::LOADCOUNTYLIB(); }
void openTenTen() { awards::TENTENLOAD(); }
void openIota() { awards::IOTALOAD(); }
void openWpx() { awards::WPXLOADINDEX(); }

const std::array<Kind, 8> KINDS = {{{logbook::DXCC_FILE, logbook::DXCC_BACKUP, openDxcc},
                                    {logbook::WAS_FILE, logbook::WAS_BACKUP, openWas},
                                    {logbook::WAZ_FILE, logbook::WAZ_BACKUP, openWaz},
                                    {logbook::VUCC_FILE, logbook::VUCC_BACKUP, openVucc},
                                    {logbook::COUNTY_FILE, logbook::COUNTY_BACKUP, openCounty},
                                    {logbook::TENTEN_FILE, logbook::TENTEN_BACKUP, openTenTen},
                                    {logbook::IOTA_FILE, logbook::IOTA_BACKUP, openIota},
                                    {logbook::WPX_FILE, logbook::WPX_BACKUP, openWpx}}};

// A QSO that every award takes: a US state and county, zone, grid on 2 m, Ten-Ten number,
// IOTA reference and WPX prefix.
QsoRecord defaultQso() {
  QsoRecord q;
  q.blank();
  q.set(qso::callsign, "W1ABC");
  q.set(qso::qsoDate, "20240115");
  q.set(qso::timeOn, "120000");
  q.set(qso::frequency, "144.200");
  q.setFullMode("CW");
  q.set(qso::dxccPrefix, "K");
  q.set(qso::country, "United States");
  q.set(qso::state, "MA");
  q.set(qso::county, "Bristol");
  q.set(qso::cqZone, "05");
  q.set(qso::grid, "FN41");
  q.set(qso::tenTen, "1234");
  q.set(qso::iota, "NA-046");
  q.set(qso::wpxPrefix, "W1");
  q.set(qso::qslSent, "Y");
  q.set(qso::qslRcvd, "Y");
  q.set(qso::reportRcvd, "599");
  return q;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The prefix library is read once for the run (it is the same for every input) and
  // carried over the reset of the program's state.
  static bool loaded = false;
  static logbook::ReferenceLibrary kept;
  if (loaded) kept = std::move(logbook::library);
  const std::string& home = fuzzing::freshProgram(true);
  if (loaded) logbook::library = std::move(kept);
  else logbook::LOADPREFIXLIB();
  loaded = true;

  const Kind& kind = KINDS[data[0] % KINDS.size()];
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto parts = fuzzing::splitInput(input, "\n##QSO##\n");
  logbook::book.LogFolder = home + "Logs/";
  logbook::book.LogName = "F";
  const std::string base = home + "Awards/F";
  const auto removeAll = [&] {
    for (std::size_t i = 0; i < logbook::AWARD_FILE_COUNT; ++i) {
      std::error_code ignored;
      std::filesystem::remove(base + std::string(logbook::AWARD_FILE_EXTENSIONS[i]), ignored);
      std::filesystem::remove(base + std::string(logbook::AWARD_FILE_EXTENSIONS[i]) + "2", ignored);
    }
  };
  // The DXCC file of a fresh logbook, made once: the inputs for the other awards do not
  // pay for its rebuild each time.
  static const std::string freshDxcc = [&] {
    removeAll();
    awards::SETAWARDFILENAMES();
    return fuzzing::readFile(base + ".DXC");
  }();
  removeAll();
  if (kind.file != logbook::DXCC_FILE) fuzzing::writeFile(base + ".DXC", freshDxcc);
  const std::string path = base + std::string(logbook::AWARD_FILE_EXTENSIONS[static_cast<std::size_t>(kind.file)]);
  const std::string copy = base + std::string(logbook::AWARD_FILE_EXTENSIONS[static_cast<std::size_t>(kind.backup)]);
  fuzzing::writeFile(path, parts[0]);

  awards::SETAWARDFILENAMES();
  kind.open();
  const std::string opened = fuzzing::readFile(path);
  if (opened != parts[0] && !parts[0].empty() && fuzzing::readFile(copy) != parts[0])
    fuzzing::fail("an award file was changed without a copy of it as it was");
  // Opened again from the start: a file the first opening made whole stays as it is.
  awards::resetState();
  awards::SETAWARDFILENAMES();
  kind.open();
  if (fuzzing::readFile(path) != opened) fuzzing::fail("an opened award file changed when opened again");

  QsoRecord& screen = logbook::screenQso();
  screen = parts.size() > 1 && parts[1].size() >= QsoRecord::SIZE ? QsoRecord::read(parts[1].substr(0, QsoRecord::SIZE))
                                                                    : defaultQso();
  awards::UPDATEAWARDS(screen);
  if (kind.file == logbook::DXCC_FILE) {
    std::int32_t worked = 0, qsled = 0, checked = 0;
    awards::DXCCCOUNT(worked, qsled, checked);
  }
  return 0;
}
