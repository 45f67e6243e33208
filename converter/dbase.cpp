// dBASE tables into a logbook and a logbook into a dBASE III table.
#include "converter/dbase.h"

#include <algorithm>
#include <cstring>

#include "common/basic.h"
#include "common/dates.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/field_notes.h"
#include "converter/junior.h"
#include "converter/pipeline.h"
#include "converter/record_import.h"
#include "converter/state.h"
#include "converter/target.h"
#include "converter/time_text.h"
#include "platform/codepage/codepage.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "platform/files/text_file.h"

namespace zol::converter {

static_assert(dbf::LAYOUT[dbf::operatorCall].offset + dbf::LAYOUT[dbf::operatorCall].width == DbfExportRecord::SIZE);
static_assert(dbf::HEADER_LENGTH == 865);

namespace {

constexpr std::int64_t PROGRESS_EVERY = 1024;
constexpr std::size_t READ_BYTES = 1 << 20;
constexpr std::size_t NAME_ROOM = 9;

// The column names that may stand for each field, run together: a column belongs to a
// field when its name occurs in the field's text.
constexpr std::array<const char*, DBF_FIELD_COUNT> ALIASES = {
    "CALL_LTRCALLCALLSIGNSTATIONSTNCALL_SIGN",
    "LOG_DATEDATEQSO_DATE",
    "LOG_TIMEARTTIMEONTIME_ONTIME_UTC",
    "ENDTIMEOFFTIME_OFF",
    "CITYOP_CITYQTH",
    "STATESTAOP_ST",
    "NAMENMOP_NAME",
    "QSLSENTQSLSQSLQSL_SENT",
    "QSLRECEIVEDCONFIRMRQSLQSL_RCVDQSL_STAT",
    "MODE",
    "FREQFREQUENCY",
    "PWRPOWER",
    "HIS_SIGSENTRSTHISSIGDX_RPT",
    "MY_SIGRECEIVEDRCVDRSTRXMYSIGMY_RPT",
    "MANAGERMGRMGRMANROUTE",
    "TRACK",
    "COMMENTSNOTESINFOREMARKS",
    "IOTAISLANDS",
    "COUNTY",
    "GRIDSQUARE",
    "TENTEN1010TEN-TEN10-10",
    "CQZONECQ_ZONE",
    "WPX",
    "DXCCPREFIX",
    "COUNTRYOP_COUNTRY",
    "MONTH DATE_MM",
    "DAY DATE_DD",
    "YEAR DATE_YY",
    "HOUR DATE_HH",
    "MIN TIME_WRK",
    "BAND BAND_WRK",
    "OPERATOR",  // only the column of that whole name, which the export writes
};

// The columns the export writes that the aliases do not name: taken by their whole names
// only, so that a column QSL or OP is not read as the manager or the operator.
bool exportsColumn(std::size_t field, const std::string& name) {
  return (field == F_QSL_VIA && name == "QSLMGR") || (field == F_OPERATOR && name == "OPERATOR");
}

// The language driver of a table's header (byte 29): the code page its texts are written
// in, as dBASE and the programs that read its tables name them; 0 for none or unknown.
int codePageOfDriver(unsigned char driver) {
  switch (driver) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19:
    case 0x1B: return 437;
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D:
    case 0x25: case 0x37: return 850;
    case 0x03: case 0x57: case 0x58: case 0x59: return 1252;
    case 0x08: case 0x17: case 0x66: return 865;
    case 0x1C: return 863;
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: return 852;
    case 0x24: return 860;
    case 0x26: case 0x65: return 866;
    case 0x67: return 861;
    case 0x6A: return 737;
    case 0x6B: return 857;
    case 0xC8: return 1250;
    case 0xC9: return 1251;
    case 0xCA: return 1254;
    case 0xCB: return 1253;
    default: return 0;
  }
}
// The language driver the export writes: code page 850, in which the logbook keeps its
// texts, so that a program reading the table shows their accented letters as they are.
constexpr unsigned char DRIVER_CP850 = 0x02;

// A column descriptor as dBASE writes it: a name of letters, digits, "_" and "-" ended by
// zero bytes, a type letter and a length.
bool isColumnDescriptor(std::string_view d) {
  const std::string_view name = d.substr(0, std::min(d.substr(0, 11).find('\0'), std::size_t{11}));
  const bool named = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
  static constexpr std::string_view TYPES = "CDNFLMBGPYTIV@O+0QWX";
  return named && TYPES.find(d[11]) != std::string_view::npos && d[16] != '\0';
}

std::uint32_t u32(std::string_view b, std::size_t at) { return littleEndian(b.substr(at, 4)); }
std::uint16_t u16(std::string_view b, std::size_t at) { return static_cast<std::uint16_t>(littleEndian(b.substr(at, 2))); }

void putU32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putU16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

// Which columns feed which fields. The columns named with "RST" are the reports, the
// first the sent one and a later one the received one; every other field takes the
// first column, in the order of the file, whose name its alias text holds (the sent
// report the last), the QSL letters only from columns that say QSL (or CONFIRM).
void matchColumns(DbfTable& t) {
  t.columnOf.fill(-1);
  bool reportsByRst = false;
  for (std::size_t c = 0; c < t.columns.size(); ++c) {
    if (!holds(t.columns[c].name, "RST")) continue;
    reportsByRst = true;
    if (t.columnOf[F_REPORT_SENT] < 0) t.columnOf[F_REPORT_SENT] = static_cast<int>(c);
    else t.columnOf[F_REPORT_RCVD] = static_cast<int>(c);
  }
  for (std::size_t f = 0; f < DBF_FIELD_COUNT; ++f) {
    const bool report = f == F_REPORT_SENT || f == F_REPORT_RCVD;
    if (report && reportsByRst && t.columnOf[f] >= 0) continue;
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      const std::string& name = t.columns[c].name;
      if (name.empty()) continue;
      if (!exportsColumn(f, name) && (f == F_OPERATOR || !holds(ALIASES[f], name))) continue;
      if (f == F_QSL_SENT && !holds(name, "QSL")) continue;
      if (f == F_QSL_RCVD && !holds(name, "QSL") && !holds(name, "CONFIRM")) continue;
      // The two reports never read the same column.
      if (f == F_REPORT_RCVD && t.columnOf[F_REPORT_SENT] == static_cast<int>(c)) continue;
      if (f == F_REPORT_SENT && reportsByRst && t.columnOf[F_REPORT_RCVD] == static_cast<int>(c)) continue;
      t.columnOf[f] = static_cast<int>(c);
      if (f != F_REPORT_SENT) break;
    }
  }
}

// A field's column text without its padding ("" without a column, or past the record's end).
std::string valueOf(const DbfTable& t, std::string_view record, DbfField f) {
  const int c = t.columnOf[f];
  if (c < 0) return {};
  const DbfColumn& col = t.columns[static_cast<std::size_t>(c)];
  if (col.offset >= record.size()) return {};
  std::string text(record.substr(col.offset, col.length));
  bool plain = true;
  for (char& ch : text) {
    if (ch == '\0') ch = ' ';
    plain = plain && static_cast<unsigned char>(ch) < 0x80;
  }
  // Texts of another code page in the logbook's.
  if (!plain && t.codePage != 0 && t.codePage != codepage::OEM_CODE_PAGE && codepage::isSupported(t.codePage))
    text = codepage::convert(text, t.codePage, codepage::OEM_CODE_PAGE);
  return TRIM(text);
}

// A month or day: its first two characters, one digit given a leading zero.
std::string twoCharacters(const std::string& value) {
  std::string v = LEFT(value, 2);
  if (v.size() == 1) v = "0" + v;
  return v;
}

std::string logical(std::string v) {
  const std::string u = UCASE(v);
  if (u == "T") return "Y";
  if (u == "F") return "N";
  return v;
}

std::string today() { return SERIALTODATE(NOW()).substr(0, 8); }

}  // namespace

// ---- reading a table -------------------------------------------------------------------

bool isDbfVersion(unsigned char version) {
  static constexpr unsigned char VERSIONS[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                               0x63, 0x7B, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
  return std::find(std::begin(VERSIONS), std::end(VERSIONS), version) != std::end(VERSIONS);
}

bool readDbfHeader(std::string_view head, std::int64_t fileSize, DbfTable& t, std::string& why) {
  t = DbfTable{};
  if (fileSize < 32 || head.size() < 32) {
    why = "The file is too short to hold the header of a dBASE table.";
    return false;
  }
  if (!isDbfVersion(static_cast<unsigned char>(head[0]))) {
    why = "Its first byte is not the version of a dBASE table.";
    return false;
  }
  t.declaredRecords = u32(head, 4);
  t.headerLength = u16(head, 8);
  t.codePage = codePageOfDriver(static_cast<unsigned char>(head[29]));
  if (t.headerLength < 65) {
    why = "The table's header declares no columns.";
    return false;
  }
  if (static_cast<std::int64_t>(t.headerLength) > fileSize || head.size() < t.headerLength) {
    why = "The table's header declares " + NUMTEXT(static_cast<std::int64_t>(t.headerLength)) +
          " bytes, more than the file holds.";
    return false;
  }
  const std::size_t declaredColumns = (t.headerLength - 33) / 32;
  std::size_t offset = 1;
  bool ended = false;
  for (std::size_t i = 0; i < declaredColumns; ++i) {
    const std::string_view d = head.substr(32 + 32 * i, 32);
    if (d[0] == '\r') {  // the descriptors end before the header does
      ended = true;
      break;
    }
    if (!isColumnDescriptor(d)) {
      why = "The description of its column " + NUMTEXT(static_cast<std::int64_t>(i + 1)) +
            " is not that of a dBASE column (a name, a type and a length).";
      return false;
    }
    std::string name(d.substr(0, NAME_ROOM));
    for (char& ch : name)
      if (ch == '\0') ch = ' ';
    name = TRIM(name);
    if (const std::size_t blank = name.find(' '); blank != std::string::npos) name.resize(blank);
    const auto length = static_cast<std::size_t>(static_cast<unsigned char>(d[16]));
    t.columns.push_back({name, offset, length});
    offset += length;
  }
  if (t.columns.empty()) {
    why = "The table's header declares no columns.";
    return false;
  }
  if (!ended && (32 + 32 * declaredColumns >= head.size() || head[32 + 32 * declaredColumns] != '\r')) {
    why = "Its column descriptions are not ended as those of a dBASE table are.";
    return false;
  }
  t.recordSize = offset;
  // The records the file holds: the whole ones, and a last one cut short; the few bytes
  // of the end mark after the last record are no record.
  const std::int64_t data = fileSize - static_cast<std::int64_t>(t.headerLength);
  const auto size = static_cast<std::int64_t>(t.recordSize);
  const std::int64_t whole = data / size;
  const std::int64_t held = whole + (data % size > 2 ? 1 : 0);
  t.records = std::min(t.declaredRecords, held);
  t.lastRecordCut = t.records > whole;
  matchColumns(t);
  if (t.columnOf[F_CALLSIGN] < 0) {
    std::string names;
    for (const DbfColumn& c : t.columns) names += (names.empty() ? "" : ", ") + c.name;
    why = "None of its columns holds the callsign (its columns: " + names + ").";
    return false;
  }
  return true;
}

void readDbfRecord(const DbfTable& t, std::string_view record, DbfDates& dates) {
  QsoRecord& q = newImportRecord();
  auto value = [&](DbfField f) { return valueOf(t, record, f); };
  auto has = [&](DbfField f) { return t.columnOf[f] >= 0; };

  for (const auto& [f, field] : std::initializer_list<std::pair<DbfField, qso::Field>>{
           {F_CALLSIGN, qso::callsign}, {F_QTH, qso::qth}, {F_STATE, qso::state}, {F_NAME, qso::name},
           {F_MODE, qso::mode}, {F_POWER, qso::power}, {F_REPORT_SENT, qso::reportSent},
           {F_REPORT_RCVD, qso::reportRcvd}, {F_QSL_VIA, qso::qslVia}, {F_TRACK, qso::trackField},
           {F_INFO, qso::infoField}, {F_IOTA, qso::iota}, {F_COUNTY, qso::county}, {F_GRID, qso::grid},
           {F_TEN_TEN, qso::tenTen}, {F_CQ_ZONE, qso::cqZone}, {F_WPX, qso::wpxPrefix}, {F_DXCC, qso::dxccPrefix},
           {F_COUNTRY, qso::country}, {F_OPERATOR, qso::operatorCall}})
    putText(field, value(f));

  if (!has(F_DATE)) {
    q.set(qso::qsoDate, today());
  } else {
    const std::string date = LEFT(value(F_DATE), 8);
    if (TRIM(date).size() > 5) {
      q.set(qso::qsoDate, date);
      dates.lastDate = date;
    } else {
      q.set(qso::qsoDate, dates.lastDate.empty() ? today() : dates.lastDate);
    }
  }
  // The time, in a column of its own or in hours and minutes (a table without a time).
  std::string timeOn = value(F_TIME_ON);
  if (!has(F_TIME_ON) && has(F_HOUR) && has(F_MINUTE)) timeOn = value(F_HOUR) + ":" + value(F_MINUTE);
  setQsoTimes(timeOn, value(F_TIME_OFF));

  std::string frequency = has(F_FREQUENCY) ? value(F_FREQUENCY) : " ";
  if (has(F_BAND)) {
    // The band's frequency stands for a frequency below the band's number (none, or one
    // of another band); a frequency of the very band named is the QSO's and stays.
    std::string band = value(F_BAND), bandFrequency;
    BANDTOFREQ(band, bandFrequency);
    const std::string named = ADIFBAND(bandFrequency);
    if (VAL(frequency) < VAL(band) && (named.empty() || ADIFBAND(frequency) != named)) frequency = bandFrequency;
  }
  putText(qso::frequency, frequency);

  std::string sent = has(F_QSL_SENT) && t.columnOf[F_QSL_SENT] != t.columnOf[F_QSL_RCVD] ? value(F_QSL_SENT) : "";
  std::string rcvd = value(F_QSL_RCVD);
  sent = logical(sent);
  rcvd = logical(rcvd);
  auto oneIs = [&](const char* letter) { return (sent == letter && rcvd.empty()) || (rcvd == letter && sent.empty()); };
  if (oneIs("X")) {
    sent = rcvd = "Y";
  } else if (oneIs("B")) {
    sent = "B";
    rcvd.clear();
  } else if (oneIs("C")) {
    sent.clear();
    rcvd = "C";
  }
  putText(qso::qslSent, sent);
  putText(qso::qslRcvd, rcvd);

  // A date kept in three columns of its own.
  const std::string month = has(F_MONTH) ? twoCharacters(value(F_MONTH)) : "";
  const std::string day = has(F_DAY) ? twoCharacters(value(F_DAY)) : "";
  std::string year = has(F_YEAR) ? value(F_YEAR) : "";
  if (year.size() == 2) year = (VAL(year) >= 30 ? "19" : "20") + year;
  else if (year.size() != 4) year.clear();
  if (!year.empty() && !month.empty() && !day.empty()) q.set(qso::qsoDate, year + month + day);
  q.set(qso::noteNumber, "0");
  // A record the table marks deleted stays a deleted QSO.
  if (!record.empty() && record[0] == '*') q.setDeleted(true);
}

void IMPORTDBASE(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  fs::RandomFile source;
  if (!source.open(sourcePath, 1, false)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  std::string head;
  if (!source.readBytes(1, 65536, head)) head.clear();
  DbfTable table;
  std::string why;
  if (!readDbfHeader(head, source.size(), table, why)) {
    ERRORBOX(sourcePath + "\\nis not a dBASE table that can be read.\\n" + why);
    return;
  }
  TargetLogbook target;
  if (!openTarget(target, targetPath)) return;
  DbfDates dates;
  const std::size_t perBlock = std::max<std::size_t>(1, READ_BYTES / table.recordSize);
  std::string block;
  std::int64_t blockFirst = 1;
  for (std::int64_t r = 1; r <= table.records; ++r) {
    if ((r - 1) % PROGRESS_EVERY == 0) {
      PRINTAT("Entry =" + STR(r), 14, 34, 0);
      console::current().flush();
    }
    std::size_t at = static_cast<std::size_t>(r - blockFirst) * table.recordSize;
    if (r == 1 || at >= block.size()) {
      blockFirst = r;
      at = 0;
      const std::int64_t position = static_cast<std::int64_t>(table.headerLength) +
                                    (r - 1) * static_cast<std::int64_t>(table.recordSize) + 1;
      if (!source.readBytes(position, perBlock * table.recordSize, block)) block.clear();
    }
    const std::string_view record = at < block.size() ? std::string_view(block).substr(at, table.recordSize)
                                                      : std::string_view();
    readDbfRecord(table, record, dates);
    if (!writeImported(target, existingCount + r, pipeline.importRecord)) {
      reportWriteProblem(targetPath, target.lastError());
      return;
    }
  }
  PRINTAT("Entry =" + STR(table.records), 14, 34, 0);
  // The records a logbook cannot hold are counted apart (commitTarget).
  std::string report = " dBASE records imported: " + NUMTEXT(target.written());
  if (table.declaredRecords != table.records) {
    report += "\\n The table's header declares " + NUMTEXT(table.declaredRecords) + " records; the file holds " +
              NUMTEXT(table.records);
    if (table.lastRecordCut) report += ", the last one cut short (its missing fields are blank)";
    report += ".";
  }
  run.summaryReport = report;
  if (!commitTarget(target, targetPath)) return;
  CONVERSIONSUMMARY();
}

// ---- the table the export writes --------------------------------------------------------

std::string DbfExportHeader::write() const {
  std::string h(dbf::HEADER_LENGTH, '\0');
  h[0] = 3;
  // The year as dBASE counts it, from 1900 (2026 is 126), so that the programs that read
  // tables show the date of the export as it was.
  h[1] = static_cast<char>(std::clamp(year - 1900, 0, 255));
  h[2] = static_cast<char>(month);
  h[3] = static_cast<char>(day);
  putU32(h, 4, records);
  putU16(h, 8, static_cast<std::uint16_t>(dbf::HEADER_LENGTH));
  putU16(h, 10, static_cast<std::uint16_t>(DbfExportRecord::SIZE));
  h[29] = static_cast<char>(DRIVER_CP850);
  for (std::size_t c = 1; c < dbf::COLUMN_COUNT; ++c) {
    const std::size_t at = 32 * c;  // the first column's descriptor follows the 32 bytes above
    const dbf::ColumnSpec& spec = dbf::COLUMNS[c];
    std::memcpy(h.data() + at, spec.name, std::strlen(spec.name));
    h[at + 11] = spec.type;
    h[at + 16] = static_cast<char>(spec.length);
  }
  h[dbf::HEADER_LENGTH - 1] = '\r';
  return h;
}

namespace {

// HH:MM:SS of a stored time: its seconds are the last two characters of the field, so a
// time of four characters shows blanks after the second colon.
std::string withColons(std::string_view time) {
  return std::string(time.substr(0, 2)) + ":" + std::string(time.substr(2, 2)) + ":" + std::string(time.substr(4, 2));
}

DbfExportRecord exportRecord(const QsoRecord& q) {
  DbfExportRecord r;
  r.set(dbf::deletion, q.isDeleted() ? "*" : " ");
  for (const auto& [column, field] : std::initializer_list<std::pair<dbf::Column, qso::Field>>{
           {dbf::callsign, qso::callsign}, {dbf::name, qso::name}, {dbf::city, qso::qth}, {dbf::state, qso::state},
           {dbf::country, qso::country}, {dbf::sent, qso::reportSent}, {dbf::received, qso::reportRcvd},
           {dbf::date, qso::qsoDate}, {dbf::frequency, qso::frequency}, {dbf::mode, qso::mode}, {dbf::pwr, qso::power},
           {dbf::qslSent, qso::qslSent}, {dbf::qslRec, qso::qslRcvd}, {dbf::qslMgr, qso::qslVia},
           {dbf::cqZone, qso::cqZone}, {dbf::county, qso::county}, {dbf::iota, qso::iota}, {dbf::grid, qso::grid},
           {dbf::tenTen, qso::tenTen}, {dbf::wpx, qso::wpxPrefix}, {dbf::dxcc, qso::dxccPrefix},
           {dbf::track, qso::trackField}, {dbf::info, qso::infoField}, {dbf::operatorCall, qso::operatorCall}})
    r.set(column, LTRIM(q.raw(field)));
  r.set(dbf::timeOn, withColons(q.raw(qso::timeOn)));
  r.set(dbf::timeOff, withColons(q.raw(qso::timeOff)));
  return r;
}

}  // namespace

void EXPORTDBASE(const std::string& logbookPath, const std::string& targetPath) {
  // A logbook of the older layout is converted first, as opening it in the logbook would.
  if (!upgradeIfOldLayout(logbookPath)) return;
  SourceLogbook log;
  if (!log.open(logbookPath)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  const std::int64_t count = log.count();
  fs::makeWritable(targetPath);
  fs::TextFile out;
  if (!out.open(targetPath, fs::TextFile::Mode::Output)) {
    reportWriteProblem(targetPath, out.lastError());
    return;
  }
  DbfExportHeader header;
  const std::string date = SERIALTODATE(NOW());
  header.year = VALINT32(date.substr(0, 4));
  header.month = VALINT32(date.substr(4, 2));
  header.day = VALINT32(date.substr(6, 2));
  header.records = static_cast<std::uint32_t>(count);
  bool ok = out.put(header.write());
  std::int64_t deleted = 0;
  // Every field but the notes and the LoTW letters has a column. What the import reads
  // back of each record is held against the QSO, with the table's own columns.
  ExportedFields fields = ExportedFields::allBut({qso::Number::noteText, qso::Number::lotwSent, qso::Number::lotwRcvd});
  DbfTable table;
  std::string why;
  const std::string head = header.write();
  static_cast<void>(readDbfHeader(head, static_cast<std::int64_t>(head.size()), table, why));
  DbfDates dates;
  for (std::int64_t i = 1; i <= count && ok; ++i) {
    if ((i - 1) % PROGRESS_EVERY == 0) {
      PRINTAT("Entry =" + STR(i), 14, 34, 0);
      console::current().flush();
    }
    const QsoRecord qso = log.read(i);
    if (qso.isDeleted()) ++deleted;
    const std::string record = exportRecord(qso).write();
    readDbfRecord(table, record, dates);
    fields.add(qso, &pipeline.importRecord);
    ok = out.put(record);
  }
  ok = ok && out.put(std::string("\x1A\0", 2));
  if (!ok) out.discard();
  if (!ok || !out.close()) {
    reportWriteProblem(targetPath, out.lastError());
    return;
  }
  PRINTAT("Entry =" + STR(count), 14, 34, 0);
  run.summaryReport = " QSOs exported: " + NUMTEXT(count) +
                      (deleted > 0 ? ", of them deleted (marked \"*\"): " + NUMTEXT(deleted) : std::string()) +
                      fields.report();
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter
