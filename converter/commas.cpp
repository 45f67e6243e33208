// ASCII (commas): a logbook as comma-separated lines of 14 fields with a count file
// beside it, and such a file back into a logbook.
#include "converter/commas.h"

#include <algorithm>
#include <cstdlib>
#include <array>
#include <tuple>

#include "common/basic.h"
#include "common/screen.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/field_notes.h"
#include "converter/junior.h"
#include "converter/pipeline.h"
#include "converter/state.h"
#include "converter/target.h"
#include "converter/time_text.h"
#include "platform/console/console.h"
#include "platform/files/text_file.h"

namespace zol::converter {

namespace {

constexpr std::int64_t PROGRESS_EVERY_COMMAS = 256;

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A stored time (HHMMSS or HHMM) as HH:MM:SS; blank stays blank.
std::string timeWithSeconds(std::string_view stored) {
  const std::string t = TRIM(stored);
  if (t.empty()) return t;
  const std::string digits = PADRIGHT(t, 6);
  const std::string seconds = TRIM(digits.substr(4, 2)).empty() ? "00" : digits.substr(4, 2);
  return digits.substr(0, 2) + ":" + digits.substr(2, 2) + ":" + seconds;
}

// A text split at its first "_" after the first character: (before, after); a text
// beginning with "_" has only an after part; without "_" it is all before.
std::pair<std::string, std::string> splitUnderscore(const std::string& text) {
  const std::size_t at = text.find('_');
  if (at == std::string::npos) return {text, std::string()};
  return {text.substr(0, at), text.substr(at + 1)};
}

// MM-DD-YY, as spreadsheets read it, for the years the import reads back from two digits
// (1940 to 2039); MM-DD-YYYY for any other year, so that no QSO changes its century.
std::string commaDate(const std::string& date) {
  const std::string year = date.substr(0, 4);
  const int value = std::atoi(year.c_str());
  const bool twoDigits = value >= 1940 && value <= 2039;
  return date.substr(4, 2) + "-" + date.substr(6, 2) + "-" + (twoDigits ? year.substr(2, 2) : year);
}

}  // namespace

std::string commaLine(const QsoRecord& qso) {
  const std::string date(qso.raw(qso::qsoDate));
  const std::array<std::string, 14> fields = {
      RTRIM(qso.raw(qso::callsign)),
      RTRIM(ansiText(qso.raw(qso::name))),
      RTRIM(ansiText(qso.raw(qso::qth))),
      RTRIM(qso.raw(qso::state)) + "_" + TRIM(ansiText(qso.raw(qso::country))),
      commaDate(date),
      timeWithSeconds(qso.raw(qso::timeOn)),
      timeWithSeconds(qso.raw(qso::timeOff)),
      TRIM(qso.raw(qso::frequency)),
      qso.fullMode(),
      RTRIM(qso.raw(qso::reportRcvd)),
      RTRIM(qso.raw(qso::reportSent)),
      RTRIM(qso.raw(qso::power)),
      RTRIM(qso.raw(qso::qslRcvd)),
      RTRIM(ansiText(qso.raw(qso::infoField))) + "_" + RTRIM(ansiText(qso.raw(qso::trackField)))};
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A control character (a line break kept in a field) would end the line early.
    std::string f = RTRIM(fields[i]);
    for (char& c : f)
      if (c == ',') c = ';';
      else if (static_cast<unsigned char>(c) < 32) c = ' ';
    if (i > 0) line += ',';
    line += f;
  }
  return line;
}

std::string countFilePath(const std::string& targetPath) {
  const std::size_t slash = targetPath.find_last_of("/\\");
  const std::size_t point = targetPath.rfind('.');
  if (point == std::string::npos || (slash != std::string::npos && point < slash)) return targetPath + ".NUM";
  return targetPath.substr(0, point) + ".NUM";
}

LineVerdict readCommaLine(std::string_view raw) {
  // The export writes the logbook's texts in the ANSI code page, and so do spreadsheets
  // (or in UTF-8): they come back as the logbook keeps its texts.
  const std::string line = logText(blankQuotes(raw));
  if (TRIM(line).empty()) return LineVerdict::Empty;
  const std::vector<std::string> f = splitAtCommas(line, 15);
  const bool full = f.size() - 1 > 6;  // fields 7 to 12 stand only in a line of more than 6 commas
  const auto field = [&](std::size_t n) -> std::string {
    return n >= 7 && n <= 12 && !full ? std::string() : fieldAt(f, n);
  };

  QsoRecord& q = newImportRecord();
  // The callsign as the record keeps it (cut to its field), which is what must be one.
  const std::string fullCall = UCASE(TRIM(field(1)));
  const std::string call = fullCall.substr(0, qso::LAYOUT[qso::callsign].width);

  // State and country.
  std::string state, country;
  {
    const std::string both = TRIM(field(4));
    const std::size_t at = both.find('_');
    if (at != std::string::npos) {
      std::tie(state, country) = splitUnderscore(both);
    } else if (both.size() == 2) {
      state = both;
    } else {
      country = both;
    }
  }
  // INFO and TRACK: a field beginning with "_" is a TRACK text alone, so that a QSO
  // with a TRACK text and no INFO comes back as it went out.
  const auto [info, track] = splitUnderscore(field(14));

  // The date.
  std::string date = TRIM(field(5));
  if (date.find('\\') != std::string::npos) {
    if (date.size() >= 3) date[2] = '/';
    if (date.size() >= 6) date[5] = '/';
  }
  // A callsign without a digit (a club's, RSGB) only in a line that gives its date: a line
  // of words alone ("not,a,qso") is no QSO, nor is one whose date or times begin with a
  // letter (a spreadsheet's line of headings); the letter O is a zero.
  const auto wordFirst = [](const std::string& text) {
    const std::string t = oAsZero(TRIM(text));
    return !t.empty() && isLetter(t[0]);
  };
  if (!isTextLogCallsign(call, date.empty()) || wordFirst(date) || wordFirst(field(6)) || wordFirst(field(7)))
    return LineVerdict::NotQso;
  std::string stored;
  if (date.empty() || VAL(date) == 0) {
    stored = todayDate();
  } else {
    // The year below 40 is of this century; a four-digit year is taken as it stands.
    const std::string last4 = RIGHT(date, 4);
    const bool fourDigits = date.size() >= 10 && last4.find_first_not_of("0123456789") == std::string::npos;
    std::string text = LEFT(date, 5) + "-" + (fourDigits ? last4 : fullYear(RIGHT(date, 2), 40));
    pipeline.dateFormat = 6;
    NORMALIZEDATE(text, stored);
  }
  if (!isRealDate(stored)) return LineVerdict::BadDate;

  putText(qso::callsign, fullCall);
  putText(qso::name, TRIM(field(2)));
  putText(qso::qth, TRIM(field(3)));
  putText(qso::state, TRIM(state));
  putText(qso::country, TRIM(country));
  q.set(qso::qsoDate, stored);
  // A time off of 00:00 is none: it takes the time on.
  std::string off = field(7);
  if (TimeOfDay t; readTimeOfDay(off, t) == TimeText::Time && t.hhmmss() == "000000") off.clear();
  setQsoTimes(field(6), off);
  putText(qso::frequency, LTRIM(field(8)));
  const std::string mode = UCASE(TRIM(field(9)));
  if (mode.size() > 5) pipeline.recordNotes.cut.set(qso::mode);
  q.setFullMode(mode);
  putText(qso::reportSent, TRIM(field(11)));
  putText(qso::reportRcvd, TRIM(field(10)));
  putText(qso::power, TRIM(field(12)));
  q.set(qso::qslRcvd, LEFT(field(13), 1));
  putText(qso::infoField, TRIM(info));
  putText(qso::trackField, TRIM(track));
  q.set(qso::noteNumber, "0");
  return takeWhole();
}

void IMPORTCSV(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  importLines(sourcePath, "an ASCII (commas) file", targetPath, existingCount,
              [](const std::string& line) { return readCommaLine(line); },
              [](std::int64_t lineNumber, const LineCounts& counts) {
                PRINTAT("Reading =" + STR(lineNumber) + "  Writing =" + STR(counts.written) + " ", 16, 25, 0);
                console::current().flush();
              });
}

void EXPORTCSV(const std::string& logbookPath, const std::string& targetPath) {
  if (refusedAsOldLayout(logbookPath)) return;
  SourceLogbook log;
  if (!log.open(logbookPath)) {
    ERRORBOX("Error Opening Files");
    return;
  }
  fs::TextFile out;
  if (!out.open(targetPath, fs::TextFile::Mode::Output)) {
    ERRORBOX("Error Opening Files");
    return;
  }
  const std::int64_t count = log.count();
  const auto total = static_cast<std::int32_t>(std::min<std::int64_t>(count, 2147483647));
  std::int32_t firstCall = -1;
  bool ok = true;
  // The file has no mark for a deleted QSO: read back it would be a live one, so it is
  // left out and counted.
  std::int64_t written = 0, deleted = 0;
  // What the import reads back of each line is held against the QSO.
  ExportedFields fields{qso::Number::callsign,   qso::Number::name,       qso::Number::qth,
                        qso::Number::state,      qso::Number::country,    qso::Number::dateTime,
                        qso::Number::frequency,  qso::Number::mode,       qso::Number::reportRcvd,
                        qso::Number::reportSent, qso::Number::power,      qso::Number::qslRcvd,
                        qso::Number::infoField,  qso::Number::trackField};
  fields.carry(qso::timeOff);
  for (std::int64_t i = 1; i <= count && ok; ++i) {
    if (i % PROGRESS_EVERY_COMMAS == 1 || i == count) {
      BARGRAPH(total, static_cast<std::int32_t>(std::min<std::int64_t>(i, total)), "Working...", firstCall);
      console::current().flush();
    }
    const QsoRecord qso = log.read(i);
    if (qso.isDeleted()) {
      ++deleted;
      continue;
    }
    const std::string line = commaLine(qso);
    fields.add(qso, readCommaLine(line) == LineVerdict::Take ? &pipeline.importRecord : nullptr);
    ok = out.print(line);
    ++written;
  }
  if (!ok || !out.close()) {
    reportWriteProblem(targetPath, out.lastError());
    return;
  }
  const std::string countPath = countFilePath(targetPath);
  fs::TextFile number;
  if (!number.open(countPath, fs::TextFile::Mode::Output) || !number.print(NUMTEXT(written)) || !number.close()) {
    reportWriteProblem(countPath, number.lastError());
    return;
  }
  run.summaryReport = " QSOs exported: " + NUMTEXT(written) +
                      (deleted > 0 ? ", deleted QSOs left out: " + NUMTEXT(deleted) : std::string()) +
                      fields.report();
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter
