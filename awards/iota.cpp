#include "awards/iota.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "awards/aligned_file.h"
#include "awards/award_file.h"
#include "awards/logscan.h"
#include "awards/manual.h"
#include "awards/qsl.h"
#include "awards/report.h"
#include "awards/screen_kit.h"
#include "awards/sorted_file.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/librecords.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::awards {

namespace {

int mainColour() { return shell::colours.mainColor; }
int highlight() { return shell::colours.highlightColor; }

std::string libraryPath() { return programFolder() + "IOTA.LIB"; }
AwardFile iotaFile() { return AwardFile(files.AwardFileNames[IOTA_FILE], IotaAwardRecord::SIZE); }

std::vector<IotaLibRecord> libraryRecords() {
  std::vector<IotaLibRecord> out;
  for (const std::string& r : AwardFile(libraryPath(), IotaLibRecord::SIZE).readAll()) out.push_back(IotaLibRecord::read(r));
  return out;
}

bool inWindow(const QsoRecord& q) {
  const float f = static_cast<float>(frequencyValue(q.raw(qso::frequency)));
  return f >= 1.8f && f <= 30.0f;
}

IotaAwardRecord readIota(std::int32_t n) {
  std::string image;
  return iotaFile().read(n, image) ? IotaAwardRecord::read(image) : IotaAwardRecord();
}

void fillFromQso(IotaAwardRecord& r, const QsoRecord& q) {
  r.set(iota::callsign, q.raw(qso::callsign));
  r.set(iota::qsoDate, q.raw(qso::qsoDate));
  r.set(iota::qslLetter, std::string(1, plainStatus(q)));
  r.set(iota::comments, LEFT(q.raw(qso::infoField), 16));
}

bool takes(const IotaAwardRecord& r, const QsoRecord& q) {
  return iotaReplaces({plainStatus(q), q.raw(qso::qsoDate)},
                      {r.letter(), ' ', callWorked(TRIM(r.raw(iota::callsign))), r.raw(iota::qsoDate)});
}

// The reference an award record stands for ("EU-026").
std::string referenceOf(std::int32_t n) { return MID(indexes.iotaKeys[static_cast<std::size_t>(n)], 3, 6); }

}  // namespace

std::int64_t iotaLibraryRecords() {
  if (iotaCount() > 0) return iotaCount();
  const std::int64_t islands = AwardFile(libraryPath(), IotaLibRecord::SIZE).count();
  return islands > 0 ? islands : iotaFile().count();
}

namespace {

// An IOTA field with its separators read as the dash: EU 026 and EU/026 are EU-026.
std::string dashed(std::string_view field) {
  std::string ref(field);
  for (char& c : ref)
    if (c == ' ' || c == ';' || c == ':' || c == '/') c = '-';
  return ref;
}

}  // namespace

std::string iotaReferenceOf(const QsoRecord& q) {
  const std::string field = RTRIM(q.raw(qso::iota));
  if (field.size() != 6) return {};
  return dashed(field);
}

namespace {

// A key of IOTA.LIB: the continent digit, a blank and a reference "XX-nnn".
bool iotaKeyForm(std::string_view key) {
  if (key.size() != 8 || key[4] != '-') return false;
  for (std::size_t i = 5; i < 8; ++i)
    if (key[i] < '0' || key[i] > '9') return false;
  return IotaLibRecord::keyOf(key.substr(2)) == key;
}

// The IOTA file aligned with the library `lib`; false when the library was refused or
// the file could not be written (the file is then as it was).
bool alignWithLibrary(const std::vector<IotaLibRecord>& lib) {
  Alignment a;
  for (const IotaLibRecord& l : lib) a.libraryKeys.emplace_back(l.raw(iotalib::iotaKey));
  a.keyOf = [](std::string_view record) { return std::string(IotaAwardRecord::fieldOf(record, iota::iotaKey)); };
  a.make = [&](std::size_t i, const std::string* old) {
    IotaAwardRecord r = old ? IotaAwardRecord::read(*old) : IotaAwardRecord();
    r.set(iota::iotaKey, lib[i].raw(iotalib::iotaKey));
    r.set(iota::callPrefix, lib[i].raw(iotalib::callPrefix));
    r.set(iota::islandName, LEFT(lib[i].raw(iotalib::islandName), 23));
    return r.write();
  };
  a.validKey = iotaKeyForm;
  a.keyExample = "3 EU-005";
  a.shownKey = [](std::string_view record) { return std::string(IotaAwardRecord::fieldOf(record, iota::iotaKey).substr(2)); };
  a.progress = "Rebuilding...";
  const AlignResult result = alignByKey(iotaFile(), files.AwardFileNames[IOTA_BACKUP], a, "IOTA.LIB", indexes.iotaRefusal);
  return result == AlignResult::Aligned || result == AlignResult::Unchanged;
}

}  // namespace

void IOTAREBUILD() { (void)alignWithLibrary(libraryRecords()); }

void IOTALOAD() {
  if (iotaCount() > 0) return;
  const std::vector<IotaLibRecord> lib = libraryRecords();
  indexes.iotaKeys.assign(1, std::string());
  // A library refused leaves nothing to find: no QSO is entered at a place of the file
  // that no library describes.
  if (!alignWithLibrary(lib)) return;
  for (const IotaLibRecord& l : lib) indexes.iotaKeys.emplace_back(l.raw(iotalib::iotaKey));
  iotaCount() = static_cast<std::int32_t>(lib.size());
}

std::int32_t IOTAFIND(const std::string& reference) {
  const std::string key = IotaLibRecord::keyOf(reference);
  if (key.empty()) return 0;
  std::int32_t low = 1, high = iotaCount();
  while (low <= high) {
    const std::int32_t middle = low + (high - low) / 2;
    const int c = indexes.iotaKeys[static_cast<std::size_t>(middle)].compare(key);
    if (c == 0) return middle;
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return 0;
}

void IOTAQSOUPDATE(const QsoRecord& q) {
  IOTALOAD();
  const std::string ref = iotaReferenceOf(q);
  if (ref.empty() || q.isDeleted() || !inWindow(q)) return;
  const std::int32_t p = IOTAFIND(ref);
  if (p == 0) return;
  IotaAwardRecord r = readIota(p);
  if (!takes(r, q)) return;
  fillFromQso(r, q);
  if (!iotaFile().write(p, r.write())) return;
}

void IOTAAUTOUPDATE() {
  IOTALOAD();
  const AwardFile f = iotaFile();
  std::vector<IotaAwardRecord> records;
  for (const std::string& r : f.readAll()) records.push_back(IotaAwardRecord::read(r));
  std::int32_t updates = 0;
  ScanScreen screen;
  screen.title = "IOTA Auto Update";
  scanLogbook(
      screen,
      [&](std::int32_t, const QsoRecord& q) {
        const std::string ref = iotaReferenceOf(q);
        if (ref.empty() || q.isDeleted() || !inWindow(q)) return true;
        const std::int32_t p = IOTAFIND(ref);
        if (p == 0 || p > static_cast<std::int32_t>(records.size())) return true;
        IotaAwardRecord& r = records[static_cast<std::size_t>(p - 1)];
        if (!takes(r, q)) return true;
        fillFromQso(r, q);
        ++updates;
        return true;
      },
      &updates);
  if (updates > 0) {
    std::vector<std::string> images;
    for (const IotaAwardRecord& r : records) images.push_back(r.write());
    if (!f.replace(images) || !f.copyTo(files.AwardFileNames[IOTA_BACKUP])) return;
  }
  shell::PAUSEBOX();
}

// ---- manual update, record editor and library editor ----------------------------------------

namespace {

// The reference prompt of the manual update and the library editor: six characters, or
// nothing when the operator left. The reference is taken as typed (cut to six
// characters); a shorter one brings the prompt back afresh.
std::optional<std::string> askReference(const std::string& prompt, int fieldCol, const std::string& hint, bool highlight) {
  for (;;) {
    std::string typed = "  -   ";
    // What was typed before goes: the field starts again as its template.
    MHPRNTNT(std::string(static_cast<std::size_t>(80 - fieldCol), ' '), 4, fieldCol, mainColour());
    MHPRNTNT(prompt, 4, 16, mainColour());
    MHPRNTNT(hint, 5, 16, mainColour());
    shell::editor.ActionCode = 1;
    shell::editor.editUpperCase = true;
    shell::editor.editWholeLine = true;
    shell::editor.editHighlight = highlight;
    shell::EDITFIELD(4, fieldCol, typed);
    shell::editor.editWholeLine = false;
    shell::editor.editHighlight = false;
    typed = RTRIM(LEFT(UCASE(TRIM(typed)), 6));
    if (typed.size() == 6) return typed;
    if (shell::editor.ActionCode > 100 || shell::loop.quitFlag) return std::nullopt;
  }
}

// Whether a QSO's IOTA field holds the reference typed: as it stands, or with its
// separators read as the dash (a QSO of EU 026 or EU/026 is one of EU-026).
bool holdsReference(const QsoRecord& q, const std::string& typed) {
  const std::string field(LEFT(q.raw(qso::iota), 6));
  return field.find(typed) != std::string::npos || dashed(field).find(typed) != std::string::npos;
}

}  // namespace

void IOTAMANUALUPDATE() {
  for (;;) {
    IOTALOAD();
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    const auto typed = askReference("Enter the IOTA island to check (NN-xxx):   ", 58, "(Press <Esc> to abort)", false);
    if (!typed) return;
    const std::int32_t p = IOTAFIND(*typed);
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    BOX("", 19, 63, 2, 6, mainColour(), 0);
    MHPRNTNT(" Manual IOTA Record Update ", 2, 24, mainColour());
    MHPRNTNT(labelled("IOTA --", *typed), 4, 25, mainColour());
    ManualScan scan;
    scan.candidate = [&](std::int32_t, QsoRecord& q) {
      return holdsReference(q, *typed) && !q.isDeleted() && q.raw(qso::qslSent)[0] != '-' && inWindow(q);
    };
    scan.lines = [](const QsoRecord& q) {
      return std::vector<FoundLine>{{11, "Callsign -", q.get(qso::callsign)}, {13, "QSO Date -", shownDate(q.raw(qso::qsoDate))},
                                    {14, "Frequency ", q.get(qso::frequency)}, {15, "Mode -----", q.fullMode()},
                                    {17, "IOTA -- --", q.get(qso::iota)},      {18, "City -----", q.get(qso::qth)},
                                    {20, "Report ---", q.get(qso::reportRcvd)}, {22, "QSL Info -", q.get(qso::qslSent)}};
    };
    scan.question = [](const QsoRecord& q) {
      return "QSO with: " + std::string(q.raw(qso::callsign)) + " \\n Save this entry in IOTA records";
    };
    scan.accept = [&](std::int32_t, const QsoRecord& q) {
      if (p == 0) return true;
      IotaAwardRecord r = readIota(p);
      fillFromQso(r, q);
      return iotaFile().write(p, r.write());
    };
    if (walkForCandidates(scan) != ManualResult::NoneOffered) return;
    briefNotice("No entries for this island were found in your logbook.", 20, 15);
  }
}

void IOTAEDIT(std::string& reference) {
  IOTALOAD();
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  reference.clear();
  bool failed = false;
  std::int32_t p = 0;
  while (p == 0) {
    if (failed) MHPRNTNT(" IOTA " + reference + " not in library! ", 2, 20, highlight());
    MHPRNTNT("Enter the IOTA REF NUMBER to find: XX-nnn ", 4, 20, mainColour());
    shell::editor.ActionCode = 1;
    shell::editor.editUpperCase = true;
    shell::editor.editWholeLine = true;
    shell::EDITFIELD(4, 55, reference);
    shell::editor.editWholeLine = false;
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    if (shell::editor.ActionCode > 100 || shell::loop.quitFlag) return;
    reference = UCASE(TRIM(reference));
    if (reference.size() > 5 && reference[2] != '-') reference[2] = '-';
    p = reference.size() < 6 ? 0 : IOTAFIND(reference);
    failed = p == 0;
  }
  IotaAwardRecord r;
  std::string call, letter, comments, date;
  RecordEditor e;
  e.count = [] { return iotaCount(); };
  e.deleteQuestion = "DELETE THIS IOTA ENTRY";
  e.dateField = 2;
  e.show = [&](std::int32_t n) {
    r = readIota(n);
    call = r.get(iota::callsign), letter = std::string(1, r.letter()), comments = r.get(iota::comments);
    date = TRIM(r.raw(iota::qsoDate)).size() < 5 ? shell::settings.DateFormatName : shownDate(r.raw(iota::qsoDate));
    BOX("", 9, 71, 3, 6, mainColour(), 0);
    MHPRNTNT("Edit record for IOTA " + referenceOf(n), 4, 27, mainColour());
    MHPRNTNT(std::string(r.raw(iota::islandName)), 5, 43, mainColour());
    BOX("", 9, 71, 10, 13, highlight(), 0);
    MHPRNTNT("Enter the QSO information below, and hit <F1> when ready to", 11, 11, highlight());
    MHPRNTNT("save this IOTA record.  (Or hit <F4> to DELETE this record).", 12, 11, highlight());
    BOX("", 9, 71, 15, 21, mainColour(), 0);
    MHPRNTNT(labelled("Callsign ", call), 16, 15, mainColour());
    MHPRNTNT(labelled("QSO Date ", PADRIGHT(date, 11) + "[" + RTRIM(shell::settings.DateFormatName) + "]"), 17, 15, mainColour());
    MHPRNTNT(labelled("QSL Info ", letter), 18, 15, mainColour());
    MHPRNTNT(labelled("Comments ", comments), 19, 15, mainColour());
    MHPRNTNT(" <F1>   = Save ", 16, 56, highlight());
    MHPRNTNT(" <Esc>  = Exit ", 17, 56, highlight());
    MHPRNTNT(" <PgUp> = Back ", 19, 56, highlight());
    MHPRNTNT(" <PgDn> = Next ", 20, 56, highlight());
    return std::vector<FormField>{
        {16, 26, 12, &call, true}, {17, 26, 11, &date, true, true}, {18, 26, 1, &letter, true}, {19, 26, 16, &comments, true}};
  };
  e.save = [&](std::int32_t n) {
    std::string stored(r.raw(iota::qsoDate));
    GETFORMDATE(date, stored, shell::settings.DateFormatCode);
    r.set(iota::callsign, call);
    r.set(iota::qsoDate, stored);
    r.set(iota::qslLetter, letter);
    r.set(iota::comments, comments);
    if (!iotaFile().write(n, r.write())) return false;
    if (TRIM(stored).size() > 6) date = shownDate(stored);
    MHPRNTNT(" SAVED ", 17, 63, highlight() | 128);
    return true;
  };
  // The QSO goes; the island's comments, key, prefix and name stay.
  e.remove = [&](std::int32_t n) {
    r.clear(iota::qslLetter);
    r.clear(iota::qsoDate);
    r.clear(iota::callsign);
    return iotaFile().write(n, r.write());
  };
  editRecords(e, p);
}

namespace {

// The library written anew, the old one kept as IOTA.BAK, and the award file aligned. A
// library that loses an island also goes to the trash whole, from where the operator can
// take it back, once the new one stands in its place.
bool writeLibrary(const std::vector<IotaLibRecord>& lib, bool trashOld = false) {
  std::vector<std::string> images;
  for (const IotaLibRecord& r : lib) images.push_back(r.write());
  const AwardFile f(libraryPath(), IotaLibRecord::SIZE);
  const std::string backup = programFolder() + "IOTA.BAK";
  if (!f.copyTo(backup)) return false;
  if (!(trashOld ? f.replaceTrashingOld(images) : f.replace(images))) return false;
  iotaCount() = 0;
  IOTALOAD();
  return true;
}

}  // namespace

void IOTALIBEDIT() {
  IOTALOAD();
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  const auto typed = askReference("Enter the IOTA island to EDIT or ADD:   ", 54, "(Format: XX-nnn, e.g. EU-026)", true);
  if (!typed) return;
  std::vector<IotaLibRecord> lib = libraryRecords();
  const std::int32_t p = IOTAFIND(*typed);
  IotaLibRecord record;
  std::string key = *typed;
  if (p == 0) {
    MHPRNTNT("Island " + *typed + " NOT YET IN LIBRARY.", 10, 16, mainColour());
    if (!prompt::yes("Do you want to ADD it", mb::OK, 0)) return;
  } else {
    record = lib[static_cast<std::size_t>(p - 1)];
    key = MID(record.raw(iotalib::iotaKey), 3, 6);
  }
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  MHPRNTNT(" IOTA LIBRARY EDITOR ", 4, 32, highlight());
  if (p == 0) MHPRNTNT(" - NEW ISLAND - ", 6, 34, mainColour());
  BOX("", 9, 71, 10, 13, highlight(), 0);
  MHPRNTNT("Enter the IOTA information below and hit <F1> when ready to", 11, 11, highlight());
  MHPRNTNT("save this IOTA record.  (Hit <Esc> to CANCEL any changes).", 12, 11, highlight());
  BOX("", 9, 71, 15, 19, mainColour(), 0);
  std::string name = record.get(iotalib::islandName), prefix = record.get(iotalib::callPrefix);
  MHPRNTNT(labelled("IOTA Abbreviation - ", key), 16, 13, mainColour());
  MHPRNTNT(labelled("Island Name - - - - ", name), 17, 13, mainColour());
  MHPRNTNT(labelled("Callsign Prefix - - ", prefix), 18, 13, mainColour());
  MHPRNTNT(" <F1>  = Save   ", 22, 64, highlight());
  MHPRNTNT(" <F4>  = Delete ", 23, 64, highlight());
  MHPRNTNT(" <Esc> = Exit   ", 24, 64, highlight());
  std::vector<FormField> fields = {{16, 35, 8, &key, true}, {17, 35, 24, &name, true}, {18, 35, 10, &prefix, true}};
  int current = p == 0 ? 2 : 1;
  // The editor holds one island: PgUp and PgDn go back to its first field.
  FormExit exit = editForm(fields, current);
  while (exit == FormExit::PageUp || exit == FormExit::PageDown) {
    current = 1;
    exit = editForm(fields, current);
  }
  if (exit == FormExit::Save) {
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    MHPRNTNT(" REBUILDING... ", 23, 20, highlight());
    const std::string reference = LEFT(TRIM(key), 6);
    const std::string libraryKey = IotaLibRecord::keyOf(reference);
    if (libraryKey.empty()) {
      prompt::error("The island " + TRIM(key) + " was not saved: its first two letters must be a continent"
                       " (AF, AN, AS, EU, NA, OC or SA).");
      return;
    }
    // A key of another form would make the whole library unusable, and a second island
    // of one key would share its QSO.
    if (!iotaKeyForm(libraryKey)) {
      prompt::error("The island " + TRIM(key) + " was not saved: a reference is a continent, a dash and three"
                       " digits, such as EU-026.");
      return;
    }
    if (const std::int32_t held = IOTAFIND(reference); held != 0 && held != p) {
      prompt::error("The island " + reference + " was not saved: the library holds it already.");
      return;
    }
    record.set(iotalib::iotaKey, libraryKey);
    record.set(iotalib::flag, "");
    record.set(iotalib::callPrefix, prefix);
    record.set(iotalib::islandName, name);
    if (p == 0) lib.push_back(record);
    else lib[static_cast<std::size_t>(p - 1)] = record;
    exchangeSort(
        lib.size(),
        [&](std::size_t i, std::size_t j) { return lib[i].raw(iotalib::iotaKey) < lib[j].raw(iotalib::iotaKey); },
        [&](std::size_t i, std::size_t j) { std::swap(lib[i], lib[j]); });
    if (!writeLibrary(lib)) return;
    return;
  }
  if (exit == FormExit::Delete) {
    if (!prompt::yes("DELETE THIS ISLAND", mb::OK, 0) || p == 0) return;
    lib.erase(lib.begin() + (p - 1));
    if (!writeLibrary(lib, true)) return;
  }
}

// ---- menus, view, print and summary --------------------------------------------------------

void IOTAUPDATEMENU() {
  const UpdateMenuScreen m = updateMenuOf({"IOTA", "three", "the callsign, date, comments, and QSL information for",
                                           "all IOTA records.", "As above, but for a single IOTA island.",
                                           {"<F3> Edit --- Allows you to manually update your IOTA records for",
                                            "a given island.  Enter a IOTA identifier, and",
                                            "Win-ZOL* will display the current status for that IOTA",
                                            "island.  You can then type in any information you",
                                            "choose to update (save) that IOTA record."},
                                           "you want to rebuild IOTA records from scratch."});
  switch (runUpdateMenu(m)) {
    case 1: IOTAAUTOUPDATE(); break;
    case 2: IOTAMANUALUPDATE(); break;
    case 3: {
      std::string reference;
      IOTAEDIT(reference);
      break;
    }
    case 4:
      if (eraseAwardFiles("DELETE ALL IOTA AWARD ENTRIES", {files.AwardFileNames[IOTA_FILE]})) iotaCount() = 0;
      break;
    default: break;
  }
}

void IOTAVIEW() {
  std::vector<IotaAwardRecord> records;
  for (const std::string& r : iotaFile().readAll()) records.push_back(IotaAwardRecord::read(r));
  PagerScreen p;
  p.header = {"  IOTA     CALLSIGN      DATE     QSL   ISLAND NAME               COMMMENTS     "};
  p.footer = PADRIGHT(" <PgUp><PgDn>" + arrows() + "<Home><End>", 50) + "...Hit <Esc> to leave display ";
  p.count = std::min<std::int32_t>(iotaCount(), static_cast<std::int32_t>(records.size()));
  p.highlightHeading = true;
  p.pageUpBy = 33;
  p.line = [&](std::int32_t i) -> std::optional<std::string> {
    const IotaAwardRecord& r = records[static_cast<std::size_t>(i - 1)];
    return " " + referenceOf(i) + " " + std::string(r.raw(iota::callsign)) + " " + PADRIGHT(shownDate(r.raw(iota::qsoDate)), 11) +
           "   " + r.letter() + "    " + std::string(r.raw(iota::islandName)) + " " + std::string(r.raw(iota::comments));
  };
  runPager(p);
}

void IOTAPRINT() {
  std::vector<IotaAwardRecord> records;
  for (const std::string& r : iotaFile().readAll()) records.push_back(IotaAwardRecord::read(r));
  const std::string title = "      IOTA Record - " + std::string(42, ' ') + DATETODAY(shell::settings.DateFormatCode);
  Report r;
  int counter = 75;
  bool first = true;
  for (std::int32_t i = 1; i <= iotaCount() && i <= static_cast<std::int32_t>(records.size()); ++i) {
    if (counter > 50) {
      if (first) r.line();
      else r.formFeed();
      first = false;
      r.line();
      r.line(title);
      r.line();
      r.line("      IOTA     CALLSIGN      DATE     QSL   ISLAND NAME               COMMMENTS ");
      r.line("     ------   ----------    ------    ---  -------------             -----------");
      r.line();
      counter = 5;
    }
    const IotaAwardRecord& t = records[static_cast<std::size_t>(i - 1)];
    r.line("     " + referenceOf(i) + " " + std::string(t.raw(iota::callsign)) + " " +
           PADRIGHT(shownDate(t.raw(iota::qsoDate)), 11) + " " + t.letter() + "    " + std::string(t.raw(iota::islandName)) +
           " " + std::string(t.raw(iota::comments)));
    ++counter;
  }
  r.line();
  r.line(std::string(80, '_'));
  r.formFeed();
  r.line(), r.line();
  r.line(title);
  r.line(), r.line();
  r.line(std::string(80, '_'));
  std::int32_t flag = -1;
  IOTASUMMARY(flag);
  if (!r.close()) return;
  MHPRNTNT(std::string(38, ' '), 35, 53, mainColour());
  printReport("Islands on the Air Award");
}

void IOTASUMMARY(std::int32_t& printFlag) {
  const std::string date = TRIM(LEFT(shownDate(LEFT(FILEDATETIME(files.AwardFileNames[IOTA_FILE]), 8)), 11));
  std::int32_t worked = 0, received = 0;
  const std::vector<std::string> images = iotaFile().readAll();
  // The islands of the library only: records kept at the end for islands it lacks are
  // no part of the count.
  for (std::size_t i = 0; i < images.size() && i < static_cast<std::size_t>(std::max(iotaCount(), 0)); ++i) {
    const IotaAwardRecord r = IotaAwardRecord::read(images[i]);
    if (!callWorked(TRIM(r.raw(iota::callsign)))) continue;
    ++worked;
    const char l = r.letter();
    if (l == 'X' || isReceived(l) || l == 'A' || l == 'p') ++received;
  }
  if (printFlag != 0) {
    Report r(false);
    r.line(), r.line();
    r.at(25, "IOTA Summary");
    r.line();
    r.at(20, "QSL's Received --------> " + num(received));
    r.line();
    r.at(20, "Worked but NO QSL -----> " + num(worked - received));
    r.line();
    r.at(20, "Total Possible --------> " + num(iotaCount()));
    r.line();
    r.at(20, "Last IOTA Update ------> " + date);
    r.line();
    r.line(std::string(80, '_'));
    printFlag = 0;
    return;
  }
  BOX("", 1, 80, 1, 24, mainColour(), 0);
  BOX("", 18, 62, 2, 4, highlight(), 0);
  MHPRNTNT("IOTA Summary", 3, 34, highlight());
  BOX("", 18, 62, 7, 21, mainColour(), 0);
  MHPRNTNT(labelled("QSL's Received ------", num(received)), 10, 23, mainColour());
  MHPRNTNT(labelled("Worked but NO QSL ---", num(worked - received)), 12, 23, mainColour());
  MHPRNTNT(labelled("Total Possible ------", num(iotaCount())), 16, 23, mainColour());
  MHPRNTNT(labelled("Last IOTA Update ----", " " + date), 18, 23, mainColour());
  waitInput();
}

void IOTALIBTEXT() {
  prompt::message("NOTE: If you make changes to the IOTA library file\\nwhile viewing it in your text editor, those "
                     "changes\\nwill NOT be stored in the actual IOTA library.\\n\\nTo make changes, always use the IOTA "
                     "library editor,\\navailable from the IOTA award menu.",
                     mb::OK, " View IOTA library in text editor");
  const std::string copy = outputFolder() + "IOTALIB.TXT";
  fs::makeWritable(copy);
  std::string why;
  if (!fs::copyFile(libraryPath(), copy, true, &why)) {
    prompt::error("Could not copy IOTA.LIB to " + copy + ".\\n" + why);
    return;
  }
  // A text editor on the program's own terminal has it until it ends, so the program
  // waits for it; the desktop's viewer is only waited for until it shows the copy.
  editInTextEditor(copy, "IOTA library copy", "IOTA library copy");
}

void IOTAMENU() {
  iotaCount() = 0;
  window.low = 1.8;
  window.high = 30.0;
  IOTALOAD();
  MenuScreen m;
  m.title = " Win-ZOL* - ISLANDS ON THE AIR Award Menu  " + arrows() + " ";
  m.titleCol = 17;
  m.frameBottom = 24, m.innerBottom = 22;
  m.footTop = 29, m.footBottom = 34, m.awardRow = 31, m.awardCol = 25;
  m.award = "ISLANDS ON THE AIR Award (RSGB)";
  m.notes = {{32, 20, "For the rules see the award sponsor's web page."}};
  m.escRow = 20, m.escCol = 11;
  m.itemCol = 10, m.itemWidth = 60;
  m.fill = highlight;
  m.highlightItems = true;
  m.items = [] {
    return std::vector<std::string>{" <F1>   Update / Edit IOTA Records using logbook " + UCASE(logbook::book.LogName),
                                    " <F2>   View IOTA Details",
                                    " <F3>   Print IOTA Details",
                                    " <F4>   Summary of IOTA Status",
                                    " <F5>   Library Editor for IOTA List",
                                    " <F6>   View IOTA.LIB in TEXT EDITOR"};
  };
  int currentRow = 10;
  runMenu(m, currentRow, [](int item) {
    switch (item) {
      case 1: IOTAUPDATEMENU(); break;
      case 2: IOTALOAD(), IOTAVIEW(); break;
      case 3: IOTALOAD(), IOTAPRINT(); break;
      case 4: {
        MHPRNTNT("Standby for IOTA Summary...", 23, 28, mainColour());
        IOTALOAD();
        std::int32_t flag = 0;
        IOTASUMMARY(flag);
        break;
      }
      case 5: IOTALIBEDIT(); break;
      case 6: IOTALIBTEXT(); break;
      default: break;
    }
  });
}

}  // namespace zol::awards
