// Logbooks of the older 166-byte record layout: the record, and the conversion of such a
// logbook into QsoRecords. The old layout has no fields for the QSL manager, county,
// grid, IOTA reference or Ten-Ten number; operators kept them in the comment or the
// special field, named by the logbook's two field labels, and the conversion routes
// them into their own fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_record.h"
#include "common/qso_record.h"

namespace zol::logbook {

namespace oldqso {
enum Field : std::uint8_t {
  callsign, name, qth, state, country, reportSent, reportRcvd, dateTime, timeOffSerial, band, mode,
  power, qsl, comment, special, noteNumber, FIELD_COUNT
};
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{
    {0, 12}, {12, 10}, {22, 15}, {37, 3}, {40, 20}, {60, 10}, {70, 10}, {80, 8}, {88, 8}, {96, 9},
    {105, 4}, {109, 4}, {113, 1}, {114, 36}, {150, 12}, {162, 4}}};
}  // namespace oldqso

// One QSO of the old layout: text fields space-padded, the two times 8-byte IEEE doubles
// (day serials, the fraction the time of day), the note number a 32-bit little-endian
// integer; no record end.
class OldQsoRecord : public FixedRecord<166, oldqso::Field, oldqso::LAYOUT, RecordEnd::None> {
 public:
  static OldQsoRecord read(std::string_view bytes) {
    OldQsoRecord r;
    r.load(bytes);
    return r;
  }
  double serial(oldqso::Field field) const;  // dateTime or timeOffSerial
  void setSerial(oldqso::Field field, double value);
  std::int32_t noteNumber() const;
  void setNoteNumber(std::int32_t value);
};

// The routing of the old comment and special fields, as the field labels name them
// (case-sensitive words anywhere in the label; of the TRACK label the first word of
// QSL/MGR/VIA, COUNTY, 10/TEN, GRID, IOTA decides).
struct OldLabelRouting {
  enum class Special { Track, QslVia, County, TenTen, Grid, Iota };
  Special special = Special::Track;
  bool commentTenTen = false;
  bool commentCounty = false;
  bool commentIota = false;
  bool commentGrid = false;
  bool anyComment() const { return commentTenTen || commentCounty || commentIota || commentGrid; }
};
OldLabelRouting oldLabelRouting(const std::string& trackLabel, const std::string& infoLabel);

// The frequency of an old band text ("75" gives "3.5"); any other text is kept.
std::string oldBandFrequency(std::string_view band);

// A Maidenhead locator of 4 or 6 characters ("FN42", "JO62qm"), in either case.
bool isMaidenheadGrid(std::string_view text);

// Whether a day serial is a date from 1900 to 2099: old logbooks hold nothing else, and a
// file whose numbers fall outside is something other than an old logbook.
bool isOldLayoutSerial(double serial);
// Whether a file image reads as an old-layout logbook: whole records, most of them with a
// date serial of 1900 to 2099 (a QSO whose date was damaged or never typed is still
// converted, with the date its serial gives). A QSO whose date was never typed (a day of
// 0, with or without the times typed) counts for neither side.
bool readsAsOldLayout(std::string_view image);

// The QsoRecord of one old QSO (the entity, zone and WPX prefix of its callsign looked
// up, the LoTW flags set as a load would), for the operator `operatorCall`.
QsoRecord convertOldQso(const OldQsoRecord& old, const OldLabelRouting& routing, const std::string& operatorCall);

enum class OldLogConversion {
  Converted,   // `path` now holds the QsoRecords, the old file is kept as <base>.BAK
  NotOldLayout,  // the file does not read as an old logbook (or holds no record that
                 // converts to a QSO); nothing was changed
  Failed       // the copy or the new file could not be written; nothing was changed
};
// Converts the old-layout logbook `path` (ending ".LOG"): the old file is copied to
// <base>.BAK first, then the new logbook is written whole and put in its place, so that
// until then the old file stays as it was. `error` tells why a conversion failed.
// A record whose QSO the logbook would refuse (readsAsQso: a callsign, date or time that
// is not text) is left out, so that the new logbook opens; `leftOut`, when given,
// receives the numbers (1-based) of those old records.
OldLogConversion convertOldLogFile(const std::string& path, std::string& error,
                                   std::vector<std::int64_t>* leftOut = nullptr);
// What the box says of the old records of `path` a conversion left out (`leftOut`, as
// convertOldLogFile gave them); empty when there are none.
std::string oldRecordsLeftOut(const std::string& path, const std::vector<std::int64_t>& leftOut);

}  // namespace zol::logbook
