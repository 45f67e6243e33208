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
  std::string_view callsign() const { return std::string_view(bytes.data(), CALL_WIDTH); }
  char bandCode() const { return bytes[12]; }
  std::string_view modeCode() const { return std::string_view(bytes.data() + 13, 2); }
  char mark() const { return bytes[15]; }
  void setMark(char mark) { bytes[15] = mark; }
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
