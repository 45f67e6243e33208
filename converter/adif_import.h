// The ADIF import's reading of one record into the import record, for the import and
// for the tests and the fuzzer that drive it record by record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/adif.h"
#include "common/qso_record.h"
#include "converter/field_notes.h"

namespace zol::converter {

class TargetLogbook;

// What one run of the import works with and counts.
struct AdifImport {
  bool lotw = false;           // the file is a LoTW report
  // The file is this program's own export (its header names the program): its NOTES are
  // the QSOs' notes, its COMMENT the INFO field as it stands.
  bool ownFile = false;
  bool notepads = false;       // long comments and notes become notes
  std::string info;            // the INFO text typed for every QSO
  bool useDefaults = false;    // blank QSL letters take the defaults
  std::string defaultSent, defaultRcvd;
  std::string operatorFilter;  // LoTW: only the QSOs of this operator
  TargetLogbook* target = nullptr;  // where notes go (none: notes are numbered, not written)
  std::int32_t noteCounter = 0;     // the last note number used
  // Counts for the summary.
  std::int64_t read = 0, imported = 0, outsideRange = 0;
  std::int64_t noCall = 0, badDate = 0, otherOperator = 0;
  std::int64_t damaged = 0, cutShort = 0;
  // Values left out of written QSOs as not of their field's kind, by the field's name.
  std::vector<std::pair<std::string, std::int64_t>> leftOut;
  std::int64_t alreadyLogged = 0;  // imported QSOs the logbook appended to held already
  std::int64_t noTimeOn = 0;       // written QSOs whose record gives no TIME_ON
  ImportNotes notes;               // the fields of written QSOs cut to the logbook's room
  bool writeFailed = false;
};

// Why a record is not written. Damaged: a callsign or time of bytes that are no such text
// (a byte changed on the way); CutShort: the file ends inside one of the record's fields
// before its <EOR> (or its last record, without <EOR>, lacks a callsign or a date).
enum class AdifSkip { None, NoCall, BadDate, OtherOperator, Damaged, CutShort };

// What of a record is done in file order, after the record was built: the seconds of a
// time that has none (the run's counter), the default QSL letters counted, the note
// numbered and written.
struct AdifLater {
  std::optional<std::string> timeOn, timeOff;  // times still without their seconds
  bool timeOffIsOn = false;                    // the record has no end time: it is the start
  bool noTimeOn = false;                       // the record gives no start time
  bool defaultSent = false, defaultRcvd = false;
  std::vector<std::string> note;               // the lines of the QSO's note
  // The names of the fields whose values were left out as not of their kind (a zone
  // that is no number of a zone, a grid that is no locator, a byte that is no text).
  std::vector<std::string_view> leftOut;
  RecordNotes notes;  // the fields whose text was cut to the room the logbook has for it
};

// Fills pipeline.importRecord from one ADIF record (entity, WPX prefix and zone
// completed), leaving to `later` what must be done in file order; AdifSkip::None when the
// QSO is to be written. Touches nothing but this thread's pipeline state.
AdifSkip buildAdifRecord(const adif::Record& record, const AdifImport& import, AdifLater& later);
// Finishes a built record in file order: its times, its note written. False when the note
// could not be written (import.writeFailed).
bool finishAdifRecord(QsoRecord& qso, AdifLater& later, AdifImport& import);
// Both, on pipeline.importRecord.
AdifSkip readAdifRecord(const adif::Record& record, AdifImport& import);

}  // namespace zol::converter
