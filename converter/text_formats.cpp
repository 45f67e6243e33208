/*
 * Shared helpers for the text-file converters: comma splitting, dates, code page conversion
 * between logbook text and Windows-1252, callsign-shape checks, and the line-by-line import loop.
 * importLines opens the source and target. It passes each line to the caller's read function,
 * which fills pipeline.importRecord and returns a LineVerdict. countVerdict tallies that verdict,
 * and only Take lines are written. At the end, LineCounts::report fills run.summaryReport, and
 * then the target is committed. Code page conversion follows run.codePage.
 */
#include "converter/text_formats.h"

#include "common/adif.h"
#include "common/basic.h"
#include "common/dates.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/record_import.h"
#include "converter/state.h"
#include "converter/target.h"
#include "platform/codepage/codepage.h"
#include "platform/files/text_file.h"

namespace zol::converter {

std::string blankQuotes(std::string_view line) {
  std::string out(line);
  for (char& c : out)
    if (c == '"' || c == '\0') c = ' ';
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> splitAtCommas(std::string_view line, std::size_t maxCommas) {
  std::vector<std::string> fields;
  fields.reserve(maxCommas + 1);
  std::size_t start = 0;
  // At most maxCommas fields are cut, and the rest stays whole: "a,b,c,d" with maxCommas 2 gives
  // "a", "b", "c,d". There is always at least one field, so an empty line gives one empty field.
  while (fields.size() < maxCommas) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) break;
    fields.emplace_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  fields.emplace_back(line.substr(start));
  return fields;
}

const std::string& fieldAt(const std::vector<std::string>& fields, std::size_t n) {
  // A static blank lets the returned reference outlive the call.
  static const std::string BLANK;
  return n >= 1 && n <= fields.size() ? fields[n - 1] : BLANK;
}

// VAL(GETTIMEZONE()) is divided by 24 to give a day fraction, which is added to the serial time
// NOW().
std::string todayDate() { return SERIALTODATE(NOW() + VAL(GETTIMEZONE()) / 24.0); }

bool isRealDate(std::string_view yyyymmdd) { return yyyymmdd.size() == 8 && INVALIDDATE(yyyymmdd) == 0; }

std::string fullYear(std::string_view twoDigits, int pivot) {
  // With pivot 50, "23" gives "2023" and "87" gives "1987".
  return (VAL(twoDigits) < pivot ? "20" : "19") + std::string(twoDigits);
}

std::string ansiText(std::string_view logText) {
  bool ascii = true;
  for (char c : logText) ascii = ascii && static_cast<unsigned char>(c) < 128;
  // Pure ASCII reads the same in every code page here, so it is returned unconverted.
  if (ascii) return std::string(logText);
  // Code page 850, or a page codepage cannot handle, goes through adif::ansiText instead.
  if (run.codePage != 850 && codepage::isSupported(run.codePage)) return codepage::convert(logText, run.codePage, 1252);
  return adif::ansiText(logText);
}

std::string logText(std::string_view fileText) {
  const std::string oem = adif::oemText(fileText);
  // The conversion from 850 to the settings' page runs only when oemText changed the text.
  if (run.codePage != 850 && codepage::isSupported(run.codePage) && oem != fileText)
    return codepage::convert(oem, 850, run.codePage);
  return oem;
}

bool isCallsignText(std::string_view call) {
  bool letter = false, digit = false;
  for (const char c : call) {
    const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool isDigit = c >= '0' && c <= '9';
    if (!isLetter && !isDigit && c != '/') return false;
    letter = letter || isLetter;
    digit = digit || isDigit;
  }
  // Empty text has no letter, so it fails: "W1AW" passes, "ABC" and "W1 AW" fail.
  return letter && digit;
}

bool isTextLogCallsign(std::string_view call, bool digitNeeded) {
  bool letter = false, digit = false;
  for (const char c : call) {
    // Letters, digits and the signs a call is written with: the stroke, a station's SSID
    // ("W1AW-7", "DL1ABC_7"), a mark ("VK2#ABC", "[W1AW") or a typing slip ("DL1ABC.").
    // Anything else (a blank, a comma, markup, a control character, a byte outside ASCII)
    // is words, comma-separated text or a file of another kind.
    const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!isLetter && !isDigit(c) && std::string_view("/-_.#[]").find(c) == std::string_view::npos) return false;
    letter = letter || isLetter;
    digit = digit || isDigit(c);
  }
  // With digitNeeded false, "GB" passes, but "/" alone still fails for want of a letter.
  return letter && (digit || !digitNeeded);
}

std::string oAsZero(std::string text) {
  for (char& c : text)
    if (c == 'O' || c == 'o') c = '0';
  return text;
}


LineVerdict takeWhole() { return holdsAsQso(pipeline.importRecord) ? LineVerdict::Take : LineVerdict::Damaged; }

void countVerdict(LineVerdict verdict, LineCounts& counts) {
  // An empty line is not even counted in lines.
  if (verdict == LineVerdict::Empty) return;
  ++counts.lines;
  switch (verdict) {
    case LineVerdict::NotQso: ++counts.notQso; break;
    case LineVerdict::BadDate: ++counts.badDate; break;
    case LineVerdict::TooFewFields: ++counts.shortLine; break;
    case LineVerdict::Damaged: ++counts.damaged; break;
    // Take only adds to lines; importLines raises written after a successful write.
    default: break;
  }
}

std::string LineCounts::report(const char* what) const {
  // The summary's lines are joined by the two characters backslash and n, not a newline character.
  std::string text = std::string(" ") + what + " read: " + NUMTEXT(lines) + ", QSOs written: " + NUMTEXT(written);
  if (detailLines > 0) text += "\\n " + std::string(what) + " of QSL letters and states: " + NUMTEXT(detailLines);
  const std::int64_t dropped = notQso + badDate + shortLine + damaged;
  // Example: notQso 2 and damaged 1 add " Lines dropped: 3 (2 not a QSO, 1 damaged …)".
  if (dropped == 0) return text;
  std::string reasons;
  const auto reason = [&](std::int64_t n, const char* why) {
    if (n == 0) return;
    if (!reasons.empty()) reasons += ", ";
    reasons += NUMTEXT(n) + " " + why;
  };
  reason(notQso, "not a QSO");
  reason(badDate, "with a date that is no date");
  reason(shortLine, "with too few fields");
  reason(damaged, "damaged (a date, time or callsign that is not text)");
  return text + "\\n " + what + " dropped: " + NUMTEXT(dropped) + " (" + reasons + ")";
}

void importLines(const std::string& sourcePath, const char* fileKind, const std::string& targetPath,
                 std::int32_t existingCount,
                 const std::function<LineVerdict(const std::string& line)>& read,
                 const std::function<void(std::int64_t lineNumber, const LineCounts& counts)>& show) {
  fs::TextFile source;
  if (!source.open(sourcePath, fs::TextFile::Mode::Input)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  TargetLogbook target;
  if (!openTarget(target, targetPath)) return;
  LineCounts counts;
  std::int64_t lineNumber = 0;
  std::string line;
  while (source.lineInput(line)) {
    ++lineNumber;
    // A spreadsheet that saves its file in UTF-8 puts the byte order mark before the
    // first line: it is no part of the first QSO's callsign.
    if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (lineNumber % 256 == 1) show(lineNumber, counts);
    const LineVerdict verdict = read(line);
    countVerdict(verdict, counts);
    if (verdict != LineVerdict::Take) continue;
    // Record numbers continue after the logbook's: with 10 existing and 3 written, the next is 14.
    // A failed write returns before commitTarget.
    if (!writeImported(target, existingCount + counts.written + 1, pipeline.importRecord)) {
      reportWriteProblem(targetPath, target.lastError());
      return;
    }
    ++counts.written;
  }
  show(lineNumber, counts);
  // A refused file returns before the summary and the commit.
  if (refusedForTimes(sourcePath, fileKind, counts.written, target)) return;
  run.summaryReport = counts.report("Lines");
  if (!commitTarget(target, targetPath)) return;
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter
