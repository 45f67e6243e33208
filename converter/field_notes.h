// What a conversion did to the fields of the QSOs it wrote, named in its closing box with
// the number of QSOs each time, so that no value is cut, changed or left out without a
// word: the notes of an import (texts longer than the logbook's fields, values its
// format's reading leaves out, times that are no time of the day), and those of an
// export (fields its format has no place for, and what its own import reads back of
// each QSO that is not what the logbook holds). A field is named as the field pickers
// name it, or, where no number names it (the time off, a contest QSO's serial sent and
// transmitter), by its caption (qso::caption).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/qso_record.h"

namespace zol::converter {

// A text of a file as a closing box shows it: plain characters, any other byte (a damaged
// file's) as "?", at most `room` of them.
std::string boxText(std::string_view text, std::size_t room = 16);

// ---- an import -------------------------------------------------------------------------

// The notes of the QSO an importer builds (pipeline.recordNotes).
struct RecordNotes {
  std::bitset<qso::FIELD_COUNT> cut;      // a text of the file longer than the field
  std::bitset<qso::FIELD_COUNT> leftOut;  // a value of the file the format's reading does not take
  std::bitset<qso::FIELD_COUNT> unheld;   // a text with characters the logbook cannot hold, kept with "?" for them
  bool timeOnMissing = false;             // the file gives no time on
  std::string timeOnText;                 // a time on that is no time of the day, as it stands
  std::string timeOffText;                // the same of the time off
};

// The notes of the QSOs a conversion wrote (pipeline.notes).
class ImportNotes {
 public:
  // A QSO written, with its notes.
  void add(const RecordNotes& notes, const QsoRecord& qso);
  // The lines of the closing box, each after a line break; empty when there is nothing.
  std::string report() const;
  // The QSOs whose file gave a time on that is no time of the day (not those it gave none).
  std::int64_t timesOnNotRead() const { return notRead_; }

 private:
  // By field number, then the fields no number names (qso::UNNUMBERED).
  static constexpr std::size_t SLOTS = qso::LAST_NUMBER + 1 + qso::UNNUMBERED.size();
  std::array<std::int64_t, SLOTS> cut_{};
  std::array<std::int64_t, SLOTS> leftOut_{};
  std::array<std::int64_t, SLOTS> unheld_{};
  std::int64_t noTimeOn_ = 0;
  std::int64_t notRead_ = 0;
  std::int64_t badTimeOff_ = 0;
  std::string firstNoTimeOn_, firstBadTimeOff_;
};

// ---- an export -------------------------------------------------------------------------

class ExportedFields {
 public:
  // The fields, by the numbers that name them to the user (qso::Number), that the
  // format carries; more may be added with carry().
  explicit ExportedFields(std::initializer_list<qso::Number> carried = {});
  // A format that carries every numbered field and the time off but those named; the
  // contest fields only when carry() adds them.
  static ExportedFields allBut(std::initializer_list<qso::Number> notCarried);
  void carry(qso::Number n) { carried_[static_cast<std::size_t>(n)] = true; }
  // The field numbered by the record field it keeps first (qsoDate: DATE/TIME), or one
  // that no number names (the time off, the serial sent, the transmitter).
  void carry(qso::Field field);

  // A QSO written to the file, and what the format's own import reads back of what was
  // written (nullptr: it would not read it as a QSO at all). Each field the QSO fills
  // that the format does not carry is counted (a note when the QSO has one, a LoTW letter
  // that is not "N", a serial sent or transmitter that is not blank); each field it
  // carries that comes back cut, or otherwise not as it was, is counted as such, the
  // fields no number names among them. `noteKept` says whether the file
  // took the QSO's note along, for a format that carries notes.
  void add(const QsoRecord& qso, const QsoRecord* readBack, bool noteKept = true);
  // A QSO written to the file whose field `n` holds a value the format has no form for:
  // the file carries the field, but not this value as it stands.
  void noFormFor(qso::Number n) { ++noForm_[static_cast<std::size_t>(n)]; }
  // The same of a field no number names.
  void noFormFor(qso::Field field);
  // The lines of the closing box, each after a line break: the fields the file has no
  // place for, those it cut, those that come back otherwise, and the QSOs that would not
  // come back at all, each field with the number of QSOs; empty when there is nothing.
  std::string report() const;

 private:
  // By field number, then the fields no number names (qso::UNNUMBERED).
  static constexpr std::size_t SLOTS = qso::LAST_NUMBER + 1 + qso::UNNUMBERED.size();
  std::array<bool, SLOTS> carried_{};
  std::array<std::int64_t, SLOTS> notCarried_{};
  std::array<std::int64_t, SLOTS> cut_{};
  std::array<std::int64_t, SLOTS> changed_{};
  std::array<std::int64_t, SLOTS> noForm_{};
  std::int64_t notReadBack_ = 0;
};

}  // namespace zol::converter
