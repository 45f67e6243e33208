// The logbook files: choosing, opening, loading, reading and saving QSOs, merging,
// renaming, deleting a range, and the names of the logbook's award files.
//
// The open logbook is file number 1 (292-byte QsoRecords), its notes file number 9
// (480-byte NoteRecords). Every record write goes in place and is flushed at once; a
// whole-file rewrite (merge, note compaction) replaces the file crash-safely.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zol::logbook {

// ---- Opening and choosing a logbook -------------------------------------------------

// TrackLabel and InfoLabel from the logbook's .TRK file ("TRACK" and "INFO" without one).
void READTRACKLABELS();
// (Re)opens LogFolder + LogName + ".LOG" as file 1 and the notes file as file 9, after
// checking the date of QSO 1 and that the file holds whole QSO records. A file of the
// old 166-byte layout is converted first; any other file is refused and the operator
// chooses another logbook.
void OPENLOGBOOK();
// The logbook dialog; a chosen logbook becomes current through SETLOGBOOK. Cancelled,
// the current logbook stays open; cancelFlag is set when it holds no QSOs.
void CHOOSELOGBOOK();
// Makes a logbook current: nameGiven 0 lets the operator choose it, otherwise LogName
// (with or without a folder) names it. Opens files 1 and 9, puts the logbook at the top
// of the recent list, loads it and stores it as [General] "Last Logbook".
void SETLOGBOOK(std::int32_t nameGiven);

// ---- Loading, reading and saving QSOs -----------------------------------------------

// Reads every record of the freshly opened logbook once: builds the call index, repairs
// record ends, LoTW flags and renamed entity prefixes on disk, marks contest multipliers,
// compacts the notes file and names the award files.
void LOADLOGBOOK();
// Record n (1 to QsoCount) into QsoBuffer slot 1. A deleted QSO shows the callsign
// "DELETED" with its name, QTH, state, country, reports, frequency and mode blank.
void READQSO(std::int32_t n);
// Writes the QSO on the screen (slot 2) as record n (1 to QsoCount + 1; QsoCount + 1
// appends) and keeps the call index in step. True only when the record is on the disk:
// a date the operator did not confirm, a number out of range or a failed write give
// false (a failed write with a message box) and change neither the file nor the index.
bool SAVEQSO(std::int32_t n);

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
// Names the award files of the current logbook and prepares the DXCC award for it.
void SETAWARDFILENAMES();

// ---- Where these routines meet the console and their neighbours --------------------
// The boxes are the console front end's own (SHOWERROR, SHOWMESSAGE, GETANSWER, the input
// box, ASKQSORANGE, the open-file dialog, the splash box and the progress bar). A wired
// hook takes the place of its box (tests wire scripted answers); the routines of
// neighbours that are not part of the program yet are reached only through their hook.
struct LogfileHooks {
  std::function<void(const std::string& text)> showError;
  std::function<void(const std::string& text, int style, const std::string& title)> showMessage;
  // A yes/no question: 1 yes, 0 no, -1 cancelled.
  std::function<int(const std::string& question, int style, int icon)> getAnswer;
  // An input box with OK and CANCEL; `answer` holds the default on entry. False when
  // cancelled.
  std::function<bool(const std::string& title, const std::string& prompt, std::string& answer)> inputBox;
  // The QSO range question; start and end hold the defaults on entry. False when cancelled.
  std::function<bool(std::int32_t& start, std::int32_t& end)> askQsoRange;
  // The open-file dialog over the logbook folder; true with the chosen path (a name typed
  // there may not exist yet).
  std::function<bool(const std::string& caption, const std::string& fileName, const std::string& folder,
                     std::string& chosen)>
      chooseLogbookFile;
  // The splash box of a long pass; an empty title closes it.
  std::function<void(const std::string& title, const std::string& line1, const std::string& line2)> splash;
  // The progress bar: `text` at `done` of `total`; total 0 resets it.
  std::function<void(const std::string& text, std::int64_t done, std::int64_t total)> progress;
  // Draws the logging screen's header line (DRAWLOGHEADER). Unwired: the shell's link.
  std::function<void()> drawLogHeader;
  // Refreshes the menu item states (UPDATEMENUSTATES). Unwired: nothing.
  std::function<void()> updateMenuStates;
  // Sets the logging screen's action code (9001 asks for a redraw). Unwired: ActionCode.
  std::function<void(int code)> setActionCode;
  // Converts a logbook of the old 166-byte layout in place (CONVERTOLDLOG); true when
  // `path` then holds the converted logbook. Unwired: the file is refused as not valid.
  std::function<bool(std::string& path)> convertOldLog;
};
inline LogfileHooks logfileHooks;

}  // namespace zol::logbook
