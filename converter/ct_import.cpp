// CT's binary contest logs into a logbook.
#include "converter/ct_import.h"

#include <cmath>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/msgbox.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/state.h"
#include "converter/text_formats.h"
#include "platform/console/console.h"

namespace zol::converter {

namespace {

constexpr RecordKind CT_RECORDS = {"CT records", "a CT contest log"};

// The image of `bytes` padded with zero bytes to `size`: what a record the file cuts
// short reads as.
std::string zeroPadded(std::string_view bytes, std::size_t size) {
  std::string image(bytes.substr(0, std::min(bytes.size(), size)));
  image.resize(size, '\0');
  return image;
}

// The text of a field, zero bytes as blanks, up to its first blank (the first 11
// characters when it has none): the callsign of a CT record.
std::string callsignOf(std::string_view raw) {
  const std::string text = plainText(raw);
  const std::size_t blank = text.find(' ');
  return blank == std::string::npos ? text.substr(0, 11) : text.substr(0, blank);
}

// The records that hold no QSO, told after the reading.
void noteSkipped(ImportTally& tally) {
  if (tally.skipped > 0) tally.notes.push_back("Records without a callsign skipped:" + STR(tally.skipped));
  noteJunk(tally);
}

// The decimal digits of a frequency in Hz, with a "0" in front below 10 MHz.
std::string hertzDigits(std::uint32_t hz) {
  std::string digits = std::to_string(hz);
  if (hz < 10000000) digits = "0" + digits;
  return digits;
}

// MHz "." kHz "." and `tail` digits of the rest, from the digits in a 9-character field;
// a leading "0" goes (14,025,300 Hz: "14.025.3" with one digit, "14.025.30" with two;
// 7,025,300 Hz: "7.025.3").
std::string frequencyText(std::uint32_t hz, std::size_t tail) {
  std::string digits = PADRIGHT(hertzDigits(hz), 9);
  std::string text = digits.substr(0, 2) + "." + digits.substr(2, 3) + "." + digits.substr(5, tail);
  if (text[0] == '0') text[0] = ' ';
  return LTRIM(text);
}

// The same for both layouts: frequencies of 100 MHz and more would lose a digit of their
// MHz in the 9-character field (146,520,000 Hz would read 14.652 MHz), so those are
// written as MHz "." kHz, which the field holds whole.
std::string ctFrequencyText(std::uint32_t hz, std::size_t tail) {
  if (hz < 100000000) return frequencyText(hz, tail);
  const std::string digits = std::to_string(hz);
  return digits.substr(0, digits.size() - 6) + "." + digits.substr(digits.size() - 6, 3);
}

// Date and time of a CT time (seconds since 1970, moved by `shift` seconds) into the
// import record (time off as time on). The seconds are counted whole: a QSO stored at
// 19:00:00 is logged at 19:00:00, one at 00:00:01 on its own day.
void setDateTime(QsoRecord& q, std::uint32_t stored, std::int64_t shift = 0) {
  constexpr double UNIX_EPOCH_SERIAL = 25569.0;
  const double serial = UNIX_EPOCH_SERIAL + static_cast<double>(static_cast<std::int64_t>(stored) + shift) / 86400.0;
  q.set(qso::qsoDate, SERIALTODATE(serial));
  const std::string time = SERIALTOTIME(serial);
  q.set(qso::timeOn, time);
  q.set(qso::timeOff, time);
}

void noteShortRecord(ImportTally& tally, std::size_t held, std::size_t size) {
  tally.notes.push_back("The file ends inside its last record (" + NUMTEXT(static_cast<std::int64_t>(held)) + " of " +
                        NUMTEXT(static_cast<std::int64_t>(size)) + " bytes): the missing bytes read as zero.");
}

// The answer to a Y/N question of one key, the cursor at (row, col).
bool askKey(const std::string& question, int row, int col, int cursorCol) {
  PRINTAT(question, row, col, 0);
  console::current().setCursor(row, cursorCol);
  const int key = readOneKey();
  return key == 'Y' || key == 'y';
}

// The five questions before IMPORTCT; false when the user ends them with Esc.
bool askContest() {
  MouseInput(0);
  ct.contest.clear();
  ct.defaultFrequency.clear();
  ct.warc = false;
  ct.fieldDay = false;
  PRINTAT("Name of CONTEST?", 15, 25, 0);
  std::string name(36, ' ');
  screen.actionCode = 1;
  screen.upperCase = true;
  LINEEDIT(15, 42, name);
  bool answered = screen.actionCode < edit::ESCAPE;
  if (answered) {
    ct.contest = LEFT(TRIM(name), 36);
    if (askKey("Was this a SINGLE BAND Effort? ", 16, 25, 55)) {
      PRINTAT("Enter default FREQUENCY to use: ", 17, 25, 0);
      std::string frequency(9, ' ');
      screen.actionCode = 1;
      LINEEDIT(17, 57, frequency);
      answered = screen.actionCode < edit::ESCAPE;
      ct.defaultFrequency = TRIM(frequency);
    } else {
      ct.warc = askKey("Does this contest allow WARC BANDS (Y/N)?", 17, 25, 67);
    }
  }
  if (answered) ct.fieldDay = askKey("Is this a FIELD DAY logbook (Y/N)?", 18, 25, 60);
  for (int row = 14; row <= 18; ++row) PRINTAT(std::string(78, ' '), row, 2, 0);
  MouseInput(1);
  return answered;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool openSource(fs::RandomFile& source, const std::string& path) {
  if (source.open(path, 1, false)) return true;
  ERRORBOX("The file could not be opened!");
  return false;
}

// The header of an open CT file.
CtHeader readHeader(const fs::RandomFile& source) {
  std::string bytes;
  readPadded(source, 1, CtHeader::SIZE, bytes, '\0');
  return CtHeader::read(bytes);
}

}  // namespace

CtHeader CtHeader::read(std::string_view bytes) {
  CtHeader h;
  h.load(zeroPadded(bytes, SIZE));
  return h;
}

CtOldRecord CtOldRecord::read(std::string_view bytes) {
  CtOldRecord r;
  r.load(zeroPadded(bytes, SIZE));
  return r;
}

CtRecord CtRecord::read(std::string_view bytes) {
  CtRecord r;
  r.load(zeroPadded(bytes, SIZE));
  return r;
}

float ctVersion(const CtHeader& header) {
  const auto version = static_cast<float>(VAL(plainText(header.raw(cthead::version))));
  return std::isfinite(version) && version > 0 ? version : 0.0F;
}

void CTBANDFREQ(int bandCode, std::string& result, bool vhf, bool allBands) {
  int c = bandCode;
  if ((c >= 17 && c <= 27) || (c >= 33 && c <= 43)) c -= c <= 27 ? 16 : 32;
  // Each text is a frequency inside its band as the logbook's band plan has it, so that a
  // QSO without a stored frequency keeps its band: 1.25 m is 222 (222 to 225 MHz), the
  // microwave bands by their narrow-band frequencies in MHz (not "1.2G", which reads
  // as 1.2 MHz), 17 m and 12 m by frequencies above their lower edges.
  static constexpr const char* FIELD_DAY_OLD[] = {"", "", "", "7.0", "14.0", "18.1", "21.0", "24.9", "28.0", "50.0", "144.0", "222"};
  static constexpr const char* FIELD_DAY_NEW[] = {"", "", "", "3.5", "7.0", "7.0", "14.0", "21.0", "21.0", "28.0", "28.0", "50.0"};
  static constexpr const char* VHF[] = {"", "50", "144", "222", "432", "903", "1296", "2304", "3456", "5760", "10368", "24192"};
  static constexpr const char* ALL_BANDS[] = {"", "1.8", "3.5", "7.0", "10.1", "14.0", "18.1", "21.0", "24.9", "28.0", "432", "903"};
  static constexpr const char* CONTEST_BANDS[] = {"", "1.8", "3.5", "7.0", "14.0", "21.0", "28.0", "50", "144", "222", "432", "903"};
  static constexpr const char* SHARED[] = {"144", "222", "432", "1296", "SAT"};
  if (c >= 1 && c <= 11) {
    const auto i = static_cast<std::size_t>(c);
    if (ct.fieldDay && c >= 3) result = ct.version <= 8.0F ? FIELD_DAY_OLD[i] : FIELD_DAY_NEW[i];
    else if (vhf) result = VHF[i];
    else if (allBands) result = ALL_BANDS[i];
    else result = CONTEST_BANDS[i];
  } else if (bandCode >= 12 && bandCode <= 16) {
    result = SHARED[bandCode - 12];
  } else {
    result = "??";
  }
}

bool readCtOld(const fs::RandomFile& source, ImportTally& tally, const QsoSink& sink) {
  const CtHeader header = readHeader(source);
  const std::string kind = plainText(header.raw(cthead::contestKind));
  const bool vhf = kind.compare(0, 3, "VHF") == 0;
  const bool allBands = kind.compare(0, 3, "DXP") == 0;
  const std::string mode = TRIM(plainText(header.raw(cthead::contestMode)));
  const std::int64_t size = source.size();
  if (size < CtOldRecord::FIRST) tally.notes.push_back("The file ends before its first QSO record.");
  std::string bytes;
  for (std::int64_t k = 1;; ++k) {
    const std::int64_t position = CtOldRecord::FIRST + (k - 1) * static_cast<std::int64_t>(CtOldRecord::SIZE);
    if (size < position) break;
    showEntry(k, position + static_cast<std::int64_t>(CtOldRecord::SIZE) > size);
    const std::size_t held = readPadded(source, position, CtOldRecord::SIZE, bytes, '\0');
    if (held < CtOldRecord::SIZE) noteShortRecord(tally, held, CtOldRecord::SIZE);
    const CtOldRecord r = CtOldRecord::read(bytes);
    ++tally.read;
    if (!takeCallsign(callsignOf(r.raw(ctold::callsign)), tally.skipped, tally)) continue;

    QsoRecord& q = newImportRecord();
    q.set(qso::noteNumber, "0");
    q.set(qso::operatorCall, ct.operatorCall);
    const bool flagged = (r.number(ctold::flags) & 2) != 0;
    const std::string frequency = ctFrequencyText(r.number(flagged ? ctold::flaggedFrequency : ctold::frequency), 1);
    std::string band;
    CTBANDFREQ(static_cast<int>(r.number(ctold::band)), band, vhf, allBands);
    q.set(qso::frequency, LEFT(band, 2) != LEFT(frequency, 2) ? band : frequency);
    setDateTime(q, r.number(ctold::time));
    q.set(qso::reportSent, mode.find("CW") != std::string::npos ? "599" : "59");
    putText(qso::reportRcvd, LTRIM(NUMTEXT(static_cast<std::int64_t>(r.number(ctold::serialRcvd))) +
                                   plainText(r.raw(ctold::exchange))));
    putText(qso::callsign, callsignOf(r.raw(ctold::callsign)));
    q.set(qso::mode, mode);
    q.set(qso::infoField, LEFT(q.raw(qso::qsoDate), 4) + " " + kind + " Contest");
    if (!wholeQso(q, tally)) continue;
    if (!sink(q)) return false;
    ++tally.written;
  }
  noteSkipped(tally);
  return true;
}

bool readCt(const fs::RandomFile& source, ImportTally& tally, const QsoSink& sink) {
  const CtHeader header = readHeader(source);
  const std::string ownGrid = TRIM(plainText(header.raw(cthead::ownGrid)));
  const bool vhf = header.raw(cthead::ownGrid).find_first_not_of('\0') != std::string_view::npos;
  const std::int64_t first = CtRecord::firstPosition(ct.version);
  const std::size_t recordSize = CtRecord::size(ct.version);
  const bool dayShift = ct.version > 9.33F || ct.version == 9.19F;
  const std::int64_t size = source.size();
  if (size < first) tally.notes.push_back("The file ends before its first QSO record.");
  std::string bytes, mode;
  for (std::int64_t k = 1;; ++k) {
    const std::int64_t position = first + (k - 1) * static_cast<std::int64_t>(recordSize);
    if (position > size) break;
    showEntry(k, position + static_cast<std::int64_t>(recordSize) > size);
    const std::size_t held = readPadded(source, position, recordSize, bytes, '\0');
    if (held < recordSize) noteShortRecord(tally, held, recordSize);
    const CtRecord r = CtRecord::read(bytes);
    ++tally.read;
    if (!takeCallsign(callsignOf(r.raw(ctnew::callsign)), tally.skipped, tally)) continue;

    QsoRecord& q = newImportRecord();
    q.set(qso::noteNumber, "0");
    q.set(qso::operatorCall, ct.operatorCall);
    putText(qso::infoField, ct.contest);
    const std::string call = callsignOf(r.raw(ctnew::callsign));
    putText(qso::callsign, call);
    const std::uint32_t modeCode = r.number(ctnew::modeCode);
    if (modeCode == 1) mode = "CW";
    else if (modeCode == 2) mode = "SSB";
    else if (modeCode == 0 || modeCode == 3) mode = "RTTY";
    q.set(qso::mode, mode);

    const std::uint32_t hz = r.number(r.number(ctnew::frequencySelector) == 0 ? ctnew::frequency : ctnew::otherFrequency);
    const std::string hzText = ctFrequencyText(hz, 2);
    std::string band;
    CTBANDFREQ(static_cast<int>(r.number(ctnew::band)), band, vhf, ct.warc);
    std::string frequency = !ct.defaultFrequency.empty()    ? ct.defaultFrequency
                            : VAL(hzText) >= 1.8 ? hzText
                                                         : band;
    const std::string head = LEFT(frequency, 4);
    const auto rewritten = [&](const char* mhz, std::size_t from) {
      std::string rest = MID(frequency, from, 3);
      std::erase(rest, '.');
      frequency = mhz + rest;
    };
    if (head == "12.9" || head == "12.4") rewritten("1296.", 6);
    else if (head == "14.4") rewritten("144.", 5);
    else if (head == "22.2") rewritten("222.", 5);
    else if (head == "43.2" || head == "42.0") rewritten("432.", 5);
    q.set(qso::frequency, frequency);

    std::string sent = modeCode < 2 ? "599" : "59";
    if (vhf) sent = TRIM(sent) + " " + ownGrid;
    q.set(qso::reportSent, sent);
    putText(qso::serialSent, NUMTEXT(static_cast<std::int64_t>(r.number(ctnew::serialSent))));
    const std::string serial = NUMTEXT(static_cast<std::int64_t>(r.number(ctnew::serialRcvd)));
    std::string rcvd = serial;
    const std::string_view exchange = r.raw(ctnew::exchange);
    const std::string exchangeText = plainText(exchange.substr(0, std::min(exchange.find('\0'), exchange.size())));
    if (vhf) {
      q.set(qso::grid, LEFT(exchangeText, 6));
      rcvd += " " + TRIM(q.raw(qso::grid));
    }
    std::string state;
    // A two-character exchange is a state; a zone or other number is not.
    if (exchange[2] == '\0' && (isLetter(exchange[0]) || isLetter(exchange[1]))) {
      state = TRIM(plainText(exchange.substr(0, 2)));
      rcvd = serial + " " + state;
    } else if (exchange[3] == '\0') {
      std::string section = TRIM(exchangeText);
      rcvd = serial + " " + section;
      if (section.size() == 3) SECTIONTOSTATE(section, state);
    } else if (VAL(exchangeText) > 0) {
      rcvd = serial + " " + LEFT(exchangeText, 5);
    }
    q.set(qso::state, state);
    putText(qso::reportRcvd, TRIM(rcvd));

    // The times of versions up to 9.33 (9.19 aside) are read seven hours earlier.
    setDateTime(q, r.number(ctnew::time), dayShift ? 0 : -7 * 3600);

    std::string lookupCall = call, key, name, zone;
    FINDPREFIX(lookupCall, key, name, zone);
    if (name.empty() || name.find("NOT IN") != std::string::npos) {
      key.clear();
      name.clear();
      zone.clear();
    }
    q.set(qso::dxccPrefix, key);
    q.set(qso::country, name);
    q.set(qso::cqZone, LEFT(zone, 2));
    std::string prefix;
    WPXFROMCALL(call, prefix);
    q.set(qso::wpxPrefix, LEFT(prefix, 4));
    if (TRIM(state).size() == 2 && statesOfCountry(q)) ZONEFROMSTATE(TRIM(state));
    if (!wholeQso(q, tally)) continue;
    if (!sink(q)) return false;
    ++tally.written;
  }
  noteSkipped(tally);
  return true;
}

void IMPORTCTOLD(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  fs::RandomFile source;
  if (!openSource(source, sourcePath)) return;
  ImportTally tally;
  if (!importInto(sourcePath, targetPath, existingCount,
                  [&](const QsoSink& sink) { return readCtOld(source, tally, sink); }, tally, CT_RECORDS))
    return;
  CONVERSIONSUMMARY();
}

void IMPORTCT(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount, bool warc) {
  fs::RandomFile source;
  if (!openSource(source, sourcePath)) return;
  ct.warc = warc;
  CursorOff();
  ImportTally tally;
  if (!importInto(sourcePath, targetPath, existingCount,
                  [&](const QsoSink& sink) { return readCt(source, tally, sink); }, tally, CT_RECORDS))
    return;
  CONVERSIONSUMMARY();
}

void importCtLog(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  fs::RandomFile source;
  if (!openSource(source, sourcePath)) return;
  const CtHeader header = readHeader(source);
  source.close();
  // The answers of an earlier CT import do not carry over into this one.
  ct = CtState{};
  ct.version = ctVersion(header);
  ct.operatorCall = LEFT(plainText(header.raw(cthead::operatorCall)), 9);
  // A file of the first versions holds no version number there: it is read in the old
  // layout. A file that is no CT log at all gives records that hold no QSO, for which the
  // import refuses it.
  if (ct.version < 8.0F) {
    IMPORTCTOLD(sourcePath, targetPath, existingCount);
  } else if (ctNewLayout(ct.version)) {
    if (!askContest()) return;
    IMPORTCT(sourcePath, targetPath, existingCount, ct.warc);
  } else {
    run.converterMissing = true;
    MESSAGEBOX(" Sorry, this function is not \\n available", mb::TOPMOST, "");
  }
}

}  // namespace zol::converter
