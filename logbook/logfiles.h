// The logbook files: choosing, opening, loading, reading and saving QSOs, merging,
// renaming, deleting a range, and the names of the logbook's award files.
//
// The open logbook is file number 1 (292-byte QsoRecords), its notes file number 9
// (480-byte NoteRecords). Every record write goes in place and is flushed at once; a
// whole-file rewrite (merge, note compaction) replaces the file crash-safely.
#pragma once

#include <cstdint>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/qso_record.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"

namespace zol::logbook {

// ---- Opening and choosing a logbook -------------------------------------------------

// TrackLabel and InfoLabel from the logbook's .TRK file ("TRACK" and "INFO" without one),
// each line as it stands: the words in it route fields (the old-layout conversion, a
// rig's name into TRACK, the ADIF export).
void READTRACKLABELS();
// The labels as the logging screen shows them, cut to the room of their line: label and
// value (TRACK 12 wide, INFO 36) end at column 50, before the IOTA and TEN-TEN fields.
inline constexpr std::size_t TRACK_LABEL_ROOM = 35;
inline constexpr std::size_t INFO_LABEL_ROOM = 11;
std::string trackCaption();
std::string infoCaption();
// (Re)opens LogFolder + LogName + ".LOG" as file 1 and the notes file as file 9, after
// checking the date of QSO 1 and that the file holds whole QSO records. A file of the
// old 166-byte layout is converted first; any other file is refused and the operator
// chooses another logbook.
void OPENLOGBOOK();
// A logbook whose last QSO record was cut short (a write stopped half way, by a kill or a
// full disk): its whole records read as QSOs, and fewer than 292 bytes follow them.
struct PartialRecord {
  bool found = false;          // the file ends so
  bool cut = false;            // the bytes were kept aside and the file cut to its whole records
  std::int64_t bytes = 0;      // the bytes of the partial record
  std::int64_t wholeRecords = 0;
  std::string keptIn;          // the file beside the logbook that holds them
  std::string error;           // why they could not be kept aside or cut off
  // What was done, for the operator.
  std::string report(const std::string& logbookName) const;
};
// Finds such a partial record at the end of an open logbook file (records of 292 bytes)
// and, when there is one, keeps its bytes in a new file beside the logbook (its name
// with ".TAIL", or ".TAIL2" and on when that is taken) before it cuts them off. A file
// that does not end so, or that is no logbook, is left as it is (found false).
PartialRecord cutPartialRecord(fs::RandomFile& file);
// The same for a logbook that is not open.
PartialRecord cutPartialRecord(const std::string& path);
// Whether a record image holds a QSO: a date of eight digits where the date stands, or
// the record end where it ends, and plain text in its date, time and callsign. A file
// with a record that does not is no logbook.
bool readsAsQso(std::string_view image);
// Brings a QSO to the form a logbook holds it in, as a load repairs an older record: the
// CR LF record end, LoTW flags of "Y" or "N" ("Y" where the QSL letter is "L"), renamed
// entity keys. True when it changed. A program that writes QSOs into a logbook writes
// them so, and the next load finds nothing to repair.
bool repairRecord(QsoRecord& rec);
// A change made to a logbook's files as one (fs::moveTogether: a new logbook with its
// notes, a rename, a restore) has its journal at fs::moveJournalPath of the logbook (a
// rename's award files, one of that name in the award folder), and every opening of a
// logbook settles such a change first. This settles one that a killed
// program left for the logbook at `logbookPath`; false, with the reason, when it could
// not be (the logbook is then not to be read). A rename or delete taken back is added to
// `told`, for the operator, and so are the logbook's files that a deletion killed part
// way left on their way to the trash, which go there now (or back in their places).
bool settleFileSet(const std::string& logbookPath, std::string* why = nullptr, std::string* told = nullptr);
// The logbook dialog; a chosen logbook becomes current through SETLOGBOOK. Cancelled,
// the current logbook stays open; cancelFlag is set when it holds no QSOs.
void CHOOSELOGBOOK();
// Makes a logbook current: nameGiven 0 lets the operator choose it, otherwise LogName
// (with or without a folder) names it. Opens files 1 and 9, puts the logbook at the top
// of the recent list, loads it and stores it as [General] "Last Logbook". A file refused
// in its place, with the dialog then cancelled, leaves the logbook that was in use before
// open (LoadedLogbook), where it is still there.
void SETLOGBOOK(std::int32_t nameGiven);
// A logbook name as it is stored: a "/" separates folders where the text before it names
// a folder that exists (or the root); every "/" after the last of those belongs to the
// name, as in a portable callsign (W1AW/P), and becomes "_" (W1AW_P).
std::string callsignStrokes(const std::string& name);

// ---- Loading, reading and saving QSOs -----------------------------------------------

// Reads every record of the freshly opened logbook once: builds the call index, repairs
// record ends, LoTW flags and renamed entity prefixes on disk (after a copy of the
// logbook as it was, <name>.BAK), marks contest multipliers, compacts the notes file and
// names the award files. False, with a message and nothing written, when the file does
// not read as a logbook (a record without a QSO date).
[[nodiscard]] bool LOADLOGBOOK();
// Makes the logbook `name` of LogFolder current for reading it only, as a search of every
// logbook does, instead of OPENLOGBOOK and LOADLOGBOOK: file 1 and its notes (file 9, when
// the file is there) opened for reading only, QsoCount its whole records and the call
// index theirs. Nothing of it is written, repaired, created or cut, nothing is shown, and
// its lock is not taken. False when it cannot be opened or a record holds no QSO (it
// is then closed). A logbook to be written again is made current by OPENLOGBOOK and
// LOADLOGBOOK.
[[nodiscard]] bool openLogbookToRead(const std::string& name);
// The same for a search that changes the QSOs it finds in every logbook: file 1 opened
// to be written, with its lock, and its notes file (when it is there) too. Nothing else of
// the load is done. False, with the reason, when it is in use, cannot be written or is no
// logbook.
[[nodiscard]] bool openLogbookToChange(const std::string& name, std::string& why);
// The first load of the program (book.LoadBehindFirstScreen, outside contest mode) reads
// the count, the last QSO and the award files, and leaves the call index to be read
// behind the first screen. Whether such a load is still to be finished:
bool loadPending();
// Finishes it: waits for the call index and does the rest of the load (repairs, note
// compaction, the deleted-QSO note). False when the file turned out not to be a logbook:
// it is refused as at its opening (the operator chooses another; cancelFlag when none).
// True at once when no load is pending. Every user of the call index or the logbook's
// records comes after it: SAVEQSO and the worked-before look-ups call it themselves.
[[nodiscard]] bool finishLoad();
// Waits for the call index of a pending load and drops the rest of it (the program ends,
// or another load begins).
void stopLoad();
// Record n (1 to QsoCount) into QsoBuffer slot 1. A deleted QSO shows the callsign
// "DELETED" with its name, QTH, state, country, reports, frequency and mode blank.
void READQSO(std::int32_t n);
// Writes `qso` as record n (1 to QsoCount + 1; QsoCount + 1 appends) and keeps the call
// index in step; its frequency and mode are first put in their stored form, as the screen
// then shows them. True only when the record is on the disk: a date the operator did not
// confirm, a number out of range or a failed write give false (a failed write with a
// message box) and change neither the file nor the index.
[[nodiscard]] bool SAVEQSO(QsoRecord& qso, std::int32_t n);

// ---- Merge, rename, delete range, award file names ----------------------------------

// Appends every QSO of another logbook (its extension becomes ".LOG" in `path`), with
// its notes, to the current one after the operator agreed. cancelFlag is set when the
// operator declined or the other logbook could not be read.
void MERGELOG(std::string& path);
// Gives the current logbook a name the operator types; its notes, TRACK labels, backup
// copy and award files follow. Nothing of the new name is ever overwritten.
void RENAMELOG();
// Marks a range of QSOs deleted and has the logbook sorted by date and time, which
// removes them.
void DELETEQSORANGE();

// ---- The award files named after a logbook ------------------------------------------
// The award files of a logbook, each awardFolder() + the logbook name + its extension;
// the second of a pair is the copy a rebuild works from. A rename takes them along.
enum AwardFile : int {
  DXCC_FILE = 0, DXCC_BACKUP,
  WAS_FILE, WAS_BACKUP, WAZ_FILE, WAZ_BACKUP, VUCC_FILE, VUCC_BACKUP, COUNTY_FILE, COUNTY_BACKUP,
  TENTEN_FILE, TENTEN_BACKUP, IOTA_FILE, IOTA_BACKUP, WPX_FILE, WPX_BACKUP,
  AWARD_FILE_COUNT
};
inline constexpr std::array<std::string_view, AWARD_FILE_COUNT> AWARD_FILE_EXTENSIONS = {
    ".DXC", ".DX_", ".WAS", ".W_S", ".WAZ", ".W_Z", ".VUC", ".V_C", ".CTY", ".C_Y",
    ".TEN", ".T_N", ".IOT", ".I_T", ".WPX", ".W_X"};

// The program folder's "Awards/".
std::string awardFolder();

// Every file that belongs to the logbook `name` of `folder`, by its exact name, whether
// it exists or not: the logbook, its notes, TRACK labels, backup copy and journal, and
// its award files. A rename takes them along; a delete moves exactly these.
std::vector<std::string> logbookFiles(const std::string& folder, const std::string& name);
// Where the logbooks of `folder` have these files, for the changes made to all of them at
// once (a rename, a delete) and the journals of such a change that are carried out.
fs::LogbookPlaces logbookPlaces(const std::string& folder);

// Whether the file at `path` is a logbook of the old 166-byte layout, as its opening
// tells it: a size of whole old records that is no logbook of QsoRecords (whole, or with
// a last record cut short), also where the size fits both record lengths.
bool holdsOldLayout(const std::string& path);
// A logbook of the old 166-byte layout converted in place (the old file kept as .BAK);
// true when `path` then holds the converted logbook (logbook/oldlayout.h).
bool CONVERTOLDLOG(std::string& path);

// The settings file the logbook routines write their keys to (WIN-ZOL.INI).
std::string settingsFile();


}  // namespace zol::logbook
