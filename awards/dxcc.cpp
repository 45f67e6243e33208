/*
 * Keeps the DXCC award file in step with the prefix library and the logbook. The file holds one
 * fixed-size record per entity, in entity order, with the entity's key in the first 8 characters.
 * DXCCOPEN sets the paths, loads and if needed realigns the library, then checks each record's key
 * and calls DXCCREBUILD when any differs. QSOs reach their mode and band slots in two ways: in
 * memory through dxccEnterQso and saveDxccRecords, or straight into the file through
 * DXCCUPDATEQSO. DXCCREMOVEQSO and leaveOldSlots clear a slot after an edit. Both the binary
 * search in dxccRecordOf and the lower_bound in dxccEnterQso rely on the records being sorted by
 * key.
 */
#include "awards/dxcc.h"

#include <algorithm>
#include <map>

#include "awards/award_file.h"
#include "awards/awards.h"
#include "awards/entity.h"
#include "awards/grid.h"
#include "awards/logscan.h"
#include "awards/manual.h"
#include "awards/qsl.h"
#include "awards/records.h"
#include "awards/screen_kit.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::awards {

namespace {

// DxccFileName must already be set, by DXCCOPEN or DXCCREBUILD, before this names the right file.
AwardFile dxccFile() { return AwardFile(files.DxccFileName, AwardRecord::SIZE); }

// Entity numbers index the table directly; every caller in this file passes a number of at least
// 1.
const DxccLibLine& entity(std::int32_t n) { return logbook::library.EntityTable[static_cast<std::size_t>(n)]; }

// The entity lists must be realigned from PREFIX.LIB when they are short (missing or
// damaged lists load as none) or older than PREFIX.LIB. A missing PREFIX.LIB gives
// nothing to align from.
bool listsNeedAlign() {
  auto& lib = logbook::library;
  if (MHFILEEXISTS(logbook::prefixLibPath()) == 0) return false;
  // Only the first 11 characters of the two time stamps are compared; any difference means the
  // lists were not made from this PREFIX.LIB.
  if (LEFT(FILEDATETIME(lib.DxccLibPath), 11) != LEFT(FILEDATETIME(logbook::prefixLibPath()), 11)) return true;
  // Fewer than 100 active or 10 deleted entities is taken as a short or damaged list.
  return lib.ActiveEntityCount < 100 || lib.DeletedEntityCount < 10;
}

// The re-index of the prefix library in its align form: PREFIX.LIB put in order and the
// entity lists written anew from it, the tables reloaded, the DXCC file rebuilt.
void alignLists() {
  std::string why;
  // The re-index screen follows where the awards were opened from.
  const auto view = files.awardFromLogScreen != 0 ? logbook::ReindexView::LogScreen : logbook::ReindexView::Refresh;
  if (!logbook::REFRESHPREFIXLIB(&why, view)) prompt::error("Could not align the entity lists with PREFIX.LIB.\\n" + why);
}

// Row 23, column 26; the notice is erased by writing blanks at the same place.
void writeCreatingNotice(const std::string& text) { MHPRNTNT(text, 23, 26, shell::colours.mainColor); }

}  // namespace

// Every award file is named from the award folder, the log name and the extension table. Clearing
// the loaded flags makes each award load again for the new log.
void SETAWARDFILENAMES() {
  const std::string base = logbook::awardFolder() + logbook::book.LogName;
  for (std::size_t i = 0; i < logbook::AWARD_FILE_COUNT; ++i)
    files.AwardFileNames[i] = base + std::string(logbook::AWARD_FILE_EXTENSIONS[i]);
  files.AwardLoadedFlags.fill(0);
  DXCCOPEN();
}

void DXCCOPEN() {
  logbook::setEntityListPaths();
  const std::string base = logbook::awardFolder() + logbook::book.LogName;
  files.DxccFileName = base + ".DXC";
  files.DxccBackupName = base + ".DX_";
  auto& lib = logbook::library;
  // Fewer than 100 prefixes means the library is not loaded yet; the file is made writable before
  // it is loaded.
  if (lib.PrefixCount < 100) {
    fs::makeWritable(logbook::prefixLibPath());
    logbook::LOADPREFIXLIB();
  }
  // The award window starts fresh for each logbook opened.
  window = AwardWindow{};
  if (listsNeedAlign()) {
    alignLists();
    // The library is reloaded so its tables show the lists that alignLists has just rewritten.
    logbook::LOADPREFIXLIB();
  }
  const AwardFile f = dxccFile();
  if (!f.create()) return;
  // One record per entity, each under its entity's key: otherwise the file is rebuilt.
  bool inStep = f.size() == static_cast<std::int64_t>(lib.EntityCount) * static_cast<std::int64_t>(AwardRecord::SIZE);
  // The size must equal EntityCount × SIZE. For example, 340 entities need exactly 340 records
  // before any key is compared.
  if (inStep) {
    const std::vector<std::string> records = f.readAll();
    // The loop stops at the first record whose first 8 characters differ from its entity's key.
    for (std::int32_t n = 1; inStep && n <= lib.EntityCount && n <= static_cast<std::int32_t>(records.size()); ++n)
      inStep = records[static_cast<std::size_t>(n - 1)].compare(0, 8, entity(n).rawKey()) == 0;
  }
  if (!inStep) DXCCREBUILD();
}

void DXCCCREATE() {
  if (shell::loop.cancelFlag != 0) return;
  const AwardFile f = dxccFile();
  // A file of at least 100 bytes counts as already there; a smaller one is made again.
  if (f.exists() && f.size() >= 100) return;
  writeCreatingNotice(" Creating a new DXCC record ");
  // With a full active list the file is rebuilt directly; otherwise the lists are aligned first,
  // and that path rebuilds the file as well.
  if (logbook::library.ActiveEntityCount >= 100) DXCCREBUILD();
  else alignLists();
  // 29 blanks cover the 28-character notice.
  writeCreatingNotice(std::string(29, ' '));
}

void DXCCREBUILD() {
  // The names are set again, so a rebuild called on its own still writes the current log's file.
  const std::string base = logbook::awardFolder() + logbook::book.LogName;
  files.DxccFileName = base + ".DXC";
  files.DxccBackupName = base + ".DX_";
  const AwardFile f = dxccFile();
  // The old size is kept to find a cut-off last record after the rewrite.
  const std::int64_t oldSize = f.size();
  std::vector<std::string> old;
  // An empty file (a logbook's first open makes one) holds nothing to keep: no copy of
  // it replaces the backup of an earlier rebuild.
  if (f.exists() && oldSize > 0) {
    // The copy comes first: without it nothing of the old file may be replaced.
    if (!f.copyTo(files.DxccBackupName)) return;
    if (!f.load(old)) {
      prompt::error("Could not read the award file " + f.path() + "; it was left as it was.");
      return;
    }
  }
  std::map<std::string, std::size_t> byKey;
  // The walk runs backwards, so for a key held twice the earliest record wins. Keys held at
  // indexes 3 and 7 leave 3 in the map.
  for (std::size_t i = old.size(); i-- > 0;) byKey[old[i].substr(0, 8)] = i;
  const std::int32_t total = logbook::library.EntityCount;
  std::vector<std::string> records;
  records.reserve(static_cast<std::size_t>(total));
  std::vector<bool> carried(old.size());
  // This value is handed to BARGRAPH at every step.
  std::int32_t first = -1;
  const CoveredArea covered;
  for (std::int32_t n = 1; n <= total; ++n) {
    BARGRAPH(total, n, "Rebuilding DXCC files...", first);
    const std::string key(entity(n).rawKey());
    const std::size_t at = static_cast<std::size_t>(n - 1);
    // A record still at its entity's position is taken as it is. If an entity is inserted at
    // position 5, old[4] no longer matches and is found by its key instead.
    if (at < old.size() && old[at].compare(0, 8, key) == 0) {
      carried[at] = true;
      records.push_back(old[at]);
    } else if (const auto it = byKey.find(key); it != byKey.end()) {
      carried[it->second] = true;
      records.push_back(old[it->second]);
    } else {
      // An entity with no old record gets an empty record under its key.
      const AwardRecord fresh = AwardRecord::make(key);
      records.emplace_back(fresh.image().data(), AwardRecord::SIZE);
    }
  }
  // If the file cannot be replaced, nothing is reported as damaged.
  if (!f.replace(records)) return;
  // A rebuild for a changed entity list is no news; one that found the file damaged is.
  const bool cut = oldSize % static_cast<std::int64_t>(AwardRecord::SIZE) != 0;
  std::size_t lost = 0;
  for (std::size_t i = 0; i < old.size(); ++i)
    if (!carried[i] && awardEntries(old[i]) > 0) ++lost;
  if (!cut && lost == 0) return;
  std::string text = "The DXCC award file " + f.path() + " was damaged";
  if (cut) text += ": its last record was cut off";
  if (lost > 0) text += std::string(cut ? ", and " : ": ") + std::to_string(lost) + " of its records belong to no entity of the DXCC list";
  text += ".\nIt was rebuilt with one record per entity, every entity keeping the QSOs that could be read.\nThe file as "
          "it was is kept as " + files.DxccBackupName + ".";
  prompt::message(text, mb::OK | mb::ICONINFORMATION, "Win-ZOL* Awards");
}

std::vector<AwardRecord> dxccRecords() { return loadGrid(dxccFile()); }

// Works on records loaded into memory and returns whether a slot changed. Nothing is written until
// saveDxccRecords is called.
bool dxccEnterQso(std::vector<AwardRecord>& records, const QsoRecord& qso) {
  if (qso.isDeleted() || qso.get(qso::dxccPrefix).empty()) return false;
  // The record of the QSO's key, found as dxccRecordOf finds it in the file.
  const std::string wanted = PADRIGHT(LEFT(std::string(qso.raw(qso::dxccPrefix)), 8), 8);
  // lower_bound finds the record only because the records are in ascending key order.
  const auto it = std::lower_bound(records.begin(), records.end(), wanted,
                                   [](const AwardRecord& r, const std::string& key) { return r.rawKey() < key; });
  if (it == records.end() || it->rawKey() != wanted) return false;
  const char status = dxccStatus(qso);
  return enterSlot(*it, gridCellOf(qso, true), qso, status, status == 'A',
                   [](const NewQso& q, const HeldQso& h) { return dxccReplaces(q, h, Way::PerQso); });
}

bool saveDxccRecords(const std::vector<AwardRecord>& records) { return saveGrid(dxccFile(), records); }

// Counts slots, not entities. One entity worked on three bands adds 3 to worked. A callsign other
// than 12 blanks counts as worked; a received letter or 'X' counts as QSLed; a check mark or
// status 'A' counts as checked.
void DXCCCOUNT(std::int32_t& worked, std::int32_t& qsled, std::int32_t& checked) {
  worked = qsled = checked = 0;
  for (const AwardRecord& r : dxccRecords()) {
    for (int m = 1; m <= GRID_MODES; ++m) {
      for (int b = 1; b <= GRID_BANDS; ++b) {
        const AwardSlot s = r.slot(m, b);
        if (s.raw(slot::callsign) != std::string_view("            ")) ++worked;
        if (isReceived(s.letter()) || s.letter() == 'X') ++qsled;
        if (s.check() != ' ' || s.letter() == 'A') ++checked;
      }
    }
  }
}

// A binary search over records numbered from 1. A failed read returns 0, just as a key that is not
// found does. With 340 records the first probe is record 170.
std::int32_t dxccRecordOf(const std::string& key) {
  const AwardFile f = dxccFile();
  const std::string wanted = PADRIGHT(LEFT(key, 8), 8);
  std::int32_t low = 1;
  std::int32_t high = static_cast<std::int32_t>(f.count());
  std::string record;
  while (low <= high) {
    const std::int32_t middle = low + (high - low) / 2;
    if (!f.read(middle, record)) return 0;
    const int c = record.compare(0, 8, wanted);
    if (c == 0) return middle;
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return 0;
}

void DXCCUPDATEQSO(const QsoRecord& qso) {
  if (qso.isDeleted() || qso.get(qso::dxccPrefix).empty()) return;
  const std::int32_t n = dxccRecordOf(std::string(qso.raw(qso::dxccPrefix)));
  if (n == 0) return;
  const char status = dxccStatus(qso);
  // The record's own key must be the QSO's entity before anything is written into it.
  enterSlot(dxccFile(), n, gridCellOf(qso, true), qso, status, status == 'A',
            [](const NewQso& q, const HeldQso& h) { return dxccReplaces(q, h, Way::PerQso); }, qso.raw(qso::dxccPrefix));
}

void DXCCREMOVEQSO(const QsoRecord& old) {
  const std::string key = old.get(qso::dxccPrefix);
  const GridCell cell = gridCellOf(old, true);
  // A slot needs both a mode and a band of at least 1.
  if (key.empty() || cell.mode < 1 || cell.band < 1) return;
  const std::int32_t n = dxccRecordOf(key);
  if (n == 0) return;
  const AwardFile f = dxccFile();
  std::string image;
  if (!f.read(n, image)) return;
  const AwardSlot s = AwardRecord::read(image).slot(cell.mode, cell.band);
  // The slot is cleared only while it still holds this QSO, matched by the same callsign and date;
  // a slot taken by another QSO is left alone.
  if (s.get(slot::callsign) != old.get(qso::callsign) || s.raw(slot::qsoDate) != old.raw(qso::qsoDate)) return;
  // A default slot's image is written as the empty slot.
  const AwardSlot empty;
  if (!f.writeBytes(AwardRecord::slotPosition(n, cell.mode, cell.band), std::string_view(empty.image().data(), AwardSlot::SIZE)))
    return;
}

// Compares a QSO before and after an edit and empties its old slot when the slot or what it holds
// would no longer match. The later update can then write the QSO anew.
void leaveOldSlots(const QsoRecord& before, const QsoRecord& after) {
  if (before.isDeleted()) return;  // a deleted QSO holds no slot
  const GridCell was = gridCellOf(before, true), now = gridCellOf(after, true);
  // A QSL-sent field of "-" takes the QSO out of the award; the automatic scan skips such QSOs
  // too.
  const bool moved = after.isDeleted() || after.get(qso::qslSent) == "-" ||
                     before.get(qso::callsign) != after.get(qso::callsign) ||
                     before.get(qso::dxccPrefix) != after.get(qso::dxccPrefix) ||
                     before.raw(qso::qsoDate) != after.raw(qso::qsoDate) || was.mode != now.mode || was.band != now.band;
  // A slot holds the QSO's status and report as they were entered: a card taken back or a
  // report corrected must not stay there, and the rule would keep a better letter.
  const bool restated = dxccStatus(before) != dxccStatus(after) ||
                        LEFT(before.raw(qso::reportRcvd), 3) != LEFT(after.raw(qso::reportRcvd), 3);
  if (moved || restated) DXCCREMOVEQSO(before);
}

void DXCCAUTOUPDATE() {
  // The counts before the run are kept so the final message shows only what is new.
  std::int32_t worked0 = 0, qsled0 = 0, checked0 = 0;
  DXCCCOUNT(worked0, qsled0, checked0);
  BOX("", 1, 80, 1, 25, shell::colours.mainColor, 0);
  // A yes/no box: Esc in it ends the update.
  const Answer skip =
      prompt::ask("SKIP QSOs that require choices for DXCC country", mb::OK, mb::ICONQUESTION, shell::settings.DxccSkip == 0);
  if (skip == Answer::Cancel) return;
  // A Yes stores 0, which also makes Yes the default answer the next time.
  shell::settings.DxccSkip = skip == Answer::Yes ? 0 : -1;
  dxcc.noQuestion = 0;

  const AwardFile f = dxccFile();
  std::vector<AwardRecord> records = loadGrid(f);
  // Without the entities' records no QSO has a place: a run would only report nothing new.
  if (records.empty() && logbook::library.EntityCount > 0) {
    prompt::error("The DXCC award file " + f.path() + " holds no records: no QSO could be entered.");
    return;
  }
  bool changed = false;
  ScanScreen screen;
  screen.title = "Auto DXCC Update";
  screen.left = 17, screen.right = 63, screen.top = 8, screen.bottom = 13, screen.row = 10, screen.col = 21;
  screen.countUpdates = false;
  screen.clearFirst = false;
  // The Automatic form of the replace rule; the other paths in this file use PerQso.
  const SlotRule rule = [](const NewQso& q, const HeldQso& h) { return dxccReplaces(q, h, Way::Automatic); };
  EntityPass pass;
  const std::int32_t last = scanLogbook(screen, [&](std::int32_t n, const QsoRecord& stored) {
    // Returning true moves on to the next QSO; returning false, after a cancelled choice, ends the
    // scan.
    if (stored.raw(qso::qslSent)[0] == '-' || stored.isDeleted()) return true;
    // A copy is worked on, because the stored record is const.
    QsoRecord qso = stored;
    // The current QSO number is held for the duration of the scan and set back to 0 afterwards.
    dxcc.fileSlotRecord = n;
    std::int32_t e = qso.get(qso::dxccPrefix).empty() ? 0 : findEntity(qso.raw(qso::dxccPrefix));
    if (e == 0) {
      bool cancelled = false;
      const std::string key = chooseEntity(qso, n, askEntityChoices(), cancelled, &pass);
      if (cancelled) return false;
      e = key.empty() ? 0 : findEntity(key);
    }
    // Entities beyond the loaded records have no place and are skipped.
    if (e == 0 || e > static_cast<std::int32_t>(records.size())) return true;
    AwardRecord& record = records[static_cast<std::size_t>(e - 1)];
    // A record whose key is not its entity's key is left unchanged.
    if (record.rawKey() != entity(e).rawKey()) return true;
    const char status = dxccStatus(qso);
    // enterSlot comes first, so it is still called once changed is already true.
    changed = enterSlot(record, gridCellOf(qso, true), qso, status, status == 'A', rule) || changed;
    return true;
  });
  dxcc.fileSlotRecord = 0;
  // Told when it fails; the award file shows what was read all the same.
  (void)pass.writeBack.finish();
  // The file is written only when some slot changed; a failed save ends the run before the report.
  if (changed && !saveGrid(f, records)) return;
  std::int32_t worked = 0, qsled = 0, checked = 0;
  DXCCCOUNT(worked, qsled, checked);
  MHPRNTNT("Read to QSO Number" + STR(static_cast<std::int64_t>(last)), 10, 21, shell::colours.mainColor);
  MHPRNTNT(std::string(20, ' '), 11, 21, shell::colours.mainColor);
  prompt::message("For all bands and modes... \\n\\nNew WORKed:\\t" + STR(static_cast<std::int64_t>(worked - worked0)) +
                         "       \\n\\nNew QSLed: \\t" + STR(static_cast<std::int64_t>(qsled - qsled0)) +
                         "\\n\\nNew ARRL/LoTW:\\t" + STR(static_cast<std::int64_t>(checked - checked0)) + "\\n\\n",
                     mb::OK, "DXCC Auto Update Done");
}

namespace {

// A prefix cut after its first "/" (the "/" stays).
std::string cutAtSlash(std::string key) {
  // "ABC/D" becomes "ABC/"; a key without "/" is returned unchanged.
  const std::size_t slash = key.find('/');
  if (slash != std::string::npos) key.resize(slash + 1);
  return key;
}

}  // namespace

void DXCCMANUALUPDATE() {
  const int colour = shell::colours.mainColor;
  // Set to -1 here, while the automatic update sets it to 0.
  dxcc.noQuestion = -1;
  for (;;) {
    BOX("", 1, 80, 1, 25, colour, 0);
    MHPRNTNT("Enter a DXCC prefix to check:   ", 4, 20, colour);
    MHPRNTNT("(Press <Esc> to abort)", 5, 20, colour);
    std::string typed;
    shell::editor.ActionCode = 1;
    shell::editor.editUpperCase = true;
    shell::EDITFIELD(4, 50, typed);
    // Action codes above 100 mean the entry was left, as with Esc, and the manual update ends.
    if (shell::editor.ActionCode > 100) return;
    typed = UCASE(TRIM(typed));
    std::int32_t e = 0;
    // An exact match on the entity key, ignoring case; an empty entry never matches.
    for (std::int32_t n = 1; n <= logbook::library.EntityCount && e == 0; ++n)
      if (UCASE(entity(n).entityKey()) == typed && !typed.empty()) e = n;
    if (e == 0) {
      // With no matching entity, the possible prefixes are shown and the prompt comes back.
      DXCCPOSSIBLE(typed);
      continue;
    }
    const std::string key = entity(e).entityKey();
    // Each candidate's own prefix is cut the same way before it is compared with this.
    const std::string wanted = cutAtSlash(typed);
    BOX("", 1, 80, 1, 25, colour, 0);
    BOX("", 18, 64, 2, 9, colour, 0);
    MHPRNTNT(" Manual DXCC Record Update ", 2, 24, colour);
    MHPRNTNT("Prefix -" + shell::settings.PointerMark + key, 5, 25, colour);
    MHPRNTNT("Country " + shell::settings.PointerMark + entity(e).entityName(), 7, 25, colour);
    CursorOff();
    const AwardFile f = dxccFile();
    // The record number is found once; every accepted QSO is written into that record.
    const std::int32_t record = dxccRecordOf(key);
    // Without the entity's record a Yes would write nothing: no QSO is offered.
    if (record == 0) {
      CursorOn();
      prompt::error("The DXCC award file " + f.path() + " holds no record for " + key + ": no QSO could be entered.");
      return;
    }
    ManualScan scan;
    scan.left = 18, scan.right = 64, scan.top = 10, scan.titleRow = 10, scan.titleCol = 25;
    scan.title = "Logbook Entry Found:";
    scan.checking = " Checking DXCC for log entry:";
    EntityPass pass;
    scan.candidate = [&](std::int32_t n, QsoRecord& qso) {
      std::string own = qso.get(qso::dxccPrefix);
      if (own.empty()) {
        bool cancelled = false;
        // A QSO without a prefix is sent to the chooser. Whether it asks depends on whether the
        // awards were opened from the log screen.
        own = chooseEntity(qso, n, files.awardFromLogScreen == 0, cancelled, &pass);
      }
      // A QSO without a mode has no slot: a Yes to it would write nothing.
      return UCASE(cutAtSlash(own)) == wanted && !qso.isDeleted() && qso.raw(qso::qslSent)[0] != '-' &&
             GETBANDNUM(qso.raw(qso::frequency)) >= 1 && GETMODENUM(qso.raw(qso::mode)) >= 1;
    };
    scan.lines = [](const QsoRecord& qso) {
      return std::vector<FoundLine>{
          {12, "Callsign --", qso.get(qso::callsign)},
          {13, "QSO Date --", DATEFORMAT(qso.raw(qso::qsoDate), shell::settings.DateFormatCode)},
          {14, "Frequency -", qso.get(qso::frequency)},
          {15, "Mode ------", qso.fullMode()},
          {16, "City ------", qso.get(qso::qth)},
          {17, "Country ---", qso.get(qso::country)},
          {18, "Report ----", qso.get(qso::reportRcvd)},
          {19, "QSL Status ", std::string(1, dxccStatus(qso))}};
    };
    scan.question = [](const QsoRecord& qso) {
      return " QSO with: " + std::string(qso.raw(qso::callsign)) + " \\n Save this entry in DXCC record";
    };
    // Each Yes writes one slot straight into the file. A mode outside the grid writes nothing and
    // lets the scan go on.
    scan.accept = [&](std::int32_t, const QsoRecord& qso) {
      const int band = GETBANDNUM(qso.raw(qso::frequency));
      const int mode = GETMODENUM(qso.raw(qso::mode));
      if (mode < 1 || mode > GRID_MODES) return true;
      const char status = dxccStatus(qso);
      // Only a status that isConfirmedA accepts gets the check character.
      const AwardSlot s = slotOfQso(qso, status, isConfirmedA(status) ? CHECK_CHAR : ' ');
      return f.writeBytes(AwardRecord::slotPosition(record, mode, band), std::string_view(s.image().data(), AwardSlot::SIZE));
    };
    const ManualResult result = walkForCandidates(scan);
    (void)pass.writeBack.finish();  // told when it fails
    CursorOn();
    // Any result other than NoneOffered ends the update; with none offered, a notice is shown and
    // the prompt comes back.
    if (result != ManualResult::NoneOffered) return;
    briefNotice("No log entries found for " + entity(e).entityName() + " -- " + shell::settings.DxccBand + " " +
                    shell::settings.DxccMode + ".",
                20, 11);
  }
}

}  // namespace zol::awards
