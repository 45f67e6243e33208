// The NA contest program's logs into a logbook.
#include "converter/na_import.h"

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/state.h"
#include "converter/time_text.h"
#include "platform/console/console.h"

namespace zol::converter {

namespace {

constexpr double DAYS_TO_1980 = 29221;  // the day serial of 1 January 1980
constexpr std::size_t SENT_ROOM = qso::width(qso::reportSent);

// The frequency of a QDF band number.
std::string qdfBandFrequency(std::uint32_t band) {
  if (band <= 1) return "1.8";
  if (band == 2) return "3.5";
  if (band == 4) return "7.0";
  if (band == 6) return "10.1";
  if (band == 8) return "14.0";
  if (band >= 9 && band <= 11) return "18.1";
  if (band == 12 || band == 13) return "21.0";
  if (band >= 14 && band <= 16) return "24.9";
  if (band == 17) return "28.0";
  if (band == 30) return "50.0";
  return "??";
}

// Frequency and mode of a band code of the NAF and the third layout.
void bandCode(std::int64_t code, std::string& frequency, std::string& mode) {
  static constexpr const char* FREQUENCIES[] = {"1.8", "3.5", "7.0", "14.0", "21.0", "28.0"};
  if (code < 0 || code > 11) {
    frequency = mode = "??";
    return;
  }
  frequency = FREQUENCIES[code / 2];
  mode = code % 2 == 0 ? "CW" : code < 6 ? "LSB" : "USB";
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The own exchange: 4 characters whose third and fourth are digits and whose first three
// hold no blank; empty otherwise.
std::string ownExchangeOf(const std::string& text) {
  if (text.size() < 4 || !isDigit(text[2]) || !isDigit(text[3]) || text.substr(0, 3).find(' ') != std::string::npos)
    return {};
  return text;
}

// The log's date in the stored form: a date text of the form DD-MMM-YY is converted;
// any other keeps its first 8 characters as they stand.
std::string nafDate(std::string text) {
  std::erase(text, ':');
  std::string stored, probe = text;
  const int format = pipeline.dateFormat;
  pipeline.dateFormat = 3;
  NORMALIZEDATE(probe, stored);
  pipeline.dateFormat = format;
  if (text.size() >= 9 && text[2] == '-' && text[6] == '-' && INVALIDDATE(stored) == 0) return stored;
  return LEFT(text, 8);
}

}  // namespace

NaLayout naLayoutOf(const std::string& sourcePath) {
  // The file's own name: a folder named "old.naf" says nothing of the files in it.
  const std::string name = UCASE(FILENAMEONLY(sourcePath));
  if (name.find(".QDF") != std::string::npos) return NaLayout::Qdf;
  if (name.find(".NAF") != std::string::npos) return NaLayout::Naf;
  return NaLayout::Other;
}

NaLayoutInfo naLayoutInfo(NaLayout layout) {
  switch (layout) {
    case NaLayout::Qdf: return {762, 40, 133};
    case NaLayout::Naf: return {268, 34, 133};
    case NaLayout::Other: break;
  }
  return {255, 32, 29};
}

bool readNa(const fs::RandomFile& source, NaLayout layout, const NaAnswers& answers, ImportTally& tally,
            const QsoSink& sink) {
  const NaLayoutInfo info = naLayoutInfo(layout);
  const std::int64_t size = source.size();
  std::string bytes;
  readPadded(source, info.ownExchange, 4, bytes, '\0');
  const std::string own = ownExchangeOf(plainText(bytes));
  std::string logDate;
  if (layout == NaLayout::Naf) {
    readPadded(source, 13, 9, bytes, '\0');
    logDate = plainText(bytes);
  }
  // A record is read when its place in the file is whole: the QDF record begins with
  // the time, one byte before its text.
  const std::int64_t lead = layout == NaLayout::Qdf ? 1 : 0;
  const auto whole = [&](std::int64_t p) { return p - lead + info.step - 1 <= size; };
  if (!whole(info.base + info.step)) tally.notes.push_back("The file ends before its first whole QSO record.");

  bool asked = false, cw = false;
  std::string mode, time;
  std::int64_t empty = 0;
  // Sent reports shortened to keep their serial number whole: by their hyphen alone, or by
  // the end of the own exchange too; the serial numbers of each, and the first of each.
  NumberRuns withoutHyphen, exchangeCut;
  std::string firstWithoutHyphen, firstExchangeCut;
  std::int64_t n = 1;
  for (; whole(info.base + info.step * n); ++n) {
    const std::int64_t p = info.base + info.step * n;
    showEntry(n, !whole(p + info.step));
    readPadded(source, p - 1, NaRecord::SIZE, bytes, '\0');
    // The text ends with the record: what would come from the next record reads blank.
    if (const auto end = static_cast<std::size_t>(info.step - lead) + 1; end < bytes.size())
      bytes.replace(end, bytes.size() - end, bytes.size() - end, ' ');
    const NaRecord r = NaRecord::read(bytes);
    ++tally.read;
    const std::string call = TRIM(plainText(r.raw(narec::callsign)));
    if (!takeCallsign(call, empty, tally)) continue;
    QsoRecord& q = newImportRecord();
    q.set(qso::noteNumber, "0");
    putText(qso::callsign, call);
    putText(qso::infoField, answers.info);

    // Date and time.
    if (layout == NaLayout::Naf) {
      const std::string day = plainText(r.raw(narec::nafDay));
      if (VAL(day) > 0) logDate.replace(0, 2, day);
      if (r.raw(narec::nafHour) != std::string_view("\0\0", 2)) time = plainText(r.raw(narec::nafTime));
      q.set(qso::qsoDate, nafDate(logDate));
    } else {
      const std::uint32_t seconds = r.number(layout == NaLayout::Qdf ? narec::qdfTime : narec::otherTime);
      const double serial = DAYS_TO_1980 + seconds / 86400.0;
      q.set(qso::qsoDate, SERIALTODATE(serial));
      time = SERIALTOTIME(serial);
    }
    setQsoTime(time);

    // Band and mode.
    const std::string report = plainText(r.raw(narec::report));
    std::string frequency;
    if (layout == NaLayout::Qdf) {
      frequency = qdfBandFrequency(r.number(narec::qdfBand));
      if (!asked) {
        if (report == "599") {
          mode = "CW";
        } else if (isDigit(report[0])) {
          mode = "SSB";
        } else if (isLetter(report[0])) {
          cw = answers.askCwContest && answers.askCwContest();
          asked = true;
        }
      }
      if (asked) mode = cw ? "CW" : "SSB";
    } else if (layout == NaLayout::Naf) {
      const char digit = r.raw(narec::nafBand)[0];
      const std::int64_t code = isDigit(digit) ? 2 * (digit - '0') + (r.raw(narec::reportLast) != "9" ? 1 : 0) : -1;
      bandCode(code, frequency, mode);
    } else {
      bandCode(r.number(narec::otherBand), frequency, mode);
    }
    q.set(qso::frequency, frequency);
    q.set(qso::mode, mode);

    // The reports. The serial number sent is kept whole: where report, own exchange and
    // serial do not fit the field, the hyphen goes and then the end of the exchange
    // ("599-CA05 10" is stored as "599CA05 10"), and the summary says so.
    std::string sent = mode == "CW" ? "599" : "59";
    if (asked && !own.empty()) sent += "-" + own;
    if (answers.serialNumbers) {
      const std::string serial = STR(n);
      if (sent.size() + serial.size() > SENT_ROOM) {
        std::string head = sent;
        std::erase(head, '-');
        const std::size_t room = SENT_ROOM > serial.size() ? SENT_ROOM - serial.size() : 0;
        const std::string shortened = LEFT(head, room);
        const std::string example = "\"" + sent + serial + "\" as \"" + shortened + serial + "\"";
        if (head.size() > room) {
          if (exchangeCut.count() == 0) firstExchangeCut = example;
          exchangeCut.add(n);
        } else {
          if (withoutHyphen.count() == 0) firstWithoutHyphen = example;
          withoutHyphen.add(n);
        }
        sent = shortened;
      }
      sent += serial;
    }
    q.set(qso::reportSent, sent);
    std::string rcvd = isLetter(report[0]) ? LEFT(sent, 3) : report;
    std::string exchange = TRIM(plainText(r.raw(narec::exchange))), state, track;
    if (exchange.size() == 2 && VAL(exchange) == 0) {
      state = exchange;
    } else if (VAL(exchange) > 0) {
      rcvd = RTRIM(rcvd) + " " + exchange;
    } else {
      track = exchange;
      if (exchange.size() == 3) SECTIONTOSTATE(exchange, state);
    }
    q.set(qso::reportRcvd, TRIM(rcvd));
    q.set(qso::state, state);
    q.set(qso::trackField, track);

    // Entity, zone and prefix.
    std::string lookupCall = call, key, name, zone;
    FINDPREFIX(lookupCall, key, name, zone);
    if (name.find("NOT IN") != std::string::npos) key.clear(), name.clear(), zone.clear();
    q.set(qso::dxccPrefix, key);
    q.set(qso::country, name);
    q.set(qso::cqZone, LEFT(zone, 2));
    std::string prefix;
    WPXFROMCALL(call, prefix);
    q.set(qso::wpxPrefix, LEFT(prefix, 4));
    if (state.size() == 2 && statesOfCountry(q)) ZONEFROMSTATE(state);
    if (!wholeQso(q, tally)) continue;
    if (!sink(q)) return false;
    ++tally.written;
  }
  if (empty > 0) tally.notes.push_back("Records without a callsign skipped:" + STR(empty));
  if (withoutHyphen.count() + exchangeCut.count() > 0) {
    std::string note = "Sent reports longer than their" + STR(static_cast<std::int64_t>(SENT_ROOM)) +
                       " characters with the serial number, shortened before it:";
    if (withoutHyphen.count() > 0)
      note += "\\n   the hyphen left out:" + STR(withoutHyphen.count()) + " (serials " + withoutHyphen.text() +
              "; the first, " + firstWithoutHyphen + ")";
    if (exchangeCut.count() > 0)
      note += "\\n   the own exchange cut short as well:" + STR(exchangeCut.count()) + " (serials " + exchangeCut.text() +
              "; the first, " + firstExchangeCut + ")";
    tally.notes.push_back(note);
  }
  noteJunk(tally);
  const std::int64_t p = info.base + info.step * n;
  if (p - lead <= size)
    tally.notes.push_back("The file ends inside a record: its last" + STR(size - (p - lead) + 1) +
                          " bytes were not read.");
  return true;
}

void IMPORTNA(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  NaAnswers answers;
  PRINTAT("Does this contest use a SERIAL NUMBER exchange? ", 15, 16, 0);
  const int key = readOneKey();
  if (key == 27) return;
  answers.serialNumbers = key == 'Y' || key == 'y';
  PRINTAT("Enter a comment (such as contest name) for LOG-ZOL INFO field:", 16, 10, 0);
  PRINTAT(">>>", 17, 7, 0);
  std::string info(36, ' ');
  screen.actionCode = 1;
  LINEEDIT(17, 11, info);
  if (screen.actionCode >= edit::ESCAPE) return;
  answers.info = TRIM(info);
  answers.askCwContest = [] {
    PRINTAT("Is this a CW contest? ", 18, 16, 0);
    const int answer = readOneKey();
    return answer == 'Y' || answer == 'y';
  };

  fs::RandomFile source;
  if (!source.open(sourcePath, 1, false)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  const NaLayout layout = naLayoutOf(sourcePath);
  ImportTally tally;
  if (!importInto(sourcePath, targetPath, existingCount,
                  [&](const QsoSink& sink) { return readNa(source, layout, answers, tally, sink); }, tally,
                  {"NA records", "an NA contest log"}))
    return;
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter
