// What the text-file converters share (comma-separated, tabular and the other loggers'
// files): splitting a line at its commas, today's date, the logbook text in the ANSI
// code page, and the counts a line-by-line import shows in its summary.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zol::converter {

// Every double quote and NUL of a line becomes a blank, and trailing blanks go.
std::string blankQuotes(std::string_view line);
// The fields of a line between its commas (field 1 starts at the first character); at
// most `maxCommas` commas are looked at, the rest of the line is the last field.
std::vector<std::string> splitAtCommas(std::string_view line, std::size_t maxCommas);
// Field n (1-based) of a split line; blank where the line has fewer fields.
const std::string& fieldAt(const std::vector<std::string>& fields, std::size_t n);

// Today's date (UTC) as YYYYMMDD.
std::string todayDate();
// True for an eight-digit date that names a day of the calendar.
bool isRealDate(std::string_view yyyymmdd);
// A two-digit year with its century: below `pivot` 20YY, else 19YY.
std::string fullYear(std::string_view twoDigits, int pivot);

// A logbook text (the settings' code page, 850 by default) in the ANSI code page of
// the files other programs read (Windows-1252).
std::string ansiText(std::string_view logText);
// A text of a file other programs read and write (Windows-1252, or UTF-8) as a logbook
// text: the way back of ansiText.
std::string logText(std::string_view fileText);

// Whether a text can be a callsign: letters, digits and strokes, with a letter and a digit
// among them. A line or record whose callsign is not is no QSO.
bool isCallsignText(std::string_view call);
// The same for a line of a text log, which may name a station by its call and SSID
// (W1AW-7, DL1ABC_7), hold a mark (VK2#ABC, [W1AW) or a typing slip (DL1ABC.): letters,
// digits and the signs "/-_.#[]", with a letter and (when `digitNeeded`) a digit among
// them; a club's or special station's call need not hold a digit (RSGB). Anything else
// there (a blank, a comma, markup) is words, comma-separated text or a file of another kind.
bool isTextLogCallsign(std::string_view call, bool digitNeeded = true);

// The letter O read as the digit 0 (both cases).
std::string oAsZero(std::string text);

// What a line-by-line import read, wrote and dropped, for its summary box.
struct LineCounts {
  std::int64_t lines = 0;     // lines (or blocks) read, the skipped ones not counted
  std::int64_t written = 0;
  std::int64_t notQso = 0;    // lines that do not look like a QSO
  std::int64_t badDate = 0;   // lines whose date names no day
  std::int64_t shortLine = 0; // lines with fewer fields than the format's
  std::int64_t damaged = 0;   // lines whose date, time or callsign the file damaged
  std::int64_t detailLines = 0;  // lines that add to the QSO before them (QSL letters, state)
  // The summary's lines: what was read and written, and what was dropped and why.
  std::string report(const char* what) const;
};

// What a reader made of one line: a QSO to write, or why not (Damaged: its date, time or
// callsign holds bytes that are no text, for which Win-ZOL* would refuse the logbook).
enum class LineVerdict { Take, Empty, NotQso, BadDate, TooFewFields, Damaged };
// The verdict on a line whose QSO stands in the import record: Take, or Damaged where
// Win-ZOL* would not read the record as a QSO (holdsAsQso).
LineVerdict takeWhole();
// Adds a line's verdict to the counts (an empty line is not counted as read).
void countVerdict(LineVerdict verdict, LineCounts& counts);

// Reads a text-file format line by line into a logbook (`read` fills the import record
// from a line), showing the progress with `show` every 256 lines and at the end, and
// ends with the summary box; a failed write is told and the target stays as it was, as
// it does when the file is refused as not `fileKind` (refusedForTimes).
void importLines(const std::string& sourcePath, const char* fileKind, const std::string& targetPath,
                 std::int32_t existingCount,
                 const std::function<LineVerdict(const std::string& line)>& read,
                 const std::function<void(std::int64_t lineNumber, const LineCounts& counts)>& show);

}  // namespace zol::converter
