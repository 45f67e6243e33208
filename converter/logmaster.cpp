// LogMaster logs into a logbook.
#include "converter/logmaster.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "common/basic.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/record_import.h"
#include "converter/state.h"
#include "converter/target.h"
#include "converter/text_formats.h"
#include "converter/time_text.h"
#include "platform/console/console.h"
#include "platform/files/random_file.h"

namespace zol::converter {

namespace {

constexpr std::size_t WINDOW = 500;
constexpr std::int64_t NO_QSO_STEP = 75;
constexpr std::size_t SHORTEST_QSO = 125;
constexpr std::size_t CALL_WIDTH = 15;


// The little-endian double of 8 bytes at `at` of the window; 0 where the window ends
// before them or they hold no number.
double doubleAt(const std::string& window, std::size_t at) {
  if (at + 8 > window.size()) return 0.0;
  std::uint64_t bits = 0;
  for (std::size_t k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(window[at + k])) << (8 * k);
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return std::isfinite(value) ? std::fabs(value) : 0.0;
}

// The time of the hour and minute texts at a place of the QSO's text.
std::string logmasterTime(const std::string& text, std::size_t hourAt) {
  return plainText(text.substr(hourAt, 2)) + ":" + plainText(text.substr(hourAt + 3, 2));
}

// The callsign of a QSO: letters, strokes and one to three digits, more than two
// characters.
bool looksLikeCall(const std::string& call) {
  std::size_t digits = 0;
  for (char c : call) digits += isDigit(c) ? 1 : 0;
  return call.size() > 2 && digits <= 3 && isCallsignText(call);
}

}  // namespace

LogmasterStep scanLogmasterWindow(LogmasterScan& scan, std::int64_t fileSize, const LogmasterRead& read) {
  if (scan.position > fileSize) return LogmasterStep::End;
  std::string window = read(scan.position, WINDOW);
  if (window.empty()) {
    scan.position = fileSize + 1;
    return LogmasterStep::End;
  }
  for (char& c : window)
    if (c == '\xFF') c = '\0';

  // A QSO begins at a NUL followed by its month, 01 to 12.
  std::size_t start = std::string::npos;
  for (std::size_t i = 0; i + 2 < window.size(); ++i) {
    if (window[i] != '\0' || !isDigit(window[i + 1]) || !isDigit(window[i + 2])) continue;
    const int month = (window[i + 1] - '0') * 10 + (window[i + 2] - '0');
    if (month >= 1 && month <= 12) {
      start = i + 1;
      break;
    }
  }
  if (start == std::string::npos) {
    scan.position += NO_QSO_STEP;
    return LogmasterStep::NoQso;
  }
  std::size_t marker = window.find("<@", start);
  if (marker == std::string::npos) marker = window.find('@', start);
  const std::size_t length = marker == std::string::npos ? NO_QSO_STEP : marker - start + 1;
  const std::string text = marker == std::string::npos ? window.substr(start) : window.substr(start, marker - start);
  if (marker == std::string::npos || length < SHORTEST_QSO || text.size() < 21 || text[2] != '\0' || text[5] != '\0') {
    // Not a QSO after all: the scan goes on just past this start, so that the marker of
    // a QSO further on cannot carry it past that QSO.
    scan.position += static_cast<std::int64_t>(start);
    return LogmasterStep::NoQso;
  }
  scan.position += static_cast<std::int64_t>(length);

  // Time on, and time off where the QSO has one; the callsign follows.
  const std::string timeOn = logmasterTime(text, 9);
  std::string timeOff;
  std::size_t callAt = 21;
  if (text[14] == '\0' && text[17] == '\0') {
    timeOff = logmasterTime(text, 15);
  } else {
    const std::size_t end = text.find('\0', 15);
    callAt = end == std::string::npos ? text.size() : end + 1;
  }
  std::string call = text.substr(std::min(callAt, text.size()), CALL_WIDTH);
  for (char& c : call)
    if (c == '\0') c = ' ';
  call = UCASE(call.substr(0, call.find(' ')));

  // The fields after the callsign, NUL-separated.
  std::vector<std::string> fields;
  if (const std::size_t end = text.find('\0', std::min(callAt, text.size())); end != std::string::npos) {
    std::size_t from = end + 1;
    while (from <= text.size()) {
      const std::size_t next = text.find('\0', from);
      fields.push_back(text.substr(from, next == std::string::npos ? std::string::npos : next - from));
      if (next == std::string::npos) break;
      from = next + 1;
    }
  }
  const auto field = [&](std::size_t k) { return k < fields.size() ? TRIM(fields[k]) : std::string(); };

  // The frequency: the 8 bytes that end at the marker's first byte (an "@" is the last
  // byte of a frequency from 2 MHz up), else those two bytes after it.
  double mhz = doubleAt(window, marker - 7 >= start ? marker - 7 : window.size());
  std::string frequency;
  if (mhz < 1.8) {
    mhz = doubleAt(window, marker + 2);
    frequency = mhz < 1 || mhz > 10000 ? "?" : NUMTEXT(mhz);
  } else {
    frequency = NUMTEXT(mhz);
  }

  // The date: MM/DD/YY; today's when it has none.
  const std::string today = todayDate();
  std::string date = text.substr(0, 8);
  for (char& c : date)
    if (c == '\0') c = ' ';
  if (TRIM(date).empty() || VAL(MID(date, 4, 2)) > 31) {
    date = today.substr(4, 2) + "/" + today.substr(6, 2) + "/" + today.substr(2, 2);
  } else {
    date[2] = '/';
    date[5] = '/';
    for (std::size_t k : {0u, 1u, 3u, 4u})
      if (!isDigit(date[k])) date[k] = '0';
  }
  std::string stored;
  pipeline.dateFormat = 1;
  NORMALIZEDATE(date, stored);

  if (!looksLikeCall(call)) {
    ++scan.notQso;
    return LogmasterStep::Dropped;
  }
  QsoRecord& q = newImportRecord();
  setQsoTimes(timeOn, timeOff);
  // Compared as the logbook stores them (cut to their fields' widths).
  const auto asStored = [](qso::Field field, const std::string& text) { return TRIM(LEFT(text, qso::width(field))); };
  if (scan.hasLast && asStored(qso::callsign, call) == scan.lastCall &&
      asStored(qso::frequency, frequency) == scan.lastFrequency && q.get(qso::timeOn) == scan.lastTime) {
    ++scan.twice;
    return LogmasterStep::Twice;
  }
  const std::string mode = UCASE(field(7));
  const double value = VAL(frequency);
  if ((mode.find("FM") != std::string::npos && value < 28 && value != 2) || (frequency == "?" && stored == today)) {
    ++scan.notQso;
    return LogmasterStep::Dropped;
  }
  if (!isRealDate(stored)) {
    ++scan.badDate;
    return LogmasterStep::Dropped;
  }

  const std::string sent = field(17), rcvd = field(20);
  std::string qsl;
  if (sent == "YES" && rcvd == "YES") qsl = "X";
  else if (sent == "NO" && rcvd == "YES") qsl = "R";
  else if (sent == "YES" && rcvd == "NO") qsl = "S";
  std::string country = field(0);
  if (country.rfind("United St", 0) == 0) country = "U.S.A.";
  const std::string state = field(1);

  putText(qso::callsign, call);
  putText(qso::name, field(11));
  // A state is of two or three letters.
  if (state.size() == 2 || state.size() == 3) q.set(qso::state, UCASE(state));
  else if (!state.empty()) noteLeftOut(qso::state);
  putText(qso::qth, field(13));
  putText(qso::country, country);
  putText(qso::reportSent, field(9));
  putText(qso::reportRcvd, field(10));
  q.set(qso::qsoDate, stored);
  putText(qso::frequency, frequency);
  if (mode.size() > 5) pipeline.recordNotes.cut.set(qso::mode);
  q.setFullMode(mode);
  putText(qso::power, field(8));
  q.set(qso::qslRcvd, qsl);
  putText(qso::infoField, field(22));
  q.set(qso::noteNumber, "0");
  // Bytes of a damaged file in its date, time or callsign: Win-ZOL* would refuse the
  // logbook for the QSO.
  if (!holdsAsQso(q)) {
    ++scan.notQso;
    return LogmasterStep::Dropped;
  }
  scan.hasLast = true;
  scan.lastCall = q.get(qso::callsign);
  scan.lastFrequency = q.get(qso::frequency);
  scan.lastTime = q.get(qso::timeOn);
  ++scan.written;
  return LogmasterStep::Take;
}

void IMPORTLOGMASTER(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  fs::RandomFile source;
  if (!source.open(sourcePath, 1, false)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  TargetLogbook target;
  if (!openTarget(target, targetPath)) return;
  const LogmasterRead read = [&](std::int64_t position, std::size_t length) {
    std::string bytes;
    if (!source.readBytes(position, length, bytes)) bytes.clear();
    return bytes;
  };
  LogmasterScan scan;
  std::int64_t windows = 0;
  const auto show = [&] {
    PRINTAT("Entry =" + STR(scan.written) + " ", 14, 34, 0);
    console::current().flush();
  };
  for (LogmasterStep step; (step = scanLogmasterWindow(scan, source.size(), read)) != LogmasterStep::End;) {
    if (++windows % 256 == 1) show();
    if (step != LogmasterStep::Take) continue;
    if (!writeImported(target, existingCount + scan.written, pipeline.importRecord)) {
      reportWriteProblem(targetPath, target.lastError());
      return;
    }
  }
  show();
  std::string report = " QSOs written: " + NUMTEXT(scan.written);
  if (scan.twice > 0) report += ", met twice and written once: " + NUMTEXT(scan.twice);
  if (scan.notQso + scan.badDate > 0)
    report += "\\n QSOs dropped: " + NUMTEXT(scan.notQso + scan.badDate) + " (" + NUMTEXT(scan.notQso) +
              " not a QSO, " + NUMTEXT(scan.badDate) + " with a date that is no date)";
  run.summaryReport = report;
  if (!commitTarget(target, targetPath)) return;
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter
