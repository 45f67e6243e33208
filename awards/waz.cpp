/*
 * Keeps the WAZ award: an award file of WAZ_ZONES grid records (record z is zone z), the zone of a
 * QSO found from its call, country and state, and the per-QSO, automatic and manual updates, the
 * record editor and the menus. WAZCREATE runs before each update and edit, so the file exists with
 * the right size before any slot is written. zoneOfCall uses matchText, the prefix library and
 * STATES.LIB to find a zone when a QSO has none. The automatic update loads the whole grid into
 * memory, asks the operator for zones it cannot settle and writes those zones back into the
 * logbook, then saves the grid and copies it to the backup. The menus, views and prints pass the
 * single wazAward() description to the shared unit-grid routines.
 */
#include "awards/colours.h"
#include "awards/waz.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "awards/award_file.h"
#include "awards/entity.h"
#include "awards/grid.h"
#include "awards/grid_editor.h"
#include "awards/gridmouse.h"
#include "awards/logscan.h"
#include "awards/manual.h"
#include "awards/qsl.h"
#include "awards/report.h"
#include "awards/screen_kit.h"
#include "awards/state.h"
#include "awards/unit_grid.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/identify.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::awards {

namespace {

// Each call makes a new handle on the configured WAZ file name, with records of AwardRecord::SIZE
// bytes.
AwardFile wazFile() { return AwardFile(files.AwardFileNames[WAZ_FILE], AwardRecord::SIZE); }
// Returns a reference into the settings, so the editor and the award description read and change
// the band and mode that the screens show.
std::string& wazBand() { return shell::settings.WazBand; }
std::string& wazMode() { return shell::settings.WazMode; }

// The part of a call that tells its zone: a prefix written before the call, a call-area
// digit signed after it, a foreign prefix after it.
std::string matchText(const std::string& call) {
  // Traced cases: "W1AW/4" puts the 4 on the first digit after the first character and gives
  // "W4AW"; "DL/W1AW" gives "DL"; "W1AW/VE3" gives "VE3"; "W1AW/P", "W1AW/MM" and "W1AW/QRP" give
  // "W1AW".
  const std::size_t slash = call.find('/');
  if (slash == std::string::npos) return call;
  std::string a = call.substr(0, slash);
  const std::string b = call.substr(slash + 1);
  // A part after the slash that is longer than the part before it is the home call, so the prefix
  // before the slash counts.
  if (b.size() > a.size()) return a;
  // With equal lengths, "KH6/W1A" gives "KH6" because the second part starts with W, K, A or N.
  // Any other equal split keeps the whole call.
  if (b.size() == a.size()) return (!b.empty() && std::string_view("WKAN").find(b[0]) != std::string_view::npos) ? a : call;
  // A one-character suffix below ':' (a digit, for example) replaces the first such character
  // after the first position of the call.
  if (b.size() == 1 && static_cast<unsigned char>(b[0]) < 58) {
    for (std::size_t i = 1; i < a.size(); ++i)
      if (static_cast<unsigned char>(a[i]) < 58) {
        a[i] = b[0];
        break;
      }
  }
  return (b.size() <= 1 || b == "MM" || b == "QRP") ? a : b;
}

// The skip marks of an automatic update: the entities whose undetermined QSOs the operator
// may pass over at once. The library's keys of those entities count as their names.
int skipGroup(const std::string& key) {
  // The value indexes the four skip marks kept by WAZAUTOUPDATE. -1 means the entity has no skip
  // mark and its QSOs are always asked about.
  if (key == "W,K" || key == "K") return 0;
  if (key == "VE") return 1;
  if (key == "VK") return 2;
  if (key == "UA9,UA0" || key == "UA9") return 3;
  return -1;
}

// Builds a new editor setup on every call. With checkOnSave, a letter 'A' stays 'A', and any other
// letter becomes CHECK_CHAR when the box is checked and a blank when it is not.
GridEditor wazEditor() {
  GridEditor e(GridKind::Waz, "WAZ", wazFile());
  e.band = &wazBand();
  e.mode = &wazMode();
  e.status = [](const QsoRecord& q) { return plainStatus(q); };
  e.checkOnSave = [](char& letter, bool checked) { return letter == 'A' ? 'A' : checked ? CHECK_CHAR : ' '; };
  e.checkLabel = "CQ Check ";
  e.letterAChecks = true;
  e.checkShownAsMark = true;
  e.keyLines = {" <F1>  = Save ", " <PgUp>  Last ", " <PgDn>  Next ", " <Esc> = Back "};
  e.paneSaveKey = "<F1> = Save  ";
  e.paneSaveKeyCol = 66;
  e.checkedWord = "CQ-CHECKED";
  e.paneCheckedAsA = false;
  e.units = WAZ_ZONES;
  e.drawUnit = [](std::int32_t z) {
    BOX("", 9, 71, 3, 5, mainColour(), 0);
    MHPRNTNT("Edit record for " + wazZoneText(z), 4, 26, mainColour());
  };
  return e;
}

// The description is built once, on the first call, by the function-local static. The band and
// mode pointers stay valid because they point into the settings.
const UnitGridAward& wazAward() {
  static UnitGridAward a = [] {
    UnitGridAward w;
    w.kind = GridKind::Waz;
    w.name = "WAZ";
    w.band = &wazBand();
    w.mode = &wazMode();
    w.path = [] { return files.AwardFileNames[WAZ_FILE]; };
    w.units = WAZ_ZONES;
    w.code = wazZoneKey;
    w.title = wazZoneText;
    // The shared menu code calls this before it uses the file, so the file exists with WAZ_ZONES
    // records.
    w.create = [] {
      WAZLOADZONES();
      WAZCREATE();
    };
    w.menuTitle = " WAZ - Worked All ZONES Menu ";
    w.sponsor = "WAZ - Worked All Zones Award (CQ)";
    w.sponsorCol = 24;
    w.setup = {"WAZ - Award Setup Menu ", 25, 6, "", 12};
    w.setup.frame = boxColour;
    w.update = updateMenuOf({"WAZ", "these", "the callsign, date, report, and QSL information for", "all WAZ records.",
                             "As above, but for a single ZONE.",
                             {"<F3> Edit --- Allows you to manually update your WAZ records for",
                              "a callsign prefix.  Enter a ZONE number, and",
                              "Win-ZOL* will display the QSL STATUS for all bands and",
                              "modes for that ZONE.  Position the cursor on the", "band/mode desired and hit <Enter> to edit."},
                             "you want to rebuild WAZ from scratch."});
    w.unitHeader = "ZONE";
    w.viewHeader = "      ZONE                  CALLSIGN         DATE        RS(T)       QSL    CQ  ";
    w.printTitle = std::string(20, ' ') + "WAZ Record - ";
    w.printHeader = {"          ZONE             CALLSIGN        QSO DATE      RS(T)  QSL   CQ ",
                     "          -----            --------        --------      -----  ---  ----"};
    w.printColumns = {16, 35, 49, 64, 71, 76};
    w.printCode = false;
    w.reportTitle = "WAZ Record";
    w.summaryLabels = {"ZONEs Worked -------", "ZONEs QSL'd --------", "QSL's Outstanding --",
                       "ZONEs Needed -------", "ZONEs Checked ------", "Last WAZ Update ---- "};
    w.summaryRows = {9, 10, 12, 14, 16, 18};
    w.workedSuffix = " of" + num(WAZ_ZONES);
    w.printLabels = {"ZONEs Worked ------> ", "ZONEs QSL'd -------> ", "QSL's Outstanding -> ",
                     "ZONEs Needed ------> ", "Checked by CQ -----> ", "Last WAZ Update ---> "};
    w.printDateGap = 5;
    w.printGaps = {2, 3, 1, 2};
    w.printRule = std::string(14, ' ') + std::string(65, '_');
    w.qslPrintLeft = {"      WAZ QSL SUMMARY", "      _______________", "", "             ZONE"};
    w.qslPrintWidth = 35;
    w.qslPrintIndent = 4, w.qslPrintGap = 4, w.qslPrintFeedGap = 3;
    w.qslPrintNotice = {35, 60, "Printing Summary... "};
    w.summaryKeys = " <F1> VIEW QSL Summary      <F2> PRINT QSL Summary     HIT ANY KEY for menu...  ";
    return w;
  }();
  return a;
}

}  // namespace

// Zone 5 gives "05 " and zone 12 gives "12 ": two digits, padded to the 3-character record key.
std::string wazZoneKey(std::int32_t zone) { return PADRIGHT(RIGHT("0" + std::to_string(zone), 2), 3); }
std::string wazZoneText(std::int32_t zone) { return "CQ ZONE " + wazZoneKey(zone); }

// A linear search over the keys, comparing their first two characters. The callers left-pad the
// typed text to two digits first, because a bare "5" matches no key.
std::int32_t zoneOfKey(std::string_view two) {
  for (std::int32_t z = 1; z <= WAZ_ZONES; ++z)
    if (wazZoneKey(z).substr(0, 2) == two) return z;
  return 0;
}

std::int32_t settledZone(std::string_view zone) {
  // Rejects uncertain zones such as "3/?" (made by zoneOfCall) and ranges with a dash.
  if (zone.find('-') != std::string_view::npos || zone.find('/') != std::string_view::npos) return 0;
  const double v = VAL(zone);
  // Values outside (0, 100) become 0, and fractions round ("7.6" gives 8). The result is kept only
  // when it lies from 1 to WAZ_ZONES.
  const auto z = static_cast<std::int32_t>(std::lround(v > 0 && v < 100 ? v : 0));
  return z >= 1 && z <= WAZ_ZONES ? z : 0;
}

// Returns an empty result for an empty call and zone "0" for maritime or air mobile calls.
// Otherwise it picks one prefix-library record and takes its zone, entity key and country. A state
// field can then override the zone for the configured USA entity or for Canada.
ZoneOfCall zoneOfCall(const std::string& callsign, const QsoRecord& qso) {
  ZoneOfCall out;
  const std::string call = RTRIM(callsign);
  if (call.empty()) return out;
  // A station at sea or in the air is in no entity whose zone it would take.
  if (logbook::isMaritimeOrAirMobile(call)) {
    out.zone = "0";
    return out;
  }
  const std::string text = matchText(call);
  const std::string country = RTRIM(qso.raw(qso::country));
  const auto& lib = logbook::library;
  // The prefix library is loaded on first use.
  if (lib.PrefixCount <= 0) logbook::LOADPREFIXLIB();
  // The index of the last record. Valid record numbers run from 1 to this value.
  const std::int32_t records = static_cast<std::int32_t>(lib.PrefixRecords.size()) - 1;
  const std::string_view date = qso.raw(qso::qsoDate);
  // A deleted entity counts only within its dates.
  const auto inTime = [&](const PrefixLibRecord& rec) {
    return !rec.isDeleted() || (date >= rec.raw(prefixlib::dateOn) && date <= rec.raw(prefixlib::dateOff));
  };
  const auto namesCountry = [&](const PrefixLibRecord& rec) {
    return rec.raw(prefixlib::countryName).find(country) != std::string_view::npos;
  };
  // The records whose prefix leads the call, in the library's order (a longer prefix
  // before a shorter one).
  std::vector<std::int32_t> leading;
  // For each prefix length, leadingKeyRuns gives the first record whose key is that many leading
  // characters of the text. All following records with the same key are collected as well.
  const logbook::LeadingKeyRuns runs = logbook::leadingKeyRuns(text);
  for (std::size_t len = 1; len < runs.size(); ++len) {
    const std::int32_t run = runs[len];
    if (run < 1 || run > records) continue;
    const std::string_view key = logbook::prefixRecord(run).raw(prefixlib::callPrefix);
    for (std::int32_t r = run; r <= records && logbook::prefixRecord(r).raw(prefixlib::callPrefix) == key; ++r)
      leading.push_back(r);
  }
  // Sorting by record number makes the walk below follow the library's order and not the order of
  // the lengths.
  std::sort(leading.begin(), leading.end());
  // A country of several zones has records of each: the record whose prefix leads the
  // call and that names the QSO's country tells the zone. Failing that, the first record
  // of the QSO's country from the call's first character on (the station was elsewhere
  // than its call says), then the first whose prefix leads the call.
  std::int32_t chosen = 0;
  for (const std::int32_t r : leading) {
    const PrefixLibRecord& rec = logbook::prefixRecord(r);
    // With no country in the QSO, the first in-time record whose prefix leads the call is taken.
    if (inTime(rec) && (country.empty() || namesCountry(rec))) {
      chosen = r;
      break;
    }
  }
  if (chosen == 0 && !country.empty()) {
    // The first record whose prefix begins with the call's first character or a later one.
    std::int32_t low = 1, high = records + 1;
    // A lower-bound search on the first character of prefixKey: low ends at the first record whose
    // key starts with text[0] or a later character.
    while (low < high) {
      const std::int32_t middle = low + (high - low) / 2;
      if (static_cast<unsigned char>(lib.prefixKey[static_cast<std::size_t>(middle)][0]) < static_cast<unsigned char>(text[0]))
        low = middle + 1;
      else
        high = middle;
    }
    // The scan goes on past records of that first character to the end of the library, taking the
    // first record that names the country and is in time.
    for (std::int32_t r = low; r <= records && chosen == 0; ++r) {
      const PrefixLibRecord& rec = logbook::prefixRecord(r);
      if (namesCountry(rec) && inTime(rec)) chosen = r;
    }
  }
  // The last fallback ignores the country: it takes the first in-time record whose prefix leads
  // the call.
  for (std::size_t k = 0; chosen == 0 && k < leading.size(); ++k)
    if (inTime(logbook::prefixRecord(leading[k]))) chosen = leading[k];
  if (chosen != 0) {
    const PrefixLibRecord& rec = logbook::prefixRecord(chosen);
    if (rec.isDeleted()) {
      // A deleted entity keeps its own field for the zone it had while it counted.
      out.zone = std::string(rec.raw(prefixlib::deletedCqZone));
    } else {
      out.zone = std::string(rec.raw(prefixlib::cqZone));
      // An entity key starting with '*' marks an uncertain zone. "/?" is appended, so settledZone
      // rejects it and the automatic update asks the operator.
      if (rec.raw(prefixlib::entityKey)[0] == '*') out.zone = PADRIGHT(RTRIM(out.zone) + "/?", 14);
    }
    out.entityKey = std::string(rec.raw(prefixlib::entityKey));
    out.country = std::string(rec.raw(prefixlib::countryName));
  }
  // STATES.LIB holds the states of the United States and the provinces of Canada: the
  // state of a QSO with another country (the operator's own among them) tells no zone.
  const std::string_view state = qso.raw(qso::state);
  const std::string usa = TRIM(shell::settings.UsaEntityName);
  // The override applies only when the state field is not blank and the country matches the
  // configured USA name exactly, or matches "CANADA" with case ignored.
  if (!TRIM(state).empty() && ((!usa.empty() && country == usa) || UCASE(country) == "CANADA")) {
    for (const StatesLibEntry& e : logbook::readStatesLib()) {
      // The first entry whose code appears anywhere in the state field wins. An entry with an
      // empty code matches any state and leaves the zone empty.
      if (state.find(e.code) == std::string_view::npos) continue;
      out.zone = e.code.empty() ? std::string() : e.zone;
      break;
    }
  }
  // A zone number above WAZ_ZONES becomes "0", so no record beyond the file is chosen.
  if (VAL(out.zone) > WAZ_ZONES) out.zone = "0";
  return out;
}

ZoneOfCall CQZONEOFCALL(const std::string& callsign) {
  // Uses the QSO held in the logbook buffer at the current file slot.
  return zoneOfCall(callsign, logbook::book.QsoBuffer[logbook::fileSlot]);
}

// Does nothing; the zone keys are made from numbers by wazZoneKey.
void WAZLOADZONES() {}

void WAZCREATE() {
  if (MHFILEEXISTS(files.AwardFileNames[WAZ_FILE]) != 0) {
    // A file of another size than 40 records (empty, cut) takes no QSO where it belongs.
    if (wazFile().size() != WAZ_ZONES * static_cast<std::int64_t>(AwardRecord::SIZE)) {
      std::vector<std::string> keys;
      // The keys in zone order let repairUnitFile rebuild the file with one record per zone.
      for (std::int32_t z = 1; z <= WAZ_ZONES; ++z) keys.push_back(wazZoneKey(z));
      (void)repairUnitFile(wazFile(), files.AwardFileNames[WAZ_BACKUP], keys, "WAZ");
    }
    return;
  }
  const CoveredArea covered;
  MHPRNTNT(" Creating a new WAZ record ", 21, 28, mainColour());
  WAZREBUILD();
}

void WAZREBUILD() {
  // All records are built in memory first and the file is replaced in one step. If replace fails,
  // the file is left as it was.
  std::vector<std::string> records;
  std::int16_t first = -1;
  for (std::int32_t z = 1; z <= WAZ_ZONES; ++z) {
    // The running count is shown only when the update did not come from the log screen. The bar
    // graph is drawn in both cases, and `first` carries its state from one call to the next.
    if (files.awardFromLogScreen == 0) MHPRNTNT(" Rebuild:" + num(z) + " ", 21, 35, mainColour());
    BARGRAPH(WAZ_ZONES, z, "Rebuilding...", first);
    const AwardRecord r = AwardRecord::make(wazZoneKey(z));
    records.emplace_back(r.image().data(), AwardRecord::SIZE);
  }
  if (!wazFile().replace(records)) return;
}

AwardSlot WAZSHOWNSLOT(std::int32_t zone) {
  std::string image;
  // A zone whose record cannot be read shows as an empty slot.
  if (!wazFile().read(zone, image)) return AwardSlot();
  // The slot follows the band and mode choice currently set for the WAZ screens.
  return shownSlot(AwardRecord::read(image), DisplayChoice::of(wazBand(), wazMode()), GridKind::Waz);
}

void WAZUPDATEQSO(const QsoRecord& q) {
  if (q.isDeleted()) return;
  WAZCREATE();
  // Only the zone stored in the QSO counts here; no zone is worked out from the call. A QSO with
  // no settled zone enters nothing.
  const std::int32_t z = settledZone(q.raw(qso::cqZone));
  if (z == 0) return;
  const char s = plainStatus(q);
  // Status 'A' is passed as the check flag. wazReplaces, with the per-QSO rules, decides whether
  // this QSO takes the place of the one already held in the slot.
  enterSlot(wazFile(), z, gridCellOf(q, true), q, s, s == 'A',
            [](const NewQso& n, const HeldQso& h) { return wazReplaces(n, h, Way::PerQso); });
}

namespace {

// Asks the operator for the zone of a QSO whose zone could not be settled. Returns the
// zone typed (0 for none), or -1 when the run is to end. F1 sets the entity's skip mark.
std::int32_t askZone(const QsoRecord& q, const ZoneOfCall& found, int group,
                     std::array<bool, 4>& marks) {
  const int m = mainColour();
  BOX("", 20, 60, 8, 16, m, 0);
  MHPRNTNT(" COULD NOT DETERMINE ZONE ", 8, 22, m);
  MHPRNTNT("CALLSIGN: " + q.get(qso::callsign), 10, 23, m);
  MHPRNTNT("COUNTRY: " + q.get(qso::country), 11, 23, m);
  MHPRNTNT("Possible ZONE: " + TRIM(found.zone), 12, 23, m);
  MHPRNTNT("Enter CORRECT ZONE: ", 14, 23, m);
  if (group >= 0) MHPRNTNT(" <F1> to SKIP all " + TRIM(found.country) + " QSOs ", 16, 22, m);
  std::string typed;
  int code = 0;
  // Editing repeats while the field is empty, unless a key with a code above 1000 ends it or the
  // program is quitting.
  do {
    shell::editor.ActionCode = 1;
    typed = PADRIGHT(typed, 2);
    shell::EDITFIELD(14, 43, typed);
    code = shell::editor.ActionCode;
  } while (TRIM(typed).empty() && code <= 1000 && !shell::loop.quitFlag);
  FILLIT(20, 60, 8, 16, m);
  CursorOff();
  // A code of 9000 or more, or quitting, ends the whole automatic run.
  if (code >= 9000 || shell::loop.quitFlag) return -1;
  // A code above 1900 sets the entity's skip mark. For an entity with no group, the mark set is
  // VE's.
  if (code > 1900) marks[static_cast<std::size_t>(group >= 0 ? group : skipGroup("VE"))] = true;
  // "7" becomes "07", which is 7. Only the last two digits count, and values outside 1 to
  // WAZ_ZONES return 0 (no zone).
  const std::int32_t z = static_cast<std::int32_t>(VAL(RIGHT("00" + TRIM(typed), 2)));
  return z >= 1 && z <= WAZ_ZONES ? z : 0;
}

}  // namespace

void WAZAUTOUPDATE() {
  WAZCREATE();
  const AwardFile f = wazFile();
  // The whole grid is kept in memory for the run and written back only at the end.
  std::vector<AwardRecord> records = loadGrid(f);
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  // A yes/no box: Esc in it ends the update.
  const Answer skipAnswer =
      prompt::ask("SKIP QSOs that require YOU to choose the correct ZONE", mb::OK, mb::ICONQUESTION, true);
  // Esc (Cancel) ends the update before the log is scanned.
  if (skipAnswer == Answer::Cancel) return;
  const bool skip = skipAnswer == Answer::Yes;
  std::array<bool, 4> marks{};
  std::int32_t updates = 0;
  ScanScreen screen;
  screen.title = "Auto WAZ Update";
  screen.clearFirst = false;
  // The zones the operator gives go back into the QSOs in blocks.
  LogbookWriteBack zones;
  scanLogbook(
      screen,
      [&](std::int32_t n, const QsoRecord& stored) {
        QsoRecord q = stored;
        int m = GETMODENUM(q.raw(qso::mode));
        int b = GETBANDNUM(q.raw(qso::frequency));
        // A frequency with no band number but above 144 counts in the last grid band. Otherwise
        // mode 0 keeps the QSO out of the grid, while its zone is still settled.
        if (b == 0) {
          if (frequencyValue(q.raw(qso::frequency)) > 144.0) b = GRID_BANDS;
          else m = 0;
        }
        // A deleted QSO enters no award: its zone is neither checked nor asked for.
        if (q.isDeleted()) return true;
        std::string zone(q.raw(qso::cqZone));
        // Zones marked uncertain, or given as ranges, are blanked so they are worked out again
        // from the call.
        if (zone.find_first_of("/-") != std::string::npos) zone = "  ";
        ZoneOfCall found;
        if (VAL(zone) < 1) {
          found = zoneOfCall(q.get(qso::callsign), q);
          zone = found.zone;
        }
        const bool settled = VAL(zone) != 0 && zone.find_first_of("/-") == std::string::npos;
        // The zone is settled (or asked for) whatever the band: a zone typed goes into the
        // QSO also when the QSO is on no award band.
        // The progress is drawn only now and then while the QSOs stream by; a box about
        // this QSO stands over the count as it is at this QSO.
        const auto showProgress = [&] { showScanProgress(screen, n, q, &updates); };
        // Such a zone is reported and the QSO stays out of the grid. settledZone would reject it
        // anyway.
        if (settled && VAL(zone) > WAZ_ZONES) {
          showProgress();
          prompt::error("Bad Zone: " + TRIM(zone) + " for QSO with " + q.get(qso::callsign));
          m = 0;
        }
        if (!settled) {
          std::string key = TRIM(found.entityKey);
          // A '*' entity key is stripped of its marker and cut to at most 5 characters, so it can
          // match the skip groups.
          if (!key.empty() && key[0] == '*') key = key.substr(1, 5);
          const int group = skipGroup(key);
          // QSOs are passed over without asking when the operator chose to skip, when the key is
          // "K,N,W", or when the entity's skip mark is set.
          if (skip || key == "K,N,W" || (group >= 0 && marks[static_cast<std::size_t>(group)])) {
            m = 0;
          } else {
            showProgress();
            const std::int32_t typed = askZone(q, found, group, marks);
            if (typed < 0) return false;
            if (typed == 0) {
              m = 0;
            } else {
              // The typed zone goes into the QSO as a two-digit key and is queued for writing
              // back. If queuing fails, the scan ends.
              zone = wazZoneKey(typed).substr(0, 2);
              q.set(qso::cqZone, zone);
              if (!zones.put(n, q)) return false;
            }
          }
        }
        // Only QSOs on a grid band and mode reach the grid; the rest have only had their zone
        // settled.
        if (m < 1 || m > GRID_MODES || b < 1) return true;
        const std::int32_t z = settledZone(zone);
        if (z == 0 || z > static_cast<std::int32_t>(records.size())) return true;
        const char s = plainStatus(q);
        // Updates count only the slots that enterSlot actually changed, using the automatic
        // replacement rules.
        if (enterSlot(records[static_cast<std::size_t>(z - 1)], {m, b}, q, s, false,
                      [](const NewQso& n, const HeldQso& h) { return wazReplaces(n, h, Way::Automatic); }))
          ++updates;
        return true;
      },
      &updates);
  (void)zones.finish();  // told when it fails
  // The grid is saved and copied to the backup only when something changed. If either step fails,
  // the function returns without the pause box.
  if (updates > 0 && (!saveGrid(f, records) || !f.copyTo(files.AwardFileNames[WAZ_BACKUP]))) return;
  shell::PAUSEBOX();
}

void WAZMANUALUPDATE() {
  WAZCREATE();
  // The loop repeats for zone after zone until Esc or quitting.
  for (;;) {
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    MHPRNTNT("Enter a CQ ZONE NUMBER to check:   ", 4, 16, mainColour());
    MHPRNTNT("(Press <Esc> to abort)", 5, 16, mainColour());
    std::string typed;
    shell::editor.ActionCode = 1;
    shell::EDITFIELD(4, 50, typed);
    if (shell::editor.ActionCode > 100 || shell::loop.quitFlag) return;
    const std::int32_t z = zoneOfKey(RIGHT("00" + TRIM(typed), 2));
    if (z == 0) continue;
    // Read once per zone, for the band and mode now shown. It decides whether the zone is already
    // checked.
    const AwardSlot shown = WAZSHOWNSLOT(z);
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    BOX("", 19, 63, 2, 6, mainColour(), 0);
    MHPRNTNT(" Manual WAZ Record Update ", 2, 24, mainColour());
    MHPRNTNT(labelled("ZONE --", wazZoneText(z)), 4, 25, mainColour());
    ZoneOfCall found;
    ManualScan scan;
    scan.endAfterAccept = true;
    scan.alreadyChecked = [&] { return shown.check() == 'Y' || shown.check() == CHECK_CHAR || shown.check() == 'A'; };
    scan.candidate = [&](std::int32_t, QsoRecord& q) {
      // A deleted QSO is offered no more than the updates enter it.
      if (q.isDeleted()) return false;
      // Here the zone is always worked out from the call and country, not taken from the zone
      // stored in the QSO. found is kept for the Country line shown for the same QSO.
      found = zoneOfCall(q.get(qso::callsign), q);
      const char sent = q.raw(qso::qslSent)[0];
      // QSOs whose QSL-sent letter is '*' or '-' are not offered, nor are QSOs outside the grid's
      // bands and modes.
      return settledZone(found.zone) == z && sent != '*' && sent != '-' && GETBANDNUM(q.raw(qso::frequency)) != 0 &&
             GETMODENUM(q.raw(qso::mode)) != 0;
    };
    scan.lines = [&](const QsoRecord& q) {
      return std::vector<FoundLine>{{11, "Callsign -", q.get(qso::callsign)}, {13, "QSO Date -", shownDate(q.raw(qso::qsoDate))},
                                    {14, "Frequency ", q.get(qso::frequency)}, {15, "Mode -----", q.fullMode()},
                                    {17, "City -----", q.get(qso::qth)},       {18, "Country --", TRIM(found.country)},
                                    {20, "Report ---", q.get(qso::reportRcvd)}, {22, "QSL Info -", q.get(qso::qslSent)}};
    };
    scan.question = [](const QsoRecord& q) { return "QSO with: " + q.get(qso::callsign) + " \\n Save this entry in WAZ record"; };
    // Writes only the one slot, at the position given by zone, mode and band, straight into the
    // file. A QSL letter of 'A' stores CHECK_CHAR as the check.
    scan.accept = [&](std::int32_t, const QsoRecord& q) {
      const char letter = q.raw(qso::qslSent)[0];
      const AwardSlot s = slotOfQso(q, letter, letter == 'A' ? CHECK_CHAR : ' ');
      return wazFile().writeBytes(
          AwardRecord::slotPosition(z, GETMODENUM(q.raw(qso::mode)), GETBANDNUM(q.raw(qso::frequency))),
          std::string_view(s.image().data(), AwardSlot::SIZE));
    };
    const ManualResult result = walkForCandidates(scan);
    // An offer made (endAfterAccept) or the operator leaving ends the manual update. Otherwise a
    // notice is shown and another zone is asked for.
    if (result == ManualResult::Offered || result == ManualResult::Left) return;
    briefNotice(result == ManualResult::AlreadyChecked
                    ? "This ZONE is already checked!  No action required."
                    : "No entries for ZONE " + wazZoneKey(z).substr(0, 2) + " were found in your logbook.",
                20, 18);
  }
}

void WAZEDITZONE(std::string& zone) {
  WAZCREATE();
  GridEditor e = wazEditor();
  // From the log screen, the zone comes from the argument and the band and mode from the mouse
  // position. No zone or no band ends the edit without showing anything.
  if (files.awardFromLogScreen != 0) {
    const std::int32_t z = zoneOfKey(RIGHT("0" + TRIM(zone), 2));
    std::int16_t band = 0, mode = 0;
    BANDMODEATMOUSE(band, mode);
    if (z == 0 || band == 0) return;
    e.paneUnit = " /Zone: " + TRIM(logbook::screenQso().raw(qso::cqZone));
    editPaneCell(e, z, band, mode);
    return;
  }
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  // From the menu, the text is cleared so the operator types the zone.
  zone.clear();
  std::string prompt = "Enter the CQ ZONE NUMBER to find:     ";
  for (;;) {
    MHPRNTNT(prompt, 4, 20, mainColour());
    shell::editor.ActionCode = 1;
    shell::EDITFIELD(4, 55, zone);
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    // Esc (a code above 100) or quitting leaves without editing. A zone that is not known asks
    // again.
    if (shell::editor.ActionCode > 100 || shell::loop.quitFlag) return;
    const std::int32_t z = zoneOfKey(RIGHT("00" + TRIM(zone), 2));
    if (z == 0) {
      prompt = "Enter the CQ ZONE NUMBER to find:    ";
      continue;
    }
    editGridRecord(e, z);
    return;
  }
}

// ---- menus -------------------------------------------------------------------------------

void WAZMENU() {
  WAZLOADZONES();
  // From the log screen, the menu goes straight to the pane editor with the first two characters
  // of the screen QSO's zone.
  if (files.awardFromLogScreen != 0) {
    WAZCREATE();
    std::string zone = LEFT(logbook::screenQso().raw(qso::cqZone), 2);
    WAZEDITZONE(zone);
    return;
  }
  unitGridMenu(wazAward(), WAZUPDATEMENU);
}

void WAZUPDATEMENU() {
  // Key 1 runs the automatic update, key 2 the manual update, and any other key the editor,
  // reached from the menu with an empty zone.
  unitGridUpdateMenu(wazAward(), [](int key) {
    if (key == 1) WAZAUTOUPDATE();
    else if (key == 2) WAZMANUALUPDATE();
    else {
      std::string zone;
      WAZEDITZONE(zone);
    }
  });
}

void WAZSETUPMENU() { gridSetupMenu(wazAward().setup, wazBand(), wazMode()); }
void WAZVIEW() { unitGridView(wazAward()); }
void WAZRECORDPRINT() { unitGridRecordPrint(wazAward()); }
// The shared summary routine does the work; toFile is passed on to it unchanged.
void WAZSUMMARY(bool toFile) { unitGridSummary(wazAward(), toFile); }
void WAZQSLSUMMARYVIEW() { unitGridQslSummaryView(wazAward()); }
void WAZQSLSUMMARYPRINT() { unitGridQslSummaryPrint(wazAward()); }

}  // namespace zol::awards
