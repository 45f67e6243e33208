// The frequency memory files (Win-ZOL.MEM and the others of the program folder): 22
// records of 50 bytes, no header and no line ends.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zol::station {

constexpr std::size_t MEMORY_COUNT = 22;

struct MemoryRecord {
  static constexpr std::size_t SIZE = 50;
  std::string frequencyDigits = std::string(11, '0');  // hertz, 11 digits
  char modeCode = ' ';                                  // "1" LSB ... "7" CWN; else no mode
  std::string comment = std::string(25, ' ');
  std::string image;  // the record's bytes as read: a damaged record is written back as it came

  // A record image (zero bytes of a fresh file read as blanks, and so written back).
  static MemoryRecord read(std::string_view bytes);
  std::string write() const;
  // In use: its frequency is 11 digits (blanks read as 0) above 0. Damaged: the frequency
  // field holds anything but digits and blanks.
  bool inUse() const;
  bool damaged() const;
};

// The 11 hertz digits of a frequency text; all zeros when it is no frequency or does not fit.
std::string MEMFREQDIGITS(const std::string& frequency);
// The digits as MHz.kHz.tens ("14.025.00").
std::string memoryFrequencyText(const std::string& digits);
// The file's own mode numbering.
char memoryModeCode(const std::string& mode);
std::string memoryModeText(char code);

// The memories of a file: each record it holds (a last one cut short as far as it goes)
// replaces the memory of its number, the ones it lacks keep what `memories` held. False,
// with the reason in `error`, when the file cannot be read.
bool readMemoryFile(const std::string& path, std::array<MemoryRecord, MEMORY_COUNT>& memories,
                    std::string* error = nullptr);
// The whole file written crash-safely.
[[nodiscard]] bool writeMemoryFile(const std::string& path, const std::array<MemoryRecord, MEMORY_COUNT>& memories);

}  // namespace zol::station
