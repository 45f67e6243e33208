// dBASE III and IV tables (.DBF): the import reads any table whose column names look like
// logbook fields, the export writes a logbook as a table of fixed columns.
//
// The reading of a table is split from the files so that the tests and the fuzzer can
// drive it: the header gives the columns and the logbook field each one feeds, and one
// record at a time is turned into the import record (pipeline.importRecord).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_record.h"

namespace zol::converter {

// A dBASE table into a logbook, after the `existingCount` QSOs it holds.
void IMPORTDBASE(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
// A logbook as a dBASE III table of 26 character columns and one date column.
void EXPORTDBASE(const std::string& logbookPath, const std::string& targetPath);

// ---- reading a table ------------------------------------------------------------------

// What a column may stand for: the 25 logbook fields, then the parts of a date and time
// and the band that some tables keep in columns of their own, and the operator's call
// that the export writes.
enum DbfField : std::uint8_t {
  F_CALLSIGN, F_DATE, F_TIME_ON, F_TIME_OFF, F_QTH, F_STATE, F_NAME, F_QSL_SENT, F_QSL_RCVD, F_MODE,
  F_FREQUENCY, F_POWER, F_REPORT_SENT, F_REPORT_RCVD, F_QSL_VIA, F_TRACK, F_INFO, F_IOTA, F_COUNTY, F_GRID,
  F_TEN_TEN, F_CQ_ZONE, F_WPX, F_DXCC, F_COUNTRY, F_MONTH, F_DAY, F_YEAR, F_HOUR, F_MINUTE, F_BAND,
  F_OPERATOR, DBF_FIELD_COUNT
};

struct DbfColumn {
  std::string name;        // as matched: the first 9 characters, up to the first blank
  std::size_t offset = 0;  // in the record (the deletion flag is byte 0)
  std::size_t length = 0;
};

struct DbfTable {
  std::size_t headerLength = 0;
  std::size_t recordSize = 1;  // the deletion flag and the columns
  std::vector<DbfColumn> columns;
  // The column of each field; -1 for none.
  std::array<int, DBF_FIELD_COUNT> columnOf{};
  // The records the header declares, and those the file holds (the last one may be cut
  // short; its missing part reads blank).
  std::int64_t declaredRecords = 0;
  std::int64_t records = 0;
  bool lastRecordCut = false;
  // The code page its texts are written in, by the language driver of its header; 0
  // when it names none (the texts are taken as they stand).
  int codePage = 0;
};

// The first byte of a table: the versions of dBASE III, IV and V and of the programs that
// write their tables, with and without memo files.
bool isDbfVersion(unsigned char version);
// Reads the header of a table from the file's first bytes (at least its header, when the
// file has one) and the file's size. False, with the reason in the program's words,
// when the header cannot be that of a table this file holds.
bool readDbfHeader(std::string_view head, std::int64_t fileSize, DbfTable& table, std::string& why);

// The date of the last record that had one, for the records whose date is empty.
struct DbfDates {
  std::string lastDate;
};

// Fills pipeline.importRecord from one record of the table (a shorter image reads blank
// where it ends).
void readDbfRecord(const DbfTable& table, std::string_view record, DbfDates& dates);

// ---- the table the export writes -----------------------------------------------------

namespace dbf {
// The columns of the exported table, after the deletion flag.
enum Column : std::uint8_t {
  deletion, callsign, name, city, state, country, sent, received, date, timeOn, timeOff, frequency, mode,
  pwr, qslSent, qslRec, qslMgr, cqZone, county, iota, grid, tenTen, wpx, dxcc, track, info, operatorCall,
  COLUMN_COUNT
};
struct ColumnSpec {
  const char* name;
  char type;
  std::uint8_t length;
};
inline constexpr std::array<ColumnSpec, COLUMN_COUNT> COLUMNS = {{
    {"", ' ', 1},           {"CALLSIGN", 'C', 12}, {"NAME", 'C', 25},    {"CITY", 'C', 25},
    {"STATE", 'C', 5},      {"COUNTRY", 'C', 24},  {"SENT", 'C', 10},    {"RECEIVED", 'C', 10},
    {"DATE", 'D', 8},       {"TIME_ON", 'C', 8},   {"TIME_OFF", 'C', 8}, {"FREQUENCY", 'C', 9},
    {"MODE", 'C', 4},       {"PWR", 'C', 4},       {"QSLSENT", 'C', 1},  {"QSLREC", 'C', 1},
    {"QSLMGR", 'C', 15},    {"CQZONE", 'C', 5},    {"COUNTY", 'C', 20},  {"IOTA", 'C', 6},
    {"GRID", 'C', 6},       {"TENTEN", 'C', 6},    {"WPX", 'C', 4},      {"DXCC", 'C', 8},
    {"TRACK", 'C', 12},     {"INFO", 'C', 36},     {"OPERATOR", 'C', 9}}};
inline constexpr std::array<FieldLayout, COLUMN_COUNT> LAYOUT = [] {
  std::array<FieldLayout, COLUMN_COUNT> layout{};
  std::uint16_t at = 0;
  for (std::size_t i = 0; i < COLUMN_COUNT; ++i) {
    layout[i] = {at, COLUMNS[i].length};
    at = static_cast<std::uint16_t>(at + COLUMNS[i].length);
  }
  return layout;
}();
inline constexpr std::size_t HEADER_LENGTH = 32 + 32 * (COLUMN_COUNT - 1) + 1;  // 865
}  // namespace dbf

// One record of the exported table: the deletion flag ("*" for a deleted QSO), then the
// columns left-aligned and blank-padded.
class DbfExportRecord : public FixedRecord<282, dbf::Column, dbf::LAYOUT, RecordEnd::None> {};

// The header of the exported table: version 3, the date of the export, the number of
// records, the lengths, the language driver of code page 850 (the logbook's texts as
// they stand), the column descriptors and the mark that ends them.
struct DbfExportHeader {
  int year = 0;  // four digits; the file keeps it counted from 1900
  int month = 0;
  int day = 0;
  std::uint32_t records = 0;
  std::string write() const;
};

}  // namespace zol::converter
