/*
 * Matches the QSO currently in the logbook's file slot against search patterns and rewrites its
 * fields for search and replace. fieldText builds each field's text, searchFieldText normalises
 * it, and matchPattern tests it against one pattern: wildcards, exclusion with "^", numeric or
 * exact comparisons, band and phone shortcuts. matchQso requires every field/pattern pair to
 * match. UniqueValues collects distinct values into a file, and the search table functions load
 * pattern lists. REPLACEFIELD writes a changed field back to the logbook or notes file, so the QSO
 * must be loaded into the file slot before any of these run.
 */
#include "logtools/searchmatch.h"

#include <algorithm>

#include "common/basic.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/state.h"

namespace zol::logtools {

namespace {

// The note of the QSO in the file slot (480 bytes) and its number; empty and 0 when it
// has none.
std::string noteText(std::int32_t& number) {
  // number is both the lookup result and the record number read below; any failure resets it to 0,
  // which REPLACEFIELD uses to skip QSOs without notes.
  logbook::FINDNOTEPAD(logbook::fileSlot, number);
  logbook::closeCallNotes();
  std::string bytes;
  const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  if (number <= 0 || !notes || !notes->read(number, bytes)) {
    number = 0;
    return {};
  }
  return bytes;
}

// The multiplier key of the QSO in the file slot; the key and slot the logging screen
// built last stay as they were.
std::string multiplierKey() {
  // MULTKEY overwrites the shared multiplier state, so both values are saved and restored to keep
  // the logging screen's key intact.
  const std::string savedKey = contest::multipliers.MultKey;
  const std::int32_t savedSlot = contest::multipliers.MultSlot;
  contest::MULTKEY(logbook::fileSlot);
  std::string key = contest::multipliers.MultKey;
  contest::multipliers.MultKey = savedKey;
  contest::multipliers.MultSlot = savedSlot;
  return key;
}

// The field's text before trimming and case: what the search compares and the search
// and replace rewrites.
std::string fieldText(int n, std::string_view pattern, bool forReplace) {
  switch (n) {
    case 3:
      // The search form keeps the padded 11-character date so its blanks stay aligned; the replace
      // form trims it so the text before the first blank is the date alone.
      return (forReplace ? TRIM(LEFT(DATEFORMAT(logbook::fileRaw(qso::qsoDate), shell::settings.DateFormatCode), 11))
                         : LEFT(DATEFORMAT(logbook::fileRaw(qso::qsoDate), shell::settings.DateFormatCode), 11)) +
             " " + LEFT(TIMEFORMAT(logbook::fileRaw(qso::timeOn)), 8);
    case 5: return logbook::fileRaw(qso::mode) + logbook::fileRaw(qso::modeExt);
    case 9:
      // In contest mode with multipliers, searching field 9 compares the multiplier key instead of
      // the QTH; replacing always edits the QTH.
      if (!forReplace && shell::loop.contestMode && contest::definition.MultiplierKinds != 0) return multiplierKey();
      return logbook::fileRaw(qso::qth);
    case 17: {
      std::int32_t number = 0;
      return noteText(number);
    }
    case 23: {
      // A zone is a number: the plain pattern 5 finds zone 05 and not 15, and ^5 leaves out
      // zone 05 alone. The empty pattern, a comparison and a wildcard test the zone itself.
      const std::string zone = logbook::fileRaw(qso::cqZone);
      std::string number(pattern);
      if (const std::size_t caret = number.find('^'); caret != std::string::npos) number.erase(caret, 1);
      number = TRIM(number);
      if (forReplace || number.empty() || number.find_first_of("<>=*?") != std::string::npos) return zone;
      return VAL(zone) == VAL(number) ? zone : " ";
    }
    case 26: case 27: {
      const std::string flag = TRIM(logbook::fileRaw(n == 26 ? qso::lotwSent : qso::lotwRcvd));
      if (forReplace) return flag;
      // Any flag other than Y searches as N, so blank flags are found by N; replace sees the
      // stored flag.
      return flag == "Y" ? "Y" : "N";
    }
    default: {
      const qso::NumberedField* f = qso::numberedField(n);
      return f ? logbook::fileRaw(f->field) : std::string();
    }
  }
}

// Characters 2 to 31 of a pattern: the value after "<", ">" or "=".
std::string afterSign(std::string_view pattern) { return std::string(pattern.substr(1, 30)); }

}  // namespace

std::string searchFieldText(int fieldNumber, std::string_view pattern, bool matchCase) {
  std::string text = fieldText(fieldNumber, pattern, false);
  // Embedded NULs become blanks so that RTRIM strips unused fixed-width space.
  std::replace(text.begin(), text.end(), '\0', ' ');
  text = RTRIM(text);
  return matchCase ? text : UCASE(text);
}

// Returns true when the text passes every test the pattern implies. For example, pattern "DL*"
// turns "DL1ABC" into "DL*", which contains the pattern, while "K1ABC" becomes "K1*".
bool matchPattern(int fieldNumber, std::string text, std::string_view pattern, bool replaceType) {
  // "*": the characters before it must begin the field, and it matches the rest.
  if (const std::size_t star = pattern.find('*'); star != std::string_view::npos && !text.empty())
    text = LEFT(text, star) + std::string(pattern.substr(star));
  // "?": any one character; trailing ones may also stand for missing characters.
  if (!replaceType && holds(pattern, "?") && !text.empty()) {
    if (text.size() > pattern.size()) {
      text.assign(text.size(), ' ');
    } else {
      text.resize(pattern.size(), '?');
      for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '?') text[i] = '?';
    }
  }
  bool bandPattern = false;
  // For a band pattern such as "BAND=20M", up to four characters after "ND=" are compared with the
  // band of the stored frequency. On a match the text becomes the pattern itself, so the
  // containment test below succeeds.
  if (fieldNumber == 4) {
    if (const std::size_t at = pattern.find("ND="); at != std::string_view::npos) {
      bandPattern = true;
      const std::string band = RTRIM(pattern.substr(at + 3, 4));
      if (!band.empty() && GETBAND(logbook::fileRaw(qso::frequency), "CW").bandName == band) text = pattern;
    }
  }
  if (fieldNumber == 5 && pattern == "PHONE") {
    const std::string mode = TRIM(text);
    // AM, FM and any mode containing SB or A3 all count as PHONE.
    if (mode == "AM" || mode == "FM" || holds(text, "SB") || holds(text, "A3")) text = "PHONE";
  }

  // "^" excludes: the pattern with its caret blanked and trimmed must not occur in the text.
  if (const std::size_t caret = pattern.find('^'); caret != std::string_view::npos) {
    std::string needle(pattern);
    needle[caret] = ' ';
    if (holds(text, TRIM(needle))) return false;
  } else if (pattern.empty()) {
    if (!text.empty()) return false;
  } else if (bandPattern || pattern.find_first_of("<>=") == std::string_view::npos) {
    if (!holds(text, pattern)) return false;
  }
  if (pattern.empty()) return true;
  // "<" and ">" compare numeric values, while "=" needs the trimmed text to equal the trimmed
  // value exactly.
  if (pattern[0] == '<' && !(VAL(text) < VAL(afterSign(pattern)))) return false;
  if (pattern[0] == '>' && !(VAL(text) > VAL(afterSign(pattern)))) return false;
  if (pattern[0] == '=' && TRIM(afterSign(pattern)) != TRIM(text)) return false;
  return true;
}

// All pairs must match; an empty list matches every QSO. Without matchCase, both pattern and field
// are upper-cased.
bool matchQso(const std::vector<SearchPair>& pairs, bool matchCase, bool replaceType) {
  for (const SearchPair& p : pairs) {
    const std::string pattern = matchCase ? p.pattern : UCASE(p.pattern);
    if (!matchPattern(p.fieldNumber, searchFieldText(p.fieldNumber, pattern, matchCase), pattern, replaceType))
      return false;
  }
  return true;
}

bool inDateRange(std::string_view storedDate, std::string_view first, std::string_view last) {
  // Both bounds are inclusive and the comparison is plain string order, so all three dates must
  // use the same sortable layout.
  return !(storedDate < first) && !(storedDate > last);
}

// ---- Unique values ------------------------------------------------------------------

UniqueValues::UniqueValues(std::string path) : path_(std::move(path)) {}

// Returns true only for non-empty text not seen before. The first call replaces any existing file.
// File errors are recorded once and keep later writes from running, but values are still collected
// and reported.
bool UniqueValues::test(const std::string& text) {
  if (!started_) {
    started_ = true;
    std::string error;
    if (fs::exists(path_) && !fs::removeFile(path_, &error)) {
      failed_ = true;
      error_ = error;
    } else if (!file_.open(path_, fs::TextFile::Mode::Append)) {
      failed_ = true;
      error_ = file_.lastError();
    }
  }
  if (text.empty() || !seen_.insert(text).second) return false;
  if (!failed_ && !file_.print(text)) {
    failed_ = true;
    error_ = file_.lastError();
  }
  return true;
}

bool UniqueValues::finish() {
  // A close failure is recorded only if no earlier error exists, so error_ keeps the first
  // problem.
  if (file_.isOpen() && !file_.close() && !failed_) {
    failed_ = true;
    error_ = file_.lastError();
  }
  return !failed_;
}

// ---- Search tables -------------------------------------------------------------------

std::vector<std::string> parseSearchTable(std::string_view content) {
  std::vector<std::string> entries;
  entries.reserve(100);
  std::size_t pos = 0;
  while (pos < content.size()) {
    // Lines end at CR, LF or CRLF; a CRLF pair counts as one break.
    std::size_t end = content.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = content.size();
    std::string line(content.substr(pos, end - pos));
    pos = end + 1;
    if (end < content.size() && content[end] == '\r' && pos < content.size() && content[pos] == '\n') ++pos;
    // A blank at index 3 or later starts a trailing remark that is cut off. Blanks within the
    // first three characters are kept, so "DL ABC" stays whole while "DL1ABC note" becomes
    // "DL1ABC".
    if (const std::size_t blank = line.find(' '); blank != std::string::npos && blank >= 3) line.erase(blank);
    // Trailing blanks would keep an entry from ever matching the right-trimmed field.
    entries.push_back(RTRIM(line));
  }
  return entries;
}

bool loadSearchTable(const std::string& path, std::vector<std::string>& entries, bool matchCase) {
  std::string content;
  // On a read failure the caller's entries are left untouched.
  if (!fs::readAll(path, content)) return false;
  entries = parseSearchTable(content);
  if (!matchCase)
    for (std::string& e : entries) e = UCASE(e);
  return true;
}

bool matchTable(const std::vector<std::string>& entries, std::string_view text) {
  return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
    // Blank entries, such as those from empty lines, never match.
    return !TRIM(e).empty() && holds(text, e);
  });
}

// ---- Search and replace ---------------------------------------------------------------

std::string replacedText(std::string_view text, std::string_view pattern, std::string_view replacement) {
  // Comparison, exclusion and wildcard patterns replace the whole field. Otherwise the first
  // case-insensitive occurrence is replaced, so "Berlin" with pattern "ER" and replacement "X"
  // gives "BXlin".
  if (!pattern.empty() && (holds("<>^=", pattern.substr(0, 1)) || holds(pattern, "*"))) return std::string(replacement);
  if (pattern.empty()) return std::string(text);
  const std::string upper = UCASE(text);
  const std::size_t at = upper.find(UCASE(pattern));
  if (at == std::string::npos) return std::string(text);
  std::string out(text);
  out.replace(at, pattern.size(), replacement);
  return out;
}

// Returns false only after a failed write, which it reports. Unknown fields, unchanged text and
// skipped cases return true.
bool REPLACEFIELD(std::int32_t qsoNumber, int fieldNumber, const std::string& pattern, const std::string& replacement) {
  const qso::NumberedField* f = qso::numberedField(fieldNumber);
  if (!f) return true;
  // Date and time are rewritten only with a replacement as long as the pattern, which keeps the
  // date and time layout in place.
  if (fieldNumber == 3 && replacement.size() != pattern.size()) return true;
  QsoRecord& q = logbook::fileQso();
  const std::string before = fieldNumber == 17 ? std::string() : fieldText(fieldNumber, pattern, true);
  if (fieldNumber == 17) {
    std::int32_t note = 0;
    const std::string text = noteText(note);
    if (note <= 0) return true;  // a QSO without a note gets none
    const std::string changed = replacedText(RTRIM(text), pattern, replacement);
    if (changed == RTRIM(text)) return true;
    fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
    // The note is cut or padded to the fixed record size before being written.
    if (!logbook::book.NotesAvailable || !notes || !notes->write(note, PADRIGHT(LEFT(changed, NoteRecord::SIZE), NoteRecord::SIZE)) ||
        !notes->flush()) {
      prompt::error("Could not write " + logbook::notesFilePath() + (notes ? "\\n" + notes->lastError() : std::string()));
      return false;
    }
    return true;
  }
  const std::string after = replacedText(RTRIM(before), pattern, replacement);
  if (after == RTRIM(before)) return true;

  switch (fieldNumber) {
    case 3: {
      const std::size_t blank = after.find(' ');
      std::string date(q.raw(qso::qsoDate)), timeOn(q.raw(qso::timeOn));
      // The text before the first blank is read as the date and the characters after the blank as
      // the time on.
      static_cast<void>(GETFORMDATE(after.substr(0, blank), date, shell::settings.DateFormatCode));
      if (blank != std::string::npos) static_cast<void>(GETFORMTIME(MID(after, blank + 2, 8), timeOn));
      q.set(qso::qsoDate, date);
      q.set(qso::timeOn, timeOn);
      // The time off never stands before the time on.
      const std::string timeOff = q.get(qso::timeOff);
      if (!timeOff.empty() && PADRIGHT(timeOff, 6) < PADRIGHT(TRIM(timeOn), 6)) q.set(qso::timeOff, timeOn);
      break;
    }
    case 5:
      // This splits the combined text from fieldText back into the mode and its one-character
      // extension.
      q.set(qso::mode, LEFT(after, 4));
      q.set(qso::modeExt, MID(after, 5, 1));
      break;
    default:
      q.set(f->field, after);
      break;
  }
  // Numbers outside the logbook change only the loaded record and are not written.
  if (qsoNumber < 1 || qsoNumber > logbook::book.QsoCount) return true;
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (!log || !log->write(qsoNumber, q.write()) || !log->flush()) {
    prompt::error("QSO #" + NUMTEXT(static_cast<std::int64_t>(qsoNumber)) + " could not be written." +
                  (log ? "\\n" + log->lastError() : std::string()));
    return false;
  }
  // A changed callsign is copied into the call index so that lookups see the new value.
  if (fieldNumber == 1 && static_cast<std::size_t>(qsoNumber) < logbook::book.CallIndex.size())
    logbook::book.CallIndex[static_cast<std::size_t>(qsoNumber)].setCallsign(q.raw(qso::callsign));
  return true;
}

}  // namespace zol::logtools
