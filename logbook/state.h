// Shared state of the logbook subsystem: the open logbook, the QSO buffer and the
// call index. The logbook, the logging screen and their neighbours work on these
// values directly, as one program's module-level state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/qso_record.h"
#include "platform/memory/large_table.h"

namespace zol::logbook {

// [Default Reports]: what the logging screen enters into a new QSO, as the settings
// loader leaves it; the form that edits it writes the keys and updates the values here.
struct DefaultReportValues {
  std::string sentDigi;            // "SENT Digi": CW, RTTY, FSK
  std::string sentPhone = "59";    // "SENT Phone"
  std::string power = "100";       // "Power"
  std::string track;               // "Track"
  std::string info;                // "Info"
  std::string qslSent = "P";       // "QSL Sent"
  std::string qslRcvd = "N";       // "QSL Rcvd"
  std::string qslAwards = "N";     // "QSL Awards"
  std::string notepad;             // "NotePad"
  bool operator==(const DefaultReportValues&) const = default;
};
inline DefaultReportValues defaultReports;

// The QSO slots. There is no slot for the award update's copy of the screen QSO nor for
// the label printing's: both take the QSO they work on as an argument and keep their own
// copy, so the screen QSO never has to be parked in the buffer for them.
enum QsoSlot : int {
  scratchSlot = 0,     // scratch copy for editing, net list, cluster, search, sort, printing
  fileSlot = 1,        // target of READQSO, buffer of every pass over the logbook
  screenSlot = 2,      // the QSO on the logging screen
  spotSlot = 3,        // a cluster spot on its way to CLUSTER.LOG
  pounceSaveSlot = 4,  // screen QSO kept before a clicked spot changes it
  QSO_SLOTS = 5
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

// The call index: 16 bytes a QSO, taken in large pages for a large logbook.
using CallIndexTable = memory::LargeTable<CallIndexEntry>;

// The open logbook: the QSO buffer, the logbook's names and count, its call index and
// notes, and the recent-logbooks list of the File menu.
struct OpenLogbook {
  std::array<QsoRecord, QSO_SLOTS> QsoBuffer;
  QsoRecord LastSavedQso;
  std::string LogFolder;
  std::string LogName = "LOGBOOK";
  std::int32_t QsoCount = 0;
  // Entry i belongs to QSO i (1-based); entry 0 is unused.
  CallIndexTable CallIndex = CallIndexTable(1);
  // The entry SAVEQSO writes; the caller may set its mark before a save.
  CallIndexEntry IndexEntryBuffer;
  std::string LastLogCallsign;
  std::int32_t LogSortField = 0;
  std::string TrackLabel = "TRACK";
  std::string InfoLabel = "INFO";
  std::int32_t NoteCount = 0;
  NoteRecord NoteBuffer;
  // The file number CALLNOTE.DAT is open under (per-callsign notepad), 0 when closed.
  int CallNoteFile = 0;
  // The notes file is open and was read whole: notes may be written and compacted. Off
  // when it could not be opened, could not be read or ends in a partial note.
  bool NotesAvailable = false;

  // Counts the reads of a logbook's call index from its file (each load, and each reload
  // after a sort, a restore or an import): what keeps QSOs by their numbers looks again
  // after each.
  std::uint32_t IndexReads = 0;

  // The operator callsign shown on the logging screen.
  std::string CurrentOperator;
  // The file name the logbook dialog showed last; empty until it has run once.
  std::string ChooserFileName;
  // The folder and name of the logbook loaded last (the one in use until another is):
  // a file refused in its place, and the dialog then cancelled, opens it again.
  std::string LoadedLogbook;
  // Set once the contest-logbook reminder has been shown.
  bool ContestReminderShown = false;
  // Set by the start-up: the next load reads the call index behind the first screen
  // (LOADLOGBOOK, finishLoad).
  bool LoadBehindFirstScreen = false;
  // Set while a logbook is chosen whose load is done again at once (the contest switch
  // loads it again once the contest is set up): such a load asks and tells nothing (the
  // next serial number, the operator, the deleted-QSO note); the load after it does.
  bool LoadRepeatedNext = false;
  // The band code and mode code GETBAND gave last for the QSO on the screen.
  char LastBandCode = ' ';
  std::string LastModeCode = "  ";

  // The recent logbooks (logbook/recentlogs.h): entries 1 to 8 (entry 9 only takes the
  // one pushed off the end; entry 0 is unused), each a logbook's folder and name without
  // extension, in the case it was given.
  std::array<std::string, 10> RecentLogs;
};
inline OpenLogbook book;
// The QSO on the logging screen: the one way every floor reaches it.
inline QsoRecord& screenQso() { return book.QsoBuffer[screenSlot]; }
// A slot of the buffer, and the QSO the last read of the logbook left (READQSO).
inline QsoRecord& slotQso(int slot) { return book.QsoBuffer[static_cast<std::size_t>(slot)]; }
inline QsoRecord& fileQso() { return book.QsoBuffer[fileSlot]; }
// A field of those QSOs as it is stored, padding and all.
inline std::string screenRaw(qso::Field f) { return std::string(screenQso().raw(f)); }
// The operator callsign the logging screen shows: the one chosen last (setOperator), else
// the screen QSO's operator.
inline std::string currentOperator() {
  return book.CurrentOperator.empty() ? screenQso().get(qso::operatorCall) : book.CurrentOperator;
}
inline std::string fileRaw(qso::Field f) { return std::string(fileQso().raw(f)); }
// Another operator at the station: the QSO on the screen and the ones after it carry the
// callsign, and the logging screen's operator line shows it.
inline void setOperator(const std::string& call) {
  screenQso().set(qso::operatorCall, call);
  book.CurrentOperator = screenQso().get(qso::operatorCall);
}

// Sets the call index to `count` QSOs, all blank, with room for the QSOs saved later.
void resizeCallIndex(std::int32_t count);
// Empties the call index (entry 0 only) for a load that appends the entries of `count`
// QSOs one by one, each written once. The index keeps room for the QSOs saved after the
// load, so that a save into a large logbook does not copy the whole index.
void startCallIndex(std::int32_t count);
// The entries the index holds room for after a load of `count` QSOs: the entry of each
// QSO, entry 0, and the spare ones for the QSOs to come.
std::size_t callIndexCapacityFor(std::int32_t count);

// Number of the first QSO (oldest first) whose index entry starts with `text`
// (callsign, then band code, mode code, mark); 0 when none matches or text is empty.
// Pass a callsign padded to 12 characters to find that exact callsign.
std::int32_t FINDINCALLINDEX(std::string_view text);

}  // namespace zol::logbook

// ---- Prefix library, identification and location -------------------------------------
// The in-memory tables of PREFIX.LIB, DXCC.LIB and DELETED.LIB, the record buffers the
// look-ups leave behind for other routines, and the results of an identification.
#include <memory>
#include <span>
#include <type_traits>

#include "common/librecords.h"
#include "platform/files/mapped_file.h"

namespace zol::logbook {

constexpr std::int32_t MAX_ENTITIES = 475;

// PREFIX.LIB's records: record r (1-based) at [r], a blank record at [0]. Read into
// memory (WIN-ZOL, which keeps them while the library editor and the DXCC update write
// the file anew), or the file itself mapped for reading (a reader of the records alone:
// only the records it looks at are brought in, nothing is copied).
class PrefixRecordTable {
 public:
  // Records + 1.
  std::size_t size() const { return mapped_ ? mappedCount_ + 1 : owned_.size(); }
  const PrefixLibRecord& operator[](std::size_t r) const {
    if (!mapped_) return owned_[r];
    // A record of the file is its 90 bytes as they stand: the codec's one array of
    // characters, so that the mapped bytes are read through it as they are.
    static_assert(sizeof(PrefixLibRecord) == PrefixLibRecord::SIZE && alignof(PrefixLibRecord) == 1 &&
                  std::is_trivially_copyable_v<PrefixLibRecord>);
    return r == 0 ? owned_[0] : reinterpret_cast<const PrefixLibRecord*>(mapped_->bytes().data())[r - 1];
  }
  // The records read into memory: `n` blank ones after record 0, to be filled through
  // ownedData() (1-based, as the table counts).
  void makeOwned(std::size_t n) {
    mapped_.reset();
    mappedCount_ = 0;
    owned_.assign(n + 1, PrefixLibRecord());
  }
  PrefixLibRecord* ownedData() { return owned_.data(); }
  void keepOwned(std::size_t n) { owned_.resize(n + 1); }
  // The records of a mapped file: its whole records (a partial one at the end is left out).
  void useMapped(std::shared_ptr<const fs::MappedFile> file) {
    owned_.assign(1, PrefixLibRecord());
    mappedCount_ = file->bytes().size() / PrefixLibRecord::SIZE;
    mapped_ = mappedCount_ > 0 ? std::move(file) : nullptr;
  }
  // The file's bytes, whole records only.
  std::string_view bytes() const {
    if (mapped_) return mapped_->bytes().substr(0, mappedCount_ * PrefixLibRecord::SIZE);
    return {reinterpret_cast<const char*>(owned_.data() + 1), (owned_.size() - 1) * PrefixLibRecord::SIZE};
  }

 private:
  memory::LargeTable<PrefixLibRecord> owned_ = memory::LargeTable<PrefixLibRecord>(1);
  std::shared_ptr<const fs::MappedFile> mapped_;
  std::size_t mappedCount_ = 0;
};

// The reference libraries in memory.
struct ReferenceLibrary {
  // Entity lists: 1-based, first the DXCC.LIB entities, then the DELETED.LIB ones,
  // sorted by their 33-byte text. EntityOrder[p] is the sorted position of library
  // entity p.
  std::vector<DxccLibLine> EntityTable = std::vector<DxccLibLine>(1);
  std::vector<std::int32_t> EntityOrder = std::vector<std::int32_t>(1);
  std::int32_t ActiveEntityCount = 0;
  std::int32_t DeletedEntityCount = 0;
  std::int32_t EntityCount = 0;
  // Paths of the entity lists; set by DXCCOPEN.
  std::string DxccLibPath;
  std::string DeletedLibPath;

  // PREFIX.LIB in memory: record r (1-based) and the three parallel tables over it.
  // (Large tables, filled at once when the program starts.)
  PrefixRecordTable PrefixRecords;
  memory::LargeTable<std::string> prefixKey = memory::LargeTable<std::string>(1);      // the 12-character callPrefix
  memory::LargeTable<std::string> prefixEntity = memory::LargeTable<std::string>(1);   // the 8-character entityKey, "*" kept
  std::vector<std::int32_t> prefixDeleted = std::vector<std::int32_t>(1); // -1 for a deleted entity's record
  // Records searched: all but the blank-prefix records at the end; 0 = not loaded.
  std::int32_t PrefixCount = 0;
  // The keys in their sort form (a blank as the highest byte), for searches by memcmp;
  // built at the first search after a load.
  using SortKey = std::array<unsigned char, PrefixLibRecord::KEY_WIDTH>;
  std::vector<SortKey> sortKeys;
  // Every leading part of every key in its sort form (up to the key's last character that
  // is not a blank), as a tree whose branches stand in one hash table: a part is found
  // from the part one character shorter and that character, and is known by its slot.
  // For each length of a call the identification asks it whether a key is that part (and
  // its first record) and whether longer keys begin with it, without a search of the
  // keys. Built at the first identification after a load.
  struct KeyPart {
    std::uint32_t branch = 0;  // (slot of the shorter part + 2, or 1 for the empty part)
                               // << 8 | the last character; 0 for an empty slot
    std::int32_t run = 0;      // the first record of the key that is this part, 0 when none
  };
  std::vector<KeyPart> keyParts;
  std::int32_t blankKeyRun = 0;  // the first record of a blank key, 0 when none
  // Every record's key trimmed, with its record number, in the order of the keys; the
  // entity choice finds the records whose keys lead a call through it. Built at the first
  // choice after a load.
  std::vector<std::pair<std::string, std::int32_t>> trimmedKeys;

  // STATES.LIB codes and zone texts, up to 75.
  std::vector<std::string> StatesCacheCodes;
  std::vector<std::string> StatesCacheZones;
  // The last damage of STATES.LIB told to the operator (told once).
  std::string statesLibTold;

  // The data modes of DATAMODE.ZOL.
  std::vector<std::string> DataModeList;
};
inline ReferenceLibrary library;

// What the look-ups leave behind.
struct LookupResults {
  // The record the last look-up decided on, read afterwards by other routines, and the
  // second buffer that holds a neighbouring record.
  PrefixLibRecord PrefixRecordBuffer;
  PrefixLibRecord NeighbourRecordBuffer;

  std::string CurrentCountry;
  std::string SpotEntityKey;
  std::string SpotCountry;
  std::string SpotCall;
  std::string ZoneText;  // the 14 bytes at offset 58 of the record buffer
  std::int32_t IdentifiedFlag = 0;
  bool ChoiceBoxShown = false;

  // Flags around one identification.
  bool ReidentifyRequested = false;
  bool WorkedBeforePasted = false;
  bool QuietIdentify = false;
  bool SkipDeletedEntities = false;
  // The search's fill-empty-fields mode: the look-ups fill only empty fields and draw nothing.
  bool FillEmptyFields = false;

  // Memory of the look-ups between calls.
  std::string WpxWorkCall;          // work call of the last identification's WPX step
  std::string LastEntityLookupKey;  // ENTITYLOOKUP
  std::string LastEntityLookupCountry;
  // CALLTOENTITY: the last call and the QSO date it was identified for, the record
  // that decided (0 when none did), the records of a shared prefix to choose from, and
  // those records as they stood, to tell that the library has not changed under them.
  std::string LastCallToEntityCall;
  std::string LastCallToEntityDate;
  std::int32_t LastCallToEntityEnd = 0;
  std::vector<std::int32_t> LastCallToEntityChoices;
  std::vector<PrefixLibRecord> LastCallToEntityRecords;

  // Location results.
  std::string TargetLatitude;
  std::string TargetLongitude;
  std::int16_t HeadingDegrees = 0;
  std::int16_t ReverseHeading = 0;
  std::string HeadingText;
  std::int32_t DistanceKm = 0;
  std::string DistanceText;  // " 6162 km / 3828 mi"
  std::string StateKey;
  std::string LastGrid;
};
inline LookupResults found;

// Back to the state of a program that has no logbook open and no library loaded.
void resetState();

}  // namespace zol::logbook
