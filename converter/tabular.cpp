// Tabular ASCII import and the TAB set-up screen.
#include "converter/tabular.h"

#include <algorithm>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/radio.h"
#include "common/screen.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/record_import.h"
#include "converter/target.h"
#include "converter/time_text.h"
#include "platform/console/console.h"
#include "platform/files/random_file.h"
#include "platform/files/text_file.h"

namespace zol::converter {

namespace {

constexpr std::int64_t PROGRESS_EVERY = 256;
constexpr std::int32_t MOST_COLUMNS = 9999;
constexpr std::int32_t MOST_SKIP = 999999;

constexpr std::array<TabularFieldInfo, TabularSetup::FIELDS + 1> FIELDS = {{
    {"", 0, 0, qso::FIELD_COUNT},
    {"CALLSIGN", 1, 12, qso::callsign},
    {"NAME", 15, 10, qso::name},
    {"CITY", 27, 15, qso::qth},
    {"STATE", 45, 3, qso::state},
    {"COUNTRY", 50, 20, qso::country},
    {"SENT REPORT", 75, 10, qso::reportSent},
    {"RCVD REPORT", 87, 10, qso::reportRcvd},
    {"DATE", 100, 8, qso::qsoDate},
    {"TIME ON", 110, 5, qso::timeOn},
    {"TIME OFF", 118, 5, qso::timeOff},
    {"FREQUENCY", 125, 9, qso::frequency},
    {"MODE", 136, 4, qso::mode},
    {"POWER", 142, 4, qso::power},
    {"QSL SENT", 148, 1, qso::qslSent},
    {"QSL RCVD", 150, 1, qso::qslRcvd},
    {"INFO", 165, 36, qso::infoField},
    {"TRACK", 201, 10, qso::trackField},  // after the 36 columns of INFO
    {"IOTA", 0, 0, qso::iota},
    {"GRID", 0, 0, qso::grid},
    {"TEN-TEN", 0, 0, qso::tenTen},
    {"COUNTY", 0, 0, qso::county},
    {"WPX", 0, 0, qso::wpxPrefix},
    {"QSL MANAGER", 0, 0, qso::qslVia},
    {"CQ ZONE", 0, 0, qso::cqZone},
    {"DXCC PREFIX", 0, 0, qso::dxccPrefix},
}};

std::int32_t bounded(double value, std::int32_t most) {
  return std::clamp(clampToInt32(value), 0, most);
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The text at a field's column and length, blanks where the line is shorter; empty for
// a field without a column.
std::string cut(std::string_view line, const TabularSetup& s, int n) {
  const std::int32_t column = s.column[static_cast<std::size_t>(n)];
  const std::int32_t length = s.length[static_cast<std::size_t>(n)];
  if (column < 1 || length < 1) return std::string();
  return PADRIGHT(MID(line, static_cast<std::size_t>(column), static_cast<std::size_t>(length)),
                  static_cast<std::size_t>(length));
}

bool hasColumn(const TabularSetup& s, int n) { return s.column[static_cast<std::size_t>(n)] > 0; }
std::int32_t lengthOf(const TabularSetup& s, int n) { return s.length[static_cast<std::size_t>(n)]; }

// Where the parts of a date stand in a format name: (position, length) of day, month
// (length 3 for a month name) and year; position npos for a part the name lacks.
struct DateParts {
  std::size_t day = std::string::npos, month = std::string::npos, year = std::string::npos;
  std::size_t monthLength = 2, yearLength = 2;
};
DateParts partsOf(const std::string& format) {
  DateParts p;
  p.day = format.find("dd");
  if (const std::size_t m = format.find("mmm"); m != std::string::npos) {
    p.month = m;
    p.monthLength = 3;
  } else {
    p.month = format.find("mm");
  }
  if (const std::size_t y = format.find("yyyy"); y != std::string::npos) {
    p.year = y;
    p.yearLength = 4;
  } else {
    p.year = format.find("yy");
  }
  return p;
}

std::string monthOfName(const std::string& name) {
  static constexpr std::array<const char*, 11> NAMES = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                        "JUL", "AUG", "SEP", "OCT", "NOV"};
  const std::string upper = UCASE(name);
  for (std::size_t m = 0; m < NAMES.size(); ++m)
    if (upper == NAMES[m]) return (m < 9 ? "0" : "") + std::to_string(m + 1);
  return "12";
}

std::string twoDigits(std::string text) {
  text = TRIM(text);
  return text.size() == 1 ? "0" + text : text;
}

// A band code of a one-character FREQUENCY field: the band's name for the band step.
std::string bandOfCode(const std::string& code, bool vhf) {
  static constexpr std::array<const char*, 6> HF = {"10", "15", "20", "40", "80", "160"};
  // 23 cm and 13 cm by the names the band step knows, so that they are stored in MHz.
  static constexpr std::array<const char*, 6> VHF = {"50", "70", "2", "432", "23CM", "13CM"};
  if (code.size() == 1 && code[0] >= '1' && code[0] <= '6')
    return (vhf ? VHF : HF)[static_cast<std::size_t>(code[0] - '1')];
  return code;
}

std::string tabularFrequency(const std::string& raw, std::int32_t length, const TabularImport& r) {
  std::string text = raw;
  if (length == 1) text = bandOfCode(TRIM(text), r.vhf);
  std::string result;
  if (r.preset.dxbase) {
    BANDTOFREQ(text, result);
    text = result;
  } else if (length == 5 && text.find('.') == std::string::npos) {
    // Kilohertz in a column of five: the point three digits from the right (14025 is
    // 14.025, 7025 is 7.025). A band's name there ("20M") is no number of kilohertz.
    const std::string digits = TRIM(text);
    if ((digits.size() == 4 || digits.size() == 5) && digits.find_first_not_of("0123456789") == std::string::npos)
      text = digits.substr(0, digits.size() - 3) + "." + digits.substr(digits.size() - 3);
  }
  const std::string before = TRIM(text);
  BANDTOFREQ(text, result);
  // A kilohertz value with decimals is read as megahertz (14025.0 gives 14.025.); a
  // band's own frequency is megahertz already, and so is a frequency in a band of
  // megahertz that read as kilohertz would lie in no band (1296.100 is 23 cm, where
  // 1.296 MHz is no band; 10368.100 is 3 cm).
  if (result == before) {
    std::string moved = result;
    if (result.size() >= 6 && result[5] == '.') moved = result.substr(0, 2) + "." + MID(result, 3, 4);
    else if (result.size() >= 5 && result[4] == '.') moved = result.substr(0, 1) + "." + MID(result, 2, 5);
    if (ADIFBAND(result).empty() || !ADIFBAND(moved).empty()) result = moved;
  }
  return result;
}

std::string tabularMode(const std::string& raw, std::int32_t length, bool dxbase) {
  std::string mode = TRIM(raw);
  if (length == 1) {
    if (dxbase) mode = mode == "1" ? "CW" : mode == "2" ? "RTTY" : "SSB";
    else if (mode != "P" && mode != "C") mode = mode == "1" ? "SSB" : "CW";
  }
  return UCASE(mode);
}

std::string qslLetter(const std::string& raw) {
  const std::string letter = UCASE(LEFT(TRIM(raw), 1));
  if (letter == "F") return "N";
  if (letter == "T") return "Y";
  return letter;
}

std::string expandTabs(std::string_view line, int width) {
  std::string out;
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    do out += ' ';
    while (out.size() % static_cast<std::size_t>(width) != 0);
  }
  return out;
}

// The characters of a line the set-up reads: up to the end of its rightmost field.
std::size_t setupWidth(const TabularSetup& s) {
  std::size_t width = 0;
  for (std::size_t n = 0; n < s.column.size(); ++n)
    if (s.column[n] > 0 && s.length[n] > 0)
      width = std::max(width, static_cast<std::size_t>(s.column[n]) + static_cast<std::size_t>(s.length[n]) - 1);
  return width;
}

}  // namespace

const TabularFieldInfo& tabularField(int n) { return FIELDS[static_cast<std::size_t>(n >= 1 && n <= 25 ? n : 0)]; }

void defaultColumns(TabularSetup& setup) {
  for (int n = 1; n <= TabularSetup::FIELDS; ++n) {
    setup.column[static_cast<std::size_t>(n)] = FIELDS[static_cast<std::size_t>(n)].column;
    setup.length[static_cast<std::size_t>(n)] = FIELDS[static_cast<std::size_t>(n)].length;
  }
}

std::string tabFileText(const TabularSetup& setup) {
  std::string text;
  for (int n = 1; n <= TabularSetup::FIELDS; ++n)
    text += NUMTEXT(setup.column[static_cast<std::size_t>(n)]) + "," + NUMTEXT(setup.length[static_cast<std::size_t>(n)]) + "\r\n";
  text += setup.ignoreText + "\r\n";
  text += setup.dateFormat + "\r\n";
  text += NUMTEXT(setup.skipLines) + "\r\n";
  return text;
}

void readTabFile(std::string_view text, TabularSetup& setup) {
  int n = 0;
  std::size_t start = 0;
  while (start < text.size() && n < 28) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line(text.substr(start, end - start));
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
    ++n;
    if (n <= TabularSetup::FIELDS) {
      const std::size_t comma = line.find(',');
      setup.column[static_cast<std::size_t>(n)] = bounded(VAL(line.substr(0, comma)), MOST_COLUMNS);
      setup.length[static_cast<std::size_t>(n)] =
          comma == std::string::npos ? 0 : bounded(VAL(line.substr(comma + 1)), MOST_COLUMNS);
    } else if (n == 26) {
      setup.ignoreText = TRIM(line);
    } else if (n == 27) {
      const std::string name = TRIM(line);
      const bool known = std::find(DATE_FORMATS.begin(), DATE_FORMATS.end(), name) != DATE_FORMATS.end();
      setup.dateFormat = known ? name : DATE_FORMATS[0];
    } else {
      setup.skipLines = bounded(VAL(line), MOST_SKIP);
    }
  }
}

TabularPreset presetOf(const std::string& tabPath) {
  // The set-up file's own name: a folder named after a preset says nothing of the files in it.
  const std::string upper = UCASE(FILENAMEONLY(tabPath));
  TabularPreset p;
  p.dxbase = upper.find("DXBASE") != std::string::npos;
  if (upper.find("REC128.") != std::string::npos) p.block = 128;
  else if (upper.find("REC178") != std::string::npos) p.block = 178;
  else if (upper.find("KWIK") != std::string::npos) p.block = 397;
  p.totalHam = upper.find("TOTALHAM") != std::string::npos;
  return p;
}

std::string tabularDate(const std::string& text, const std::string& format) {
  std::string d = TRIM(text);
  // Letters stand in a date only as the name of its month: a column of other text is no
  // date (its number value, 0, would otherwise make it today's).
  if (format.find("mmm") == std::string::npos &&
      std::any_of(d.begin(), d.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }))
    return std::string();
  if (d.find('\\') != std::string::npos) {
    if (d.size() >= 3) d[2] = '/';
    if (d.size() >= 6) d[5] = '/';
  }
  if (d.empty() || d == "00-90-00" || d.find("--") != std::string::npos || VAL(d) == 0) return todayDate();
  if (d.find('/') != std::string::npos) {
    // One-digit parts get their leading zero.
    const std::vector<std::string> parts = [&] {
      std::vector<std::string> out;
      std::size_t start = 0;
      for (std::size_t slash; (slash = d.find('/', start)) != std::string::npos; start = slash + 1)
        out.push_back(d.substr(start, slash - start));
      out.push_back(d.substr(start));
      return out;
    }();
    if (parts.size() == 3) d = twoDigits(parts[0]) + "/" + twoDigits(parts[1]) + "/" + TRIM(parts[2]);
  }
  const DateParts p = partsOf(format);
  std::string day, month, year;
  if (p.monthLength == 3) {
    day = LEFT(d, 2);
    month = monthOfName(MID(d, p.month + 1, 3));
    year = p.yearLength == 4 ? RIGHT(d, 4) : RIGHT(d, 2);
  } else if (d.size() >= 3 && d.size() <= 5) {
    // Month and day alone: this year's.
    std::string digits;
    for (char c : d)
      if (isDigit(c)) digits += c;
    if (digits.size() == 3) digits = "0" + digits;
    const bool dayFirst = format.rfind("dd", 0) == 0;
    day = dayFirst ? LEFT(digits, 2) : MID(digits, 3, 2);
    month = dayFirst ? MID(digits, 3, 2) : LEFT(digits, 2);
    year = todayDate().substr(0, 4);
  } else if (d.size() == 6 && format != "ddmmyy" && format != "yymmdd") {
    const std::string a = d.substr(0, 2), b = d.substr(2, 2), c = d.substr(4, 2);
    if (VAL(a) > 80) year = a, month = b, day = c;
    else if (VAL(a) > 12) day = a, month = b, year = c;
    else month = a, day = b, year = c;
  } else if (d.size() == format.size() && p.day != std::string::npos && p.month != std::string::npos &&
             p.year != std::string::npos) {
    day = d.substr(p.day, 2);
    month = d.substr(p.month, 2);
    year = d.substr(p.year, p.yearLength);
  } else {
    // Another length than the format's: its numbers in the format's order.
    std::vector<std::string> numbers;
    std::string current;
    for (char c : d + " ") {
      if (isDigit(c)) {
        current += c;
      } else if (!current.empty()) {
        numbers.push_back(current);
        current.clear();
      }
    }
    if (numbers.size() != 3) return std::string();
    std::array<std::pair<std::size_t, std::string*>, 3> order = {
        {{p.day, &day}, {p.month, &month}, {p.year, &year}}};
    std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = 0; i < 3; ++i) *order[i].second = numbers[i];
    day = twoDigits(day);
    month = twoDigits(month);
  }
  year = TRIM(year);
  // A four-digit year stands as it is; a two-digit one above 40 is of the last century.
  if (year.size() == 2) year = (VAL(year) > 40 ? "19" : "20") + year;
  std::string text6 = PADRIGHT(month, 2) + "-" + PADRIGHT(day, 2) + "-" + year, result;
  pipeline.dateFormat = 6;
  NORMALIZEDATE(text6, result);
  return result;
}

LineVerdict readTabularLine(std::string_view raw, TabularImport& r) {
  const TabularSetup& s = r.setup;
  // A "line" many times longer than the set-up's fields reach is no line of a text log
  // but a file of records without line ends (of another logger, or for a block preset).
  if (r.preset.block == 0 && raw.size() > std::max<std::size_t>(1024, 4 * setupWidth(s))) return LineVerdict::NotQso;
  // The export writes the logbook's texts in the ANSI code page, as other programs do (or
  // in UTF-8): they are read back into the logbook's own. The fixed blocks of the record
  // presets are bytes at their places, kept as they stand.
  std::string line = r.preset.block == 0 ? logText(raw) : std::string(raw);
  if (line.find('\t') != std::string::npos) {
    if (r.tabWidth == 0) r.tabWidth = r.askTabWidth ? r.askTabWidth() : 8;
    line = expandTabs(line, r.tabWidth);
  }
  for (char& c : line)
    if (c == '"' || c == '\0') c = ' ';
  if (TRIM(line).empty()) return LineVerdict::Empty;

  std::string call = cut(line, s, TF_CALLSIGN);
  call = call.substr(0, call.find(' '));
  const std::string ignore = TRIM(s.ignoreText);
  bool qso = !(!ignore.empty() && call.rfind(ignore, 0) == 0);
  qso = qso && TRIM(call).size() >= 2 && TRIM(call) != ignore && line[0] != '\f';
  for (std::size_t i = 0; qso && i < 3 && i < call.size(); ++i)
    qso = isDigit(call[i]) || isUpper(call[i]) || call[i] == '/' || call[i] == '[';
  // The rest of the callsign too can be one: a comma there is a line of comma-separated
  // text, markup or a byte no call is written with a file of another kind.
  qso = qso && isTextLogCallsign(call, false);
  if (qso && s.column[TF_DATE] == s.column[TF_TIME_ON] && cut(line, s, TF_DATE).find('-') != std::string::npos)
    qso = false;
  if (!qso) return LineVerdict::NotQso;

  const auto text = [&](int n, const std::string& answer) { return hasColumn(s, n) ? cut(line, s, n) : answer; };
  const std::string date = tabularDate(text(TF_DATE, r.date), s.dateFormat);
  if (!isRealDate(date)) return LineVerdict::BadDate;

  QsoRecord& q = newImportRecord();
  for (int n : {TF_NAME, TF_CITY, TF_COUNTRY, TF_POWER, TF_INFO, TF_TRACK, TF_IOTA, TF_GRID, TF_TEN_TEN, TF_COUNTY,
                TF_WPX, TF_QSL_MANAGER, TF_CQ_ZONE, TF_DXCC_PREFIX})
    putText(FIELDS[static_cast<std::size_t>(n)].field, TRIM(n == TF_INFO ? text(n, r.info) : cut(line, s, n)));
  putText(qso::callsign, UCASE(call));
  putText(qso::state, UCASE(TRIM(cut(line, s, TF_STATE))));
  putText(qso::reportSent, TRIM(text(TF_SENT, r.sent)));
  putText(qso::reportRcvd, TRIM(text(TF_RCVD, r.rcvd)));
  q.set(qso::qsoDate, date);
  // Times without seconds get those the import makes up, counting on through the file.
  setQsoTimes(cut(line, s, TF_TIME_ON), cut(line, s, TF_TIME_OFF), Seconds::MadeUp);
  putText(qso::frequency, TRIM(tabularFrequency(text(TF_FREQUENCY, r.frequency), lengthOf(s, TF_FREQUENCY), r)));
  const std::string mode = tabularMode(text(TF_MODE, r.mode), lengthOf(s, TF_MODE), r.preset.dxbase);
  if (TRIM(mode).size() > 5) pipeline.recordNotes.cut.set(qso::mode);
  q.setFullMode(mode);
  q.set(qso::qslSent, qslLetter(cut(line, s, TF_QSL_SENT)));
  if (!r.preset.totalHam) q.set(qso::qslRcvd, qslLetter(cut(line, s, TF_QSL_RCVD)));
  q.set(qso::noteNumber, "0");
  return takeWhole();
}

TotalHamLine readTotalHamLine(std::string_view line, const TabularImport& r) {
  QsoRecord& q = pipeline.importRecord;
  const std::size_t received = line.find("RQSL:"), state = line.find("STATE:"), sent = line.find("SQSL:");
  if (received == std::string_view::npos && state == std::string_view::npos && sent == std::string_view::npos)
    return TotalHamLine::NotExtra;
  if (received != std::string_view::npos) q.set(qso::qslRcvd, UCASE(MID(line, received + 7, 1)));
  if (state != std::string_view::npos && hasColumn(r.setup, TF_STATE)) q.set(qso::state, UCASE(TRIM(MID(line, state + 8, 2))));
  if (sent == std::string_view::npos) return TotalHamLine::Extra;
  q.set(qso::qslSent, UCASE(MID(line, sent + 7, 1)));
  return TotalHamLine::Last;
}

// ---- the set-up screen ---------------------------------------------------------------

namespace {

std::string fieldText(std::int32_t value) { return PADRIGHT(NUMTEXT(static_cast<std::int64_t>(value)), 4); }

void drawField(const TabularSetup& s, int n) {
  PRINTAT(" " + std::string(FIELDS[static_cast<std::size_t>(n)].name) + " ", n, 4, 0);
  PRINTAT("COLUMN: " + fieldText(s.column[static_cast<std::size_t>(n)]), n, 20, 0);
  PRINTAT("LENGTH: " + fieldText(s.length[static_cast<std::size_t>(n)]), n, 34, 0);
}

void drawKeys(const TabularSetup& s) {
  PRINTAT(LEFT(" <F1> DATE FORMAT: " + PADRIGHT(s.dateFormat, 12), 30), 11, 50, 0);
  PRINTAT(" <F2> Lines to SKIP: " + NUMTEXT(static_cast<std::int64_t>(s.skipLines)) + " ", 13, 50, 0);
  PRINTAT(" <F3> Ignore CALLSIGNS with:", 15, 50, 0);
  PRINTAT(PADRIGHT(s.ignoreText, 12) + "     ", 16, 57, 0);
}

// The editing of the set-up until F4 (true) or Esc (false).
bool editSetup(TabularSetup& s) {
  int field = 1;
  for (;;) {
    drawKeys(s);
    const int n = field <= TabularSetup::FIELDS ? field : field - TabularSetup::FIELDS;
    auto& values = field <= TabularSetup::FIELDS ? s.column : s.length;
    std::string value = fieldText(values[static_cast<std::size_t>(n)]);
    screen.actionCode = field;
    LINEEDIT(n, field <= TabularSetup::FIELDS ? 28 : 42, value);
    values[static_cast<std::size_t>(n)] = bounded(VAL(value), MOST_COLUMNS);
    drawField(s, n);
    const int code = screen.actionCode;
    if (code >= edit::ESCAPE) return false;
    if (code - field == 1600) return true;  // F4
    if (code - field == edit::F1) {
      const auto at = std::find(DATE_FORMATS.begin(), DATE_FORMATS.end(), s.dateFormat);
      s.dateFormat = at == DATE_FORMATS.end() || at + 1 == DATE_FORMATS.end() ? DATE_FORMATS[0] : *(at + 1);
    } else if (code - field == 1800) {  // F2
      std::string skip = PADRIGHT(NUMTEXT(static_cast<std::int64_t>(s.skipLines)), 6);
      screen.actionCode = field;
      LINEEDIT(13, 71, skip);
      s.skipLines = bounded(VAL(skip), MOST_SKIP);
      if (screen.actionCode >= edit::ESCAPE) return false;
    } else if (code - field == 1700) {  // F3
      std::string ignore = PADRIGHT(s.ignoreText, 12);
      screen.actionCode = field;
      screen.upperCase = true;
      LINEEDIT(16, 57, ignore);
      s.ignoreText = TRIM(ignore);
      if (screen.actionCode >= edit::ESCAPE) return false;
    } else if (code >= 0 && code <= 2 * TabularSetup::FIELDS + 1) {
      field = code < 1 ? 2 * TabularSetup::FIELDS : code > 2 * TabularSetup::FIELDS ? 1 : code;
    }
  }
}

}  // namespace

void TABULARSETUP() {
  TabularSetup& s = tabular;
  s.cancelled = true;
  std::string path = "*.TAB";
  PICKFILE(" TABULAR ASCII FORMAT", path);
  path = TRIM(path);
  if (path.empty() || path.find('*') != std::string::npos) return;
  ADDEXTENSION(path, "TAB");
  if (path.find_first_of("/\\") == std::string::npos) path = run.exchangeFolder + path;
  SAVELASTPATH(path);
  s.path = path;

  ConsoleCls();
  PRINTAT("Format: " + FILENAMEONLY(path) + " ", 2, 51, 0);
  BOX("", 49, 80, 4, 22, 7, -1);
  PRINTAT("TABULAR FORMAT SETUP", 5, 51, 0);
  PRINTAT("Enter 0 for COLUMN for any", 6, 51, 0);
  PRINTAT("fields not used for import.", 7, 51, 0);
  PRINTAT("<F4> key STARTS CONVERSION", 20, 51, 0);
  defaultColumns(s);
  {
    fs::TextFile file;
    std::string text, line;
    if (MHFILEEXISTS(path) && file.open(path, fs::TextFile::Mode::Input)) {
      while (file.lineInput(line)) text += line + "\r\n";
      readTabFile(text, s);
    }
  }
  if (std::find(DATE_FORMATS.begin(), DATE_FORMATS.end(), s.dateFormat) == DATE_FORMATS.end())
    s.dateFormat = DATE_FORMATS[0];
  for (int n = 1; n <= TabularSetup::FIELDS; ++n) drawField(s, n);
  const bool start = editSetup(s);

  // The set-up is kept whichever way the screen was left.
  fs::TextFile file;
  if (!file.open(path, fs::TextFile::Mode::Output) || !file.put(tabFileText(s)) || !file.close()) {
    reportWriteProblem(path, file.lastError());
    return;
  }
  if (!start) return;
  fs::TextFile back;
  std::string text, line;
  if (back.open(path, fs::TextFile::Mode::Input)) {
    while (back.lineInput(line)) text += line + "\r\n";
    readTabFile(text, s);
  }
  s.cancelled = false;
}

// ---- the import ----------------------------------------------------------------------

namespace {

// Asks for the text of a field without a column; false on Esc.
bool ask(const std::string& question, int answerColumn, std::string& answer, std::size_t width) {
  ConsoleCls();
  PRINTAT(question, 14, std::max(1, answerColumn - static_cast<int>(question.size()) - 1), 0);
  std::string text = PADRIGHT(answer, width);
  screen.actionCode = 1;
  LINEEDIT(14, answerColumn, text);
  answer = TRIM(text);
  return screen.actionCode < edit::ESCAPE;
}

// The source read line by line, or block by block.
class TabularSource {
 public:
  bool open(const std::string& path, std::size_t block) {
    block_ = block;
    return block == 0 ? text_.open(path, fs::TextFile::Mode::Input) : bytes_.open(path, 1, false);
  }
  bool next(std::string& line) {
    if (block_ == 0) return text_.lineInput(line);
    if (!bytes_.readBytes(position_, block_, line) || line.empty()) return false;
    position_ += static_cast<std::int64_t>(line.size());
    return true;
  }

 private:
  std::size_t block_ = 0;
  fs::TextFile text_;
  fs::RandomFile bytes_;
  std::int64_t position_ = 1;
};

}  // namespace

void IMPORTTABULAR(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  TABULARSETUP();
  if (tabular.cancelled) return;
  TabularImport r;
  r.setup = tabular;
  r.preset = presetOf(tabular.path);
  const TabularSetup& s = r.setup;
  if (!hasColumn(s, TF_DATE) && !ask("What is the DATE?", 52, r.date, 10)) return;
  if (!hasColumn(s, TF_MODE) && !ask("What is the MODE?", 52, r.mode, 5)) return;
  if (!hasColumn(s, TF_FREQUENCY) && !ask("What is the FREQUENCY?", 57, r.frequency, 9)) return;
  if (!hasColumn(s, TF_SENT) && !ask("What is the SENT report?", 59, r.sent, 10)) return;
  if (!hasColumn(s, TF_RCVD)) {
    r.rcvd = r.sent;
    if (!ask("What is the RCVD report?", 59, r.rcvd, 10)) return;
  }
  if (!hasColumn(s, TF_INFO) && !ask("Enter (optional) INFO text: ", 32, r.info, 36)) return;
  ConsoleCls();
  r.askTabWidth = [] {
    std::string width = "12";
    FILLIT(1, 80, 16, 16, 7);
    PRINTAT("Enter number of spaces for TABS:", 16, 20, 0);
    screen.actionCode = 1;
    width = PADRIGHT(width, 3);
    LINEEDIT(16, 53, width);
    const std::int32_t n = bounded(VAL(width), 80);
    FILLIT(1, 80, 16, 16, 7);
    return n < 4 ? 8 : n;
  };
  r.vhf = UCASE(RIGHT(sourcePath, 4)) == ".VHF";
  importTabularFile(r, sourcePath, targetPath, existingCount);
}

void importTabularFile(TabularImport& r, const std::string& sourcePath, const std::string& targetPath,
                       std::int32_t existingCount) {
  const TabularSetup& s = r.setup;
  TabularSource source;
  if (!source.open(sourcePath, r.preset.block)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  TargetLogbook target;
  if (!openTarget(target, targetPath)) return;
  std::string line;
  bool more = true;
  for (std::int32_t k = 0; k < s.skipLines && (more = source.next(line)); ++k) {
  }
  LineCounts counts;
  const auto show = [&] {
    PRINTAT("Entry =" + STR(counts.lines) + " ", 14, 34, 0);
    console::current().flush();
  };
  // A line read after a QSO that turned out not to be one of its QSL lines: the next
  // line to read as any line.
  std::string held;
  bool holding = false;
  const auto next = [&](std::string& out) {
    if (!holding) return source.next(out);
    out.swap(held);
    holding = false;
    return true;
  };
  while (more && next(line)) {
    if (counts.lines % PROGRESS_EVERY == 0) show();
    const LineVerdict verdict = readTabularLine(line, r);
    countVerdict(verdict, counts);
    if (verdict != LineVerdict::Take) continue;
    // TOTALHAM: the QSO's QSL and state lines, as many of the next four as are there.
    for (int k = 0; r.preset.totalHam && k < 4 && source.next(held); ++k) {
      const TotalHamLine kind = readTotalHamLine(held, r);
      if (kind == TotalHamLine::NotExtra) {
        holding = true;
        break;
      }
      ++counts.lines;
      ++counts.detailLines;
      if (kind == TotalHamLine::Last) break;
    }
    completeEntity();  // keeps the zone the file gives
    if (!writeImported(target, existingCount + counts.written + 1, pipeline.importRecord)) {
      reportWriteProblem(targetPath, target.lastError());
      return;
    }
    ++counts.written;
  }
  show();
  if (refusedForTimes(sourcePath, "a tabular file of this set-up", counts.written, target)) return;
  run.summaryReport = counts.report(r.preset.block > 0 ? "Blocks" : "Lines");
  if (!commitTarget(target, targetPath)) return;
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter
