// The times of day that other programs' files hold, read the one way for every converter:
// the forms they are written in, and the QSO's two times stored as the logbook keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zol::converter {

// A time of the day read from a text.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool seconds = false;  // the text gave its seconds
  // HHMM, and HHMMSS (seconds 00 where the text gave none).
  std::string hhmm() const;
  std::string hhmmss() const;
};

enum class TimeText : std::uint8_t {
  Time,     // a time of the day
  Blank,    // nothing but blanks and separators: no time given ("  :  :  ")
  NotATime  // anything else
};

// Reads a time of the day as files write it: its hours, minutes and perhaps seconds
// separated by ":", ".", "/" or blanks ("12:35", "12.35", "12 35", "12:35:07"), a part
// padded with a blank or of one digit ("12: 5:00", " 9: 5", "12:3" is 12:03), or digits
// alone, which a number column writes without their leading zeros ("1235", "935" is
// 09:35, "123507", "93507"); a 12-hour time ("7:05 PM", "12:30am"); the letter O read as
// a zero; a UTC mark after it ("1200Z", "12:35 UTC"). Hours past 23, minutes or seconds
// past 59, and every other text are no time.
TimeText readTimeOfDay(std::string_view text, TimeOfDay& time);

// How a converter completes a time its file gives without seconds: with 00, or with the
// seconds the import pipeline makes up, counting on through the conversion (NORMALIZETIME).
enum class Seconds : std::uint8_t { Zero, MadeUp };

// Stores a QSO's times into the import record (pipeline.importRecord) as HHMMSS, from the
// texts of its time on and time off. A time on that is missing or no time of the day is
// 000000; a time off that is either takes the time on. A time that is no time, and a
// missing time on, go into the record's notes for the closing box (pipeline.recordNotes).
void setQsoTimes(std::string_view timeOn, std::string_view timeOff, Seconds seconds = Seconds::Zero);
// The same for a format that keeps one time: the time off is the time on.
void setQsoTime(std::string_view time, Seconds seconds = Seconds::Zero);

}  // namespace zol::converter
