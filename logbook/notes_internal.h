// What the notes file and the notepad editor share inside the logbook folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/basic.h"

namespace zol::logbook {

// One entry of CALLNOTE.DAT: the callsign (as QsoRecord.callsign stores it) that owns
// the note of the same record number in CALLNOTE.NOT; 12 zero bytes = a deleted note.
struct CallNoteEntry {
  static constexpr std::size_t SIZE = 12;
  std::string callsign;  // SIZE bytes

  static CallNoteEntry read(std::string_view bytes) { return {PADRIGHT(bytes, SIZE)}; }
  static CallNoteEntry deleted() { return {std::string(SIZE, '\0')}; }
  std::string write() const { return PADRIGHT(callsign, SIZE); }
};

// Writes entry k of CALLNOTE.DAT (open as book.CallNoteFile) and flushes it; a failure
// is reported and gives false.
[[nodiscard]] bool writeCallNoteEntry(std::int32_t k, const CallNoteEntry& entry);
// Writes note k of the notes file and flushes it; a failure is reported and gives false.
[[nodiscard]] bool writeNote(std::int32_t k, const std::string& bytes);

}  // namespace zol::logbook
