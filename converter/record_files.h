// The log files of three other logging programs whose QSOs are records of fixed size with
// fields at fixed byte offsets: HAMRAD (128-byte records), HyperLog (256-byte records)
// and LOGIC (a dBASE III table). Each importer keeps the records that hold a QSO and
// appends one logbook QSO per record; none looks up entities, prefixes or zones.
#pragma once

#include <cstdint>
#include <string>

#include "common/fixed_record.h"
#include "converter/record_import.h"

namespace zol::converter {

// ---- HAMRAD -------------------------------------------------------------------------

namespace hamrad {
enum Field : std::uint8_t {
  callsign, name, frequency, mode, date, time, reportSent, reportRcvd, track, cityState, FIELD_COUNT
};
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {
    {{0, 12}, {12, 12}, {24, 8}, {32, 4}, {36, 8}, {44, 4}, {48, 3}, {51, 3}, {54, 6}, {78, 18}}};
}  // namespace hamrad
class HamradRecord : public FixedRecord<128, hamrad::Field, hamrad::LAYOUT, RecordEnd::None> {
 public:
  static HamradRecord read(std::string_view bytes) {
    HamradRecord r;
    r.load(bytes);
    return r;
  }
};

// ---- HyperLog -----------------------------------------------------------------------

namespace hyperlog {
enum Field : std::uint8_t {
  inUse, date, time, callsign, reportSent, reportRcvd, frequency, mode, power, name, addressA, comment, addressB,
  qslSent, qslRcvd, FIELD_COUNT
};
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {
    {{0, 4}, {5, 6}, {12, 4}, {17, 11}, {29, 3}, {33, 3}, {41, 6}, {48, 3}, {52, 4}, {57, 20}, {78, 30}, {109, 30},
     {141, 60}, {202, 1}, {204, 1}}};
}  // namespace hyperlog
class HyperlogRecord : public FixedRecord<256, hyperlog::Field, hyperlog::LAYOUT, RecordEnd::None> {
 public:
  static HyperlogRecord read(std::string_view bytes) {
    HyperlogRecord r;
    r.load(bytes);
    return r;
  }
};

// ---- LOGIC --------------------------------------------------------------------------

namespace logichead {
enum Field : std::uint8_t { recordCount, headerLength, recordLength, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{{4, 4}, {8, 2}, {10, 2}}};
}  // namespace logichead
// The dBASE III header of a LOGIC table, as far as it is read.
class LogicHeader : public FixedRecord<12, logichead::Field, logichead::LAYOUT, RecordEnd::None> {
 public:
  static LogicHeader read(std::string_view bytes) {
    LogicHeader h;
    h.load(bytes);
    return h;
  }
  std::uint32_t number(logichead::Field f) const { return littleEndian(raw(f)); }
};

namespace logic {
enum Field : std::uint8_t {
  deletionFlag, callsign, date, time, reportSent, reportRcvd, name, city, mode, frequency, band, state, countryCode,
  qslSent, qslRcvd, comment, power, track, FIELD_COUNT
};
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {
    {{0, 1}, {1, 12}, {13, 8}, {21, 6}, {33, 3}, {36, 3}, {39, 16}, {55, 16}, {71, 4}, {75, 7}, {82, 5}, {87, 2},
     {89, 5}, {94, 1}, {95, 1}, {96, 80}, {205, 4}, {209, 10}}};
}  // namespace logic
// The first 225 bytes of a LOGIC table's record (blank beyond a shorter record).
class LogicRecord : public FixedRecord<225, logic::Field, logic::LAYOUT, RecordEnd::None> {
 public:
  static LogicRecord read(std::string_view bytes) {
    LogicRecord r;
    r.load(bytes);
    return r;
  }
};

// Where a LOGIC table's records stand, by its header, and how many of them the file holds.
struct LogicTable {
  std::int64_t headerLength = 0, recordLength = 0;
  std::int64_t declared = 0;  // records the header declares
  std::int64_t whole = 0;     // whole records the file holds after the header
  std::int64_t records = 0;   // the records read: the fewer of the two
};
// The table of an open source; `refused` tells why a header that does not fit the file
// (too short, no record length, a header longer than the file) cannot be read.
LogicTable logicTable(const fs::RandomFile& source, std::string& refused);

// ---- the importers ------------------------------------------------------------------

void IMPORTHAMRAD(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
void IMPORTHYPERLOG(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
void IMPORTLOGIC(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);

// Their readings without the summary: each QSO is built in pipeline.importRecord and
// handed to `sink`; false when the sink refused one. A reading that cannot start (a
// LOGIC header that does not fit the file) sets `refused` to the reason and reads nothing.
bool readHamrad(const fs::RandomFile& source, ImportTally& tally, const QsoSink& sink);
bool readHyperlog(const fs::RandomFile& source, ImportTally& tally, const QsoSink& sink);
bool readLogic(const fs::RandomFile& source, ImportTally& tally, const QsoSink& sink, std::string& refused);

}  // namespace zol::converter
