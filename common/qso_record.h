// The QSO record: one contact as a fixed 292-byte text record ending in CR LF, the one
// record format of every logbook. The record keeps its byte image, so that a field
// nobody reads (the reserved byte 133, a deleted QSO's data) survives a round trip;
// every field is reached by name through the one layout table below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fixed_record.h"

namespace zol {

namespace qso {
// The fields of a QsoRecord, in the order they stand in the record.
enum Field : std::uint8_t {
  qsoDate, timeOn, timeOff, callsign, name, qth, state, dxccPrefix, country, iota, grid, cqZone,
  reserved, lotwSent, lotwRcvd, county, tenTen, wpxPrefix, reportSent, reportRcvd, frequency,
  mode, power, qslSent, qslRcvd, qslVia, infoField, trackField, noteNumber, modeExt,
  operatorCall, serialSent, transmitterId, deletedMark, recordEnd, FIELD_COUNT
};

// Offset and width of each field, indexed by Field.
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{
    {0, 8},   {8, 6},   {14, 6},  {20, 12}, {32, 25}, {57, 25},  {82, 5},   {87, 8},   {95, 24},
    {119, 6}, {125, 6}, {131, 2}, {133, 1}, {134, 1}, {135, 1},  {136, 20}, {156, 6},  {162, 4},
    {166, 10}, {176, 10}, {186, 9}, {195, 4}, {199, 4}, {203, 1}, {204, 1}, {205, 15}, {220, 36},
    {256, 12}, {268, 6}, {274, 1}, {275, 9}, {284, 4}, {288, 1}, {289, 1}, {290, 2}}};

constexpr std::uint16_t width(Field f) { return LAYOUT[f].width; }

// The numbers 1 to 27 by which search, search-and-replace, sort, unique lists and the
// field pickers name a logbook field (their captions come from XFIELD).
enum class Number : std::uint8_t {
  callsign = 1, name, dateTime, frequency, mode, power, reportSent, reportRcvd, qth, state,
  country, qslSent, qslRcvd, qslVia, trackField, infoField, noteText, tenTen, county, grid,
  iota, wpxPrefix, cqZone, operatorCall, dxccPrefix, lotwSent, lotwRcvd
};
constexpr int FIRST_NUMBER = 1;
constexpr int LAST_NUMBER = 27;

// Where a numbered field lives: one record field, or two read as one (date and time on,
// mode and its fifth character); the note text lives in the notes file, not the record.
struct NumberedField {
  Field field = FIELD_COUNT;
  Field second = FIELD_COUNT;  // FIELD_COUNT when the number names one field
  bool noteText = false;
};
inline constexpr std::array<NumberedField, LAST_NUMBER + 1> NUMBERED = {{
    {},
    {callsign}, {name}, {qsoDate, timeOn}, {frequency}, {mode, modeExt}, {power},
    {reportSent}, {reportRcvd}, {qth}, {state}, {country}, {qslSent}, {qslRcvd}, {qslVia},
    {trackField}, {infoField}, {FIELD_COUNT, FIELD_COUNT, true}, {tenTen}, {county}, {grid},
    {iota}, {wpxPrefix}, {cqZone}, {operatorCall}, {dxccPrefix}, {lotwSent}, {lotwRcvd}}};

// The fields of number `n`; nothing for a number outside 1 to 27.
constexpr const NumberedField* numberedField(int n) {
  return n >= FIRST_NUMBER && n <= LAST_NUMBER ? &NUMBERED[static_cast<std::size_t>(n)] : nullptr;
}
constexpr const NumberedField& numberedField(Number n) { return NUMBERED[static_cast<std::size_t>(n)]; }

// The fields of a user's value that no number names: the time off, and a contest QSO's
// serial number sent and transmitter.
inline constexpr std::array<Field, 3> UNNUMBERED = {timeOff, serialSent, transmitterId};
// How a closing box names one of them (as XFIELD names a numbered one); empty for another.
constexpr const char* caption(Field f) {
  switch (f) {
    case timeOff: return "TIME OFF";
    case serialSent: return "SERIAL SENT";
    case transmitterId: return "XMTR ID";
    default: return "";
  }
}
}  // namespace qso

class QsoRecord : public FixedRecord<292, qso::Field, qso::LAYOUT> {
 public:
  // Takes a record image of SIZE bytes; a shorter text is padded with blanks.
  static QsoRecord read(std::string_view bytes) {
    QsoRecord r;
    r.load(bytes);
    return r;
  }
  static bool isDeletedImage(std::string_view image) { return fieldOf(image, qso::deletedMark) == "*"; }

  // Mode and its fifth character, trimmed (up to five characters).
  std::string fullMode() const;
  // Stores a mode of up to five characters into mode and modeExt.
  void setFullMode(std::string_view fullMode);
  bool isDeleted() const { return image_[qso::LAYOUT[qso::deletedMark].offset] == '*'; }
  void setDeleted(bool deleted);
  // Number of the QSO's note; 0 when it has none ("0", blank or negative).
  std::int32_t noteRecordNumber() const;

  bool operator==(const QsoRecord& other) const = default;
};

namespace note {
enum Field : std::uint8_t { line1, line2, line3, line4, line5, line6, text, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {
    {{0, 80}, {80, 80}, {160, 80}, {240, 80}, {320, 80}, {400, 80}, {0, 480}}};
}  // namespace note

// A note: six lines of 80 characters laid end to end, space-padded, no line ends.
class NoteRecord : public FixedRecord<480, note::Field, note::LAYOUT, RecordEnd::None> {
 public:
  static constexpr std::size_t LINES = 6;
  static constexpr std::size_t LINE_WIDTH = 80;

  static NoteRecord read(std::string_view bytes) {
    NoteRecord r;
    r.load(bytes);
    return r;
  }

  // Line 1 to 6 as stored (80 characters); nothing for another number.
  std::string_view line(std::size_t lineNumber) const;
  void setLine(std::size_t lineNumber, std::string_view text);
  // All 480 characters.
  std::string_view text() const { return raw(note::text); }
  void setText(std::string_view text) { set(note::text, text); }

  bool operator==(const NoteRecord& other) const = default;
};

}  // namespace zol
