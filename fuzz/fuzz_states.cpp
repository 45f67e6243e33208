// A STATES.LIB of any content, read where the program reads it: the state of a QSO looked
// up (position, zone, distance and local time), a two-letter code found, the WAS award's
// fifty states and the WAS status line. No fault, and whatever the file holds the beam
// heading shown stays a compass direction, the distance a distance, and a zone the QSO
// takes one of the state's (the call's own, of the shipped prefix library, where the
// state has several).
#include <cstdint>
#include <string>
#include <string_view>

#include "awards/was.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "logscreen/statuslines.h"
#include "shell/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(true);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzing::writeFile(home + "STATES.LIB", input);
  shell::settings.MyLatitude = "52.5";
  shell::settings.MyLongitude = "13.4";

  const std::vector<StatesLibEntry> entries = logbook::readStatesLib();
  // The codes of the file (a few) and two the operator may type.
  std::vector<std::string> codes = {"CA", "ON"};
  for (std::size_t i = 0; i < entries.size() && i < 8; ++i) codes.push_back(entries[i].code);
  for (const std::string& code : codes) {
    std::string typed = code;
    (void)logbook::FINDSTATECODE(typed);
    for (bool fill : {false, true}) {
      for (const char* call : {"W1AW", "VE2ABC"}) {
        QsoRecord& q = logbook::screenQso();
        q = QsoRecord();
        q.set(qso::callsign, call);
        q.set(qso::state, code);
        // The zones of the entry the state is looked up by: the first whose code (of two
        // characters or more) the QSO's state holds.
        std::string stateZones;
        for (const StatesLibEntry& e : entries) {
          if (e.code.size() >= 2 && q.get(qso::state).find(e.code) != std::string::npos) {
            stateZones = e.zone;
            break;
          }
        }
        logbook::found.FillEmptyFields = fill;
        std::string name;
        logbook::STATELOOKUP(name);
        const logbook::LookupResults& f = logbook::found;
        const std::string zone = q.get(qso::cqZone);
        if (!zone.empty() && stateZones.find(zone) == std::string::npos)
          fuzzing::fail("the zone " + zone + " is none of the state's " + stateZones);
        if (f.HeadingDegrees < 0 || f.HeadingDegrees > 359 || f.ReverseHeading < 0 || f.ReverseHeading > 360 ||
            f.DistanceKm < 0)
          fuzzing::fail("a state's position gave the heading " + std::to_string(f.HeadingDegrees) + " and " +
                        std::to_string(f.DistanceKm) + " km");
      }
    }
    logscreen::WASSTATUSLINE(code);
  }
  awards::WASLOADSTATES();
  for (const std::string& code : codes) (void)awards::wasStateOf(code);
  return 0;
}
