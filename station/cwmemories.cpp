/*
 * Keeps the keyer's CW memory lines and two serial-number options in a file of fixed-size records
 * in the program's KEYER folder. In contest mode with a definition number, each definition gets
 * its own file. LOADCWMEMORIES blanks keyer.CwMemoryLines and then reads records 1 to
 * CW_MEMORY_COUNT and the two option records. STORECWMEMORY and STORESERIALOPTIONS write their
 * records back to keyer.memoriesPath, which they work out first when no load has set it.
 */
#include "station/cwmemories.h"

#include <algorithm>

#include "common/basic.h"
#include "common/files.h"
#include "contest/state.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::station {

CwMemoryRecord CwMemoryRecord::read(std::string_view bytes) {
  CwMemoryRecord record;
  const std::size_t n = std::min(bytes.size(), SIZE);
  // NUL bytes read as spaces, and bytes past SIZE are ignored.
  for (std::size_t i = 0; i < n; ++i) record.text[i] = bytes[i] == '\0' ? ' ' : bytes[i];
  return record;
}

std::string CwMemoryRecord::write() const {
  // Longer text is cut and shorter text is padded with spaces, so every record written is exactly
  // SIZE bytes.
  std::string bytes = text.substr(0, SIZE);
  bytes.resize(SIZE, ' ');
  return bytes;
}

std::int16_t CwMemoryRecord::readFlag(std::string_view bytes) {
  // A record the file does not hold reads as 0.
  if (bytes.size() < 2) return 0;
  const auto low = static_cast<std::uint8_t>(bytes[0]), high = static_cast<std::uint8_t>(bytes[1]);
  // Low byte first: 0x34,0x12 gives 0x1234, and 0xFF,0xFF gives -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::string CwMemoryRecord::writeFlag(std::int16_t flag) {
  const auto value = static_cast<std::uint16_t>(flag);
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

namespace {

// The bytes of record n, as far as the file holds them.
std::string recordBytes(const fs::RandomFile& file, int n) {
  std::string bytes;
  // Byte offsets count from 1, so record n starts at (n-1)*SIZE+1: record 1 at 1, record 2 at
  // SIZE+1.
  if (!file.readBytes(static_cast<std::int64_t>(n - 1) * CwMemoryRecord::SIZE + 1, CwMemoryRecord::SIZE, bytes))
    bytes.clear();
  return bytes;
}

// The KEYER folder, made when missing.
void makeKeyerFolder() {
  const std::string folder = programFolder() + "KEYER";
  if (!fs::exists(fs::resolve(folder))) (void)fs::makeDirectories(folder);
}

// Opens the memories file in use for writing.
bool openForWriting(fs::RandomFile& file) {
  if (keyer.memoriesPath.empty()) keyer.memoriesPath = cwMemoriesPath();
  makeKeyerFolder();
  return file.open(keyer.memoriesPath, CwMemoryRecord::SIZE, true);
}

}  // namespace

std::string cwMemoriesPath() {
  std::string number = TRIM(contest::definition.definitionNumber);
  if (shell::loop.contestMode && !number.empty()) {
    // A one-digit number is zero-padded, so "7" gives KEYER.07.
    if (number.size() < 2) number.insert(0, 2 - number.size(), '0');
    return programFolder() + "KEYER/KEYER." + number;
  }
  return programFolder() + "KEYER/KEYER.DAT";
}

void LOADCWMEMORIES() {
  keyer.CwMemoryLines.assign(CW_MEMORY_COUNT, std::string(CwMemoryRecord::SIZE, ' '));
  keyer.serialLeadingZeros = 0;
  keyer.serialLetters = 0;
  keyer.memoriesPath = cwMemoriesPath();
  fs::RandomFile file;
  makeKeyerFolder();
  if (!file.open(keyer.memoriesPath, CwMemoryRecord::SIZE, true)) return;
  for (int n = 1; n <= CW_MEMORY_COUNT; ++n) {
    const std::string bytes = recordBytes(file, n);
    // Reading stops at the first record missing from a short file; the lines after it stay blank
    // and both options stay 0.
    if (bytes.empty()) return;
    keyer.CwMemoryLines[static_cast<std::size_t>(n - 1)] = CwMemoryRecord::read(bytes).text;
  }
  keyer.serialLeadingZeros = CwMemoryRecord::readFlag(recordBytes(file, CwMemoryRecord::LEADING_ZEROS));
  keyer.serialLetters = CwMemoryRecord::readFlag(recordBytes(file, CwMemoryRecord::LETTERS));
}

bool STORECWMEMORY(int n, const std::string& text) {
  if (n < 1 || n > CW_MEMORY_COUNT) return false;
  // Ensures index n-1 exists even when no load has run.
  keyer.CwMemoryLines.resize(CW_MEMORY_COUNT, std::string(CwMemoryRecord::SIZE, ' '));
  CwMemoryRecord record;
  record.text = text;
  const std::string bytes = record.write();
  keyer.CwMemoryLines[static_cast<std::size_t>(n - 1)] = bytes;
  fs::RandomFile file;
  // False when opening, writing or flushing fails, although the line in memory already holds the
  // new text.
  return openForWriting(file) && file.write(n, bytes) && file.flush();
}

bool STORESERIALOPTIONS() {
  fs::RandomFile file;
  if (!openForWriting(file)) return false;
  // Uses the same offsets as recordBytes, so the options read back from where they were written.
  const auto at = [](int record) { return static_cast<std::int64_t>(record - 1) * CwMemoryRecord::SIZE + 1; };
  return file.writeBytes(at(CwMemoryRecord::LEADING_ZEROS), CwMemoryRecord::writeFlag(keyer.serialLeadingZeros)) &&
         file.writeBytes(at(CwMemoryRecord::LETTERS), CwMemoryRecord::writeFlag(keyer.serialLetters)) && file.flush();
}

}  // namespace zol::station
