// One or two contest multiplier tables (Contest/<name>.MLT) of any content, loaded as
// contest mode loads them for the open logbook, shown in the needed-multipliers panel and
// worked: no fault; the count matches the names read, and a multiplier once marked worked
// is no longer new.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/qso_record.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "shell/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(true);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = fuzzing::splitInput(input, "\n##TABLE##\n");
  fuzzing::writeFile(home + "Contest/FUZZ1.MLT", parts[0]);
  if (parts.size() > 1) fuzzing::writeFile(home + "Contest/FUZZ2.MLT", parts[1]);

  // The kind of multiplier and whether they count per band follow the input's length, so
  // that every kind sees every table.
  static constexpr const char* KINDS[] = {"STATE", "COUNTRY", "GRID", "PREFIX", "IOTA", "SECTION"};
  contest::ContestDefinition& d = contest::definition;
  d.multiplierField = KINDS[size % std::size(KINDS)];
  d.multiplierTables = parts.size() > 1 ? "FUZZ1,FUZZ2" : "FUZZ1";
  contest::multipliers.MultPerBandMode = static_cast<std::int16_t>(size / 7 % 2 ? -1 : 0);
  shell::loop.contestMode = true;
  contest::CONTESTSETUPLOG();

  const contest::ContestMultipliers& m = contest::multipliers;
  if (m.MultiplierCount < 0 || static_cast<std::size_t>(m.MultiplierCount) + 1 != m.MultiplierNames.size())
    fuzzing::fail("the multiplier count " + std::to_string(m.MultiplierCount) + " does not match the " +
                  std::to_string(m.MultiplierNames.size() - 1) + " names read");
  if (m.WorkedMultipliers.size() != m.MultiplierNames.size()) fuzzing::fail("not every multiplier has its marks");

  // The panel, page after page.
  for (int page = 0; page < 4; ++page) {
    d.NeededMultPage = page;
    contest::SHOWNEEDEDMULTS();
  }
  // Each of the first multipliers worked on the screen QSO's band: new before, not after.
  QsoRecord& q = logbook::screenQso();
  q = QsoRecord();
  q.set(qso::frequency, "14.025");
  q.setFullMode("CW");
  contest::multipliers.MultSlot = contest::multiplierSlot(q);
  for (std::size_t j = 1; j < m.MultiplierNames.size() && j <= 30; ++j) {
    std::string key = m.MultiplierNames[j];
    std::int16_t isNew = 0;
    contest::CHECKNEWMULT(key, -1, isNew);
    key = m.MultiplierNames[j];
    contest::CHECKNEWMULT(key, 0, isNew);
    if (isNew) fuzzing::fail("multiplier " + m.MultiplierNames[j] + " is new after it was worked");
  }
  return 0;
}
