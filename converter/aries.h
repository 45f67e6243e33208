// ARIES-2 logbooks: files of fixed 177-byte records, read into a logbook and written
// from one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fixed_record.h"

namespace zol::converter {

// An ARIES-2 logbook into a logbook, after the `existingCount` QSOs it holds; comments
// too long for the INFO field become notes.
void IMPORTARIES(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
// A logbook as an ARIES-2 logbook (`existingCount` is 0 for this target).
void EXPORTARIES(const std::string& logbookPath, const std::string& targetPath, std::int32_t existingCount);

namespace aries {
enum Field : std::uint8_t {
  callsign, name, qth, stateOrCountry, reportSent, reportRcvd, timeOn, timeOff, date, frequency, mode, power,
  qslRcvd, comment, FIELD_COUNT
};
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{
    {0, 11}, {11, 10}, {21, 20}, {41, 20}, {61, 5}, {66, 5}, {71, 5}, {76, 5}, {81, 8}, {89, 9}, {98, 4},
    {102, 4}, {106, 1}, {107, 70}}};
}  // namespace aries

// One ARIES-2 QSO: texts left-aligned and blank-padded, times HH:MM, the date MM-DD-YY,
// no record end.
class AriesRecord : public FixedRecord<177, aries::Field, aries::LAYOUT, RecordEnd::None> {
 public:
  // Takes a record image; zero bytes read as blanks.
  static AriesRecord read(std::string_view bytes);
};

// Fills pipeline.importRecord from one ARIES-2 QSO; the comment comes back right-trimmed
// (the INFO field holds it when it has 36 characters or fewer).
void readAriesRecord(const AriesRecord& record, std::string& comment);

}  // namespace zol::converter
