#include "logscreen/identifystation.h"

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/location.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "logbook/identify.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "lookup/state.h"
#include "shell/state.h"

namespace zol::logscreen {

namespace {

namespace pl = prefixlib;
using logbook::book;
using logbook::found;

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The record buffer without an entity.
void clearEntity(PrefixLibRecord& rec) {
  rec.set(pl::entityKey, "");
  rec.set(pl::countryName, "");
  rec.set(pl::zoneField58, "");
}

void identifySpot(std::string_view c) {
  logbook::IdentifyRules rules;
  rules.skipDeleted = true;
  rules.firstRecord = !found.FillEmptyFields;
  if (!rules.firstRecord) rules.date = std::string(logbook::screenQso().raw(qso::qsoDate));
  const logbook::Identification id = logbook::identifyCall(c, rules);
  if (!id.identified) {
    found.SpotEntityKey.clear();
    found.SpotCountry.clear();
    return;
  }
  // Assigned into the strings there are (one spot after another, no new ones), the call
  // first: it may lie in one of them. An assignment from a text within the string itself
  // is sound.
  found.SpotCall.assign(id.portable ? std::string_view(id.workCall) : c);
  found.PrefixRecordBuffer = id.record;
  if (id.wholeCall) found.CurrentCountry = id.country();
  found.SpotEntityKey.assign(id.spotEntityKey());
  found.SpotCountry.assign(trimmedView(id.record.raw(pl::countryName)));
}

}  // namespace

void IDENTIFYSTATION(const std::string& call, std::int16_t mode) {
  const bool normal = mode == IDENTIFY_NORMAL;
  const bool fillMode = found.FillEmptyFields;
  QsoRecord& q = logbook::screenQso();
  const std::int32_t savedOwner = shell::loop.ScreenBusy;

  auto finish = [&]() {
    shell::loop.ScreenBusy = savedOwner;
    if (normal) found.ZoneText = std::string(found.PrefixRecordBuffer.raw(pl::zoneField58));
    if (found.ChoiceBoxShown) {
      ConsoleToForeGround(1);
      ConsoleTopMost(1);
      ConsoleTopMost(0);
      found.ChoiceBoxShown = false;
    }
    found.WorkedBeforePasted = false;
    found.ReidentifyRequested = false;
  };

  // The worked-before check pasted a prior QSO: nothing to identify.
  if (normal && !found.ReidentifyRequested && found.WorkedBeforePasted) {
    if (found.ChoiceBoxShown) found.ChoiceBoxShown = false;
    found.WorkedBeforePasted = false;
    found.ReidentifyRequested = false;
    found.ZoneText = std::string(found.PrefixRecordBuffer.raw(pl::zoneField58));
    return;
  }

  // The screen is ours while this runs.
  shell::loop.ScreenBusy = -1;

  // A missing library is reported (once loaded, the tables serve without the file).
  if (!logbook::prefixLibAtHand()) return finish();
  if (logbook::library.PrefixCount == 0) logbook::LOADPREFIXLIB();
  found.CurrentCountry.clear();
  clearEntity(found.PrefixRecordBuffer);

  const std::string_view given = trimmedView(call);
  if (given.empty() || given == "CQ") return finish();
  if (!normal) {
    identifySpot(given);
    return finish();
  }
  const std::string c(given);

  const bool editing = shell::qsoEdit.editingLoggedQso() || found.QuietIdentify;
  const bool mayChange = !editing || found.ReidentifyRequested;
  found.WpxWorkCall.clear();

  const int screenState = shell::loop.ScreenState;
  // The label box stands over the fields while its look-up identifies the call.
  const bool screenShown = (screenState == shell::SCREEN_LOGGING || screenState == shell::SCREEN_EDIT_QSO) &&
                           !lookup::callbook.SuppressGridPosition;
  logbook::IdentifyRules rules;
  rules.date = std::string(q.raw(qso::qsoDate));
  rules.skipDeleted = found.SkipDeletedEntities;
  rules.liveLogging = shell::settings.autoLogging != 0;
  rules.firstRecord = !fillMode && (!screenShown || shell::loop.LabelPrinting != 0);
  rules.preferredEntity = q.get(qso::dxccPrefix);
  const logbook::Identification id = logbook::identifyCall(c, rules);
  found.NeighbourRecordBuffer = id.neighbour;
  // A station at sea or in the air counts for no entity: the QSO keeps none, also when
  // the call before its stroke gave it one.
  if (!id.identified && !fillMode && mayChange && logbook::isMaritimeOrAirMobile(c)) {
    q.clear(qso::country);
    q.clear(qso::dxccPrefix);
  }

  if (id.identified) {
    found.PrefixRecordBuffer = id.record;
    found.CurrentCountry = id.country();
    if (shell::settings.capitalizeMode == 2 && !id.wholeCall) found.CurrentCountry = UCASE(found.CurrentCountry);
  }
  // Off the logging screen only the country is wanted.
  if (rules.firstRecord && !id.wholeCall) return finish();

  // Several entities for one prefix: the operator chooses.
  if (!fillMode && id.candidates.size() > 1 && mayChange && !found.CurrentCountry.empty()) {
    std::vector<std::string> names;
    for (std::int32_t j : id.candidates) names.push_back(std::string(logbook::prefixRecord(j).raw(pl::countryName)));
    const int position = prompt::choose("Choose the correct DXCC Entity:", "Multiple DXCC Choices", names);
    found.ChoiceBoxShown = true;
    if (position < 1 || position > static_cast<int>(id.candidates.size())) {
      if (found.ReidentifyRequested) {
        found.ReidentifyRequested = false;
        // The logbook's copy of this station's QSO (the one being edited, or the earlier
        // QSO the worked-before check read) gives back what it held. The buffer holds
        // whatever QSO was read last otherwise: another station's entity is not this one's.
        const QsoRecord& stored = book.QsoBuffer[logbook::fileSlot];
        if (TRIM(stored.raw(qso::callsign)) == c) {
          q.set(qso::dxccPrefix, stored.raw(qso::dxccPrefix));
          q.set(qso::country, stored.raw(qso::country));
          q.set(qso::wpxPrefix, stored.raw(qso::wpxPrefix));
        }
        return finish();
      }
      found.PrefixRecordBuffer.set(pl::countryName, "");
      found.PrefixRecordBuffer.set(pl::entityKey, "");
      found.CurrentCountry.clear();
    } else {
      found.PrefixRecordBuffer = logbook::prefixRecord(id.candidates[static_cast<std::size_t>(position - 1)]);
      found.CurrentCountry = RTRIM(found.PrefixRecordBuffer.raw(pl::countryName));
    }
  }

  // Distance and heading.
  if (!fillMode) {
    found.WorkedBeforePasted = false;
    if (id.identified && !TRIM(found.PrefixRecordBuffer.raw(pl::countryName)).empty()) {
      logbook::distanceToRecord(found.PrefixRecordBuffer);
    } else {
      found.TargetLatitude.clear();
      found.TargetLongitude.clear();
      logbook::DISTANCEUNKNOWN();
    }
  }

  std::string key = found.PrefixRecordBuffer.get(pl::entityKey);
  if (startsWith(key, "*")) key.erase(0, 1);
  found.PrefixRecordBuffer.set(pl::entityKey, key);
  const std::string entityKey = found.PrefixRecordBuffer.get(pl::entityKey);

  // The entity fields of the QSO.
  if (!startsWith(found.PrefixRecordBuffer.raw(pl::countryName), "NOT ") && !found.CurrentCountry.empty() &&
      mayChange) {
    if (q.get(qso::country) != RTRIM(found.CurrentCountry) || q.get(qso::dxccPrefix) != entityKey) {
      q.set(qso::country, found.CurrentCountry);
      q.set(qso::dxccPrefix, entityKey);
    }
    if (q.get(qso::cqZone).empty()) {
      const std::string zone = logbook::zoneOfRecord(found.PrefixRecordBuffer);
      const bool several = zone.find('/') != std::string::npos || zone.find('-') != std::string::npos;
      q.set(qso::cqZone, several ? "" : LEFT(zone, 2));
    }
  }

  // WPX prefix: of the whole call, whose strokes tell which part gives it (the part that
  // told the entity may be a call of the same letters as a designator: "VP2E").
  std::string wpx;
  if ((!fillMode || q.get(qso::wpxPrefix).empty()) && mayChange) {
    found.WpxWorkCall = c;
    wpx = GETWPX(found.WpxWorkCall);
    q.set(qso::wpxPrefix, wpx);
    contest::MULTKEY(logbook::screenSlot);
  }

  if (found.ReidentifyRequested) {
    found.ReidentifyRequested = false;
    q.set(qso::country, found.PrefixRecordBuffer.raw(pl::countryName));
    q.set(qso::dxccPrefix, entityKey);
    q.set(qso::wpxPrefix, wpx);
  }

  found.IdentifiedFlag = TRUE_FLAG;
  const bool mayChangeNow = !editing || found.ReidentifyRequested;

  // Province.
  if (startsWith(c, "V") && q.get(qso::state).size() < 2 && mayChangeNow) q.set(qso::state, GETPROVINCE(c));

  // State.
  if (q.get(qso::state).size() >= 2 && mayChangeNow) {
    const std::string t = TRIM(found.CurrentCountry);
    const std::string usa = shell::settings.UsaEntityName;
    const bool usOrCanada = (!usa.empty() && t == usa) || IEQUALS(t, "CANADA");
    if (t.empty() || usOrCanada) {
      std::string name;
      logbook::STATELOOKUP(name);
      if (usOrCanada && name.empty()) q.set(qso::state, "");
    }
  } else if (contest::multipliersAreStates() && !shell::qsoEdit.editingLoggedQso()) {
    // The multiplier of the QSO in progress is entered again; a logged QSO keeps its own.
    q.set(qso::state, "");
  }

  // The grid a callsign look-up found gives the position.
  if (id.portable) {
    lookup::result.grid.clear();
  } else if (!lookup::callbook.SuppressGridPosition && !fillMode) {
    logbook::GRIDTOLATLON(lookup::result.grid);
  }

  // The contest multiplier key.
  if (contest::multipliersAreEntities()) {
    contest::multipliers.MultKey = entityKey;
  } else if (contest::multipliersAreItuZones()) {
    std::string itu = found.PrefixRecordBuffer.get(pl::ituZone);
    if (itu.find('/') != std::string::npos) {
      itu.clear();
    } else {
      ZEROTRIM(itu);
    }
    contest::multipliers.MultKey = itu;
  } else if (contest::multipliers.MultiplierCount > 0) {
    contest::MULTKEY(logbook::screenSlot);
  }

  // Display.
  if (screenShown && !shell::loop.contestMode) {
    MHPRNTNT(std::string(q.raw(qso::state)), 9, 9, 0);
    MHPRNTNT(std::string(q.raw(qso::country)), 10, 11, 0);
    MHPRNTNT(std::string(q.raw(qso::wpxPrefix)), 12, 57, 0);
    MHPRNTNT(std::string(q.raw(qso::dxccPrefix)), 14, 65, 0);
    MHPRNTNT(std::string(q.raw(qso::cqZone)), 15, 61, 0);
  }
  finish();
}

void forgetIdentification() {
  QsoRecord& q = logbook::screenQso();
  for (qso::Field f : {qso::country, qso::dxccPrefix, qso::cqZone, qso::wpxPrefix}) q.clear(f);
  logbook::found.CurrentCountry.clear();
  logbook::DISTANCECLEAR();
  // What the look-ups showed beside the call (its licence class, year of birth, the LoTW
  // and OQRS notices of the callbook and of GOLIST) goes with it: the new call's look-ups
  // show their own. In a contest that place belongs to the station's address.
  if (!shell::loop.contestMode) MHPRNTNT(std::string(25, ' '), 2, 25, shell::colours.mainColor);
}

}  // namespace zol::logscreen
