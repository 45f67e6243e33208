// Tabular ASCII export: a logbook as one line per QSO, every field at the column of the
// .TAB set-up.
#include <algorithm>
#include <array>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/radio.h"
#include "common/screen.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/field_notes.h"
#include "converter/junior.h"
#include "converter/pipeline.h"
#include "converter/tabular.h"
#include "converter/target.h"
#include "platform/console/console.h"
#include "platform/files/text_file.h"

namespace zol::converter {

namespace {

constexpr std::int64_t PROGRESS_EVERY_TABULAR_EXPORT = 256;
constexpr std::size_t LINE_WIDTH = 540;
constexpr std::size_t DXBASE_WIDTH = 127;


// A stored date (YYYYMMDD) in a date format of the set-up ("dd-mmm-yy" gives 05-Jan-03).
std::string formatDate(std::string_view stored, const std::string& format) {
  static constexpr std::array<const char*, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string d = PADRIGHT(stored, 8);
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    const std::string_view rest = std::string_view(format).substr(i);
    if (rest.starts_with("dd")) {
      out += d.substr(6, 2);
      i += 2;
    } else if (rest.starts_with("mmm")) {
      const int month = static_cast<int>(VAL(d.substr(4, 2)));
      out += month >= 1 && month <= 12 ? MONTHS[static_cast<std::size_t>(month - 1)] : "   ";
      i += 3;
    } else if (rest.starts_with("mm")) {
      out += d.substr(4, 2);
      i += 2;
    } else if (rest.starts_with("yyyy")) {
      out += d.substr(0, 4);
      i += 4;
    } else if (rest.starts_with("yy")) {
      out += d.substr(2, 2);
      i += 2;
    } else {
      out += format[i++];
    }
  }
  return LEFT(out, format.size());
}

// A stored time in the form of a field's length: 4 HHMM, 6 HHMMSS, 5 HH:MM, else HH:MM:SS;
// blank for a QSO logged without it.
std::string formatTime(std::string_view stored, std::int32_t length) {
  std::string t = TRIM(stored);
  if (t.empty()) return t;  // no time logged: no made-up midnight
  while (t.size() < 6) t += '0';
  switch (length) {
    case 4: return t.substr(0, 4);
    case 6: return t.substr(0, 6);
    case 5: return t.substr(0, 2) + ":" + t.substr(2, 2);
    default: return t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 2);
  }
}

// The DXBASE band code of a frequency: the ADIF band's name up to its "m", in two
// characters (160 m is 16).
std::string dxbaseBand(std::string_view frequency) {
  std::string band = ADIFBAND(TRIM(frequency));
  const std::size_t m = band.find_first_of("mM");
  band = LEFT(band.substr(0, m), 2);
  return PADLEFT(band, 2);
}

}  // namespace

std::string tabularLine(const QsoRecord& qso, const TabularSetup& setup, bool dxbase) {
  const std::string call = UCASE(TRIM(qso.raw(qso::callsign)));
  const std::string ignore = TRIM(setup.ignoreText);
  if ((!ignore.empty() && call.rfind(ignore, 0) == 0) || call.size() < 2) return std::string();
  for (std::size_t i = 0; i < 3 && i < call.size(); ++i)
    if (!(isDigit(call[i]) || (call[i] >= 'A' && call[i] <= 'Z') || call[i] == '/' || call[i] == '['))
      return std::string();
  if (std::none_of(call.begin(), call.end(), isDigit)) return std::string();

  std::string line(LINE_WIDTH, ' ');
  for (int n = 1; n <= TabularSetup::FIELDS; ++n) {
    const std::int32_t column = setup.column[static_cast<std::size_t>(n)];
    const std::int32_t length = setup.length[static_cast<std::size_t>(n)];
    if (column < 1 || length < 1) continue;
    std::string value;
    switch (n) {
      case TF_CALLSIGN: value = call; break;
      case TF_DATE: value = formatDate(qso.raw(qso::qsoDate), setup.dateFormat); break;
      case TF_TIME_ON: value = formatTime(qso.raw(qso::timeOn), length); break;
      case TF_TIME_OFF: value = formatTime(qso.raw(qso::timeOff), length); break;
      case TF_FREQUENCY: value = dxbase ? dxbaseBand(qso.raw(qso::frequency)) : TRIM(qso.raw(qso::frequency)); break;
      case TF_MODE: value = qso.fullMode(); break;
      case TF_QSL_RCVD:
        value = dxbase ? (qso.get(qso::qslRcvd) == "X" ? "Y" : "N") : qso.get(qso::qslRcvd);
        break;
      default: value = TRIM(qso.raw(tabularField(n).field)); break;
    }
    // A control character (a line break kept in a field) would end the line early.
    for (char& c : value)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    const auto at = static_cast<std::size_t>(column - 1);
    const auto width = static_cast<std::size_t>(length);
    if (line.size() < at + width) line.resize(at + width, ' ');
    line.replace(at, width, PADRIGHT(value, width));
  }
  return line;
}

void EXPORTTABULAR(const std::string& logbookPath, const std::string& targetPath) {
  TABULARSETUP();
  if (tabular.cancelled) return;
  const TabularSetup setup = tabular;
  const bool dxbase = presetOf(setup.path).dxbase;
  ConsoleCls();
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
  bool ok = true;
  // Lines of one blank where an import with the same set-up skips lines.
  for (std::int32_t k = 0; k < setup.skipLines && ok; ++k) ok = out.print(" ");
  const std::int64_t count = log.count();
  const auto total = static_cast<std::int32_t>(std::min<std::int64_t>(count, 2147483647));
  std::int32_t firstCall = -1;
  // The fields the set-up gives a column (the time off aside, which rides with the time).
  ExportedFields fields;
  for (int n = 1; n <= TabularSetup::FIELDS; ++n)
    if (setup.column[static_cast<std::size_t>(n)] > 0 && setup.length[static_cast<std::size_t>(n)] > 0)
      fields.carry(tabularField(n).field);
  // What the import reads back of each line with the same set-up is held against the QSO
  // (it would ask for the fields that have no column).
  TabularImport readBack;
  readBack.setup = setup;
  readBack.preset = presetOf(setup.path);
  readBack.preset.block = 0;  // one line at a time
  // A line has no mark for a deleted QSO: read back it would be a live one, so it is left
  // out and counted.
  std::int64_t written = 0, deleted = 0;
  for (std::int64_t i = 1; i <= count && ok; ++i) {
    if (i % PROGRESS_EVERY_TABULAR_EXPORT == 1 || i == count) {
      BARGRAPH(total, static_cast<std::int32_t>(std::min<std::int64_t>(i, total)), "Working...", firstCall);
      console::current().flush();
    }
    const QsoRecord qso = log.read(i);
    if (qso.isDeleted()) {
      ++deleted;
      continue;
    }
    const std::string line = tabularLine(qso, setup, dxbase);
    if (line.empty()) continue;
    const std::string ansi = ansiText(line);
    const std::string text = dxbase ? PADRIGHT(ansi, DXBASE_WIDTH) : RTRIM(ansi);
    fields.add(qso, readTabularLine(text, readBack) == LineVerdict::Take ? &pipeline.importRecord : nullptr);
    ok = out.print(text);
    ++written;
  }
  if (!ok || !out.close()) {
    reportWriteProblem(targetPath, out.lastError());
    return;
  }
  const std::int64_t noCallsign = count - written - deleted;
  run.summaryReport = " QSOs exported: " + NUMTEXT(written) +
                      (noCallsign > 0 ? ", left out: " + NUMTEXT(noCallsign) + " (no callsign with a digit, or the ignore text)" : std::string()) +
                      (deleted > 0 ? ", deleted QSOs left out: " + NUMTEXT(deleted) : std::string()) +
                      fields.report();
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter
