/*
 * Tracks the Ten-Ten award with one fixed-size record per Ten-Ten number, kept in numeric order in
 * an award file; the shared number list is indexes.tenTenNumbers and its count is tenTenCount().
 * TENTENLOAD() reads and checks the file and rebuilds it when it finds damage. The automatic,
 * per-QSO and manual updates then find a number's place through that list and insert or replace
 * records, and the editor changes or removes them. Every SortedFile made by tenFile() shares the
 * same list and count, so a change made through one is seen by all. With the VP option on, the
 * view and the print read a separately ordered copy instead, which is rebuilt whenever
 * indexes.tenTenReload is set.
 */
#include "awards/colours.h"
#include "awards/tenten.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "awards/award_file.h"
#include "awards/entity.h"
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
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::awards {

namespace {


// Numbers taken from text are compared as rounded integers. The clamp keeps the value inside the
// range llround can return, so a huge text cannot overflow. Example: "0042" and "42" both give 42.
std::int64_t valueOf(std::string_view text) {
  const double v = VAL(text);
  return std::llround(std::clamp(v, -1e15, 1e15));
}

// Numeric order puts 9 before 10, which text order would not, and it makes two texts of the same
// value count as one number in find().
SortedFile tenFile() {
  return SortedFile(AwardFile(files.AwardFileNames[TENTEN_FILE], TenTenRecord::SIZE), files.AwardFileNames[TENTEN_BACKUP],
                    {[](std::string_view r) { return std::string(TenTenRecord::fieldOf(r, tenten::tenTenNumber)); },
                     [](std::string_view a, std::string_view b) { return valueOf(a) < valueOf(b); }},
                    indexes.tenTenNumbers, tenTenCount());
}

// The path of the VP copy is the Ten-Ten file name with its last two characters replaced by VP; a
// name shorter than two characters is used unchanged.
std::string vpPath() {
  std::string path = files.AwardFileNames[TENTEN_FILE];
  if (path.size() >= 2) path.replace(path.size() - 2, 2, "VP");
  return path;
}

// Both ends of the range count: 27.9 and 30.01 pass, and 21.2 does not.
bool inWindow(const QsoRecord& q) {
  const float f = static_cast<float>(frequencyValue(q.raw(qso::frequency)));
  return f >= 27.9f && f <= 30.01f;
}

// Returns every record of the file, parsed and in file order; whether that order is numeric
// depends on the file.
std::vector<TenTenRecord> recordsOf(const AwardFile& f) {
  std::vector<TenTenRecord> out;
  for (const std::string& r : f.readAll()) out.push_back(TenTenRecord::read(r));
  return out;
}

// The QSO's data in a record; the Ten-Ten number stays.
void fillFromQso(TenTenRecord& r, const QsoRecord& q, const std::string& own) {
  r.set(tenten::callsign, q.raw(qso::callsign));
  r.set(tenten::name, LEFT(q.raw(qso::name), 12));
  // When no own country is known, every QSO counts as home and stores its QTH. Otherwise a QSO
  // whose country text contains the own country stores its QTH, and any other QSO stores its
  // country.
  const bool home = own.empty() || q.raw(qso::country).find(own) != std::string_view::npos;
  r.set(tenten::cityOrCountry, LEFT(home ? q.raw(qso::qth) : q.raw(qso::country), 15));
  r.set(tenten::state, LEFT(q.raw(qso::state), 2));
  r.set(tenten::qsoDate, q.raw(qso::qsoDate));
  r.set(tenten::qslLetter, std::string(1, plainStatus(q)));
  r.set(tenten::vpNumber, LEFT(tenTenVpOf(q), 8));
}

// Whether a QSO takes the place of a record's QSO: by the Ten-Ten rule, or because it
// brings another VP number. A record without callsign (one the editor saved so) holds no
// QSO: it takes any, as a number not yet in the file does, so that the next load does
// not drop a number the logbook has.
bool takes(const TenTenRecord& r, const QsoRecord& q) {
  // A record without a worked callsign holds no QSO, so any QSO fills it.
  if (!callWorked(TRIM(r.raw(tenten::callsign)))) return true;
  const std::string vp = tenTenVpOf(q);
  // Only a non-empty VP number of a different value wins at this step; an equal VP number, or
  // none, leaves the choice to the Ten-Ten rule.
  if (!vp.empty() && valueOf(vp) != valueOf(r.raw(tenten::vpNumber))) return true;
  // The rule weighs the QSO's QSL status and date against the record's letter, callsign and date.
  return tenTenReplaces({plainStatus(q), q.raw(qso::qsoDate)},
                        {r.letter(), ' ', callWorked(TRIM(r.raw(tenten::callsign))), r.raw(tenten::qsoDate)});
}

TenTenRecord newRecord(const std::string& number) {
  // Only the number is set here; the QSO's fields are added later by fillFromQso().
  TenTenRecord r;
  r.set(tenten::tenTenNumber, number);
  return r;
}

}  // namespace

std::string tenTenVpOf(const QsoRecord& q) {
  // The labels are read first so that renamed fields are seen. The INFO field wins when both
  // labels contain VP, and a value not above 0 counts as no VP number.
  logbook::READTRACKLABELS();
  std::string vp;
  if (UCASE(logbook::book.InfoLabel).find("VP") != std::string::npos) vp = q.get(qso::infoField);
  else if (UCASE(logbook::book.TrackLabel).find("VP") != std::string::npos) vp = q.get(qso::trackField);
  return VAL(vp) > 0 ? vp : std::string();
}

namespace {

// Puts the records in number order into the Ten-Ten file, as the sort shows it: the bar
// over the numbers read, completed without a caption, then the splash box while it sorts.
bool sortIntoFile(SortedFile& f, std::vector<std::string> records, bool trashOld = false) {
  // The bar is drawn record by record purely as a display, then completed at n of n.
  std::int16_t first = -1;
  const auto n = static_cast<std::int32_t>(records.size());
  for (std::int32_t i = 1; i <= n; ++i) BARGRAPH(n, i, "Reading 10-10 Numbers...", first);
  BARGRAPH(n, n, "", first);
  MOUSEHOURGLASS();
  SPLASHBOX("Sorting 10-10 Records.", "Please wait...", "");
  // The splash box and the hourglass are removed whether the rewrite succeeded or not.
  const bool written = f.rewriteInOrder(std::move(records), trashOld);
  SplashBoxHide();
  MOUSEARROW();
  return written;
}

}  // namespace

void TENTENLOAD() {
  // The reload flag forces a new read even when a list is loaded, for example after the VP option
  // changes.
  if (tenTenCount() > 0 && !indexes.tenTenReload) return;
  SortedFile f = tenFile();
  // The list is emptied first, so an early return on a file that cannot be created or read leaves
  // the count at 0, and the next call tries again.
  f.forget();
  if (!f.file().create()) return;
  std::vector<std::string> records;
  if (!f.file().load(records)) return;
  const auto noCall = [](const std::string& r) { return !callWorked(TRIM(TenTenRecord::fieldOf(r, tenten::callsign))); };
  const auto number = [](const std::string& r) { return valueOf(TenTenRecord::fieldOf(r, tenten::tenTenNumber)); };
  // The records are read under the bar; the first one without a callsign or out of number
  // order stops the reading, and the file is rebuilt.
  std::int16_t first = -1;
  const auto count = static_cast<std::int32_t>(records.size());
  bool damaged = false;
  for (std::int32_t i = 1; i <= count && !damaged; ++i) {
    BARGRAPH(count, i, "Reading 10-10...", first);
    const std::string& r = records[static_cast<std::size_t>(i - 1)];
    // Equal neighbouring numbers pass. Only a lower number after a higher one marks damage; in 5,
    // 12, 9 the third record does.
    damaged = noCall(r) || (i > 1 && number(records[static_cast<std::size_t>(i - 2)]) > number(r));
    if (damaged) BARGRAPH(1, 1, "Rebuilding...", first);
  }
  if (count > 0) BARGRAPH(1, 1, "10-10 OK", first);
  if (!damaged) {
    // An undamaged file is taken as read, without being rewritten.
    f.adopt(records);
    return;
  }
  // A damaged file (a record without callsign, a number out of order) is rebuilt in
  // order from its records that hold a callsign. The file as it was stays as the backup
  // copy and, once the rebuilt one stands in its place, goes to the trash, from where the
  // operator can take it back; the sort makes no copy of its own, so that the backup
  // still holds it when the trash could not take it (told).
  const std::string& backup = files.AwardFileNames[TENTEN_BACKUP];
  // Without a backup copy there is no rebuild: the file stays as it was and the list stays empty.
  if (!f.file().copyTo(backup)) return;
  records.erase(std::remove_if(records.begin(), records.end(), noCall), records.end());
  const std::size_t dropped = static_cast<std::size_t>(count) - records.size();
  // A failed rewrite leaves the list empty, so the next load tries again.
  if (!sortIntoFile(f, std::move(records), true)) {
    f.forget();
    return;
  }
  // A file that was only out of order is rebuilt without a message; the operator is told only when
  // records were left out.
  if (dropped > 0)
    prompt::message("The Ten-Ten award file " + f.file().path() + " was damaged: " + std::to_string(dropped) +
                        (dropped == 1 ? " record held no callsign and was left out." :
                                        " records held no callsign and were left out.") +
                        "\\nThe file as it was is kept as " + backup + ".",
                    mb::OK | mb::ICONINFORMATION, "Win-ZOL* Awards");
}

// Works on the loaded list, so callers load it first; the result has the meaning of
// SortedFile::find().
std::int32_t TENTENFIND(const std::string& number) { return tenFile().find(number); }

bool TENTENSORT() {
  SortedFile f = tenFile();
  // A missing file needs no sort and counts as success.
  if (!f.file().exists()) return true;
  std::vector<std::string> records;
  if (!f.file().load(records) || !f.file().copyTo(files.AwardFileNames[TENTEN_BACKUP])) return false;
  // An empty file is not rewritten; its empty list is taken as it is.
  if (records.empty()) {
    f.adopt(records);
    return true;
  }
  return sortIntoFile(f, std::move(records));
}

void TENTENQSOUPDATE(const QsoRecord& q) {
  // Loading first makes the list that find() walks match the file.
  TENTENLOAD();
  const std::string number = q.get(qso::tenTen);
  if (!inWindow(q) || number.empty() || q.isDeleted()) return;
  const std::string own = ownCountry();
  const std::int32_t p = TENTENFIND(number);
  SortedFile f = tenFile();
  // A new number goes where find() placed it. With numbers 5 and 12 in the file, number 9 gives -2
  // and becomes record 2.
  if (p < 0) {
    TenTenRecord r = newRecord(number);
    fillFromQso(r, q, own);
    if (!f.insert(-p, r.write())) return;
    return;
  }
  std::string image;
  if (!f.file().read(p, image)) return;
  TenTenRecord r = TenTenRecord::read(image);
  // An existing record keeps its number and its position, and only its QSO data is replaced, so
  // the number order holds.
  if (!takes(r, q)) return;
  fillFromQso(r, q, own);
  if (!f.replace(p, r.write())) return;
}

void TENTENAUTOUPDATE() {
  TENTENLOAD();
  SortedFile f = tenFile();
  // The whole file is updated in memory and written once, at the end.
  std::vector<TenTenRecord> records = recordsOf(f.file());
  const std::string own = ownCountry();
  std::int32_t updates = 0;
  bool off10m = false;
  ScanScreen screen;
  screen.title = "Ten-Ten Auto Update";
  // Compares a record with a number for lower_bound, which needs the records in number order, the
  // order TENTENLOAD() leaves them in.
  const auto numberBefore = [](const TenTenRecord& r, std::int64_t v) { return valueOf(r.raw(tenten::tenTenNumber)) < v; };
  scanLogbook(
      screen,
      [&](std::int32_t, const QsoRecord& q) {
        const std::string number = q.get(qso::tenTen);
        // Numbers below 1 and deleted QSOs are passed over without a note; numbered QSOs off 10 m
        // only raise the note shown at the end.
        if (VAL(number) < 1 || q.isDeleted()) return true;
        if (!inWindow(q)) {
          off10m = true;
          return true;
        }
        const std::int64_t v = valueOf(number);
        const auto at = std::lower_bound(records.begin(), records.end(), v, numberBefore);
        if (at == records.end() || valueOf(at->raw(tenten::tenTenNumber)) != v) {
          TenTenRecord r = newRecord(number);
          fillFromQso(r, q, own);
          // Inserting at the lower_bound place keeps the vector in number order for the QSOs still
          // to come.
          records.insert(at, r);
          ++updates;
        } else if (takes(*at, q)) {
          fillFromQso(*at, q, own);
          ++updates;
        }
        return true;
      },
      &updates);
  if (updates > 0) {
    std::vector<std::string> images;
    for (const TenTenRecord& r : records) images.push_back(r.write());
    // After a successful rewrite, the backup is refreshed to match the new file.
    if (!f.rewrite(images) || !f.file().copyTo(files.AwardFileNames[TENTEN_BACKUP])) return;
  }
  if (off10m) prompt::message("NOTE: Some QSOs with 10-10 numbers are not on 10 Meters.", mb::OK, "");
  else shell::PAUSEBOX();
}

bool TENTENVPOPTION() {
  // A yes/no box: Esc in it changes nothing.
  const Answer a = prompt::ask("Sort for VP Award", mb::OK, mb::ICONQUESTION, false);
  // Cancel leaves the option and the flags unchanged.
  if (a == Answer::Cancel) return false;
  // -1 switches the VP sort on and 0 switches it off; the reload flag makes the VP copy and the
  // list be rebuilt.
  tenTenVpSort() = a == Answer::Yes ? -1 : 0;
  indexes.tenTenReload = true;
  return true;
}

void TENTENVPSORT() {
  // A pending reload makes any existing VP copy out of date.
  if (indexes.tenTenReload) indexes.tenTenVpCopyCurrent = false;
  if (indexes.tenTenVpCopyCurrent) return;
  std::vector<TenTenRecord> records = recordsOf(AwardFile(files.AwardFileNames[TENTEN_FILE], TenTenRecord::SIZE));
  // With the VP sort: the records with a VP number first, by that number, then the others;
  // within each by Ten-Ten number.
  const bool vp = tenTenVpSort() != 0;
  // Records with a VP number above 0 sort first, by that number, then the rest; each group is
  // ordered by Ten-Ten number. Example: 3 with VP 20, 7 without a VP number and 9 with VP 5 give
  // 9, 3, 7; with the option off they give 3, 7, 9.
  const auto key = [vp](const TenTenRecord& r) {
    const std::int64_t v = valueOf(r.raw(tenten::vpNumber));
    const bool has = vp && v > 0;
    return std::make_tuple(has ? 0 : 1, has ? v : 0, valueOf(r.raw(tenten::tenTenNumber)));
  };
  // The busy sign turns before each pass: a big file takes many.
  exchangeSort(
      records.size(), [&](std::size_t i, std::size_t j) { return key(records[i]) < key(records[j]); },
      [&](std::size_t i, std::size_t j) { std::swap(records[i], records[j]); }, [] { WAGONWHEEL(22, 40); });
  std::vector<std::string> images;
  for (const TenTenRecord& r : records) images.push_back(r.write());
  if (!AwardFile(vpPath(), TenTenRecord::SIZE).replace(images)) return;
  // The copy is marked current only after it was written, so a failed write is tried again on the
  // next call.
  indexes.tenTenVpCopyCurrent = true;
}

// ---- manual update and editor ------------------------------------------------------------

void TENTENMANUALUPDATE() {
  // Each round reloads the list, asks for a number and walks the logbook; a new round follows only
  // when no QSO was offered.
  for (;;) {
    TENTENLOAD();
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    std::string typed;
    do {
      // Each prompt starts empty: a text refused before would set the field's width.
      typed.clear();
      MHPRNTNT(std::string(30, ' '), 4, 50, mainColour());
      MHPRNTNT("Enter a Ten-Ten number to check:   ", 4, 16, mainColour());
      MHPRNTNT("(Press <Esc> to abort)", 5, 16, mainColour());
      shell::editor.ActionCode = 1;
      shell::editor.editUpperCase = true;
      shell::EDITFIELD(4, 50, typed);
      // Leaving takes both an empty or zero entry and Esc or quit; any number of 1 or more goes
      // on.
      if (VAL(typed) < 1 && (shell::editor.ActionCode > 100 || shell::loop.quitFlag)) return;
    } while (VAL(typed) < 1);
    typed = TRIM(typed);
    std::int32_t p = TENTENFIND(typed);
    // A number not in the file gets a new record at the place find() gave.
    bool isNew = p < 0;
    if (isNew) p = -p;
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    BOX("", 18, 65, 2, 6, mainColour(), 0);
    MHPRNTNT(" Manual Ten-Ten Record Update ", 2, 22, mainColour());
    MHPRNTNT(labelled("10-10 -", typed), 4, 25, mainColour());
    const std::string own = ownCountry();
    ManualScan scan;
    scan.left = 18, scan.right = 65;
    scan.candidate = [&](std::int32_t, QsoRecord& q) {
      // Numbers match by value, so 007 finds 7. QSOs whose QSL-sent field starts with - are not
      // offered.
      return valueOf(q.raw(qso::tenTen)) == valueOf(typed) && VAL(q.raw(qso::tenTen)) != 0 && inWindow(q) &&
             !q.isDeleted() && q.raw(qso::qslSent)[0] != '-';
    };
    scan.lines = [](const QsoRecord& q) {
      return std::vector<FoundLine>{{11, "Callsign --", q.get(qso::callsign)}, {13, "QSO Date --", shownDate(q.raw(qso::qsoDate))},
                                    {15, "Frequency -", q.get(qso::frequency)}, {16, "Mode ------", q.fullMode()},
                                    {18, "Name ------", q.get(qso::name)},      {19, "State -----", q.get(qso::state)},
                                    {20, "City ------", q.get(qso::qth)},       {22, "QSL Info --", q.get(qso::qslSent)}};
    };
    scan.question = [](const QsoRecord& q) {
      return "QSO with: " + std::string(q.raw(qso::callsign)) + " \\n Save this entry in TEN-TEN record";
    };
    scan.accept = [&](std::int32_t, const QsoRecord& q) {
      SortedFile f = tenFile();
      TenTenRecord r;
      if (isNew) {
        r = newRecord(typed);
      } else {
        std::string image;
        if (!f.file().read(p, image)) return false;
        r = TenTenRecord::read(image);
      }
      // fillFromQso() would set the VP number from the QSO, so the record's own VP number is saved
      // and put back; the manual update never changes it.
      const std::string vp(r.raw(tenten::vpNumber));
      fillFromQso(r, q, own);
      r.set(tenten::vpNumber, vp);
      if (isNew) {
        // After the first insert the record exists at p, so later accepts replace it instead of
        // inserting it again.
        isNew = false;
        return f.insert(p, r.write());
      }
      return f.replace(p, r.write());
    };
    if (walkForCandidates(scan) != ManualResult::NoneOffered) return;
    briefNotice("No entries for the above 10-10 were found in your logbook.", 20, 11);
  }
}

void TENTENEDIT(std::string& number) {
  TENTENLOAD();
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  // The caller's number is cleared and then holds what the operator typed.
  number.clear();
  bool failed = false;
  std::int32_t p = 0;
  while (p == 0) {
    if (failed) MHPRNTNT(" Ten-Ten number " + number + " not found! ", 2, 20, highlightColour());
    MHPRNTNT("Enter the TEN-TEN NUMBER to find:        ", 4, 20, mainColour());
    shell::editor.ActionCode = 1;
    shell::editor.editUpperCase = true;
    shell::editor.editWholeLine = true;
    shell::EDITFIELD(4, 54, number);
    shell::editor.editWholeLine = false;
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    if (shell::editor.ActionCode > 100 || shell::loop.quitFlag) return;
    number = TRIM(number);
    // An empty entry counts as not found without a search, and a negative result means the number
    // is not in the file.
    const std::int32_t found = number.empty() ? -1 : TENTENFIND(number);
    failed = found <= 0;
    p = failed ? 0 : found;
  }
  TenTenRecord r;
  std::string call, date, letter, vp;
  RecordEditor e;
  // The count is read on each call, so the editor sees it after a removal.
  e.count = [] { return tenTenCount(); };
  e.deleteQuestion = "DELETE THIS TEN-TEN ENTRY";
  e.dateField = 2;
  e.show = [&](std::int32_t n) {
    std::string image;
    // A record that cannot be read is shown as an empty one.
    r = tenFile().file().read(n, image) ? TenTenRecord::read(image) : TenTenRecord();
    call = r.get(tenten::callsign), date = LEFT(shownDate(r.raw(tenten::qsoDate)), 10);
    letter = std::string(1, r.letter()), vp = r.get(tenten::vpNumber);
    BOX("", 9, 71, 4, 6, mainColour(), 0);
    // The heading takes the number from the loaded list at position n.
    MHPRNTNT("Edit record for 10-10 Number " + indexes.tenTenNumbers[static_cast<std::size_t>(n)], 5, 24, mainColour());
    BOX("", 9, 71, 10, 13, highlightColour(), 0);
    MHPRNTNT("Enter the QSO information below, and hit <F1> when ready to", 11, 11, highlightColour());
    MHPRNTNT("save this 10-10 record. (Or hit <F4> to DELETE this record).", 12, 11, highlightColour());
    BOX("", 9, 71, 15, 21, mainColour(), 0);
    MHPRNTNT(labelled("Callsign ", call), 16, 15, mainColour());
    MHPRNTNT(labelled("QSO Date ", PADRIGHT(date, 10) + "  [" + RTRIM(shell::settings.DateFormatName) + "]"), 17, 15, mainColour());
    MHPRNTNT(labelled("QSL Info ", letter), 18, 15, mainColour());
    MHPRNTNT(labelled("VP Number", vp), 19, 15, mainColour());
    MHPRNTNT(" <F1>   = Save ", 16, 56, highlightColour());
    MHPRNTNT(" <Esc>  = Exit ", 17, 56, highlightColour());
    MHPRNTNT(" <PgUp> = Back ", 19, 56, highlightColour());
    MHPRNTNT(" <PgDn> = Next ", 20, 56, highlightColour());
    return std::vector<FormField>{
        {16, 26, 12, &call, true}, {17, 26, 10, &date, false, true}, {18, 26, 1, &letter, true}, {19, 26, 8, &vp, true}};
  };
  e.save = [&](std::int32_t n) {
    std::string stored(r.raw(tenten::qsoDate));
    GETFORMDATE(date, stored, shell::settings.DateFormatCode);
    r.set(tenten::callsign, call);
    r.set(tenten::qsoDate, stored);
    r.set(tenten::qslLetter, letter);
    r.set(tenten::vpNumber, vp);
    // The Ten-Ten number is not a form field, so replacing the record in place keeps the file in
    // number order.
    if (!tenFile().replace(n, r.write())) return false;
    // The date field is redrawn from the stored date only when that date holds more than six
    // characters after trimming.
    if (TRIM(stored).size() > 6) date = LEFT(shownDate(stored), 10);
    MHPRNTNT(" SAVED ", 16, 63, highlightColour() | 128);
    return true;
  };
  // The record goes from the file at once, and with it every record whose callsign was
  // saved blank; the others keep their order. The only record gone, the file goes too.
  e.remove = [](std::int32_t n) {
    SortedFile f = tenFile();
    std::vector<std::string> records;
    if (!f.file().load(records)) return false;
    // For an n outside the file no record is removed by position, but the records without a
    // callsign are still removed.
    if (n >= 1 && n <= static_cast<std::int32_t>(records.size())) records.erase(records.begin() + (n - 1));
    std::erase_if(records, [](const std::string& r) { return !callWorked(TRIM(TenTenRecord::fieldOf(r, tenten::callsign))); });
    // rewrite() rebuilds the list from the remaining records, so the records after n move down by
    // one.
    if (!records.empty()) return f.rewrite(records);
    // With no records left, the list is emptied before the file goes to the trash.
    f.forget();
    return f.file().trash();
  };
  editRecords(e, p);
}

// ---- menus, view, print and summary --------------------------------------------------------

namespace {

// The file the view and the print show: the VP-sorted copy while the VP sort is on.
std::vector<TenTenRecord> shownRecords() {
  // The VP copy is brought up to date before it is read.
  if (tenTenVpSort() != 0) {
    TENTENVPSORT();
    return recordsOf(AwardFile(vpPath(), TenTenRecord::SIZE));
  }
  return recordsOf(AwardFile(files.AwardFileNames[TENTEN_FILE], TenTenRecord::SIZE));
}

}  // namespace

void TENTENUPDATEMENU() {
  UpdateMenuScreen m = updateMenuOf({"10-10", "these", "the callsign, date, name, QTH, and QSL information for",
                                           "all Ten-Ten records.", "As above, but scans for a single Ten-Ten number.",
                                           {"<F3> Edit --- Allows you to manually edit your Ten-Ten record for",
                                            "a given 10-10 number.  Enter a 10-10 number, and",
                                            "the program will display the entry and allow you", "to change or delete it."},
                                           "you want to rebuild 10-10 from scratch."});
  m.title = " Update Ten-Ten Records ";
  m.frame = highlightColour;
  switch (runUpdateMenu(m)) {
    case 1: TENTENAUTOUPDATE(); break;
    case 2: TENTENMANUALUPDATE(); break;
    case 3: {
      std::string number;
      TENTENEDIT(number);
      break;
    }
    case 4:
      // The list is forgotten only when the file was erased, so the next load creates the file
      // empty.
      if (eraseAwardFiles("DELETE ALL 10-10 AWARD ENTRIES", {files.AwardFileNames[TENTEN_FILE]})) tenFile().forget();
      break;
    default: break;
  }
}

void TENTENVIEW() {
  const std::vector<TenTenRecord> records = shownRecords();
  PagerScreen p;
  p.header = {"  VP    TEN-TEN   CALLSIGN     NAME         STATE/CITY/DX      DATE        QSL  "};
  p.footer = PADRIGHT(" <PgUp><PgDn>" + arrows() + "<Home><End>", 44) + "      ...Hit <Esc> to leave display ";
  p.count = static_cast<std::int32_t>(records.size());
  p.highlightHeading = true;
  p.pageUpBy = 33;
  p.line = [&](std::int32_t i) -> std::optional<std::string> {
    // Pager lines are numbered from 1.
    const TenTenRecord& r = records[static_cast<std::size_t>(i - 1)];
    // The VP number is left-trimmed, then padded or cut to 7 columns ahead of the Ten-Ten number.
    return " " + LEFT(LTRIM(r.raw(tenten::vpNumber)) + std::string(8, ' '), 7) + std::string(r.raw(tenten::tenTenNumber)) +
           " " + std::string(r.raw(tenten::callsign)) + " " + std::string(r.raw(tenten::name)) + " " +
           std::string(r.raw(tenten::state)) + " " + std::string(r.raw(tenten::cityOrCountry)) + " " +
           PADRIGHT(shownDate(r.raw(tenten::qsoDate)), 11) + "   " + r.letter();
  };
  runPager(p);
}

void TENTENPRINT() {
  SPLASHBOX("Preparing 10-10 PRINT...", "", "");
  const std::vector<TenTenRecord> records = shownRecords();
  const std::string margin(6, ' ');
  // The range in the title runs from the first to the last record in the shown order.
  const std::string title = std::string(8, ' ') + TRIM(shell::settings.MyCall) + std::string(10, ' ') + "10-10 #s " +
                            (records.empty() ? "" : records.front().get(tenten::tenTenNumber)) + " to " +
                            (records.empty() ? "" : records.back().get(tenten::tenTenNumber));
  Report r;
  // Starting above 54 makes the first record open a page. Each page head sets the counter to 5, so
  // a page holds 50 records (counter values 5 to 54).
  int counter = 75;
  bool first = true;
  const auto pageHead = [&] {
    // Only the first page starts with a blank line; later pages start with a form feed.
    if (first) r.line();
    else r.formFeed();
    first = false;
    r.line();
    r.line(margin + title);
    r.line();
    r.line(margin + "  VP    TEN-TEN   CALLSIGN     NAME         STATE/CITY/DX            DATE       ");
    r.line(margin + " ----   -------   --------     ----         -------------            ----       ");
    r.line();
    counter = 5;
  };
  // A file without records still prints its page head.
  if (records.empty()) pageHead();
  for (const TenTenRecord& t : records) {
    if (counter > 54) pageHead();
    r.line(margin + " " + LEFT(t.raw(tenten::vpNumber), 7) + std::string(t.raw(tenten::tenTenNumber)) + " " +
           std::string(t.raw(tenten::callsign)) + " " + std::string(t.raw(tenten::name)) + " " +
           std::string(t.raw(tenten::state)) + " " + std::string(t.raw(tenten::cityOrCountry)) + "   " +
           PADRIGHT(shownDate(t.raw(tenten::qsoDate)), 11));
    ++counter;
  }
  r.line();
  r.line(std::string(80, '_'));
  // The report goes to the printer only when it closed without failing.
  const bool ok = r.close();
  SplashBoxHide();
  if (ok) printReport("Ten-Ten International Record");
}

void TENTENSUMMARY() {
  // The last-update date is taken from the first eight characters of the file's date-time.
  const std::string date = TRIM(LEFT(shownDate(LEFT(FILEDATETIME(files.AwardFileNames[TENTEN_FILE]), 8)), 11));
  std::int32_t worked = 0, vp = 0, received = 0;
  for (const TenTenRecord& r : recordsOf(AwardFile(files.AwardFileNames[TENTEN_FILE], TenTenRecord::SIZE))) {
    // Records without a worked callsign are not counted at all.
    if (!callWorked(TRIM(r.raw(tenten::callsign)))) continue;
    ++worked;
    if (VAL(r.raw(tenten::vpNumber)) > 0) ++vp;
    const char l = r.letter();
    // The letters X, A and p, and any letter isReceived() accepts, count as received; outstanding
    // is worked minus received.
    if (l == 'X' || isReceived(l) || l == 'A' || l == 'p') ++received;
  }
  BOX("", 1, 80, 1, 24, mainColour(), 0);
  BOX("", 18, 62, 2, 4, highlightColour(), 0);
  MHPRNTNT("Ten-Ten Summary", 3, 33, highlightColour());
  BOX("", 18, 62, 7, 21, mainColour(), 0);
  MHPRNTNT("Ten-Tens Worked -------" + num(worked), 9, 24, mainColour());
  MHPRNTNT("VP Numbers Worked -----" + num(vp), 11, 24, mainColour());
  MHPRNTNT("QSL's Received --------" + num(received), 13, 24, mainColour());
  MHPRNTNT("QSL's Outstanding -----" + num(worked - received), 15, 24, mainColour());
  MHPRNTNT("Last Update ----------- " + date, 18, 24, mainColour());
  waitInput();
}

void TENTENMENU() {
  MenuScreen m;
  m.title = " Win-ZOL* - Ten-Ten Award menu  " + arrows() + " ";
  m.frameBottom = 24;
  m.award = "10-10 INTERNATIONAL Award";
  m.awardCol = 27;
  m.notes = {{35, 9, "NOTE: Rename TRACK or INFO in log as VP, for entering VP numbers."}};
  m.escCol = 11;
  m.itemCol = 10, m.itemWidth = 60;
  m.fill = highlightColour;
  m.highlightItems = true;
  m.items = [] {
    // While drawing the menu, the list is loaded if it is not loaded yet.
    if (tenTenCount() < 1) TENTENLOAD();
    return std::vector<std::string>{
        " <F1>   Update / Edit 10-10 Records using logbook " + UCASE(logbook::book.LogName),
        " <F2>   View 10-10 Award Details", " <F3>   Print 10-10 Award Details", " <F4>   Summary of 10-10 Status",
        std::string(" <F5>   Change VP Award Options ") + (tenTenVpSort() != 0 ? "(Sorted by VP now)" : "(No VP sort in use)")};
  };
  int currentRow = 10;
  runMenu(m, currentRow, [](int item) {
    switch (item) {
      case 1:
        // The VP sort is switched off before any update runs.
        tenTenVpSort() = 0;
        TENTENUPDATEMENU();
        break;
      case 2:
        TENTENLOAD();
        TENTENVIEW();
        // The flag is cleared only after the view, so the load, and with the VP sort on the VP
        // copy as well, saw it set and were rebuilt.
        indexes.tenTenReload = false;
        break;
      case 3:
        TENTENLOAD();
        TENTENPRINT();
        indexes.tenTenReload = false;
        break;
      case 4:
        BOX("", 1, 80, 1, 24, mainColour(), 0);
        MHPRNTNT("Standby for 10-10 Summary...", 23, 28, mainColour());
        TENTENLOAD();
        TENTENSUMMARY();
        break;
      case 5:
        // Cancel in the option box leaves everything as it was.
        if (!TENTENVPOPTION()) break;
        indexes.tenTenReload = true;
        // The VP copy is rebuilt and the list read again while the flag is set; then the flag is
        // cleared.
        TENTENVPSORT();
        TENTENLOAD();
        indexes.tenTenReload = false;
        break;
      default: break;
    }
  });
}

}  // namespace zol::awards
