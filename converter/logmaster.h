// LogMaster logs: a byte stream in which each QSO is a run of NUL-separated text fields
// with its frequency as an 8-byte floating-point number. The scan of one window, for
// the import and for the tests and the fuzzer that drive it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zol::converter {

// Where the scan stands and what it met.
struct LogmasterScan {
  std::int64_t position = 470;  // 1-based byte position of the next window
  // The QSO written last (the windows overlap, so a QSO can be met twice).
  bool hasLast = false;
  std::string lastCall, lastFrequency, lastTime;
  std::int64_t written = 0, twice = 0, notQso = 0, badDate = 0;
};

enum class LogmasterStep { End, NoQso, Dropped, Twice, Take };

// Reads `length` bytes at 1-based `position` (fewer at the end of the file).
using LogmasterRead = std::function<std::string(std::int64_t position, std::size_t length)>;

// Scans the window at scan.position and moves on. Take: pipeline.importRecord holds a
// QSO to write (counted as written and remembered as the last); End: the file is done.
LogmasterStep scanLogmasterWindow(LogmasterScan& scan, std::int64_t fileSize, const LogmasterRead& read);

}  // namespace zol::converter
