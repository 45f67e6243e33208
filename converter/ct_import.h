// The binary contest logs (".BIN") of the CT contest program into a logbook. The layout
// changed between CT's versions: files below version 8 hold 37-byte QSO records from
// byte 399 (IMPORTCTOLD); versions 8 to below 11 hold 50-byte records (64 from version
// 10) from byte 1025 (4097 from version 9), read by IMPORTCT after five questions about
// the contest. Later versions are refused.
#pragma once

#include <cstdint>
#include <string>

#include "common/fixed_record.h"
#include "converter/record_import.h"
#include "converter/state.h"

namespace zol::converter {

// ---- the file's layout --------------------------------------------------------------

namespace cthead {
enum Field : std::uint8_t { version, operatorCall, contestKind, contestMode, ownGrid, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{{35, 4}, {48, 10}, {162, 4}, {167, 4}, {726, 4}}};
}  // namespace cthead
// The header of a CT file as far as it is read (zero bytes where the file is shorter).
class CtHeader : public FixedRecord<730, cthead::Field, cthead::LAYOUT, RecordEnd::None> {
 public:
  static CtHeader read(std::string_view bytes);
};

namespace ctold {
enum Field : std::uint8_t { serialRcvd, frequency, flaggedFrequency, time, flags, band, callsign, exchange, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {
    {{0, 2}, {2, 4}, {6, 4}, {10, 4}, {14, 1}, {15, 1}, {16, 12}, {29, 7}}};
}  // namespace ctold
// A QSO of a file below version 8.
class CtOldRecord : public FixedRecord<37, ctold::Field, ctold::LAYOUT, RecordEnd::None> {
 public:
  static constexpr std::int64_t FIRST = 399;
  static CtOldRecord read(std::string_view bytes);
  std::uint32_t number(ctold::Field f) const { return littleEndian(raw(f)); }
};

namespace ctnew {
enum Field : std::uint8_t {
  callsign, exchange, band, modeCode, frequencySelector, serialRcvd, serialSent, frequency, otherFrequency, time,
  FIELD_COUNT
};
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {
    {{0, 16}, {16, 8}, {24, 1}, {25, 1}, {26, 1}, {28, 2}, {30, 2}, {34, 4}, {38, 4}, {42, 4}}};
}  // namespace ctnew
// A QSO of versions 8 to below 11: 50 bytes, or 64 from version 10 (the same fields).
class CtRecord : public FixedRecord<64, ctnew::Field, ctnew::LAYOUT, RecordEnd::None> {
 public:
  static CtRecord read(std::string_view bytes);
  std::uint32_t number(ctnew::Field f) const { return littleEndian(raw(f)); }
  // Where the first record stands and how long the records are, by the file's version.
  static std::int64_t firstPosition(float version) { return version < 9.0F ? 1025 : 4097; }
  static std::size_t size(float version) { return version < 10.0F ? 50 : 64; }
};

// ---- the importers ------------------------------------------------------------------

// The frame's F1 for a CT file: reads the version and the operator; below 8 (also no
// version at all) runs IMPORTCTOLD, 8 to below 11 asks the questions and runs IMPORTCT, 11 and later is
// refused with the frame's box.
void importCtLog(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
// The version (the number of the 4 characters at byte 36; 0 for anything but a positive
// number) and the operator (the 10 characters at 49, zero bytes as blanks).
float ctVersion(const CtHeader& header);
// Whether IMPORTCT reads this version, and whether IMPORTCTOLD does.
inline bool ctNewLayout(float version) { return version >= 8.0F && version < 11.0F; }

void IMPORTCTOLD(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
void IMPORTCT(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount, bool warc);

// The frequency text of a CT band code: the Field Day columns (by ct.fieldDay and
// ct.version), then the VHF flag, then the all-bands flag; "??" for an unknown code.
void CTBANDFREQ(int bandCode, std::string& result, bool vhf, bool allBands);

// The readings of the two importers, record by record, without the screen: each QSO is
// built in pipeline.importRecord and handed to `sink`; a record without a callsign
// (isCallsignText) is skipped and counted in the tally. False when the sink refused one.
bool readCtOld(const fs::RandomFile& source, ImportTally& tally, const QsoSink& sink);
bool readCt(const fs::RandomFile& source, ImportTally& tally, const QsoSink& sink);

}  // namespace zol::converter
