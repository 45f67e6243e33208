// GEMRADIO and KAGOLD comma-separated exports into a logbook.
#include "converter/comma_loggers.h"

#include <algorithm>
#include <vector>

#include "common/basic.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/state.h"
#include "converter/target.h"
#include "converter/time_text.h"
#include "platform/console/console.h"
#include "platform/files/text_file.h"

namespace zol::converter {

namespace {

std::string gemradioMode(const std::string& code) {
  const std::string c = UCASE(TRIM(code));
  if (c == "C") return "CW";
  if (c == "S") return "SSB";
  if (c == "F") return "FM";
  if (c == "P") return "PKT";
  if (c == "R") return "RTTY";
  return std::string();
}

std::string gemradioQsl(const std::string& code) {
  switch (clampToInt32(VAL(code))) {
    case 1: case 2: return "R";
    case 3: return "B";
    case 4: case 5: case 7: case 8: return "X";
    case 6: return "D";
    default: return std::string();
  }
}

// A KAGOLD field: its text without the closing quote and without leading blanks.
std::string kagoldField(const std::vector<std::string>& fields, std::size_t n) {
  std::string f = RTRIM(fieldAt(fields, n));
  if (!f.empty() && f.back() == '"') f.pop_back();
  return TRIM(blankQuotes(f));
}

}  // namespace

LineVerdict readGemradioLine(std::string_view raw) {
  const std::string line = blankQuotes(raw);
  if (TRIM(line).empty()) return LineVerdict::Empty;
  const std::vector<std::string> f = splitAtCommas(line + ",", 12);
  // Without a date in field 5 the fields from the date on stand one place further.
  std::size_t dateAt = 5, frequencyAt = 6, timeAt = 7, modeAt = 8, sentAt = 10;
  if (VAL(fieldAt(f, 5)) == 0) dateAt = 6, frequencyAt = 7, timeAt = 8, modeAt = 10, sentAt = 11;
  // A line that ends before its time holds no QSO.
  if (static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1 < timeAt) return LineVerdict::TooFewFields;

  std::string date = TRIM(fieldAt(f, dateAt));
  if (date.find('\\') != std::string::npos) {
    if (date.size() >= 3) date[2] = '/';
    if (date.size() >= 6) date[5] = '/';
  }
  if (date.empty()) {
    const std::string today = todayDate();
    date = today.substr(6, 2) + "/" + today.substr(4, 2) + "/" + today.substr(2, 2);
  }
  // DD/MM/YY to MM/DD/YY, unless the date already stands that way round.
  std::string swapped = MID(date, 4, 3) + MID(date, 1, 3) + MID(date, 7, 2);
  if (VAL(LEFT(swapped, 2)) > 12) swapped = date;

  // The frequency is a number, perhaps with its unit ("14.025 MHz"), or nothing: a time or
  // a mode there is another layout.
  const std::string call = UCASE(TRIM(fieldAt(f, 1)));
  const std::string frequency = TRIM(fieldAt(f, frequencyAt));
  const std::size_t unit = std::min(frequency.find_first_not_of("0123456789."), frequency.size());
  const bool number = unit > 0 || frequency.empty();
  const std::string unitText = TRIM(frequency.substr(unit));
  // A time that begins with a letter (the O of a zero aside) or a sign: a line of another kind.
  const std::string time = oAsZero(TRIM(fieldAt(f, timeAt)));
  if (!isTextLogCallsign(call, false) || date[0] >= ':' || (!time.empty() && time[0] >= ':') || !number ||
      !std::all_of(unitText.begin(), unitText.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }))
    return LineVerdict::NotQso;
  std::string stored;
  pipeline.dateFormat = 1;
  NORMALIZEDATE(swapped, stored);
  if (!isRealDate(stored)) return LineVerdict::BadDate;

  QsoRecord& q = newImportRecord();
  putText(qso::callsign, call);
  putText(qso::name, TRIM(fieldAt(f, 2)));
  putText(qso::qth, TRIM(fieldAt(f, 3)));
  // Only a state of two letters is taken.
  if (const std::string state = TRIM(fieldAt(f, 4)); state.size() == 2) q.set(qso::state, state);
  else if (!state.empty()) noteLeftOut(qso::state);
  q.set(qso::qsoDate, stored);
  putText(qso::frequency, NUMTEXT(VAL(frequency)));
  setQsoTime(fieldAt(f, timeAt));
  q.setFullMode(gemradioMode(fieldAt(f, modeAt)));
  q.set(qso::qslRcvd, gemradioQsl(fieldAt(f, 9)));
  putText(qso::reportSent, TRIM(fieldAt(f, sentAt)));
  putText(qso::reportRcvd, TRIM(fieldAt(f, 11)));
  if (const std::string& comment = fieldAt(f, 12); comment.size() + 1 >= 2) putText(qso::infoField, LTRIM(comment));
  q.set(qso::noteNumber, "0");
  return takeWhole();
}

LineVerdict readKagoldLine(std::string_view raw, KagoldCarry& carry) {
  if (TRIM(blankQuotes(raw)).empty()) return LineVerdict::Empty;
  const std::vector<std::string> f = splitAtCommas(raw, 15);
  const auto field = [&](std::size_t n) { return kagoldField(f, n); };
  // A date too short to be one is the date of the line before; so is an empty frequency.
  std::string date = field(1);
  if (date.size() < 3) date = carry.date;
  else carry.date = date;
  std::string frequency = field(5);
  if (frequency.empty()) frequency = carry.frequency;
  else carry.frequency = frequency;
  // A line that ends early holds blanks for the fields it lacks (no QSL field: "X").

  const std::string call = UCASE(field(3));
  if (!isTextLogCallsign(call, false)) return LineVerdict::NotQso;
  std::string stored;
  pipeline.dateFormat = 1;
  NORMALIZEDATE(date, stored);
  if (!isRealDate(stored)) return LineVerdict::BadDate;

  std::string mode = UCASE(field(4));
  if (mode == "PACTOR") mode = "PTOR";
  else if (mode == "PACKET") mode = "PAKT";

  QsoRecord& q = newImportRecord();
  putText(qso::callsign, call);
  q.set(qso::qsoDate, stored);
  setQsoTimes(field(2), field(6));
  if (mode.size() > 5) pipeline.recordNotes.cut.set(qso::mode);
  q.setFullMode(mode);
  putText(qso::frequency, frequency);
  putText(qso::name, field(7));
  putText(qso::qth, field(8));
  // A state of one character is none.
  if (const std::string state = field(9); state.size() >= 2) putText(qso::state, state);
  else if (!state.empty()) noteLeftOut(qso::state);
  q.set(qso::qslRcvd, UCASE(field(10)) == "N" ? "" : "X");
  q.set(qso::reportSent, "599");
  q.set(qso::reportRcvd, "599");
  q.set(qso::noteNumber, "0");
  return takeWhole();
}

void IMPORTGEMRADIO(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  importLines(sourcePath, "a GEMRADIO file", targetPath, existingCount, readGemradioLine,
              [](std::int64_t line, const LineCounts& counts) {
    PRINTAT("Reading =" + STR(line) + "  Writing =" + STR(counts.written) + " ", 16, 25, 0);
    console::current().flush();
  });
}

void IMPORTKAGOLD(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  KagoldCarry carry;
  importLines(
      sourcePath, "a KAGOLD file", targetPath, existingCount,
      [&](const std::string& line) { return readKagoldLine(line, carry); },
      [](std::int64_t, const LineCounts& counts) {
        PRINTAT("Entry =" + STR(counts.lines) + " ", 14, 34, 0);
        console::current().flush();
      });
}

}  // namespace zol::converter
