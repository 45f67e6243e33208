// The import field pipeline: the steps every importer passes its awkward fields through
// before the import record (pipeline.importRecord) is written. Dates of many layouts to
// YYYYMMDD, times to HHMMSS with made-up seconds, band names to a default frequency, the
// DXCC entity of a callsign (PREFIX.LIB), its WPX prefix, the CQ zone of a state
// (STATES.LIB), a contest section to its state, and small text helpers.
//
// The reference libraries are read through the logbook's loaders once per conversion
// (at the first look-up after the frame's reset request) and kept in memory.
#pragma once

#include <string>
#include <string_view>

#include "common/qso_record.h"

namespace zol::converter {

// Reads the reference libraries of the look-ups below, unless this conversion has.
void loadLibraries();

// Starts the import record of a new QSO: blank, and without notes.
QsoRecord& newImportRecord();
// Stores a text of the file into a field of the import record; a text longer than the
// field is cut to it, and the record's notes keep that for the closing box.
void putText(qso::Field field, std::string_view text);
// Notes that the format's reading does not take a value the file gives for a field.
void noteLeftOut(qso::Field field);
// The QSO was written into the logbook: its notes count among the conversion's, which the
// summary box tells.
void keepRecordNotes(const QsoRecord& written);

// YYYYMMDD from `dateText` (right-trimmed in place) by pipeline.dateFormat:
// 1 MM/DD/YY, 2 DD/MM/YY, 3 DD-MON-YY, 4 YY/MM/DD, 5 YYYY/MM/DD, 6 MM/DD/YYYY, 7 DD/MM/YYYY
// (any separators). A two-digit year above "30" is 19YY, else 20YY; an unknown month
// name gives an empty month.
void NORMALIZEDATE(std::string& dateText, std::string& result);
// Trims the time; one shorter than six characters gets seconds from the run's counter
// (00 for the first short time of a conversion, then 01, 02 ... wrapping after 59).
void NORMALIZETIME(std::string& timeText);
// Whether NORMALIZETIME gives the time seconds from the run's counter (it is shorter than
// six characters once trimmed).
bool timeNeedsSeconds(std::string_view timeText);
// The default frequency in MHz of a band name ("20M" gives "14.0", "70CM" "432."); any
// other text comes back as it is (a frequency passes through). `bandText` is trimmed,
// upper-cased and cut before its "M" in place.
void BANDTOFREQ(std::string& bandText, std::string& result);
// The DXCC entity key, entity name and zone text of a callsign on the import record's
// date (its country chooses among the entities of a shared prefix); all blank when the
// library has none.
void FINDPREFIX(std::string& callsign, std::string& entityKey, std::string& entityName, std::string& zoneText);
// The WPX prefix of a callsign (N0CALL gives N0, DL/N0CALL DL, N0CALL/4 N4); may be empty.
void WPXFROMCALL(const std::string& callsign, std::string& prefix);
// The import record's CQ zone from the STATES.LIB entry whose code the state text holds.
void ZONEFROMSTATE(const std::string& stateText);
// The state of a contest section (EMA gives MA, SCV CA); `sectionText` is trimmed in
// place; empty when no state follows from it.
void SECTIONTOSTATE(std::string& sectionText, std::string& state);
// Every character below 32 becomes a blank, in place; returns the text.
std::string BLANKCONTROLCHARS(std::string& text);
// HH:MM, or HH:MM:SS for a time of six characters or more.
void TIMEWITHCOLONS(const std::string& timeText, std::string& result);
// The text with every point after its first removed.
std::string SINGLEPOINT(const std::string& frequency);

// Whether STATES.LIB holds the states of the QSO's country (its DXCC prefix): the United
// States and Canada. A state of any other country gives no zone.
bool statesOfCountry(const QsoRecord& q);

// The look-ups every importer that completes entity data runs on the finished import
// record: the entity (DXCC prefix, country, CQ zone, each where blank), the WPX prefix
// where blank, and, for a QSO of the United States or Canada whose file named no zone,
// the CQ zone of a two-letter state.
void completeEntity();

}  // namespace zol::converter
