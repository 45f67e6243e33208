// The CW memories file: KEYER/KEYER.DAT of the program folder, or KEYER/KEYER.nn while
// contest mode is on (nn the two digits of the contest definition in use). Fixed
// records of 50 bytes, no line ends: records 1 to 8 the memories (text padded with
// blanks), records 9 and 10 the serial-number options in their first two bytes (16-bit
// little-endian; nonzero = on). A file may be shorter: what it lacks reads blank or 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zol::station {

constexpr int CW_MEMORY_COUNT = 8;

// One record of the file: a memory's text, or an option in its first two bytes.
struct CwMemoryRecord {
  static constexpr std::size_t SIZE = 50;
  static constexpr int LEADING_ZEROS = 9, LETTERS = 10;  // the records of the options

  std::string text = std::string(SIZE, ' ');  // a memory: always SIZE characters

  // A record from its bytes; missing bytes read blank and NUL bytes as blanks.
  static CwMemoryRecord read(std::string_view bytes);
  // The memory's record: the text cut or padded with blanks to SIZE bytes.
  std::string write() const;

  // The option of record 9 or 10 from the record's bytes (0 when fewer than two).
  static std::int16_t readFlag(std::string_view bytes);
  // The two bytes an option is stored as.
  static std::string writeFlag(std::int16_t flag);
};

// The memories file in use: KEYER.DAT, or KEYER.nn of the contest in use in contest mode.
std::string cwMemoriesPath();

// LOADCWMEMORIES (station.h) loads the file in use into the keyer state (memoriesPath,
// the eight memories, the two options); a missing file is created empty and nothing is
// reported.

// Stores memory n (1 to 8) in the keyer state and writes its record in place (the file
// grows to hold it). False when the record could not be written; the memory then stays
// changed for this run only.
[[nodiscard]] bool STORECWMEMORY(int n, const std::string& text);
// Writes the two serial-number options of the keyer state, record 9 then record 10.
[[nodiscard]] bool STORESERIALOPTIONS();

}  // namespace zol::station
