// Shared state of the logbook subsystem: the open logbook, the QSO buffer and the
// call index. The logbook, the logging screen and their neighbours work on these
// values directly, as one program's module-level state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/qso_record.h"

namespace zol::logbook {

// The seven QSO slots.
enum QsoSlot : int {
  scratchSlot = 0,     // scratch copy for editing, net list, cluster, search, sort, printing
  fileSlot = 1,        // target of READQSO, buffer of every pass over the logbook
  screenSlot = 2,      // the QSO on the logging screen
  spotSlot = 3,        // a cluster spot on its way to CLUSTER.LOG
  pounceSaveSlot = 4,  // screen QSO kept before a clicked spot changes it
  awardSaveSlot = 5,   // screen QSO kept across the DXCC award update
  spareSlot = 6,       // kept by the label printing while it works in screenSlot
  QSO_SLOTS = 7
};

// One entry of the call index: 16 bytes, one per QSO.
struct CallIndexEntry {
  static constexpr std::size_t SIZE = 16;
  static constexpr std::size_t CALL_WIDTH = 12;

  std::array<char, SIZE> bytes;

  CallIndexEntry() { bytes.fill(' '); }
  // The entry of a QSO: its callsign field as stored (blank when deleted), the band
  // code, the two-character mode code and the run mark.
  static CallIndexEntry make(std::string_view callsign12, char bandCode, std::string_view modeCode,
                             char mark);
  // The entry of a stored QSO as a load makes it: its callsign, blank when the QSO is
  // deleted; no band or mode code (only contest mode needs them); no mark.
  static CallIndexEntry ofRecord(std::string_view recordImage);
  std::string_view callsign() const { return std::string_view(bytes.data(), CALL_WIDTH); }
  char bandCode() const { return bytes[12]; }
  std::string_view modeCode() const { return std::string_view(bytes.data() + 13, 2); }
  char mark() const { return bytes[15]; }
  void setMark(char mark) { bytes[15] = mark; }
  // The callsign field as stored (cut or padded to 12); "" blanks it (a deleted QSO).
  void setCallsign(std::string_view callsign);
  void setBandCode(char code) { bytes[12] = code; }
  // Two characters, padded with a blank.
  void setModeCode(std::string_view code);
  std::string_view view() const { return std::string_view(bytes.data(), SIZE); }
};

// The open logbook's state.
inline std::array<QsoRecord, QSO_SLOTS> QsoBuffer;
inline QsoRecord LastSavedQso;
inline std::string LogFolder;
inline std::string LogName = "LOGBOOK";
inline std::int32_t QsoCount = 0;
// Entry i belongs to QSO i (1-based); entry 0 is unused.
inline std::vector<CallIndexEntry> CallIndex(1);
// The entry SAVEQSO writes; the caller may set its mark before a save.
inline CallIndexEntry IndexEntryBuffer;
inline std::string LastLogCallsign;
inline std::int32_t LogSortField = 0;
inline std::string TrackLabel = "TRACK";
inline std::string InfoLabel = "INFO";
inline std::int32_t NoteCount = 0;
inline NoteRecord NoteBuffer;

// Back to the state of a program that has no logbook open (for tests and a new start).
void resetState();

// Sets the call index to `count` QSOs, all blank.
void resizeCallIndex(std::int32_t count);

// Number of the first QSO (oldest first) whose index entry starts with `text`
// (callsign, then band code, mode code, mark); 0 when none matches or text is empty.
// Pass a callsign padded to 12 characters to find that exact callsign.
std::int32_t FINDINCALLINDEX(std::string_view text);

}  // namespace zol::logbook

// ---- Prefix library, identification and location -------------------------------------
// The in-memory tables of PREFIX.LIB, DXCC.LIB and DELETED.LIB, the record buffers the
// look-ups leave behind for other routines, and the results of an identification.
#include "common/librecords.h"

namespace zol::logbook {

constexpr std::int32_t MAX_ENTITIES = 475;

// Entity lists: 1-based, first the DXCC.LIB entities, then the DELETED.LIB ones, sorted
// by their 33-byte text. EntityOrder[p] is the sorted position of library entity p.
inline std::vector<DxccLibLine> EntityTable(1);
inline std::vector<std::int32_t> EntityOrder(1);
inline std::int32_t ActiveEntityCount = 0;
inline std::int32_t DeletedEntityCount = 0;
inline std::int32_t EntityCount = 0;
// Paths of the entity lists; set by DXCCOPEN.
inline std::string DxccLibPath;
inline std::string DeletedLibPath;

// PREFIX.LIB in memory: record r (1-based) and the three parallel tables over it.
inline std::vector<PrefixLibRecord> PrefixRecords(1);
inline std::vector<std::string> prefixKey(1);      // the 12-character callPrefix
inline std::vector<std::string> prefixEntity(1);   // the 8-character entityKey, "*" kept
inline std::vector<std::int32_t> prefixDeleted(1); // -1 for a deleted entity's record
// Records searched: all but the blank-prefix records at the end; 0 = not loaded.
inline std::int32_t PrefixCount = 0;
// The record the last look-up decided on, read afterwards by other routines, and the
// second buffer that holds a neighbouring record.
inline PrefixLibRecord PrefixRecordBuffer;
inline PrefixLibRecord NeighbourRecordBuffer;

// Results of the look-ups.
inline std::string CurrentCountry;
inline std::string SpotEntityKey;
inline std::string SpotCountry;
inline std::string SpotCall;
inline std::string ZoneText;  // the 14 bytes at offset 58 of the record buffer
inline std::int32_t IdentifiedFlag = 0;
inline bool ChoiceBoxShown = false;

// Flags around one identification.
inline bool ReidentifyRequested = false;
inline bool WorkedBeforePasted = false;
inline bool QuietIdentify = false;
inline bool SkipDeletedEntities = false;

// Memory of the look-ups between calls.
inline std::string WpxWorkCall;          // work call of the last identification's WPX step
inline std::string LastEntityLookupKey;  // ENTITYLOOKUP
inline std::string LastEntityLookupCountry;
inline std::string LastCallToEntityCall; // CALLTOENTITY
inline std::int32_t LastCallToEntityEnd = 0;
inline std::vector<std::string> StatesCacheCodes;  // STATES.LIB codes and zone texts, up to 75
inline std::vector<std::string> StatesCacheZones;

// Location results.
inline std::string TargetLatitude;
inline std::string TargetLongitude;
inline std::int16_t HeadingDegrees = 0;
inline std::int16_t ReverseHeading = 0;
inline std::string HeadingText;
inline std::int32_t DistanceKm = 0;
inline std::string DistanceText;  // " 6162 km / 3828 mi"
inline std::string StateKey;
inline std::string LastGrid;

// The data modes of DATAMODE.ZOL.
inline std::vector<std::string> DataModeList;

// Back to the state before any library was loaded (for tests and a new start).
void resetLocationState();

}  // namespace zol::logbook

// ---- Logbook files --------------------------------------------------------------------
// The values that opening, loading and saving a logbook and the notepad share with the
// logging screen.
namespace zol::logbook {

// The operator callsign shown on the logging screen.
inline std::string CurrentOperator;
// Asks the logging screen's drawing for a full redraw; that drawing clears it.
inline bool FullRedraw = false;
// The file name the logbook dialog showed last; empty until it has run once.
inline std::string ChooserFileName;
// Set once the contest-logbook reminder has been shown.
inline bool ContestReminderShown = false;
// The band code and mode code GETBAND gave last for the QSO on the screen.
inline char LastBandCode = ' ';
inline std::string LastModeCode = "  ";
// The file number CALLNOTE.DAT is open under (per-callsign notepad), 0 when closed.
inline int CallNoteFile = 0;

// Back to the values of a program that has opened no logbook (for tests).
void resetLogfileState();

}  // namespace zol::logbook

// ---- Logging screen ---------------------------------------------------------------------
// The QSO entry screen's state: how a logged QSO is being edited, the stamps of the QSO
// on the screen, and the redraw requests of its drawing.
namespace zol::logbook {

// A logged QSO is being edited: chosen by number or callsign, from the net list, or by a
// click on the last-QSOs pane; editInProgress is their OR, renewed on every outer pass.
inline std::int16_t editByNumber = 0;
inline std::int16_t editFromNetList = 0;
inline std::int16_t editFromPane = 0;
inline std::int16_t editInProgress = 0;
inline std::int32_t editQsoNumber = 0;

// While set, a new pass keeps the QSO on the screen instead of starting a blank one.
inline std::int16_t keepScreenQso = 0;
// UTC day serials of the start and end of the QSO; 0 = not taken.
inline double qsoStartStamp = 0.0;
inline double qsoEndStamp = 0.0;
inline std::int32_t stampTaken = 0;  // date and time on are fixed

// Redraw requests of the drawing (a partial redraw leaves the menu bar alone); the
// drawing clears both. FullRedraw above is the full one.
inline bool PartialRedraw = false;
// The logging screen was left for the pull-down menu; the next pass takes the action
// code back from where it was.
inline bool MenuMarker = false;

// The contest rate line ("LAST 10 QSO RATE:" value) and the current serial text.
inline std::string RateText;
inline std::string SerialText;

// What the next pass shows of the last QSO (the save sets all three; clearing the screen
// without saving sets the callsign and frequency only).
inline std::string LastSavedCall;
inline std::string LastSavedFrequency;
inline bool LastSavedLogged = false;

// The operator typed a report or the mode; DEFAULTREPORTS then leaves it alone.
inline bool SentReportTyped = false;
inline bool RcvdReportTyped = false;
inline bool ModeTyped = false;
// The last mode DEFAULTREPORTS saw and the one before it.
inline std::string DefaultReportsMode;
inline std::string DefaultReportsPreviousMode;

// A picked spot changed the QSO on the screen: ask whether to tune the rig back.
inline bool QsyPending = false;
inline std::string QsyPendingFrequency;
inline std::string QsyPendingMode;
// An edit opened from the QSO-number or callsign editor was left with Esc.
inline bool EditReturnMark = false;

// The display forms of date, time on and time off (rows 12 to 14, manual logging).
inline std::string DisplayDate;
inline std::string DisplayTimeOn;
inline std::string DisplayTimeOff;

// Back to the state of a logging screen never shown (for tests).
void resetLogScreenState();

}  // namespace zol::logbook
